// A request with "Envía Correo" runs on the application server, against the scriptable "Procesar" of the
// test suite: the documents it produced come into the PDF folder and go from the server, the mail log is
// written and opened, and a cancelled or refused end fetches nothing.

#include "catalog/DNmFespo.h"
#include "db/DemoData.h"
#include "library/procesar_contract.h"
#include "module/UNmFespo.h"
#include "module/form_fixture.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/data/Field.h"
#include "platform/ui/OptionControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "process/UEstProc.h"
#include "process/uTzrProceso.h"
#include "process/uTzrProcesoClient.h"
#include "testing/DuringRun.h"
#include "testing/LocalDesktop.h"
#include "testing/ScriptedProcesar.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::TScriptedProcesar;

class RemoteRunTest : public form_testing::ParameterFormTest {
protected:
    void SetUp() override
    {
        ParameterFormTest::SetUp();
        // The run's pauses only count, so that nothing waits on the real clock.
        TRelojProceso reloj = RelojProceso();
        reloj.Dormir = [](int) {};
        FReplacedClock = SetRelojProceso(reloj);
        Script = std::make_unique<TScriptedProcesar>(AppServer());
        Form().VSDBQbe1->Vquery(QStringLiteral(" AND a.cod_empr = 1"));
        Form().EdtFecCesan->SetText(db::DemoProcessDate().toString(QStringLiteral("dd/MM/yyyy")));
        Form().chkEnvioCorreo->click();
        Form().edtRutaPDF->SetText(Documents.path());
        data::TClientDataSet& employees = DtmNmFespo->QryEmpleado;
        for (employees.First(); !employees.Eof(); employees.Next())
            Contracts << TScriptedProcesar::ArchivoDe(QStringLiteral("%1-%2").arg(
                QString::number(employees.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 'f', 0),
                employees.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed()));
        ASSERT_FALSE(Contracts.isEmpty());
    }
    void TearDown() override
    {
        Script->Liberar();
        ParameterFormTest::TearDown();
        Script.reset();
        SetRelojProceso(FReplacedClock);
    }

    void WithPdf()
    {
        if (!Form().chkPDF->Checked())
            Form().chkPDF->click();
    }
    QStringList Fetched() const { return QDir(Documents.path()).entryList(QDir::Files, QDir::Name); }
    QStringList Names(const QSet<QString>& files) const
    {
        QStringList names;
        for (const QString& file : files)
            names << QFileInfo(file).fileName();
        names.sort();
        return names;
    }
    bool OnServer(const QString& file) const { return QFile::exists(QDir(FileRoot()).filePath(file)); }
    QString MailLogPath() const
    {
        return Local.Path(QStringLiteral("Selvanorte/Vorlix/Tmp/VNmFespo/MailLog.txt"));
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& shown : Dialogs.Shown())
            texts << shown.Text;
        return texts;
    }

    testing_support::LocalDesktop Local;
    QTemporaryDir Documents;
    std::unique_ptr<TScriptedProcesar> Script;
    QSet<QString> Contracts;
    testing_support::TDuringRun During;
    TRelojProceso FReplacedClock;
};

TEST_F(RemoteRunTest, TheServersDocumentsComeIntoThePdfFolderAndTheMailLogIsShown)
{
    WithPdf();
    Form().btnEnviaCorreo->click();
    ASSERT_EQ(Texts().size(), 1) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Texts()[0], QStringLiteral("Proceso terminado Exitosamente\rTiempo de Ejecución: ") +
                              Form().ProcesoRemoto().TimeEllapsed())
        << "the time of the runner that ran";
    EXPECT_FALSE(Form().ProcesoRemoto().TimeEllapsed().isEmpty());

    TzrParametros& list = *Form().ProcesoRemoto().zrParams;
    EXPECT_EQ(list.Parametro(QStringLiteral("pChEvaAudi")).Valor().IsNull(), true) << "no evaluation letter";
    EXPECT_EQ(Script->Llamadas().back().Parametros, 64);
    EXPECT_EQ(Fetched(), Names(Contracts));
    for (const QString& file : Contracts)
        EXPECT_FALSE(OnServer(file)) << file.toStdString() << " is deleted on the server once fetched";
    QFile log(MailLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Enviado a ")), Contracts.size());
    EXPECT_EQ(Local.Opened(1), QStringList{MailLogPath()});
    EXPECT_TRUE(Form().gBoenProceso == false);
}

TEST_F(RemoteRunTest, WithoutPdfOnlyTheMailLogIsWritten)
{
    Form().btnEnviaCorreo->click();
    EXPECT_TRUE(Fetched().isEmpty());
    for (const QString& file : Contracts)
        EXPECT_TRUE(OnServer(file)) << "nothing was fetched, so nothing is deleted";
    EXPECT_TRUE(QFile::exists(MailLogPath()));
}

TEST_F(RemoteRunTest, ACancelledRunShowsOnlyTheCancellationAndFetchesNothing)
{
    WithPdf();
    TScriptedProcesar::TGuion blocks;
    blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
    blocks.BloquearTras = 1;
    Script->SetGuion(1, blocks);
    During.Add([&] {
        if (Script->Bloqueadas() == 0)
            return false;
        // A second request while the run waits is refused, and the run goes on.
        Form().BitBtnAcepta->click();
        Form().ProcesoRemoto().SolicitarCancelacion();
        return true;
    });
    Form().btnEnviaCorreo->click();
    ASSERT_EQ(Texts().size(), 2) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Texts()[0], TzrProceso::MensajeProcesoEnEjecucion());
    EXPECT_EQ(Texts()[1], QStringLiteral("Proceso Cancelado."));
    EXPECT_TRUE(Fetched().isEmpty());
    EXPECT_FALSE(QFile::exists(MailLogPath()));
}

TEST_F(RemoteRunTest, OnlyCompleteDownloadsOfPlainPdfNamesReachThePdfFolder)
{
    struct Case {
        const char* Name;
        QString Extra;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"a name that is no PDF", QStringLiteral("pdf/../../.bashrc"),
         QStringLiteral("El servidor devolvió un nombre de archivo PDF no válido: 'pdf/../../.bashrc'")},
        {"a file the server cannot give", QStringLiteral("pdf/previo.pdf"),
         QStringLiteral("Error al recibir el PDF del servidor: ")},
    };
    WithPdf();
    QFile previous(QDir(Documents.path()).filePath(QStringLiteral("previo.pdf")));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("anterior");
    previous.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs = ui::TScriptedDialogs();
        TScriptedProcesar::TGuion extra;
        extra.ArchivosExtra = {c.Extra};
        Script->SetGuion(1, extra);
        Form().btnEnviaCorreo->click();
        ASSERT_EQ(Texts().size(), 2) << Texts().join(u'\n').toStdString();
        EXPECT_TRUE(Texts()[1].startsWith(c.Message)) << Texts()[1].toStdString();
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_EQ(previous.readAll(), QByteArray("anterior")) << "an earlier file stays as it was";
        previous.close();
        EXPECT_FALSE(QFile::exists(QDir(Documents.path()).filePath(QStringLiteral(".bashrc"))));
    }
}

TEST_F(RemoteRunTest, AFailedServerRunEndsWithErrorsAndEnablesTheErrorReport)
{
    TScriptedProcesar::TGuion fails;
    fails.Accion = TScriptedProcesar::TAccion::Fallar;
    fails.Error = QStringLiteral("El servidor no pudo liquidar");
    Script->SetGuion(1, fails);
    Form().btnEnviaCorreo->click();
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("Proceso terminado con errores.\r")));
    EXPECT_TRUE(Form().btnErrores->isEnabled());
    EXPECT_EQ(Form().ProcesoRemoto().StError(), QStringLiteral("El servidor no pudo liquidar\r\n"));
}

} // namespace
