#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/DemoServer.h"
#include "testing/ProcessForm.h"
#include "testing/UiApplication.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A process form that records the company changes its combo runs, and may fail them.
class TProbeForm : public testing_support::TProbeForm {
public:
    // The base handler runs first, so a requested failure comes after the Tag, the session company
    // and the dataset have already moved.
    void cmbEmpresaChange() override
    {
        testing_support::TProbeForm::cmbEmpresaChange();
        Changes << cmbEmpresa->Codigo();
        if (FailChange)
            throw rtl::Exception(QStringLiteral("falla el cambio de empresa"));
    }
    QStringList Changes;
    // Static because the first change runs while the form is being created, before a test has an
    // object on which to set it. SetUp clears it for the next test.
    static inline bool FailChange = false;
};

// Outside the fixture because CreateForm fills it by reference; TearDown frees the form and sets
// it back to null.
TProbeForm* ProbeForm = nullptr;

// Holds the server and the scripted dialogs for the length of one test. TearDown runs before these
// members are destroyed, so the form goes while its server still exists.
class FormaProcesosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::UiApplication();
        // The previous service is kept so that TearDown can restore it; otherwise the application
        // would be left pointing at a destroyed member.
        FReplaced = ui::SetDialogs(&Dialogs);
        TProbeForm::FailChange = false;
        gStParSrv = QStringLiteral("local");
        gStProtocolo = QStringLiteral("DCOM");
        gStAliasCnx = QStringLiteral("VORLIX");
        // Typed in lower case on purpose: the creation test expects the stored form "ADMIN" back
        // from the server.
        gStParUsu = QStringLiteral("admin");
        gStParPas = testing_support::DemoServer::Password();
        gStParEmp = QStringLiteral("2");
        // Cleared so that a value found after creation must come from this test's login and not
        // from an earlier one.
        gStCodiUsua.clear();
        gInSessionID = 0;
    }
    void TearDown() override
    {
        // The form is freed before the dialogs are switched back, so anything shown during its
        // destruction still goes to the scripted service.
        App().FreeAndNil(ProbeForm);
        ui::SetDialogs(FReplaced);
    }
    static ui::TApplication& App() { return ui::TApplication::Instance(); }

    testing_support::DemoServer Server;
    ui::TScriptedDialogs Dialogs;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(FormaProcesosTest, CreationLogsInAndRunsTheCompanyChangeForTheSessionsCompany)
{
    App().CreateForm(ProbeForm);
    EXPECT_TRUE(ProbeForm->DCOMCnction.Connected());
    EXPECT_GT(gInSessionID, 0);
    EXPECT_EQ(gStCodiUsua, QStringLiteral("ADMIN")) << "the user code as stored, not as typed";
    EXPECT_EQ(gStTipoUsuario, QStringLiteral("A"));
    EXPECT_EQ(gStDriver, QStringLiteral("ORA"));
    EXPECT_EQ(gStPassUsua, gStParPas);
    EXPECT_FALSE(gStDirIP.isEmpty());

    EXPECT_EQ(ProbeForm->cmbEmpresa->count(), 8);
    // Exactly one entry: selecting the session's company from code must not run the handler a
    // second time.
    EXPECT_EQ(ProbeForm->Changes, QStringList{QStringLiteral("2")});
    EXPECT_EQ(App().Tag(), 2);
    EXPECT_EQ(gStCodiEmpr, QStringLiteral("2"));
    EXPECT_EQ(ProbeForm->CdsGnEmpre.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 2)
        << "the company rows follow the combo, so the country read from them is the chosen company's";
    EXPECT_TRUE(Dialogs.Shown().empty());
}

// Chooses company 6 after creation has already chosen 2, and expects the combo, the Tag and the
// dataset row to move together.
TEST_F(FormaProcesosTest, AUserChoiceRunsTheCompanyChangeAndMovesTheTag)
{
    App().CreateForm(ProbeForm);
    const int index = ProbeForm->cmbEmpresa->findData(QStringLiteral("6"));
    ASSERT_GE(index, 0);
    ProbeForm->cmbEmpresa->setCurrentIndex(index);
    // Qt emits activated only for a user's choice and not for setCurrentIndex, so the test emits
    // it to stand in for the click.
    Q_EMIT ProbeForm->cmbEmpresa->activated(index);
    EXPECT_EQ(ProbeForm->Changes, (QStringList{QStringLiteral("2"), QStringLiteral("6")}));
    EXPECT_EQ(App().Tag(), 6);
    EXPECT_EQ(ProbeForm->CdsGnEmpre.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 6);
}

// The change handler runs inside RunHandler, so its exception ends as one error message and
// CreateForm still delivers the form.
TEST_F(FormaProcesosTest, AFailingCompanyChangeIsShownAndTheFormStays)
{
    TProbeForm::FailChange = true;
    App().CreateForm(ProbeForm);
    ASSERT_NE(ProbeForm, nullptr);
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Kind, ui::TMessageKind::Error);
    EXPECT_EQ(Dialogs.Shown()[0].Text, QStringLiteral("falla el cambio de empresa"));
}

TEST_F(FormaProcesosTest, AFailedLoginCreatesNoForm)
{
    struct TCase {
        const char* What;
        QString Server;
        QString User;
        QString Password;
        QString Company;
        QString MessageStart;
    };
    const std::vector<TCase> cases{
        {"wrong password", QStringLiteral("local"), QStringLiteral("ADMIN"), QStringLiteral("otra"),
         QStringLiteral("1"), QStringLiteral("Error al iniciar sesión: Usuario o contraseña inválidos")},
        {"unknown user", QStringLiteral("local"), QStringLiteral("NADIE"),
         testing_support::DemoServer::Password(), QStringLiteral("1"),
         QStringLiteral("Error al iniciar sesión: Usuario o contraseña inválidos")},
        {"company not a number", QStringLiteral("local"), QStringLiteral("ADMIN"),
         testing_support::DemoServer::Password(), QStringLiteral("uno"),
         QStringLiteral("La empresa de la sesión no es un número")},
        {"company that does not exist", QStringLiteral("local"), QStringLiteral("ADMIN"),
         testing_support::DemoServer::Password(), QStringLiteral("99"),
         QStringLiteral("Error al iniciar sesión: La empresa 99 no existe")},
        {"no server there", QStringLiteral("127.0.0.1:1"), QStringLiteral("ADMIN"),
         testing_support::DemoServer::Password(), QStringLiteral("1"), QString()},
    };
    const std::size_t components = App().ComponentCount();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        gStParSrv = c.Server;
        gStParUsu = c.User;
        gStParPas = c.Password;
        gStParEmp = c.Company;
        try {
            App().CreateForm(ProbeForm);
            ADD_FAILURE() << "the form was created";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.Message().startsWith(c.MessageStart)) << error.what();
            EXPECT_FALSE(error.Message().contains(c.Password)) << "the password is never shown";
        }
        EXPECT_EQ(ProbeForm, nullptr);
        EXPECT_EQ(App().ComponentCount(), components);
    }
}

TEST_F(FormaProcesosTest, RemoteFunctionsAnswerOrReportTheirFailure)
{
    App().CreateForm(ProbeForm);
    rtl::Variant result;
    QString error;
    ASSERT_FALSE(ProbeForm->ExecRemoteFunction(
        QStringLiteral("LeerArchivoIni"), rtl::Variant::ArrayOf({QStringLiteral("PERU")}), result, error))
        << error.toStdString();
    ASSERT_TRUE(result.IsArray());
    EXPECT_EQ(result.Elements().at(0).ToString(), QStringLiteral("[PERU]\r\n"));

    EXPECT_TRUE(ProbeForm->ExecRemoteFunction(QStringLiteral("NoExiste"), rtl::Variant(), result, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(result.IsArray() && result.Elements().empty());

    ProbeForm->DCOMCnction.Close();
    EXPECT_TRUE(ProbeForm->ExecRemoteFunction(QStringLiteral("Lee'r"), rtl::Variant(), result, error));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Error al llamar la función remota 'Lee''r'\r\nError: [AppServer.Generic].")))
        << error.toStdString();
}

TEST_F(FormaProcesosTest, ResizesAsAsked)
{
    App().CreateForm(ProbeForm);
    ProbeForm->CambiarTamano(640, 480);
    EXPECT_EQ(ProbeForm->size(), QSize(640, 480));
    // Only the height changes; the width of 640 from the previous call must remain.
    ProbeForm->CambiarAltura(300);
    EXPECT_EQ(ProbeForm->size(), QSize(640, 300));
}

} // namespace
