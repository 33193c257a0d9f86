/*
 * Drives the error report end to end in one process, from rows seeded in a test database through a
 * local server connection to prepared pages and a PDF. The fixture's constructor builds that chain
 * in order and logs two rows on FLibre; the tests then call GenerarRptError with a session number
 * and read the page objects back by name. Two sources meet in one report: the run's own list,
 * emptied by InicLog, and the GN_DLOGE rows, chosen by session.
 */
#include "appserver/AppServer.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/reporting/Report.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using rtl::Variant;

// A payroll database with one company and the server's run error log of two sessions, behind the
// server of this process, and the company dataset as the process form reads it.
class ErrorReportTest : public ::testing::Test {
protected:
    ErrorReportTest() : FServer(FDatabase.Options())
    {
        // The report opens a preview window, and Qt needs an application object before a window
        // can exist.
        testing_support::UiApplication();
        // INSERT OR REPLACE takes over a row that clashes on a unique key, so the header texts are
        // these even when company 1 already exists.
        FDatabase.Execute(
            QStringLiteral("INSERT OR REPLACE INTO GN_EMPRE (COD_EMPR, PAI_EMPR, NOM_EMPR, NIT_EMPR) "
                           "VALUES (1, 1, 'Industrias Andinas S.A.', '900123456-7')"));
        // Session 41 owns two rows and 42 one, so a report that ignored the session would show
        // three. The second text is stored with its entities already written.
        const char* rows[][2] = {{"41", "Error del servidor en la sesión 41"},
                                 {"41", "Segundo error &lt;i&gt; del servidor"},
                                 {"42", "Error de otra sesión"}};
        for (const auto& row : rows)
            FDatabase.Execute(
                QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, TXT_ERRO) "
                               "VALUES (1, :SESION, 'ADMIN', 'VNMFESPO', :TEXTO)"),
                {{QStringLiteral("SESION"), QString::fromUtf8(row[0]).toInt()},
                 {QStringLiteral("TEXTO"), QString::fromUtf8(row[1])}});
        // The setting is static and outlives the fixture, while FServer does not; the destructor
        // therefore resets it.
        SDCOMConnection::SetLocalServer(&FServer);
        FConnection.SetComputerName(QStringLiteral("local"));
        FConnection.Open();
        std::vector<Variant> login{Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                                                     testing_support::TestPassword, QStringLiteral("A"), 1,
                                                     QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("DCOM"), QStringLiteral("N")}),
                                   Variant(), QString()};
        // ASSERT macros return from the function and cannot be used in a constructor, so a refused
        // login is recorded as a failure and the setup goes on.
        EXPECT_EQ(FConnection.Call(QStringLiteral("ProgramLogin"), login), 0);
        FEmpresa.SetRemoteServer(&FConnection);
        FEmpresa.SetProviderName(QStringLiteral("DtsPGnEmpre"));
        FEmpresa.SetCommandText(QStringLiteral(
            "SELECT COD_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO FROM GN_EMPRE ORDER BY COD_EMPR"));
        FEmpresa.Open();

        // The order of these calls is the order the tests expect in the report: a row with a code
        // first, then one without.
        FLibre.InicLog();
        FLibre.GrabarLogCli(Variant(7), QStringLiteral("El empleado 1020304 no tiene contrato"));
        FLibre.GrabarLogQ2Cli(QStringLiteral("Texto con <b>marcas</b> que no son del reporte"));
        FLibre.gSmCodigoEmpresa = 1;
        FLibre.gStCodUsua = QStringLiteral("ADMIN");
        FLibre.gStCodProg = QStringLiteral("VNmFespo");
        // A single blank, unlike an empty title, is expected to print as "Reporte Errores".
        FLibre.gStTituloRpt = QStringLiteral(" ");
        FLibre.gStRptDefinicion = QStringLiteral("Liquidación definitiva");
    }
    // Runs before the members are destroyed, so the dataset closes while its connection still
    // exists, and the connection while FServer does.
    ~ErrorReportTest() override
    {
        FEmpresa.Close();
        FConnection.Close();
        SDCOMConnection::SetLocalServer(nullptr);
    }

    // Collects matches in page and object order, one entry per printed row; a name that was not
    // printed gives an empty vector.
    static std::vector<QString> TextsOf(const reporting::TPreparedReport& report, const QString& name)
    {
        std::vector<QString> texts;
        for (const reporting::TPreparedPage& page : report.Pages)
            for (const reporting::TPageObject& object : page.Objects)
                if (object.Name == name)
                    texts.push_back(object.Text);
        return texts;
    }

    // The order of declaration matters: FServer is built from FDatabase.Options(), and destruction
    // runs in reverse, so the database goes last.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    SDCOMConnection FConnection;
    SClientDataSet FEmpresa{QStringLiteral("CdsGnEmpre")};
    TDtmGnLibre FLibre;
};

TEST_F(ErrorReportTest, ShowsTheRunListThenTheSessionsServerLogUnderTheCompanysHeader)
{
    FLibre.GenerarRptError(41, FEmpresa, false);
    // ASSERT stops here on null, because the next line dereferences the pointer.
    ASSERT_NE(FLibre.RptErroresPreview(), nullptr);
    EXPECT_TRUE(FLibre.RptErroresPreview()->isVisible());
    const reporting::TPreparedReport& report = FLibre.RptErrores().PreparedPages();
    ASSERT_EQ(report.Pages.size(), 1u);

    // Code 7 is wrapped in real bold tags, as FilaConCodigo does, while the "<b>" inside a message
    // becomes "&lt;b&gt;" and so prints as text.
    EXPECT_EQ(
        TextsOf(report, QStringLiteral("TextoError")),
        (std::vector<QString>{QStringLiteral("<b>7:</b>  El empleado 1020304 no tiene contrato"),
                              QStringLiteral("Texto con &lt;b&gt;marcas&lt;/b&gt; que no son del reporte")}));
    // The stored entities come through unchanged; escaping them again would give
    // "&amp;lt;i&amp;gt;".
    EXPECT_EQ(TextsOf(report, QStringLiteral("TextoLog")),
              (std::vector<QString>{QStringLiteral("Error del servidor en la sesión 41"),
                                    QStringLiteral("Segundo error &lt;i&gt; del servidor")}))
        << "only the rows of the session";
    EXPECT_EQ(TextsOf(report, QStringLiteral("NombreEmpresa")),
              std::vector<QString>{QStringLiteral("Industrias Andinas S.A.")});
    EXPECT_EQ(TextsOf(report, QStringLiteral("Titulo")),
              std::vector<QString>{QStringLiteral("Reporte Errores")});
    EXPECT_EQ(TextsOf(report, QStringLiteral("Programa")),
              std::vector<QString>{QStringLiteral("Vorlix: VNmFespo")});

    // A fill with alpha 0 counts as no background. Two rows in each list give four entries, error
    // rows before log rows.
    std::vector<bool> grey;
    for (const reporting::TPageObject& object : report.Pages.front().Objects)
        if (object.Name == QStringLiteral("TextoError") || object.Name == QStringLiteral("TextoLog"))
            grey.push_back(object.Fill.alpha() != 0);
    EXPECT_EQ(grey, (std::vector<bool>{true, false, true, false})) << "odd lines of each list on grey";
}

TEST_F(ErrorReportTest, ExportsToAPdfThatReadsTheRows)
{
    FLibre.gStTituloRpt = QStringLiteral("Errores de la liquidación");
    FLibre.GenerarRptError(41, FEmpresa, false);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("errores.pdf"));
    reporting::SavePdf(FLibre.RptErrores().PreparedPages(), {}, file);

    QProcess pdftotext;
    // "-" sends the text to standard output. waitForFinished also answers false when the program
    // cannot be started, so the test needs pdftotext installed.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // These are the texts as a reader sees them: the bold tags around "7:" are gone and
    // "&lt;i&gt;" reads "<i>".
    for (const QString& expected :
         {QStringLiteral("Errores de la liquidación"),
          QStringLiteral("7: El empleado 1020304 no tiene contrato"),
          QStringLiteral("Texto con <b>marcas</b> que no son del reporte"),
          QStringLiteral("Segundo error <i> del servidor"), QStringLiteral("NIT: 900123456-7")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("otra sesión")));
}

// An empty title prints empty, in contrast to the fixture's blank one. The second report reuses
// the same FLibre, so rows left from the first would show up in the last check.
TEST_F(ErrorReportTest, AnEmptyTitleStaysEmptyAndAReportCanBeShownAgain)
{
    FLibre.gStTituloRpt.clear();
    FLibre.GenerarRptError(42, FEmpresa, false);
    EXPECT_EQ(TextsOf(FLibre.RptErrores().PreparedPages(), QStringLiteral("Titulo")),
              std::vector<QString>{QString()});
    EXPECT_EQ(TextsOf(FLibre.RptErrores().PreparedPages(), QStringLiteral("TextoLog")),
              std::vector<QString>{QStringLiteral("Error de otra sesión")});
    FLibre.InicLog();
    FLibre.GenerarRptError(41, FEmpresa, false);
    EXPECT_TRUE(TextsOf(FLibre.RptErrores().PreparedPages(), QStringLiteral("TextoError")).empty())
        << "the list as it stands after the reset";
}

} // namespace
