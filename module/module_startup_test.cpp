#include "catalog/DNmFespo.h"
#include "library/DLLUFORM.h"
#include "module/DFrReportes.h"
#include "module/UNmFespo.h"
#include "module/URNmLiMe.h"
#include "module/module_startup.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/DemoServer.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStringList>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A missing list and an empty one both answer an empty result here, so a test that cares about the
// difference compares gSlParams with nullptr itself.
QStringList Entries()
{
    QStringList entries;
    if (gSlParams) {
        for (int i = 0; i < gSlParams->Count(); ++i)
            entries << gSlParams->Strings(i);
    }
    return entries;
}

TEST(SepararParametros, SplitsTheLineAndKeepsTheFirstAndEntry)
{
    struct TCase {
        QString Line;
        QStringList Entries;
        QString Remaining;
    };
    const std::vector<TCase> cases{
        {QStringLiteral("uno dos tres"),
         {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")},
         {}},
        {QStringLiteral("SQL \"AND COD_EMPL = 5\""),
         {QStringLiteral("SQL")},
         QStringLiteral("AND COD_EMPL = 5")},
        {QStringLiteral("SQL \"and COD_EMPL = 5\" \"AND NRO_CONT = '1'\""),
         {QStringLiteral("SQL")},
         QStringLiteral("and COD_EMPL = 5")},
        {QStringLiteral("uno \"dos  tres\" cuatro"),
         {QStringLiteral("uno"), QStringLiteral("dos  tres"), QStringLiteral("cuatro")},
         {}},
        {QStringLiteral("\"abc def"), {QString(), QStringLiteral("abc"), QStringLiteral("def")}, {}},
        {QStringLiteral("SQL AND x=1"),
         {QStringLiteral("SQL"), QStringLiteral("x=1")},
         QStringLiteral("AND")},
        {QStringLiteral("SQL ANDES"), {QStringLiteral("SQL")}, QStringLiteral("ANDES")},
        {QStringLiteral("uno   dos"), {QStringLiteral("uno"), QStringLiteral("dos")}, {}},
        {QStringLiteral("SQL"), {QStringLiteral("SQL")}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        gStParHpv = c.Line;
        SepararParametros();
        EXPECT_EQ(Entries(), c.Entries);
        EXPECT_EQ(gStParHpv, c.Remaining);
    }
    gSlParams.reset();
}

TEST(SepararParametros, RefusesALineLongerThanItsPositionsCanCount)
{
    // 32767 is the largest 16-bit signed value and still passes; one character more raises. The
    // line has no blank, so it comes back as a single entry.
    gStParHpv = QString(32767, u'x');
    SepararParametros();
    EXPECT_EQ(Entries(), QStringList{QString(32767, u'x')});
    gSlParams.reset();

    gStParHpv = QString(32768, u'x');
    EXPECT_THROW(SepararParametros(), rtl::Exception);
    // The length is checked before the new list is made, so the refused line leaves the null set
    // by the reset above.
    EXPECT_EQ(gSlParams, nullptr);
}

// Loads against the demo world's server, as a host does.
class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::UiApplication();
        FReplaced = ui::SetDialogs(&Dialogs);
        FComponents = ui::TApplication::Instance().ComponentCount();
    }
    void TearDown() override
    {
        UnloadModule();
        EXPECT_EQ(ui::TApplication::Instance().ComponentCount(), FComponents)
            << "the unload freed everything";
        ui::SetDialogs(FReplaced);
    }

    // laReserved stays empty, and so does the process line unless a test passes one. Company 3 is
    // the value later expected in the application's Tag.
    static TLoadArguments Arguments(const QString& processLine = {})
    {
        TLoadArguments arguments;
        arguments[laProtocol] = QStringLiteral("DCOM");
        arguments[laAlias] = QStringLiteral("VORLIX");
        arguments[laServer] = QStringLiteral("local");
        arguments[laUser] = QStringLiteral("ADMIN");
        arguments[laPassword] = testing_support::DemoServer::Password();
        arguments[laCompany] = QStringLiteral("3");
        arguments[laProcessLine] = processLine;
        arguments[laVersionAndDate] = QStringLiteral("25.0.11.51;27/12/2026");
        return arguments;
    }

    // Fixture members outlive TearDown, so the server and the scripted dialogs still exist while
    // the forms are being closed.
    testing_support::DemoServer Server;
    ui::TScriptedDialogs Dialogs;

private:
    ui::TDialogService* FReplaced = nullptr;
    std::size_t FComponents = 0;
};

TEST_F(ModuleLoadTest, CreatesTheFiveInstancesAndAnswersTheFormsHandle)
{
    const std::int32_t handle = LoadModule(Arguments(QStringLiteral("SQL \"AND COD_EMPL = 5\"")));
    ASSERT_NE(FrmNmFespo, nullptr);
    EXPECT_EQ(ui::TApplication::Instance().FindWindow(handle), FrmNmFespo);
    EXPECT_NE(DtmNmFespo, nullptr);
    EXPECT_NE(DtmFrReportes, nullptr);
    EXPECT_NE(FrmMenu, nullptr);
    EXPECT_NE(Captura, nullptr);
    EXPECT_FALSE(FrmNmFespo->isVisible()) << "the host shows the form, not the module";

    EXPECT_EQ(gStNombProg, QStringLiteral("VNmFespo"));
    EXPECT_EQ(gStCodiUsua, QStringLiteral("ADMIN"));
    EXPECT_EQ(gStServerNameNet, QStringLiteral("VNmFespoBD.VNmFespo"));
    EXPECT_EQ(gStVersionCliente, QStringLiteral("25.0.11.51"));
    EXPECT_EQ(gStFechaCliente, QStringLiteral("27/12/2026"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("SQL")});
    EXPECT_EQ(gStParHpv, QStringLiteral("AND COD_EMPL = 5"));
    EXPECT_EQ(ui::TApplication::Instance().Tag(), 3);
    EXPECT_TRUE(Dialogs.Shown().empty());

    EXPECT_THROW(LoadModule(Arguments()), rtl::Exception) << "one load at a time";
    EXPECT_NE(FrmNmFespo, nullptr);

    ResizeForm(800, 600);
    EXPECT_EQ(FrmNmFespo->size(), QSize(800, 600));
    ResizeHeight(500);
    EXPECT_EQ(FrmNmFespo->size(), QSize(800, 500));

    UnloadModule();
    for (const void* instance :
         {static_cast<const void*>(DtmNmFespo), static_cast<const void*>(DtmFrReportes),
          static_cast<const void*>(FrmNmFespo), static_cast<const void*>(FrmMenu),
          static_cast<const void*>(Captura)})
        EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(ui::TApplication::Instance().FindWindow(handle), nullptr);
    UnloadModule();
    ResizeForm(10, 10);
    ResizeHeight(10);
}

TEST_F(ModuleLoadTest, ThePreviewOffersTheModulesFiltersWhileItIsLoaded)
{
    const auto menu = [] {
        reporting::TPreviewWindow preview(reporting::TPreparedReport{});
        QStringList names;
        for (const QAction* action :
             preview.findChild<QToolButton*>(QStringLiteral("btnExport"))->menu()->actions())
            names << action->text();
        return names;
    };
    const QStringList builtIn{QStringLiteral("PDF"), QStringLiteral("BMP"), QStringLiteral("JPEG"),
                              QStringLiteral("PNG")};
    EXPECT_EQ(menu(), builtIn);

    LoadModule(Arguments());
    ASSERT_NE(DtmFrReportes, nullptr);
    EXPECT_EQ(
        menu(),
        (builtIn + QStringList{QStringLiteral("TIFF"), QStringLiteral("GIF"), QStringLiteral("DBF"),
                               QStringLiteral("HTML"), QStringLiteral("XLSX"), QStringLiteral("XML"),
                               QStringLiteral("CSV"), QStringLiteral("Matricial"), QStringLiteral("Texto")}));
    // The module's own filters, as it configured them.
    EXPECT_EQ(reporting::ExportFilters().Find(QStringLiteral("BMP")), &DtmFrReportes->frxExportBMP);
    for (const reporting::TExportFilter* filter : DtmFrReportes->Filters()) {
        SCOPED_TRACE(filter->Name().toStdString());
        EXPECT_EQ(reporting::ExportFilters().Find(filter->Name()), filter);
        EXPECT_TRUE(filter->Settings.ShowProgress);
        EXPECT_FALSE(filter->Settings.OverwritePrompt);
    }
    EXPECT_EQ(DtmFrReportes->frxExportCSV.Options.Separator, QStringLiteral(";"));
    EXPECT_FALSE(DtmFrReportes->frxExportCSV.Options.Utf8);
    EXPECT_EQ(DtmFrReportes->frxExportXML.Options.Creator, QStringLiteral("Vorlix"));
    EXPECT_EQ(DtmFrReportes->frxMatrizPun.IniFileName,
              rtl::VorlixRoot() + QStringLiteral("Version/MatrizPun.ini"));

    // The unload takes them back: the built-in filters are offered again.
    UnloadModule();
    EXPECT_EQ(menu(), builtIn);
    EXPECT_NE(reporting::ExportFilters().Find(QStringLiteral("BMP")), nullptr);
}

TEST_F(ModuleLoadTest, ABlankProcessLineCreatesNoParameterList)
{
    // A line of blanks is never handed to the splitter, so no list is made and gStParHpv keeps its
    // three blanks. A version without a semicolon is taken whole, and the date stays empty.
    TLoadArguments arguments = Arguments(QStringLiteral("   "));
    arguments[laVersionAndDate] = QStringLiteral("25.0.11.51");
    LoadModule(arguments);
    EXPECT_EQ(gSlParams, nullptr);
    EXPECT_EQ(gStParHpv, QStringLiteral("   "));
    EXPECT_EQ(gStVersionCliente, QStringLiteral("25.0.11.51"));
    EXPECT_TRUE(gStFechaCliente.isEmpty());
}

TEST_F(ModuleLoadTest, AFailedLoginLeavesNothingLoadedAndALaterLoadWorks)
{
    TLoadArguments wrong = Arguments();
    wrong[laPassword] = QStringLiteral("otra");
    try {
        LoadModule(wrong);
        FAIL() << "the load succeeded";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error al iniciar sesión: Usuario o contraseña inválidos"));
    }
    EXPECT_EQ(DtmNmFespo, nullptr) << "the instances created before the form went with it";
    EXPECT_EQ(DtmFrReportes, nullptr);
    EXPECT_EQ(FrmNmFespo, nullptr);

    // The failed load must have cleared the startup unit's own form reference too, or this one
    // would be refused as already loaded.
    LoadModule(Arguments());
    EXPECT_NE(FrmNmFespo, nullptr);
}

TEST(ModuleLibraryFile, CarriesItsVersionBlockAndOnlyTheExports)
{
    QFile library(QStringLiteral(VORLIX_MODULE_FILE));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QByteArray bytes = library.readAll();
    for (const char* line : {"FileDescription=Reporte de Liquidación Definitiva\n",
                             "FileVersion=25.0.11.51\n", "ProductVersion=25.0.0.0\n", "Comments=VNmFespo\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;

    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("--format=just-symbols"),
              QStringLiteral(VORLIX_MODULE_FILE)});
    ASSERT_TRUE(nm.waitForFinished());
    QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    symbols.sort();
    EXPECT_EQ(symbols,
              (QStringList{QStringLiteral("CambiarAltura"), QStringLiteral("CambiarTamano"),
                           QStringLiteral("CambiarTamanoW"), QStringLiteral("VOpLoadDll"),
                           QStringLiteral("VOpLoadDllW"), QStringLiteral("VOpUnLoadDll"),
                           QStringLiteral("getServerGuidNet"), QStringLiteral("getServerGuidNetW"),
                           QStringLiteral("getServerNameNet"), QStringLiteral("getServerNameNetW"),
                           QStringLiteral("getServerPublicT"), QStringLiteral("getServerPublicTW")}));
}

} // namespace
