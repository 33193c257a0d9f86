/*
 * Drives the navigator over a small dataset that counts its fetches, and checks the cursor, the
 * enabled buttons and the calls to OnClick. The fixture opens the dataset on four rows, links the
 * navigator to it and records dialogs in a script. Some tests click the real button and others
 * call BtnClick directly, depending on whether the button or the method's own check is being
 * tested.
 */
#include "platform/OVorlixOPR/TVNavegador.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// A dataset that fetches its rows anew at every open, as a remote query does.
class TCodigos : public data::TClientDataSet {
public:
    TCodigos() : data::TClientDataSet(QStringLiteral("Codigos")) {}

    // Read at each fetch, so a new value takes effect only when the dataset is next opened or
    // refreshed.
    int Rows = 4;
    int Fetches = 0;

protected:
    data::TDataPacket FetchFromProvider() override
    {
        ++Fetches;
        data::TDataPacket packet{{{QStringLiteral("CODIGO"), data::TFieldType::ftInteger}}, {}};
        // The codes run from 1, so record n holds code n.
        for (int code = 1; code <= Rows; ++code)
            packet.Rows.push_back({code});
        return packet;
    }
};

class TVNavegadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Script);
        // This open is the first fetch, so Fetches is already 1 when a test starts.
        Codigos.Open();
        Navegador.SetDataSource(&Source);
        Navegador.OnClick = [this](TNavigateBtn button) { Clicked.push_back(button); };
    }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    // Read from the widgets themselves, so it shows whether the navigator updated its buttons
    // after a change.
    std::map<TNavigateBtn, bool> Enabled() const
    {
        std::map<TNavigateBtn, bool> enabled;
        for (const TNavigateBtn button : All)
            enabled[button] = Navegador.Button(button)->isEnabled();
        return enabled;
    }

    static constexpr TNavigateBtn All[] = {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                           TNavigateBtn::nbLast, TNavigateBtn::nbRefresh};

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    ui::TScriptedDialogs Script;
    // Dataset, source and navigator are declared in this order so that they are destroyed in
    // reverse, each before what it points to.
    TCodigos Codigos;
    data::TDataSource Source{&Codigos};
    TVNavegador Navegador{QStringLiteral("VNavegador1")};
    std::vector<TNavigateBtn> Clicked;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVNavegadorTest, ButtonsMoveTheCursorAndAreEnabledWhereTheyCanMoveIt)
{
    using enum TNavigateBtn;
    struct Case {
        const char* Name;
        TNavigateBtn Press;
        int RecNo;
        std::map<TNavigateBtn, bool> Enabled;
    };
    // The cases form one walk, each starting where the one before ended: from record 1 to 4, 3, 4
    // and back to 1. Reordering them changes the expected numbers.
    const std::vector<Case> cases = {
        {"last",
         nbLast,
         4,
         {{nbFirst, true}, {nbPrior, true}, {nbNext, false}, {nbLast, false}, {nbRefresh, true}}},
        {"prior",
         nbPrior,
         3,
         {{nbFirst, true}, {nbPrior, true}, {nbNext, true}, {nbLast, true}, {nbRefresh, true}}},
        {"next",
         nbNext,
         4,
         {{nbFirst, true}, {nbPrior, true}, {nbNext, false}, {nbLast, false}, {nbRefresh, true}}},
        {"first",
         nbFirst,
         1,
         {{nbFirst, false}, {nbPrior, false}, {nbNext, true}, {nbLast, true}, {nbRefresh, true}}},
    };
    // The last case ends on record 1, so its button states are also those expected right after
    // opening.
    EXPECT_EQ(Enabled(), cases.back().Enabled) << "the dataset opens on its first record";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Clicked.clear();
        // Qt ignores a click on a disabled button, so each step also relies on the button having
        // been enabled by the step before.
        Navegador.Button(c.Press)->click();
        EXPECT_EQ(Codigos.RecNo(), c.RecNo);
        EXPECT_EQ(Enabled(), c.Enabled);
        EXPECT_EQ(Clicked, std::vector<TNavigateBtn>{c.Press});
    }
}

TEST_F(TVNavegadorTest, RefreshReadsTheRowsAgainAtTheSameRecordNumber)
{
    Codigos.SetRecNo(3);
    Navegador.BtnClick(TNavigateBtn::nbRefresh);
    // One fetch from SetUp and one from the refresh.
    EXPECT_EQ(Codigos.Fetches, 2);
    EXPECT_EQ(Codigos.RecNo(), 3);

    // Record 3 no longer exists with two rows, so the refresh lands on min(3, 2) = 2. That is now
    // the end, which is why next is disabled.
    Codigos.Rows = 2;
    Navegador.BtnClick(TNavigateBtn::nbRefresh);
    EXPECT_EQ(Codigos.RecNo(), 2) << "fewer rows now: the last one";
    EXPECT_FALSE(Navegador.Button(TNavigateBtn::nbNext)->isEnabled());
}

TEST_F(TVNavegadorTest, NothingIsEnabledWithoutOpenRows)
{
    Codigos.Close();
    for (const auto& [button, enabled] : Enabled())
        EXPECT_FALSE(enabled);
    // Called directly because a click on the disabled button would never reach the method; its own
    // check has to stop the refresh, and OnClick with it.
    Navegador.BtnClick(TNavigateBtn::nbRefresh);
    EXPECT_FALSE(Codigos.Active()) << "a closed dataset is not opened by the navigator";
    EXPECT_TRUE(Clicked.empty());

    // Open but without rows, the dataset is at its start and its end at once, so the moves are off
    // while refresh stays available.
    Codigos.Rows = 0;
    Codigos.Open();
    EXPECT_TRUE(Navegador.Button(TNavigateBtn::nbRefresh)->isEnabled());
    EXPECT_FALSE(Navegador.Button(TNavigateBtn::nbFirst)->isEnabled());
    EXPECT_FALSE(Navegador.Button(TNavigateBtn::nbLast)->isEnabled());
}

TEST_F(TVNavegadorTest, AFailingMoveIsShownAndGoesNoFurther)
{
    // The exception is raised inside the move to the next record, so BtnClick is left before it
    // gets to OnClick.
    Codigos.AfterScroll = [](data::TDataSet&) { throw rtl::Exception(QStringLiteral("Sin detalle")); };
    // Has to go through the button, since the wrapper that turns the exception into a message sits
    // in the click connection and not in BtnClick.
    EXPECT_NO_THROW(Navegador.Button(TNavigateBtn::nbNext)->click());
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("Sin detalle"));
    EXPECT_TRUE(Clicked.empty());
}

} // namespace
