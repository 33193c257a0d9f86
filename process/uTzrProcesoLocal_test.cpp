/*
 * Drives the local runner through whole runs against a test database, a settable clock and real
 * progress controls. The fixture binds handlers that append to Events, so a test can compare the
 * exact order of start, work, items and end. Report plays the part of the work: it moves the
 * clock, reports an item and obeys a cancelled answer. Rows planted for the session show which
 * clean-ups ran. Clicks and nested calls are queued with zero-delay timers and delivered while a
 * progress report processes messages.
 */
#include "platform/data/Field.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/Exception.h"
#include "process/UEstProc.h"
#include "process/process_fixture.h"
#include "process/uTzrProcesoLocal.h"
#include "process/ufrmTzrProgreso.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using process_testing::ProbeForm;
using process_testing::ProcessTest;

// Times are counted in days, so 30 seconds is 30 / 86400, about 0.000347. The divisor is floating
// point because an integer division would give 0 for anything under a day.
rtl::TDateTime Seconds(int seconds)
{
    return seconds / 86400.0;
}

// A local runner of the form, its progress controls bound, and a record of what its events saw.
class RunnerTest : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        Runner = std::make_unique<TzrProcesoLocal>(ProbeForm);
        // The bound count of 3 is what the display shows before the first report, as "0 de 3";
        // later reports bring their own total.
        Runner->Init().setBarraProgreso(&Gauge, 3, &Info, &Time, &Item, &Step);
        Runner->OnBeforeProceso = [this](TzrProceso& sender) {
            EXPECT_EQ(&sender, Runner.get());
            Events << QStringLiteral("antes");
        };
        Runner->OnTerminate = [this](TzrProceso& sender, bool error, bool cancelled) {
            EXPECT_EQ(&sender, Runner.get());
            Events << QStringLiteral("fin error=%1 cancelado=%2").arg(int(error)).arg(int(cancelled));
        };
        // Both tables start empty, so the row counts in the tests come only from PlantRows and the
        // runner.
        World->Execute(QStringLiteral("DELETE FROM GN_RGPRO"));
        World->Execute(QStringLiteral("DELETE FROM GN_DLOGE"));
    }
    void TearDown() override
    {
        // The runner goes before the base fixture is torn down, as it holds a borrowed pointer to
        // the form.
        Runner.reset();
        ProcessTest::TearDown();
    }

    // Rows the server holds for the form's session.
    static int ProgressRows()
    {
        return World->Count(
            QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S AND COD_EMPR = :E"),
            SessionKey());
    }
    static int LogRows()
    {
        return World->Count(
            QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S AND COD_EMPR = :E"),
            SessionKey());
    }
    // Adds one progress row and one log row under the session's key, so a count of 1 means
    // untouched and 0 means cleaned.
    static void PlantRows()
    {
        World->Execute(
            QStringLiteral("INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_USUA, COD_PROG, NRO_REGI) "
                           "VALUES (:S, :E, :U, :P, 1)"),
            SessionKey());
        World->Execute(
            QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
                           "TXT_ERRO) VALUES (:E, :S, :U, :P, '2026-03-05 00:00:00', 'anterior')"),
            SessionKey());
    }
    QStringList ErrorList() const
    {
        // Walks the run error list from its first row and leaves the cursor at the end; the texts
        // come back in list order.
        data::TClientDataSet& list = *Runner->gDtmLibre().CdsRptErrores();
        QStringList rows;
        for (list.First(); !list.Eof(); list.Next())
            rows << list.FieldByName(QStringLiteral("TXT_ERRO")).AsString();
        return rows;
    }
    // Reports items 1..count as the report engine does, stopping at a cancelled answer.
    void Report(int count, const std::function<void(int)>& beforeItem = {})
    {
        for (int i = 1; i <= count; ++i) {
            // The hook runs before the item is reported, so what it sees on the controls is still
            // the previous item.
            if (beforeItem)
                beforeItem(i);
            // Thirty seconds pass before each report, so item 1 falls at 0:30, item 2 at 1:00 and
            // item 3 at 1:30.
            Clock.Local += Seconds(30);
            // The null data set selects the overload that numbers the items itself, which is also
            // the one that traces a cancellation.
            const TzrEstadoCiclo answer =
                Runner->SetProgreso(nullptr, 1000 + i, QStringLiteral("Empleado %1").arg(i),
                                    QStringLiteral("Exportando PDF"), count);
            const bool cancelled = answer == TzrEstadoCiclo::ecCancelado;
            Events << QStringLiteral("item %1%2")
                          .arg(i)
                          .arg(cancelled ? QStringLiteral(" cancelado") : QString());
            if (cancelled)
                return;
        }
    }

    // Declared ahead of the controls, it would outlive them if left to member destruction; the
    // reset in TearDown ends it first.
    std::unique_ptr<TzrProcesoLocal> Runner;
    TGauge Gauge;
    QLabel Info;
    QLabel Time;
    QLabel Item;
    QLabel Step;
    QStringList Events;
};

// The fixture has called Init but no run, so both times are 0 and TimeEllapsed is empty.
TEST_F(RunnerTest, TakesTheSessionFromTheApplicationAndTheGlobals)
{
    EXPECT_EQ(Runner->FormaBase, ProbeForm);
    EXPECT_EQ(Runner->InCodiEmpr(), App().Tag());
    EXPECT_EQ(Runner->StNombProg(), QStringLiteral("VNmFespo"));
    EXPECT_EQ(Runner->StCodiUsua(), QStringLiteral("ADMIN"));
    EXPECT_EQ(Runner->InSessionID(), gInSessionID);
    EXPECT_EQ(Runner->StDriver(), QStringLiteral("ORA"));
    EXPECT_EQ(Runner->ProgressBuffer(), 0);
    EXPECT_FALSE(Runner->DebugMode());
    EXPECT_EQ(Runner->zrLog->Entorno(), TTipoEntorno::teCliente);
    EXPECT_EQ(Runner->TimeEllapsed(), QString()) << "no run yet";
}

// Covers the successful path from planted rows to a stopped poller, with the display read in the
// middle of the work.
TEST_F(RunnerTest, ARunCleansTheSessionRunsItsEventsInOrderAndShowsEachItem)
{
    PlantRows();
    Runner->OnProcesar = [this](TzrProceso&) {
        Events << QStringLiteral("procesar");
        EXPECT_EQ(LogRows(), 0) << "the session's earlier log rows are gone before the work";
        EXPECT_EQ(Item.text(), QStringLiteral("0 de 3")) << "the display is started";
        Report(3, [this](int i) {
            // Before the third report two items have been shown and 2 x 30 seconds have passed,
            // hence "2 de 3" and one minute.
            if (i == 3) {
                EXPECT_EQ(Item.text(), QStringLiteral("2 de 3"));
                EXPECT_EQ(Info.text(), QStringLiteral("1002 Empleado 2"));
                EXPECT_EQ(Time.text(), QStringLiteral("0D:0H:1M:0S.")) << "from the start of the display";
                EXPECT_EQ(Step.text(), QStringLiteral("Exportando PDF"));
            }
        });
    };
    Runner->Procesar();

    EXPECT_EQ(Events, (QStringList{QStringLiteral("antes"), QStringLiteral("procesar"),
                                   QStringLiteral("item 1"), QStringLiteral("item 2"),
                                   QStringLiteral("item 3"), QStringLiteral("fin error=0 cancelado=0")}));
    EXPECT_EQ(Runner->Resultado(), 0);
    EXPECT_EQ(Runner->StError(), QString());
    EXPECT_FALSE(Runner->HayError());
    EXPECT_EQ(Runner->RegistrosAvance(), 3);
    // The work spans three reports of 30 seconds, 90 in all.
    EXPECT_EQ(Runner->TimeEllapsed(), QStringLiteral("0:01:30"));
    EXPECT_EQ(Gauge.Progress(), 3);
    EXPECT_EQ(ProgressRows(), 0) << "the session's progress rows are deleted at the end";
    EXPECT_FALSE(EstadoProceso()->FTimer->isActive());
}

// Each case pairs what the work does with the text, the error list and the end event it must
// produce. A stated error reaches StError without adding to the list, while a recorded or raised
// one fills the list and gets the general text.
TEST_F(RunnerTest, TheWorksFailuresBecomeTheRunsOutcome)
{
    struct TCase {
        const char* What;
        std::function<void(TzrProcesoLocal&)> Work;
        QString StError;
        QStringList Errors;
        QString End;
    };
    const std::vector<TCase> cases{
        {"the work succeeds",
         [](TzrProcesoLocal&) {},
         QString(),
         {},
         QStringLiteral("fin error=0 cancelado=0")},
        {"the work raises",
         [](TzrProcesoLocal&) { throw rtl::Exception(QStringLiteral("sin datos")); },
         QStringLiteral("Proceso terminado con errores. Verifique el Log"),
         {QStringLiteral("Error al ejecutar el proceso: sin datos")},
         QStringLiteral("fin error=1 cancelado=0")},
        {"the work records an error and goes on",
         [](TzrProcesoLocal& runner) { runner.GrabarError(QStringLiteral("PDF no generado")); },
         QStringLiteral("Proceso terminado con errores. Verifique el Log"),
         {QStringLiteral("PDF no generado")},
         QStringLiteral("fin error=1 cancelado=0")},
        {"the work states its own error",
         [](TzrProcesoLocal& runner) { runner.SetStError(QStringLiteral("Faltan parámetros")); },
         QStringLiteral("Faltan parámetros"),
         {},
         QStringLiteral("fin error=1 cancelado=0")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Events.clear();
        // Drops the previous case's text, result and times, so each case is judged on its own run.
        Runner->Init();
        Runner->OnProcesar = [&](TzrProceso&) {
            // Planted inside the work, after the opening clean-up, so the progress row found gone
            // afterwards can only have been deleted at the end of the run.
            PlantRows();
            c.Work(*Runner);
        };
        Runner->Procesar();
        EXPECT_EQ(Runner->StError(), c.StError);
        EXPECT_EQ(Runner->Resultado(), c.StError.isEmpty() ? 0 : 1);
        EXPECT_EQ(ErrorList(), c.Errors);
        EXPECT_EQ(Events, (QStringList{QStringLiteral("antes"), c.End}));
        EXPECT_EQ(ProgressRows(), 0);
        // Holds for the raising case too, because the end time is taken before the exception is
        // passed on.
        EXPECT_NE(Runner->HoraFin(), 0);
    }
}

// The clean-ups belong to Procesar itself, so both rows disappear although there is no work;
// "antes" is missing because OnBeforeProceso is skipped.
TEST_F(RunnerTest, WithoutWorkOnlyTheEndIsReported)
{
    PlantRows();
    Runner->Procesar();
    EXPECT_EQ(Events, QStringList{QStringLiteral("fin error=0 cancelado=0")});
    EXPECT_EQ(ProgressRows(), 0);
    EXPECT_EQ(LogRows(), 0);
}

// A cancelled run is not a failed one: the end event carries error=0 and cancelado=1.
TEST_F(RunnerTest, ACancelButtonClickedDuringTheWorkStopsItAtTheNextReport)
{
    TfrmTzrProgreso form(Runner.get());
    Runner->SetDebugMode(true);
    Runner->OnProcesar = [&](TzrProceso&) {
        Events << QStringLiteral("procesar");
        Report(5, [&](int i) {
            // The click is queued just before item 3 is reported and delivered while that report
            // processes messages. Item 3 is therefore the one answered as cancelled, and items 4
            // and 5 are not reached.
            if (i == 3)
                QTimer::singleShot(0, form.BtnCancelar, &QPushButton::click);
        });
    };
    Runner->Procesar();
    EXPECT_EQ(Events,
              (QStringList{QStringLiteral("antes"), QStringLiteral("procesar"), QStringLiteral("item 1"),
                           QStringLiteral("item 2"), QStringLiteral("item 3 cancelado"),
                           QStringLiteral("fin error=0 cancelado=1")}));
    EXPECT_TRUE(Runner->zrLog->Lineas().last().endsWith(QStringLiteral("] Proceso Cancelado")));
    // The run has ended but the flag remains, since the end of Procesar does not clear it.
    EXPECT_EQ(Runner->SetProgreso(1, QStringLiteral("x"), 1), TzrEstadoCiclo::ecCancelado)
        << "cancelled until the next Init";
    Runner->Init();
    EXPECT_EQ(Runner->SetProgreso(1, QStringLiteral("x"), 1), TzrEstadoCiclo::ecNormal);
}

// The nested call comes from a timer that fires during the only report of the first run, while its
// running flag is set.
TEST_F(RunnerTest, ASecondRunRequestedWhileOneRunsIsRefused)
{
    QString refusal;
    Runner->OnProcesar = [&](TzrProceso&) {
        Events << QStringLiteral("procesar");
        QTimer::singleShot(0, [&] {
            // Caught inside the timer's handler, because an exception must not travel through the
            // Qt event loop; the text is kept for the check after the run.
            try {
                Runner->Procesar();
            } catch (const rtl::Exception& error) {
                refusal = error.Message();
            }
        });
        Report(1);
    };
    Runner->Procesar();
    EXPECT_EQ(refusal,
              QStringLiteral("Ya hay un proceso en ejecución. Espere a que termine antes de iniciar otro."));
    EXPECT_EQ(Events, (QStringList{QStringLiteral("antes"), QStringLiteral("procesar"),
                                   QStringLiteral("item 1"), QStringLiteral("fin error=0 cancelado=0")}))
        << "the run under way goes on untouched";

    Events.clear();
    // The same work queues another refused call, yet the run gives its usual four events: start,
    // work, one item and end.
    Runner->Procesar();
    EXPECT_EQ(Events.size(), 4) << "once it has ended, a new run starts";
}

// Shows where the protected part of Procesar begins. A failure in the opening clean-up leaves the
// progress row, while one in either handler still has it deleted before the exception reaches the
// caller.
TEST_F(RunnerTest, FailuresAroundTheWorkRaiseToTheCaller)
{
    struct TCase {
        const char* What;
        std::function<void()> Break;
        QStringList Events;
        bool RowsDeleted;
    };
    const std::vector<TCase> cases{
        {"the clean-up at the start", [] { ProbeForm->DCOMCnction.Close(); }, {}, false},
        {"OnBeforeProceso",
         [this] {
             Runner->OnBeforeProceso = [](TzrProceso&) {
                 throw rtl::Exception(QStringLiteral("antes falla"));
             };
         },
         {},
         true},
        {"OnTerminate",
         [this] {
             Runner->OnTerminate = [this](TzrProceso&, bool, bool) {
                 Events << QStringLiteral("fin");
                 throw rtl::Exception(QStringLiteral("fin falla"));
             };
         },
         {QStringLiteral("procesar"), QStringLiteral("fin")},
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The first case closes the form's connection, so each case gets a new form and a new
        // runner. That runner has no handlers from SetUp, which is why "antes" does not appear in
        // the expected events.
        App().FreeAndNil(ProbeForm);
        App().CreateForm(ProbeForm);
        Runner = std::make_unique<TzrProcesoLocal>(ProbeForm);
        Events.clear();
        Runner->OnProcesar = [this](TzrProceso&) { Events << QStringLiteral("procesar"); };
        PlantRows();
        c.Break();
        EXPECT_THROW(Runner->Procesar(), rtl::Exception);
        EXPECT_EQ(Events, c.Events);
        EXPECT_EQ(ProgressRows(), c.RowsDeleted ? 0 : 1);
        // Removes the row the first case leaves behind, so the next case counts only what it
        // plants.
        World->Execute(QStringLiteral("DELETE FROM GN_RGPRO"));
    }
}

// Compares the two destinations of GrabarError, the trace and the error list, for an overlong
// message and for one with a code.
TEST_F(RunnerTest, RecordedErrorsGoWholeToTheTraceAndCutToTheList)
{
    Runner->SetDebugMode(true);
    const QString longMessage = QString(5000, u'e');
    Runner->OnProcesar = [&](TzrProceso&) {
        Runner->GrabarError(longMessage);
        Runner->GrabarError(12.6, QStringLiteral("  con código  "));
    };
    Runner->Procesar();
    const QStringList errors = ErrorList();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].size(), 1024) << "the list keeps 1024 of the 4000 characters it was given";
    // The code 12.6 is shown rounded to 13 as a bold prefix; the blanks after the text are dropped
    // and those before it kept.
    EXPECT_EQ(errors[1], QStringLiteral("<b>13:</b>  con código"));
    EXPECT_TRUE(Runner->zrLog->GetLog().contains(longMessage)) << "the trace keeps the message whole";
}

// The preview is already tied to the runner's module by the constructor, before any report is
// made.
TEST_F(RunnerTest, TheErrorReportShowsTheRunsListWithTheRunsCompanyUserAndProgram)
{
    EXPECT_EQ(ProbeForm->RptPreview(), &Runner->gDtmLibre())
        << "the form's preview offers the runner's reports";
    Runner->OnProcesar = [&](TzrProceso&) {
        Runner->GrabarError(QStringLiteral("El empleado 7 no tiene contrato"));
    };
    Runner->Procesar();
    Runner->GenerarReporteErrores(ProbeForm->CdsGnEmpre, QStringLiteral("Reporte de Errores"), QString());

    const TDtmGnLibre& libre = Runner->gDtmLibre();
    EXPECT_EQ(libre.gSmCodigoEmpresa, ui::TApplication::Instance().Tag());
    EXPECT_EQ(libre.gStCodProg, QStringLiteral("VNmFespo"));
    ASSERT_NE(libre.RptErroresPreview(), nullptr);
    QStringList printed;
    // Only the title and error text objects of the first page are gathered, so other objects on
    // the layout do not affect the comparison.
    for (const reporting::TPageObject& object : libre.RptErroresPreview()->Report().Pages.front().Objects)
        if (object.Name == QStringLiteral("TextoError") || object.Name == QStringLiteral("Titulo"))
            printed << object.Text;
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Reporte de Errores"),
                                    QStringLiteral("El empleado 7 no tiene contrato")}));
}

// After the clearing, the display first falls back to the bound count, "0 de 3", and then takes
// the total of the next report, "1 de 1".
TEST_F(RunnerTest, ClearingTheProgressRestartsTheNumberingAndKeepsTheStartTime)
{
    Runner->OnProcesar = [this](TzrProceso&) {
        Report(2);
        Runner->LimpiarProgreso();
        EXPECT_EQ(Runner->RegistrosAvance(), 0);
        EXPECT_EQ(EstadoProceso()->FVdsGnRgpro->RecordCount(), 0);
        EXPECT_EQ(Item.text(), QStringLiteral("0 de 3"));
        Report(1);
        EXPECT_EQ(Item.text(), QStringLiteral("1 de 1"));
        // Two reports before the clearing and one after make 90 seconds, which shows that the
        // start time was not reset.
        EXPECT_EQ(Time.text(), QStringLiteral("0D:0H:1M:30S.")) << "three reports after the start";
    };
    Runner->Procesar();
    EXPECT_EQ(Runner->RegistrosAvance(), 1);
}

// A second runner is built with a null owner beside the fixture's own. Its work still runs and
// reports normally, but both planted rows remain, as each clean-up is skipped without a form.
TEST_F(RunnerTest, AnOwnerThatIsNoProcessFormLeavesTheServerAlone)
{
    PlantRows();
    TzrProcesoLocal runner(nullptr);
    bool worked = false;
    runner.OnProcesar = [&](TzrProceso&) {
        worked = runner.SetProgreso(nullptr, 1, QString(), QString(), 1) == TzrEstadoCiclo::ecNormal;
    };
    runner.Procesar();
    EXPECT_TRUE(worked);
    EXPECT_EQ(runner.FormaBase, nullptr);
    EXPECT_EQ(ProgressRows(), 1);
    EXPECT_EQ(LogRows(), 1);
}

} // namespace
