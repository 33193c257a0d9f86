#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;

class DatabaseLog : public ::testing::Test {
protected:
    DatabaseLog()
    {
        FPayroll.Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('VNmFespo')"));
        FConnection.SetDatabaseName(FPayroll.Path());
        FConnection.AfterConnect = TDtmGnLibre::DBGnLibreAfterConnect;
        FConnection.Open();
    }

    void Start(bool cache, std::int32_t thread = 1, const QString& program = QStringLiteral("vnmfespo "))
    {
        const rtl::TDateTime day = rtl::EncodeDate(2024, 5, 31);
        if (cache)
            FModule.InicLogCache(program, 1, 900, &FConnection, QStringLiteral("ADMIN"), day, QString(),
                                 thread);
        else
            FModule.InicLog(program, 1, 900, &FConnection, QStringLiteral("ADMIN"), day, QString(), thread);
    }
    QStringList Texts()
    {
        const data::TDataPacket rows =
            FPayroll.Database().Query(QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO"),
                                      [](const QString&) { return Variant(); });
        QStringList texts;
        for (const auto& row : rows.Rows)
            texts << row.at(0).ToString();
        return texts;
    }

    testing_support::PayrollDatabase FPayroll;
    SDatabase FConnection;
    TDtmGnLibre FModule;
};

TEST_F(DatabaseLog, DirectWritesInsertOneRowPerThreadAndAppendToIt)
{
    Start(false);
    EXPECT_EQ(FModule.gStCodProg, QStringLiteral("VNmFespo")) << "the code as the programs table spells it";
    FModule.GrabarLog(12.6, QStringLiteral("[SQL Server]<i>uno</i>"));
    FModule.GrabarLogQ2(QStringLiteral(" dos & tres "));
    EXPECT_TRUE(FModule.gBoIndErro);
    Start(false, 2);
    EXPECT_FALSE(FModule.gBoIndErro);
    FModule.GrabarLogQ2(QStringLiteral("otro hilo"));
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("<b>13:</b>  &lt;i&gt;uno&lt;/i&gt;\r\n dos &amp; tres "),
                                    QStringLiteral("otro hilo")}));
}

TEST_F(DatabaseLog, AnUnknownProgramIsBlankAndAFailingWriteIsPrefixed)
{
    Start(false, 1, QStringLiteral("NOEXISTE"));
    EXPECT_EQ(FModule.gStCodProg, QString());
    FPayroll.Execute(QStringLiteral("DROP TABLE GN_DLOGE"));
    try {
        FModule.GrabarLogQ2(QStringLiteral("x"));
        ADD_FAILURE() << "no error raised";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error GrabarLog: "))) << e.Message().toStdString();
    }
    EXPECT_TRUE(FModule.gBoIndErro);
}

TEST_F(DatabaseLog, TheCacheSendsBatchesOfFiftyAndKeepsRowsWhenSendingFails)
{
    Start(true);
    for (int i = 1; i <= 49; ++i)
        FModule.GrabarLogQ2(QStringLiteral("fila %1").arg(i));
    EXPECT_EQ(Texts().size(), 0);
    EXPECT_EQ(FModule.PendientesLogCache(), 49);
    FModule.GrabarLog(7, QStringLiteral("fila 50"));
    EXPECT_EQ(Texts().size(), 50);
    EXPECT_EQ(Texts().last(), QStringLiteral("<b>7:</b>  fila 50"));
    EXPECT_EQ(FModule.PendientesLogCache(), 0);

    FModule.GrabarLogQ2(QStringLiteral("fila 51"));
    FPayroll.Execute(QStringLiteral("DROP TABLE GN_DLOGE"));
    EXPECT_NO_THROW(FModule.AplicarLogCache());
    EXPECT_EQ(FModule.PendientesLogCache(), 1);
    EXPECT_FALSE(FConnection.InTransaction());
}

TEST_F(DatabaseLog, SequenceNumbersTakeTheLargerOfCounterAndTable)
{
    Start(false);
    const Variant request =
        Variant::ArrayOf({std::int16_t{1}, QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")});
    struct Step {
        const char* name;
        QString sql; // run before the call
        std::int32_t expected;
    };
    const std::vector<Step> steps = {
        {"without counter or rows", QString(), 1},
        {"counter kept", QString(), 2},
        {"counter above the table", QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = 20"), 21},
        {"table above the counter",
         QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES (1, 30), (2, 99)"), 31},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.sql.isEmpty())
            FPayroll.Execute(step.sql);
        EXPECT_EQ(FModule.GenerarRMT(request), step.expected);
    }
    EXPECT_THROW(
        FModule.GenerarRMT(Variant::ArrayOf({1, QStringLiteral("GN_DLOGF; DROP"), QStringLiteral("X")})),
        rtl::Exception);
}

TEST(DatabaseLogHelpers, CopiarErroresAppendsTheEscapedTexts)
{
    data::TClientDataSet packet;
    packet.FieldDefs().push_back({QStringLiteral("TEX_EROR"), data::TFieldType::ftMemo});
    packet.CreateDataSet();
    for (const QString& text : {QStringLiteral("<u>a</u>"), QString(1100, u'z')}) {
        packet.Append();
        packet.FieldByName(QStringLiteral("TEX_EROR")).SetAsString(text);
        packet.Post();
    }
    TDtmGnLibre module;
    module.InicLog();
    module.CopiarErrores(packet.XMLData());
    data::TClientDataSet& list = *module.CdsRptErrores();
    ASSERT_EQ(list.RecordCount(), 2);
    list.First();
    EXPECT_EQ(list.FieldByName(QStringLiteral("TXT_ERRO")).AsString(),
              QStringLiteral("&lt;u&gt;a&lt;/u&gt;"));
    list.Next();
    EXPECT_EQ(list.FieldByName(QStringLiteral("TXT_ERRO")).AsString().size(), 1024);
}

TEST(DatabaseLogHelpers, FileSequencesTakeTheFirstFreeNumber)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("errores.txt"));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false),
              dir.filePath(QStringLiteral("errores_001.txt")));
    QFile first(dir.filePath(QStringLiteral("errores_001.txt")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.close();
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false),
              dir.filePath(QStringLiteral("errores_002.txt")));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, true),
              dir.filePath(QStringLiteral("errores_001.txt")));
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(first.fileName()));
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(dir.filePath(QStringLiteral("no_existe.txt"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("errores_002.txt")));
    EXPECT_TRUE(TDtmGnLibre::ArchivoenUso(dir.filePath(QStringLiteral("errores_002.txt"))));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, true),
              dir.filePath(QStringLiteral("errores_001.txt")));
}

TEST(DatabaseLogHelpers, VersionMssqlComesFromTheSettingsFile)
{
    QTemporaryDir root;
    const QByteArray saved = qgetenv("VORLIX_ROOT");
    const bool had = qEnvironmentVariableIsSet("VORLIX_ROOT");
    qputenv("VORLIX_ROOT", root.path().toUtf8());
    QDir(root.path()).mkpath(QStringLiteral("Version"));
    struct Case {
        QByteArray content;
        int expected;
    };
    for (const Case& c :
         std::vector<Case>{{"", 65}, {"[VERSION]\nMSSQL=2019\n", 2019}, {"[VERSION]\nMSSQL=x\n", 65}}) {
        SCOPED_TRACE(c.content.toStdString());
        QFile ini(root.filePath(QStringLiteral("Version/textos.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.content);
        ini.close();
        EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), c.expected);
    }
    if (had)
        qputenv("VORLIX_ROOT", saved);
    else
        qunsetenv("VORLIX_ROOT");
}

} // namespace
