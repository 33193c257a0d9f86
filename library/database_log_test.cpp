#include "appserver/AppServer.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"
#include "testing/SuiteRoot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;

// A file that cannot be opened yields a marker text instead of an empty array, so a comparison can
// tell a missing file from an empty one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<sin archivo>");
}

// GoogleTest builds a new fixture object for each test, so the module's fields and pending cache
// rows do not carry over from one test to the next.
class DatabaseLog : public ::testing::Test {
protected:
    DatabaseLog()
    {
        // The code is stored in mixed case on purpose: Start passes it in lower case with a
        // trailing blank, and the spelling that ends up in gStCodProg shows that it came from this
        // row.
        FPayroll.Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('VNmFespo')"));
        FConnection.SetDatabaseName(FPayroll.Path());
        // The handler is assigned before Open so that it is already in place when the connection
        // is made.
        FConnection.AfterConnect = TDtmGnLibre::DBGnLibreAfterConnect;
        FConnection.Open();
    }

    // Both branches pass the same arguments, so tests differ only in whether rows are written at
    // once or held in the cache. The 900 comes back later as RMT_LOGP in the flag rows, and ADMIN
    // as the user. Calling it again with another thread number begins a separate log row.
    void Start(bool cache, std::int32_t thread = 1, const QString& program = QStringLiteral("vnmfespo "))
    {
        const rtl::TDateTime day = rtl::EncodeDate(2024, 5, 31);
        if (cache)
            FModule.InicLogCache(program, 1, 900, &FConnection, QStringLiteral("ADMIN"), day, QString(),
                                 thread);
        else
            FModule.InicLog(program, 1, 900, &FConnection, QStringLiteral("ADMIN"), day, QString(), thread);
    }
    // Reads through FPayroll rather than through the module's connection, so rows still waiting in
    // the cache do not appear. The query has no parameters, hence the callback that answers an
    // empty Variant. Ordering by RMT_ERRO puts the texts in numbering order.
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

    // Members are destroyed in reverse order: the module goes first, then the connection whose
    // pointer it was given, and last the database behind that connection. Keep this order when
    // adding members.
    testing_support::PayrollDatabase FPayroll;
    SDatabase FConnection;
    TDtmGnLibre FModule;
};

TEST_F(DatabaseLog, DirectWritesInsertOneRowPerThreadAndAppendToIt)
{
    Start(false);
    EXPECT_EQ(FModule.gStCodProg, QStringLiteral("VNmFespo")) << "the code as the programs table spells it";
    // Traced through: 12.6 is rounded to 13 and placed in the module's own bold tag, the "[SQL
    // Server]" prefix is dropped, and the caller's <i> is escaped. The next call has no number, so
    // its text is simply escaped and added to the same row after a line break.
    FModule.GrabarLog(12.6, QStringLiteral("[SQL Server]<i>uno</i>"));
    FModule.GrabarLogQ2(QStringLiteral(" dos & tres "));
    EXPECT_TRUE(FModule.gBoIndErro);
    // A new start clears gBoIndErro, and thread 2 gets its own row instead of adding to the row of
    // thread 1.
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
    // Without its table the next write must fail in the database, which brings out the prefixed
    // exception. The error flag checked at the end is set even though nothing could be stored.
    FPayroll.Execute(QStringLiteral("DROP TABLE GN_DLOGE"));
    try {
        FModule.GrabarLogQ2(QStringLiteral("x"));
        ADD_FAILURE() << "no error raised";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error GrabarLog: "))) << e.Message().toStdString();
    }
    EXPECT_TRUE(FModule.gBoIndErro);
}

// Rows wait in memory until the fiftieth arrives; that call sends the whole batch and empties the
// cache. Here 49 calls leave the table empty, and the GrabarLog call makes it 50.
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
    // With the table gone the send fails, but AplicarLogCache does not throw: row 51 stays pending
    // for a later attempt, and the transaction is ended so that the connection remains usable.
    FPayroll.Execute(QStringLiteral("DROP TABLE GN_DLOGE"));
    EXPECT_NO_THROW(FModule.AplicarLogCache());
    EXPECT_EQ(FModule.PendientesLogCache(), 1);
    EXPECT_FALSE(FConnection.InTransaction());
}

TEST_F(DatabaseLog, SequenceNumbersTakeTheLargerOfCounterAndTable)
{
    Start(false);
    // The array holds the company, the table and the number column. The table is given in lower
    // case, which GenerarRMT accepts.
    const Variant request =
        Variant::ArrayOf({std::int16_t{1}, QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")});
    struct Step {
        const char* name;
        QString sql; // run before the call
        std::int32_t expected;
    };
    // The steps share one database and depend on their order. The result is the larger of the
    // stored counter and the table's highest number, plus one: 1, then 2, then 20 + 1 = 21, then
    // 30 + 1 = 31 because 30 exceeds the counter's 21. The row numbered 99 belongs to company 2
    // and does not count for company 1.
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
    // The first text shows the escaping, the second the length limit: 1100 characters are cut to
    // 1024. The letter z needs no escaping, so the final length reflects the cut alone.
    for (const QString& text : {QStringLiteral("<u>a</u>"), QString(1100, u'z')}) {
        packet.Append();
        packet.FieldByName(QStringLiteral("TEX_EROR")).SetAsString(text);
        packet.Post();
    }
    TDtmGnLibre module;
    // InicLog without arguments prepares the module with no connection, so the copied errors are
    // looked for in the in-memory list from CdsRptErrores.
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
    // The number goes before the extension, so errores.txt becomes errores_001.txt. With false, a
    // name counts as free when nothing exists there, which is why creating 001 moves the answer to
    // 002.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false),
              dir.filePath(QStringLiteral("errores_001.txt")));
    QFile first(dir.filePath(QStringLiteral("errores_001.txt")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    // Closed before the later checks, so that 001 exists but is not held open by the test.
    first.close();
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false),
              dir.filePath(QStringLiteral("errores_002.txt")));
    // With true, an existing file that is not in use is acceptable too, so 001 is returned again.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, true),
              dir.filePath(QStringLiteral("errores_001.txt")));
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(first.fileName()));
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(dir.filePath(QStringLiteral("no_existe.txt"))));
    // A folder under the file's name cannot be opened as a file, which gives a portable way to
    // make ArchivoenUso answer true. A missing file, by contrast, counts as not in use.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("errores_002.txt")));
    EXPECT_TRUE(TDtmGnLibre::ArchivoenUso(dir.filePath(QStringLiteral("errores_002.txt"))));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, true),
              dir.filePath(QStringLiteral("errores_001.txt")));
}

TEST(DatabaseLogHelpers, VersionMssqlComesFromTheSettingsFile)
{
    const testing_support::SuiteRoot root;
    QDir().mkpath(root.FilePath(QStringLiteral("Version")));
    struct Case {
        QByteArray content;
        int expected;
    };
    // 65 is the fallback both when the key is absent and when its value is not a number. Since the
    // last case expects 65 right after 2019, the setting has to be read again on each call.
    for (const Case& c :
         std::vector<Case>{{"", 65}, {"[VERSION]\nMSSQL=2019\n", 2019}, {"[VERSION]\nMSSQL=x\n", 65}}) {
        SCOPED_TRACE(c.content.toStdString());
        QFile ini(root.FilePath(QStringLiteral("Version/textos.ini")));
        // Truncating removes the previous case's text, and closing the file below flushes the new
        // text before VersionMSSQL reads it.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.content);
        ini.close();
        EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), c.expected);
    }
}

TEST_F(DatabaseLog, FlagsGoToTheFileAndToNumberedRows)
{
    Start(false);
    QTemporaryDir dir;
    // Neither folder in this path exists yet; the module has to create them before it can write
    // the file.
    const QString flags = dir.filePath(QStringLiteral("nueva/carpeta/banderas.txt"));
    // The earlier log start decides the user, so OTRO is ignored, while the process date is
    // replaced: 31 May becomes 30 June.
    FModule.InicBanderas(flags, &FConnection, QStringLiteral("OTRO"), rtl::EncodeDate(2024, 6, 30));
    EXPECT_EQ(FModule.gStCodUsua, QStringLiteral("ADMIN")) << "a user already set is kept";
    EXPECT_EQ(FModule.gDtFecProc, rtl::EncodeDate(2024, 6, 30));
    ASSERT_TRUE(FModule.gDataIB.IsArray());
    EXPECT_EQ(FModule.gDataIB[1].ToString(), QStringLiteral("GN_DLOGF"));
    // Inserted after InicBanderas, yet the flags below get 5 and 6, so numbers are taken when a
    // flag is written and not when the flags are opened. The row has no TXT_FLAG, which keeps it
    // out of the query further down.
    FPayroll.Execute(QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES (1, 4)"));
    FModule.GenerarBandera(QStringLiteral("paso uno"));
    FModule.GenerarBandera(QStringLiteral("paso dos"));
    FModule.CerrarBanderas(0, 0);
    EXPECT_FALSE(FModule.gBoBanderasAbierto);
    EXPECT_EQ(Contents(flags), QByteArray("paso uno\npaso dos\n"));

    const data::TDataPacket rows = FPayroll.Database().Query(
        QStringLiteral("SELECT RMT_FLAG, TXT_FLAG, COD_PROG, COD_USUA, RMT_LOGP, ACT_ESTA, FEC_PROC FROM "
                       "GN_DLOGF WHERE TXT_FLAG IS NOT NULL ORDER BY RMT_FLAG"),
        [](const QString&) { return Variant(); });
    ASSERT_EQ(rows.Rows.size(), 2u);
    QStringList seen;
    for (const auto& row : rows.Rows) {
        QStringList fields;
        // Stops before the last column, FEC_PROC, which is compared as a date below instead of
        // depending on a text format.
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            fields << row.at(i).ToString();
        seen << fields.join(u'|');
        EXPECT_EQ(row.back().ToDateTime(), rtl::EncodeDate(2024, 6, 30));
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("5|paso uno|VNmFespo|ADMIN|900|A"),
                                 QStringLiteral("6|paso dos|VNmFespo|ADMIN|900|A")}));
    // Once closed, the flags refuse further writes with an exception instead of reopening the
    // file.
    EXPECT_THROW(FModule.GenerarBandera(QStringLiteral("cerradas")), rtl::Exception);
}

// Start is not called, so the user and program are still blank when InicBanderas runs. It then
// takes the given user and the executable's name, which means that renaming the test binary breaks
// the last expectation.
TEST_F(DatabaseLog, FlagsWithoutAPreviousLogTakeTheExecutableAndTheGivenUser)
{
    QTemporaryDir dir;
    FModule.InicBanderas(dir.filePath(QStringLiteral("b.txt")), &FConnection, QStringLiteral("OTRO"),
                         rtl::EncodeDate(2024, 6, 30));
    EXPECT_TRUE(FModule.gBoBanderasAbierto);
    EXPECT_EQ(FModule.gStCodUsua, QStringLiteral("OTRO"));
    EXPECT_EQ(FModule.gStCodProg, QStringLiteral("library_tests"));
}

TEST(DatabaseLogFiles, TitlesGoToTheErrorFileWithATrailingBlank)
{
    const testing_support::SuiteRoot root;
    struct Case {
        const char* name;
        QString fileName; // gStArchivoErrores
        QString expectedPath;
    };
    // With no name set, the path is built from gStCodProg as Wrk/VNMFESPO.err under the suite
    // root; a name set beforehand is used as it stands.
    const std::vector<Case> cases = {
        {"default name", QString(), root.FilePath(QStringLiteral("Wrk/VNMFESPO.err"))},
        {"name set", root.FilePath(QStringLiteral("otra/errores.txt")),
         root.FilePath(QStringLiteral("otra/errores.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDtmGnLibre module;
        module.gStCodProg = QStringLiteral("VNMFESPO");
        module.gStArchivoErrores = c.fileName;
        module.GrabarTitulo(QStringLiteral("Título"));
        // An empty title still writes a line holding one blank. The file is read while the module
        // has it open, so each title must already have been flushed to disk.
        module.GrabarTitulo(QString());
        EXPECT_TRUE(module.gBoArchivoAbierto);
        EXPECT_EQ(Contents(c.expectedPath), QStringLiteral("Título \n \n").toUtf8());
    }
}

TEST(DatabaseLogFiles, CerrarLogAnswersTheCurrentTime)
{
    // The time is taken on both sides of the call, so the answer can be checked by range without
    // knowing the exact instant.
    const rtl::TDateTime before = rtl::Now();
    rtl::TDateTime end = 0;
    TDtmGnLibre::CerrarLog(before, end);
    EXPECT_GE(end, before);
    EXPECT_LE(end, rtl::Now());
}

TEST(DatabaseLogFiles, RandomSequencesTakeAWritableNameOrGiveUp)
{
    struct Case {
        const char* name;
        bool asFolders; // all hundred names taken by folders (not writable) or by writable files
        bool created;   // whether the names are there at all
        bool raises;
    };
    // Unlike the overload with a flag, this one accepts a name whose file already exists, provided
    // it can be written. It gives up when none of the hundred names from errores000.log to
    // errores099.log can be used.
    const std::vector<Case> cases = {
        {"nothing there", false, false, false},
        {"writable files", false, true, false},
        {"every name unusable", true, true, true},
    };
    // The number picked is not predictable, so the test checks the form of the name: a leading
    // zero and two more digits.
    const QRegularExpression form(QStringLiteral("^.*/errores0[0-9][0-9]\\.log$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("errores"));
        for (int n = 0; c.created && n < 100; ++n) {
            const QString name = base + QStringLiteral("%1.log").arg(n, 3, 10, QChar(u'0'));
            if (c.asFolders)
                ASSERT_TRUE(QDir().mkdir(name));
            else
                ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
        }
        QString chosen = QStringLiteral("sin cambio");
        if (c.raises) {
            EXPECT_THROW(TDtmGnLibre::GenerarSecuenciaArchivo(base, QStringLiteral("log"), chosen),
                         rtl::Exception);
            // The output argument keeps its previous value when the call raises.
            EXPECT_EQ(chosen, QStringLiteral("sin cambio"));
        } else {
            TDtmGnLibre::GenerarSecuenciaArchivo(base, QStringLiteral("log"), chosen);
            EXPECT_TRUE(form.match(chosen).hasMatch()) << chosen.toStdString();
        }
    }
}

// Against the in-process server, logged in as the test user.
class PlaceNames : public ::testing::Test {
protected:
    // The server is built from the options of FDatabase, so rows inserted here are the ones its
    // queries find. FDatabase must therefore stay declared before FServer.
    PlaceNames() : FServer(FDatabase.Options())
    {
        // The local server has to be registered before Open, so that the connection reaches it in
        // process.
        SDCOMConnection::SetLocalServer(&FServer);
        FConnection.Open();
        // A result of 0 means the login succeeded; otherwise the third element carries the message
        // printed on failure.
        std::vector<Variant> login{Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                                                     testing_support::TestPassword, QStringLiteral("A"), 1,
                                                     QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("DCOM"), QStringLiteral("N")}),
                                   Variant(), QString()};
        EXPECT_EQ(FConnection.Call(QStringLiteral("ProgramLogin"), login), 0)
            << login[2].ToString().toStdString();
        // Zeros in the lower codes mark the level of a row: 57-11-0-0 is a department, 57-11-1-0 a
        // municipality and 57-11-1-5 a locality, each with its name in NOM_MPIO. The row with
        // department 0, like country 0 below, exists so that a failed lookup proves the zero was
        // filtered out and not just absent.
        FDatabase.Execute(
            QStringLiteral("INSERT INTO GN_DIVIP (COD_PAIS, COD_DPTO, COD_MPIO, COD_LOCA, NOM_MPIO) "
                           "VALUES (57, 11, 0, 0, 'CUNDINAMARCA'), (57, 11, 1, 0, 'BOGOTA'), "
                           "(57, 11, 1, 5, 'USAQUEN'), (57, 0, 0, 0, 'SIN DEPARTAMENTO')"));
        // The countries table carries codes only, so a country found has an empty name.
        FDatabase.Execute(QStringLiteral("INSERT INTO GN_PAISE (COD_PAIS) VALUES (57), (0)"));
        for (const char* name : {"NOM_DPTO", "NOM_MPIO", "NOM_LOCA"})
            FTarget.FieldDefs().push_back({QString::fromLatin1(name), data::TFieldType::ftString, 60});
        FTarget.CreateDataSet();
        // Leaves the dataset on a new record being edited, so DiviPol can store names in its
        // fields.
        FTarget.Append();
    }
    // The body runs before the members are destroyed, so the registered pointer is cleared while
    // FServer still exists.
    ~PlaceNames() override { SDCOMConnection::SetLocalServer(nullptr); }

    QStringList Names() const
    {
        QStringList names;
        for (const char* name : {"NOM_DPTO", "NOM_MPIO", "NOM_LOCA"})
            names << FTarget.FieldByName(QString::fromLatin1(name)).AsString();
        return names;
    }

    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    SDCOMConnection FConnection;
    data::TClientDataSet FTarget;
};

TEST_F(PlaceNames, DiviPolStoresTheNamesInTheGivenFields)
{
    const QStringList fields = {QStringLiteral("NOM_DPTO"), QStringLiteral("NOM_MPIO"),
                                QStringLiteral("NOM_LOCA")};
    struct Case {
        const char* name;
        std::vector<Variant> keys;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"down to the locality",
         {57, 11, 1, 5},
         {QStringLiteral("CUNDINAMARCA"), QStringLiteral("BOGOTA"), QStringLiteral("USAQUEN")}},
        {"a Null locality travels as 0",
         {57, 11, 1, Variant::Null()},
         {QStringLiteral("CUNDINAMARCA"), QStringLiteral("BOGOTA"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that names from the previous case cannot satisfy this one.
        for (const QString& field : fields)
            FTarget.FieldByName(field).Clear();
        TDtmGnLibre::DiviPol(FConnection, FTarget, c.keys, fields);
        EXPECT_EQ(Names(), c.expected);
    }
    try {
        // No row has department 99, so DiviPol raises, and the message starts with the country and
        // department codes.
        TDtmGnLibre::DiviPol(FConnection, FTarget, {57, 99, 0, 0}, fields);
        ADD_FAILURE() << "no error raised";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("No existe la división política 57-99")))
            << e.Message().toStdString();
    }
}

TEST_F(PlaceNames, LocalQuerysAnswerTheNamesOrNoExiste)
{
    const QString none = QStringLiteral("NO EXISTE");
    struct Case {
        const char* name;
        std::vector<Variant> keys; // country, department, municipality, locality
        QStringList expected;      // the four names; NomLoca starts as "previo"
    };
    // An empty country name means found, since that table has no names, while NO EXISTE means not
    // found. Null and 0 differ for the locality: Null leaves the caller's text untouched, whereas
    // 0 empties it.
    const std::vector<Case> cases = {
        {"all found",
         {57, 11, 1, 5},
         {QString(), QStringLiteral("CUNDINAMARCA"), QStringLiteral("BOGOTA"), QStringLiteral("USAQUEN")}},
        {"a Null locality is not looked up",
         {57, 11, 1, Variant::Null()},
         {QString(), QStringLiteral("CUNDINAMARCA"), QStringLiteral("BOGOTA"), QStringLiteral("previo")}},
        {"locality 0 stays empty",
         {57, 11, 1, 0},
         {QString(), QStringLiteral("CUNDINAMARCA"), QStringLiteral("BOGOTA"), QString()}},
        {"country 0 is filtered out", {0, 0, 0, 9}, {none, none, none, none}},
        {"department 0 is filtered out", {57, 0, 0, 9}, {QString(), none, none, none}},
        {"unknown codes", {58, 12, 2, 7}, {none, none, none, none}},
    };
    TDtmGnLibre module;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker "previo" makes an untouched locality name distinguishable from one that was
        // set to empty.
        QStringList names = {QString(), QString(), QString(), QStringLiteral("previo")};
        module.LocalQuerys(FConnection, c.keys[0], c.keys[1], c.keys[2], c.keys[3], names[0], names[1],
                           names[2], names[3]);
        EXPECT_EQ(names, c.expected);
    }
}

} // namespace
