/*
 * Drives the code combo through calls from code and simulated user choices, and checks the
 * selected index, the selected code and the codes seen by OnChange. The fixture holds one combo
 * with three companies and a scripted dialog service, so the error a handler raises can be read
 * back instead of opening a window. The table test refills the combo before every case, so the
 * cases do not depend on their order. The other tests cover a handler that clears itself and
 * throws, and the indexes and line counts that are refused.
 */
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TVsCmbCodigoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetDialogs hands back the service it replaces; TearDown installs it again, so that later
        // tests do not keep a pointer to this fixture's Script.
        FReplaced = ui::SetDialogs(&Script);
        // The code the handler sees must already be the one of the new choice.
        Combo.OnChange = [this] { CodesAtChange.push_back(Combo.Codigo()); };
        Fill();
    }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    void Fill()
    {
        // Clear leaves OnChange installed, so a refill starts the list and the record over while
        // the handler goes on recording.
        Combo.Clear();
        CodesAtChange.clear();
        Combo.AddItem(QStringLiteral("1"), QStringLiteral("Empresa Uno"));
        Combo.AddItem(QStringLiteral("2"), QStringLiteral("Empresa Dos"));
        Combo.AddItem(QStringLiteral("30"), QStringLiteral("Empresa Treinta"));
    }

    // What a user's choice amounts to; the batch host drives the form the same way.
    void Choose(int index)
    {
        // setCurrentIndex moves the selection without emitting activated, the signal the combo
        // listens to, so that one is emitted by hand. The index must move first because the
        // handler reads Codigo().
        Combo.setCurrentIndex(index);
        Q_EMIT Combo.activated(index);
    }

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    ui::TScriptedDialogs Script;
    TVsCmbCodigo Combo{QStringLiteral("cmbEmpresa")};
    std::vector<QString> CodesAtChange;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVsCmbCodigoTest, SelectionCodesAndEvents)
{
    struct Case {
        const char* Name;
        // Answers what SelectCodigo answered; true for the other actions.
        std::function<bool()> Act;
        bool Answer;
        int Index;
        QString Code;
        std::vector<QString> CodesAtChange;
    };
    const std::vector<Case> cases = {
        {"items added, nothing selected", [] { return true; }, true, -1, QString(), {}},
        {"index set from code",
         [this] {
             Combo.SetItemIndex(1);
             return true;
         },
         true,
         1,
         QStringLiteral("2"),
         {}},
        {"code selected from code",
         [this] { return Combo.SelectCodigo(QStringLiteral("30")); },
         true,
         2,
         QStringLiteral("30"),
         {}},
        {"unknown code keeps the selection",
         [this] {
             Combo.SetItemIndex(0);
             return Combo.SelectCodigo(QStringLiteral("3"));
         },
         false,
         0,
         QStringLiteral("1"),
         {}},
        {"a caption is not a code",
         [this] { return Combo.SelectCodigo(QStringLiteral("Empresa Dos")); },
         false,
         -1,
         QString(),
         {}},
        {"user choice",
         [this] {
             Choose(2);
             return true;
         },
         true,
         2,
         QStringLiteral("30"),
         {QStringLiteral("30")}},
        {"user choosing the selected item again",
         [this] {
             Combo.SetItemIndex(1);
             // Index 1 is already current, so setCurrentIndex changes nothing and the recorded "2"
             // comes from activated alone.
             Choose(1);
             return true;
         },
         true,
         1,
         QStringLiteral("2"),
         {QStringLiteral("2")}},
        {"selection cleared from code",
         [this] {
             // The one recorded code, "1", comes from this choice; the SetItemIndex(-1) after it
             // adds no entry.
             Choose(0);
             Combo.SetItemIndex(-1);
             return true;
         },
         true,
         -1,
         QString(),
         {QStringLiteral("1")}},
        {"list cleared",
         [this] {
             Combo.SetItemIndex(2);
             Combo.Clear();
             return Combo.count() == 0;
         },
         true,
         -1,
         QString(),
         {}},
        {"a new list after clearing selects nothing",
         [this] {
             Combo.SetItemIndex(2);
             Combo.Clear();
             // Qt would select this first item of the empty list; AddItem puts back the index it
             // read before adding, -1.
             Combo.AddItem(QStringLiteral("7"), QStringLiteral("Empresa Siete"));
             return true;
         },
         true,
         -1,
         QString(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fill();
        EXPECT_EQ(c.Act(), c.Answer);
        EXPECT_EQ(Combo.ItemIndex(), c.Index);
        EXPECT_EQ(Combo.Codigo(), c.Code);
        EXPECT_EQ(CodesAtChange, c.CodesAtChange);
    }
    EXPECT_TRUE(Script.Shown().empty());
}

TEST_F(TVsCmbCodigoTest, HandlerErrorStopsAtTheComboAndTheHandlerMayClearItself)
{
    Combo.OnChange = [this] {
        Combo.OnChange = nullptr;
        throw rtl::Exception(QStringLiteral("La empresa no tiene periodo abierto"));
    };
    // The first choice runs the handler, which clears OnChange and throws; the second finds no
    // handler, which leaves exactly one message in Script.
    EXPECT_NO_THROW(Choose(1));
    EXPECT_NO_THROW(Choose(2));
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Kind, ui::TMessageKind::Error);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("La empresa no tiene periodo abierto"));
    EXPECT_EQ(Combo.Codigo(), QStringLiteral("30"));
}

TEST_F(TVsCmbCodigoTest, RefusesIndexesOutsideTheListAndEmptyDropDowns)
{
    EXPECT_EQ(Combo.objectName(), QStringLiteral("cmbEmpresa"));
    Combo.SetItemIndex(1);
    // Three items give the indexes 0 to 2, and -1 means no selection, so 3 and -2 are the nearest
    // values refused on either side.
    EXPECT_THROW(Combo.SetItemIndex(3), rtl::Exception);
    EXPECT_THROW(Combo.SetItemIndex(-2), rtl::Exception);
    EXPECT_EQ(Combo.ItemIndex(), 1);

    EXPECT_EQ(Combo.DropDownCount(), 8);
    Combo.SetDropDownCount(15);
    EXPECT_THROW(Combo.SetDropDownCount(0), rtl::Exception);
    EXPECT_EQ(Combo.DropDownCount(), 15);
}

} // namespace
