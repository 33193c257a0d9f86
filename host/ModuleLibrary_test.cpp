// The module library as the host uses it: opened with dlopen, loaded against the server of this
// process over a demo database, every export called, unloaded and closed, twice in one process.

#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "host/ServerSetup.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/rtl/ComString.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The demo users are created with this password, and the sessions log in with it unless a test
// passes another.
const QString Password = QStringLiteral("clave-de-prueba");

// Copies the global list so that it compares as a plain QStringList; a list that does not exist
// counts as empty.
QStringList Entries()
{
    QStringList entries;
    if (gSlParams) {
        for (int i = 0; i < gSlParams->Count(); ++i)
            entries << gSlParams->Strings(i);
    }
    return entries;
}

// Answers the message of a failed load, or an empty string when the load succeeds, so comparing
// with an expected message also fails on an unexpected success. Exceptions of other types go on to
// the test framework.
QString LoadError(host::TModuleLibrary& library, const host::TSessionValues& session)
{
    try {
        library.Load(session);
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return {};
}

// One demo database behind the server of this process for the whole suite; each test checks that
// what its loads created is gone again.
class ModuleLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        Folder = std::make_unique<QTemporaryDir>();
        host::TServerChoice choice;
        choice.DatabasePath = QDir(Folder->path()).filePath(QStringLiteral("demo/payroll.sqlite"));
        choice.CreateDemo = true;
        Server = std::make_unique<host::TServerSetup>(choice, Password);
    }
    static void TearDownTestSuite()
    {
        // The server goes before the folder, because its database lies in it.
        Server.reset();
        Folder.reset();
    }

    void SetUp() override
    {
        // The scripted dialogs stand in for the current service during one test; the replaced one
        // is kept for TearDown.
        FReplaced = ui::SetDialogs(&Dialogs);
        // The baseline for the leak check: the application must own this many components again
        // when the test ends, however many loads it made.
        FComponents = ui::TApplication::Instance().ComponentCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(ui::TApplication::Instance().ComponentCount(), FComponents)
            << "the unload freed everything";
        // No test here expects a dialog, so one shown means that the module reported something to
        // the user instead of raising it.
        EXPECT_TRUE(Dialogs.Shown().empty());
        // Put back before the fixture goes, since Dialogs is its member and the service pointer
        // would outlive it.
        ui::SetDialogs(FReplaced);
    }

    static host::TSessionValues Session(const QString& password = Password)
    {
        return {{},
                QStringLiteral("DCOM"),
                QStringLiteral("VORLIX"),
                Server->ServerValue(),
                QStringLiteral("ADMIN"),
                password,
                QStringLiteral("1"),
                QStringLiteral("SQL \"AND COD_EMPL = 5\""),
                QStringLiteral("25.0.11.51;30/06/2025")};
    }

    // Static because the framework builds a new fixture object for each test, while the database
    // and its server serve the whole suite.
    static std::unique_ptr<QTemporaryDir> Folder;
    static std::unique_ptr<host::TServerSetup> Server;
    ui::TScriptedDialogs Dialogs;

private:
    ui::TDialogService* FReplaced = nullptr;
    std::size_t FComponents = 0;
};

std::unique_ptr<QTemporaryDir> ModuleLibraryTest::Folder;
std::unique_ptr<host::TServerSetup> ModuleLibraryTest::Server;

// The load happens inside the module, but these globals are read from the test's side, so the
// checks hold only when both see the same variables. The expected values are those of Session().
void ExpectSessionGlobals()
{
    EXPECT_EQ(gStProtocolo, QStringLiteral("DCOM"));
    EXPECT_EQ(gStAliasCnx, QStringLiteral("VORLIX"));
    EXPECT_EQ(gStParSrv, QStringLiteral("local"));
    EXPECT_EQ(gStParUsu, QStringLiteral("ADMIN"));
    EXPECT_EQ(gStParPas, Password);
    EXPECT_EQ(gStParEmp, QStringLiteral("1"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("SQL")});
    EXPECT_EQ(gStParHpv, QStringLiteral("AND COD_EMPL = 5"));
    EXPECT_EQ(gStVersionCliente, QStringLiteral("25.0.11.51"));
    EXPECT_EQ(gStFechaCliente, QStringLiteral("30/06/2025"));
    EXPECT_EQ(gStCodiUsua, QStringLiteral("ADMIN"));
    EXPECT_FALSE(gStTipoUsuario.isEmpty());
    EXPECT_EQ(gStDriver, QStringLiteral("ORA"));
    EXPECT_GT(gInSessionID, 0);
    EXPECT_EQ(ui::TApplication::Instance().Tag(), 1);
}

void ExpectIdentities(const host::TModuleLibrary& library)
{
    EXPECT_EQ(library.ServerGuidNet(), QStringLiteral("{C0B5D2EA-23F0-4B6B-898D-63A31C197701}"));
    EXPECT_EQ(library.ServerNameNet(), QStringLiteral("VNmFespoBD.VNmFespo"));
    // The token's value is not fixed, so only its form is checked: exactly 16 lowercase
    // hexadecimal digits.
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{16}$"));
    EXPECT_TRUE(token.match(library.ServerPublicT()).hasMatch()) << library.ServerPublicT().toStdString();

    const host::TModuleExports& exports = library.Exports();
    // One pointer type serves the three wide exports, so this table compiles only while they share
    // a signature.
    const std::vector<std::pair<decltype(exports.getServerNameNetW), QString>> wide{
        {exports.getServerGuidNetW, library.ServerGuidNet()},
        {exports.getServerNameNetW, QStringLiteral("VNmFespoBD.VNmFespo")},
        {exports.getServerPublicTW, library.ServerPublicT()},
    };
    for (const auto& [function, text] : wide) {
        SCOPED_TRACE(text.toStdString());
        const char16_t* stored = nullptr;
        // The wide exports answer twice, through the pointer argument and as the return value, and
        // both must be the same address. Nothing is freed here, unlike the COM strings that
        // TakeComString owns.
        const char16_t* answered = function(&stored);
        EXPECT_EQ(answered, stored);
        EXPECT_EQ(function(&stored), answered) << "the module's own constant, not a copy";
        EXPECT_EQ(rtl::FromWideText(answered), text);
    }
}

// Each step starts from the size the previous one left, so the order counts. The height call must
// keep the width: 800 by 600 becomes 800 by 500.
void ExpectResizes(const host::TModuleLibrary& library, QWidget& form)
{
    library.CambiarTamano(800, 600);
    EXPECT_EQ(form.size(), QSize(800, 600));
    library.CambiarAltura(500);
    EXPECT_EQ(form.size(), QSize(800, 500));
    library.CambiarTamanoW(QStringLiteral("640"), QStringLiteral("480"));
    EXPECT_EQ(form.size(), QSize(640, 480));
    // Text that is not a number, the empty string included, raises a conversion error that the
    // host catches by its type, and the form stays at 640 by 480.
    EXPECT_THROW(library.CambiarTamanoW(QStringLiteral("abc"), QStringLiteral("480")), rtl::EConvertError);
    EXPECT_THROW(library.CambiarTamanoW(QStringLiteral("640"), QStringLiteral("")), rtl::EConvertError);
    EXPECT_EQ(form.size(), QSize(640, 480));
}

TEST_F(ModuleLibraryTest, LoadsCallsEveryExportAndUnloadsTwiceInOneProcess)
{
    // The library object lives for one pass, so the second pass opens and loads the module again
    // after a complete close, this time through the COM-string export.
    for (const bool comStrings : {false, true}) {
        SCOPED_TRACE(comStrings ? "VOpLoadDll" : "VOpLoadDllW");
        host::TModuleLibrary library(QStringLiteral(VORLIX_MODULE_FILE));
        // Without a load the resize and unload exports do nothing.
        library.CambiarTamano(10, 10);
        library.CambiarAltura(10);
        library.CambiarTamanoW(QStringLiteral("10"), QStringLiteral("10"));
        // Unload calls the export whatever the flag says, so this really reaches the module with
        // nothing loaded.
        library.Unload();

        const std::int32_t handle = comStrings ? library.LoadCom(Session()) : library.Load(Session());
        EXPECT_TRUE(library.Loaded());
        // The handle is looked up in this process's application object, which shows that the
        // module registers its form with the host's application.
        QWidget* form = ui::TApplication::Instance().FindWindow(handle);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QStringLiteral("FrmNmFespo"));
        EXPECT_FALSE(form->isVisible()) << "the host shows it";
        ExpectSessionGlobals();
        ExpectIdentities(library);
        ExpectResizes(library, *form);

        // This frees the form, so the pointer is not used from here on; the checks below go by the
        // handle.
        library.Unload();
        EXPECT_FALSE(library.Loaded());
        EXPECT_EQ(ui::TApplication::Instance().FindWindow(handle), nullptr);
        // A second unload in a row must do nothing, as must a resize without a form.
        library.Unload();
        library.CambiarTamano(10, 10);
    }
}

TEST_F(ModuleLibraryTest, OneLoadAtATimeAndTheLibraryUnloadsWhatIsLeft)
{
    std::int32_t handle = 0;
    {
        host::TModuleLibrary library(QStringLiteral(VORLIX_MODULE_FILE));
        handle = library.Load(Session());
        // LoadThrough refuses this before it calls the module, so the form of the first load must
        // survive.
        EXPECT_EQ(LoadError(library, Session()),
                  QStringLiteral("El módulo ya está cargado: descárguelo antes de cargarlo otra vez"));
        EXPECT_NE(ui::TApplication::Instance().FindWindow(handle), nullptr) << "the first load stays";
    }
    // The block ended without an Unload, so it was the library's destructor that removed the form.
    EXPECT_EQ(ui::TApplication::Instance().FindWindow(handle), nullptr);
}

TEST_F(ModuleLibraryTest, AFailedLoginRaisesAndLeavesNothingLoaded)
{
    host::TModuleLibrary library(QStringLiteral(VORLIX_MODULE_FILE));
    // Only the start is compared, since the rest of the message is the login's own reason.
    EXPECT_TRUE(LoadError(library, Session(QStringLiteral("equivocada")))
                    .startsWith(QStringLiteral("Error al iniciar sesión: ")));
    EXPECT_FALSE(library.Loaded());
    // The failed load was already unloaded, so the same library object must accept a new one
    // without an Unload in between.
    library.Load(Session());
    library.Unload();
}

TEST_F(ModuleLibraryTest, TheWindowEmbedsTheFormForwardsItsSizeAndGivesItBack)
{
    host::TModuleLibrary library(QStringLiteral(VORLIX_MODULE_FILE));
    const std::int32_t handle = library.Load(Session());
    QWidget& form = host::FormOfHandle(handle);
    {
        // The window is declared after the library and in an inner block, so it gives the form
        // back while the module is still loaded.
        host::THostWindow window(library, form);
        EXPECT_EQ(&window.Form(), &form);
        EXPECT_TRUE(window.isAncestorOf(&form));
        window.show();
        window.resize(720, 540);
        // Showing and resizing take effect through events, so the queue is run before the sizes
        // are compared.
        ui::ProcessMessages();
        EXPECT_EQ(form.size(), window.centralWidget()->size());
        // The central area fills the window, so the form gets the full 720 by 540.
        EXPECT_EQ(form.size(), QSize(720, 540));
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(ui::TApplication::Instance().FindWindow(handle), &form)
        << "the window went, the form stays the module's";
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_FALSE(form.isVisible());
    // From here the form reference is dangling; the handle alone is used to see that the form is
    // gone.
    library.Unload();
    EXPECT_THROW(host::FormOfHandle(handle), rtl::Exception);
}

TEST(ModuleLibraryOpen, AMissingLibraryOrExportIsASpanishError)
{
    // The first path fails in dlopen, and its expected text stops where the system's own reason
    // begins. The second is a real library that opens but lacks the exports, so the message names
    // VOpLoadDll, the first one looked up.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("/no/existe/CNmFespo.yzvm"),
         QStringLiteral("No se pudo cargar el módulo '/no/existe/CNmFespo.yzvm': ")},
        {QStringLiteral("libm.so.6"), QStringLiteral("El módulo 'libm.so.6' no exporta VOpLoadDll")},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            host::TModuleLibrary library(path);
            ADD_FAILURE() << "opened";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(message)) << e.Message().toStdString();
        }
    }
}

TEST(ServerSetup, TheServerOfThisProcessOrATcpAddress)
{
    const QTemporaryDir folder;
    host::TServerChoice choice;
    choice.DatabasePath = QDir(folder.path()).filePath(QStringLiteral("payroll.sqlite"));
    try {
        // CreateDemo is still false here, so a missing file is an error and not a reason to
        // generate one.
        host::TServerSetup missing(choice, Password);
        ADD_FAILURE() << "opened a database that does not exist";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No se encontró la base de datos")))
            << e.Message().toStdString();
    }
    // The constructor opens the database before it makes the folders, so a failed open leaves none
    // behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("files"))));

    choice.CreateDemo = true;
    choice.Employees = 3;
    {
        const host::TServerSetup created(choice, Password);
        EXPECT_EQ(created.ServerValue(), QStringLiteral("local"));
    }
    // Taken after the first setup has gone. The second setup still asks for a demo, so an
    // unchanged time shows that the existing file was not generated again.
    const QDateTime written = QFileInfo(choice.DatabasePath).lastModified();
    for (const char* folderName : {"files", "outbox"})
        EXPECT_TRUE(QFileInfo(QDir(folder.path()).filePath(QString::fromLatin1(folderName))).isDir())
            << folderName;
    {
        const host::TServerSetup reopened(choice, Password);
        EXPECT_EQ(QFileInfo(choice.DatabasePath).lastModified(), written) << "an existing database is kept";
    }

    host::TServerChoice tcp;
    tcp.Address = QStringLiteral("127.0.0.1:47100");
    // With an address the constructor returns at once, so nothing has to listen there.
    EXPECT_EQ(host::TServerSetup(tcp, Password).ServerValue(), QStringLiteral("127.0.0.1:47100"));
}

} // namespace
