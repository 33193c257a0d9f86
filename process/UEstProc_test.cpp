/*
 * Checks the progress poller in local and remote mode through the text, progress and colour it
 * leaves on real widgets. PollerTest feeds rows through RegistrarEstadoProceso, while
 * RemotePollerTest writes them to the GN_RGPRO table for a refresh or a timer tick to read. The
 * fixture's clock supplies fixed times and records the pauses, so elapsed times can be compared
 * exactly and a finished remote poll can be recognised. Tests that install another clock put the
 * previous one back at their end.
 */
#include "platform/rtl/Exception.h"
#include "process/UEstProc.h"
#include "process/process_fixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using process_testing::ProcessTest;

// A length of time as a fraction of a day, to be added to or taken from a TDateTime; it has to
// stay below 24 hours.
rtl::TDateTime Span(int hours, int minutes, int seconds)
{
    return rtl::EncodeTime(hours, minutes, seconds, 0);
}

// A gauge and the four labels the poller shows a row on.
class PollerTest : public ProcessTest {
protected:
    void StartLocal(int count)
    {
        IniciarEstadoProceso(&Gauge, count, &Info, &Time, &Item, &Description, true);
        // Inicializar does not set the start time, and RegistrarProceso passes the stored one on,
        // so it is set here directly. Elapsed time then counts from the clock's present value.
        EstadoProceso()->FDtHorInic = Clock.Local;
    }
    // One in-process progress row, as the runner writes it.
    void WriteLocal(int number, int total, const QString& name = QStringLiteral("Ana Pérez  "),
                    const QString& description = QStringLiteral("Liquidando"))
    {
        // Company 1 and employee 1001 are fixed, and the default name ends in blanks so that the
        // trimming of the label shows.
        RegistrarEstadoProceso(QStringLiteral("ADMIN"), QStringLiteral("VNmFespo"), gInSessionID, 1, 1001,
                               name, number, QStringLiteral("N"), description, Clock.Local, total);
    }
    // Blue is fixed at 0 because the ramp does not use it.
    QColor Colour(int red, int green) const { return QColor(red, green, 0); }

    // The poller borrows these controls through QPointers, so their destruction with the fixture
    // leaves it with null controls instead of dangling ones.
    TGauge Gauge;
    QLabel Info;
    QLabel Time;
    QLabel Item;
    QLabel Description;
};

TEST_F(PollerTest, ALocalRowIsShownAsSoonAsItIsWritten)
{
    StartLocal(10);
    EXPECT_EQ(Time.text(), QStringLiteral("0D:0H:0M:0S"));
    EXPECT_EQ(Item.text(), QStringLiteral("0 de 10"));
    EXPECT_EQ(Description.text(), QStringLiteral("Procesando..."));
    EXPECT_EQ(Gauge.MaxValue(), 10);
    EXPECT_EQ(Gauge.ForeColor(), Colour(0, 255));

    // The clock moves after the start, which makes the elapsed time exactly 1:02:05.
    Clock.Local += Span(1, 2, 5);
    WriteLocal(3, 10);
    EXPECT_EQ(Info.text(), QStringLiteral("1001 Ana Pérez"));
    // The computed time ends in a dot, which the reset text of Inicializar does not have.
    EXPECT_EQ(Time.text(), QStringLiteral("0D:1H:2M:5S."));
    EXPECT_EQ(Item.text(), QStringLiteral("3 de 10"));
    EXPECT_EQ(Description.text(), QStringLiteral("Liquidando"));
    EXPECT_EQ(Gauge.Progress(), 3);
    EXPECT_EQ(EstadoProceso()->FCodEmpl, 1001);
    EXPECT_FALSE(EstadoProceso()->FTimer->isActive()) << "local mode never starts the timer";
    EXPECT_TRUE(Clock.Pauses.empty()) << "local polls do not sleep";
}

TEST_F(PollerTest, ALocalPollBeforeAnyRowChangesNothing)
{
    StartLocal(10);
    // The new registry has no columns yet, so AbrirOrigen answers null and the poll ends before it
    // touches a control.
    EstadoProceso()->ActEstado();
    EXPECT_EQ(Info.text(), QString());
    EXPECT_EQ(Item.text(), QStringLiteral("0 de 10"));
    EXPECT_EQ(Gauge.ForeColor(), Colour(0, 255));
}

// Three polls fall in the first half, so red stops at 3 * 51 = 153 and never reaches 255. Item 5
// is exactly half and still adds red; the five polls from 6 to 10 take 5 * 51 = 255 off the green.
TEST_F(PollerTest, TheColourTurnsYellowInTheFirstHalfAndLosesItsGreenInTheSecond)
{
    struct TStep {
        int Number;
        int Red;
        int Green;
    };
    // Count 10: a step of 255 / 5 = 51 per poll, whatever the number of items between polls.
    const std::vector<TStep> steps{{1, 51, 255},  {2, 102, 255}, {5, 153, 255}, {6, 153, 204},
                                   {7, 153, 153}, {8, 153, 102}, {9, 153, 51},  {10, 153, 0}};
    StartLocal(10);
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Number);
        WriteLocal(step.Number, 10);
        EXPECT_EQ(Gauge.ForeColor(), Colour(step.Red, step.Green));
    }
    // One more step would take green to -51 without the lower bound.
    WriteLocal(10, 10);
    EXPECT_EQ(Gauge.ForeColor(), Colour(153, 0)) << "the green stops at 0";
}

TEST_F(PollerTest, ARowsTotalReplacesTheKnownCount)
{
    StartLocal(100);
    WriteLocal(7, 120);
    EXPECT_EQ(Gauge.MaxValue(), 120);
    EXPECT_EQ(Item.text(), QStringLiteral("7 de 120"));
    // The row before raised the known count from 100 to 120, so 120 is what a total of 0 now
    // stands for.
    WriteLocal(8, 0);
    EXPECT_EQ(EstadoProceso()->FVdsGnRgpro->FieldByName(QStringLiteral("NUM_RGPR")).AsInteger(), 120)
        << "a total of 0 stands for the known count";
}

TEST_F(PollerTest, WithoutACountTheRampWaitsForATotalInsteadOfDividingByZero)
{
    StartLocal(0);
    // Count and total are both 0, so the step stays 0: the row is shown but the colour does not
    // move.
    WriteLocal(1, 0);
    EXPECT_EQ(Gauge.MaxValue(), 0);
    EXPECT_EQ(Gauge.ForeColor(), Colour(0, 255));
    EXPECT_EQ(Item.text(), QStringLiteral("1 de 0"));

    // The step is 255 / (4 / 2) = 127.5, and item 1 of 4 lies in the first half, so red becomes
    // 127.5 and is shown as 127.
    WriteLocal(1, 4);
    EXPECT_EQ(Gauge.MaxValue(), 4);
    EXPECT_EQ(Gauge.ForeColor(), Colour(127, 255)) << "the step follows the first total: 255 / 2";
}

TEST_F(PollerTest, LocalRowsKeepTheirColumnsSizes)
{
    StartLocal(5);
    // Both texts are longer than their columns: 200 characters against 128 and 300 against 255.
    WriteLocal(1, 5, QString(200, u'x'), QString(300, u'd'));
    const data::TClientDataSet& registry = *EstadoProceso()->FVdsGnRgpro;
    EXPECT_EQ(registry.RecordCount(), 1);
    EXPECT_EQ(registry.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), QString(128, u'x'));
    EXPECT_EQ(registry.FieldByName(QStringLiteral("DES_RGPR")).AsString(), QString(255, u'd'));
    EXPECT_EQ(registry.FieldByName(QStringLiteral("RES_RGPR")).AsString(), QStringLiteral("N"));
    // The label shows the cut name because the poll reads it back from the registry, not from the
    // arguments.
    EXPECT_EQ(Info.text(), QStringLiteral("1001 ") + QString(128, u'x'));
}

TEST_F(PollerTest, AFailedLocalRowNamesItsCause)
{
    StartLocal(5);
    data::TClientDataSet& registry = *EstadoProceso()->FVdsGnRgpro;
    // With the dataset already active under a foreign column, RegistrarProceso does not create its
    // own columns and fails at the first field it looks up.
    registry.FieldDefs() = {{QStringLiteral("OTRA"), data::TFieldType::ftInteger}};
    registry.CreateDataSet();
    try {
        WriteLocal(1, 5);
        ADD_FAILURE() << "the row was written";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Iniciar Registro del Proceso: ")))
            << error.what();
        // The prefix is 30 characters long, so a longer message proves that the cause follows it.
        EXPECT_GT(error.Message().size(), 30);
    }
    // The exception leaves before the refresh, so the label still has its reset text.
    EXPECT_EQ(Item.text(), QStringLiteral("0 de 5"));
}

TEST_F(PollerTest, ControlsFreedWhileBoundAreLeftAlone)
{
    auto gauge = std::make_unique<TGauge>();
    auto info = std::make_unique<QLabel>();
    IniciarEstadoProceso(gauge.get(), 5, info.get(), &Time, &Item, &Description, true);
    // Both are freed after they were bound and before the row is written. The ramp then has no
    // gauge to ask and works from the known count.
    gauge.reset();
    info.reset();
    WriteLocal(2, 5);
    EXPECT_EQ(Item.text(), QStringLiteral("2 de 5"));
}

// The server's registry row of the form's session.
class RemotePollerTest : public PollerTest {
protected:
    void SetUp() override
    {
        PollerTest::SetUp();
        // Emptied so that a test sees no registry row but the ones it writes itself.
        World->Execute(QStringLiteral("DELETE FROM GN_RGPRO"));
    }
    void WriteRow(int number, double total, const QString& description = QStringLiteral("Liquidando  "))
    {
        QHash<QString, rtl::Variant> values = SessionKey();
        values.insert(QStringLiteral("N"), number);
        values.insert(QStringLiteral("T"), total);
        values.insert(QStringLiteral("D"), description);
        // Deleting the session's row first lets a test call this repeatedly and still leave one
        // row.
        World->Execute(QStringLiteral("DELETE FROM GN_RGPRO WHERE RMT_IPRO = :S"), values);
        World->Execute(
            QStringLiteral(
                "INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, "
                "COD_PROG, RES_RGPR, DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES (:S, :E, 1002, 'Luis Soto  ', "
                ":N, :U, :P, 'N', :D, '2026-03-05 09:00:00', :T)"),
            values);
    }
    void StartRemote(int count)
    {
        IniciarEstadoProceso(&Gauge, count, &Info, &Time, &Item, &Description, false);
        // The start lies 2:03:04 before the fixed server time, so that is the elapsed time a shown
        // row must give. The empty key makes the poll take the row without a search.
        ActualizarEstadoProceso(&Connection(), static_cast<std::int16_t>(App().Tag()), gInSessionID, &Gauge,
                                &Info, &Time, &Item, Clock.Server - Span(2, 3, 4), &Description, QString());
    }
    // Lets the message queue run until the timer has polled once more.
    void AwaitTick()
    {
        // A completed poll adds to the recorded pauses, whereas a failing one raises before them
        // and shows a dialog, so either ends the wait. The limit of 5000 ms keeps a tick that
        // never comes from hanging the test.
        const std::size_t pauses = Clock.Pauses.size();
        QElapsedTimer waited;
        waited.start();
        while (Clock.Pauses.size() == pauses && Dialogs.Shown().empty() && waited.elapsed() < 5000)
            ui::ProcessMessages();
    }
};

TEST_F(RemotePollerTest, ARefreshReadsTheServersRowAndStartsTheTimer)
{
    WriteRow(3, 35);
    StartRemote(35);
    EXPECT_EQ(Info.text(), QStringLiteral("1002 Luis Soto"));
    EXPECT_EQ(Time.text(), QStringLiteral("0D:2H:3M:4S."))
        << "the elapsed time is counted on the server's clock";
    EXPECT_EQ(Item.text(), QStringLiteral("3 de 35"));
    EXPECT_EQ(Description.text(), QStringLiteral("Liquidando"));
    EXPECT_EQ(Gauge.Progress(), 3);
    // The pauses are recorded by the clock instead of being waited for.
    EXPECT_EQ(Clock.Pauses, (std::vector<int>{666, 666}));
    EXPECT_TRUE(EstadoProceso()->FTimer->isActive());
}

TEST_F(RemotePollerTest, EachTickPollsTheRegistryAgain)
{
    WriteRow(3, 35);
    StartRemote(35);
    // The row changes after the first poll, so the new values can reach the labels only through a
    // tick.
    WriteRow(20, 40, QStringLiteral("Enviando"));
    AwaitTick();
    EXPECT_EQ(Item.text(), QStringLiteral("20 de 40"));
    EXPECT_EQ(Gauge.MaxValue(), 40);
    EXPECT_EQ(Description.text(), QStringLiteral("Enviando"));
    EXPECT_TRUE(Dialogs.Shown().empty());

    FinalizarEstadoProceso();
    EXPECT_FALSE(EstadoProceso()->FTimer->isActive());
}

TEST_F(RemotePollerTest, ARowWithoutItemsOrNoRowAtAllChangesNothingButStillPauses)
{
    struct TCase {
        const char* What;
        bool Row;
    };
    // Both cases give an item number that is not above 0, by different ways: a row that says so,
    // and an empty result.
    for (const TCase& c : std::vector<TCase>{{"item number 0", true}, {"no row of the session", false}}) {
        SCOPED_TRACE(c.What);
        World->Execute(QStringLiteral("DELETE FROM GN_RGPRO"));
        if (c.Row)
            WriteRow(0, 35);
        // The record carries over from one case to the next, so it is cleared to compare this
        // case's two pauses alone.
        Clock.Pauses.clear();
        StartRemote(35);
        EXPECT_EQ(Info.text(), QString());
        EXPECT_EQ(Item.text(), QStringLiteral("0 de 35"));
        EXPECT_EQ(Description.text(), QStringLiteral("Procesando..."));
        EXPECT_EQ(Gauge.ForeColor(), Colour(0, 255));
        EXPECT_EQ(Clock.Pauses, (std::vector<int>{666, 666}));
    }
}

TEST_F(RemotePollerTest, AFailingPollRaisesAndATickShowsIt)
{
    WriteRow(3, 35);
    StartRemote(35);
    // With the connection closed the poll cannot get its data; a direct call passes the exception
    // to the caller.
    Connection().Close();
    EXPECT_THROW(EstadoProceso()->ActEstado(), rtl::Exception);

    EstadoProceso()->FTimer->start();
    // This also shows that the failed poll above released its re-entry flag: were it still set,
    // the tick would return silently and no dialog would appear.
    AwaitTick();
    ASSERT_FALSE(Dialogs.Shown().empty()) << "a tick's failure goes to the application's error box";
    EXPECT_EQ(Dialogs.Shown()[0].Kind, ui::TMessageKind::Error);
    FinalizarEstadoProceso();
}

TEST_F(RemotePollerTest, WithoutAnInstalledClockTheServersOwnTimeIsRead)
{
    const rtl::TDateTime server = BuscarFechaServidor(Connection());
    // The two clocks are compared with a minute's tolerance, which presumes that server and test
    // run on closely matching time.
    EXPECT_LT(std::abs(server - rtl::Now()), Span(0, 1, 0));

    // A copy is changed and installed, so the other settings of the fixture's clock stay in force;
    // the replaced clock is kept to be put back.
    TRelojProceso reloj = RelojProceso();
    reloj.AhoraServidor = nullptr;
    const TRelojProceso test = SetRelojProceso(reloj);
    WriteRow(3, 35);
    IniciarEstadoProceso(&Gauge, 35, &Info, &Time, &Item, &Description, false);
    ActualizarEstadoProceso(&Connection(), static_cast<std::int16_t>(App().Tag()), gInSessionID, &Gauge,
                            &Info, &Time, &Item, rtl::Now() - Span(5, 0, 0), &Description, QString());
    // The seconds are left out of the comparison because real time goes on between the start value
    // and the poll.
    EXPECT_TRUE(Time.text().startsWith(QStringLiteral("0D:5H:0M:"))) << Time.text().toStdString();
    SetRelojProceso(test);
}

// Without a clock of its own a poll's pauses are waits in which the message loop runs, so that the
// form's buttons and repaints go on.
TEST_F(RemotePollerTest, APollsPausesLetTheMessageLoopRun)
{
    TRelojProceso reloj = RelojProceso();
    // Without Dormir the pauses run a real event loop; 1 ms each keeps the test short.
    reloj.Dormir = nullptr;
    reloj.PausaMs = 1;
    const TRelojProceso test = SetRelojProceso(reloj);
    WriteRow(0, 35); // a row without items: only the pauses can let the queue run
    bool handled = false;
    // A timer of 0 ms fires once the event loop runs, so the flag can change only if the poll lets
    // it.
    QTimer::singleShot(0, [&handled] { handled = true; });
    StartRemote(35);
    EXPECT_TRUE(handled) << "a message queued before the poll was handled during its pauses";
    FinalizarEstadoProceso();
    SetRelojProceso(test);
}

TEST_F(RemotePollerTest, TheModulesUnloadStopsAndFreesThePoller)
{
    WriteRow(3, 35);
    StartRemote(35);
    ASSERT_TRUE(EstadoProceso()->FTimer->isActive());
    LiberarEstadoProceso();
    EXPECT_EQ(EstadoProceso(), nullptr);

    const std::size_t pauses = Clock.Pauses.size();
    // With the poller gone these calls must pass without effect instead of reaching freed memory.
    ActualizarEstadoProceso(&Connection(), 1, gInSessionID, &Gauge, &Info, &Time, &Item, Clock.Server,
                            &Description, QString());
    FinalizarEstadoProceso();
    // Several rounds of the queue give a leftover tick the chance to show itself as a new pause.
    for (int i = 0; i < 20; ++i)
        ui::ProcessMessages();
    EXPECT_EQ(Clock.Pauses.size(), pauses) << "nothing polls once the poller is gone";

    IniciarEstadoProceso(&Gauge, 5, &Info, &Time, &Item, &Description, true);
    EXPECT_NE(EstadoProceso(), nullptr) << "the next run creates a new one";
}

} // namespace
