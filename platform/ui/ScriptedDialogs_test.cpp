/*
 * Checks the scripted dialog service through ui::Dialogs(), the accessor program code uses. The
 * fixture puts its own Script in force before each test and the former service back afterwards.
 * The tests cover answers taken in order, refusals to answer, errors shown by RunHandler and modal
 * forms worked by a driver.
 */
#include "platform/rtl/Exception.h"
#include "platform/ui/ModalForm.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <gtest/gtest.h>

namespace {

using ui::TMessageButtons;
using ui::TMessageKind;
using ui::TModalResult;

// Google Test builds a new fixture for each test, so queues, record and driver start empty.
class ScriptedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the modal form built below is a QWidget, which needs an application
        // object.
        testing_support::UiApplication();
        FReplaced = ui::SetDialogs(&Script);
    }
    // Runs before Script is destroyed; otherwise the service in force would be a dead object.
    void TearDown() override { ui::SetDialogs(FReplaced); }

    ui::TScriptedDialogs Script;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(ScriptedDialogsTest, AnswersInOrderAndRecordsEveryText)
{
    // The box with only OK comes first and must not use up this No, which is meant for the
    // question after it. The path waits in a queue of its own.
    Script.QueueAnswer(TModalResult::No);
    Script.QueuePath(QStringLiteral("/tmp/pdf"));
    EXPECT_EQ(ui::Dialogs().MessageBox(QStringLiteral("Listo"), QStringLiteral("Vorlix"),
                                       TMessageKind::Information, TMessageButtons::Ok),
              TModalResult::Ok);
    EXPECT_EQ(ui::Dialogs().MessageBox(QStringLiteral("¿Seguir?"), QStringLiteral("Vorlix"),
                                       TMessageKind::Confirmation, TMessageButtons::YesNo),
              TModalResult::No);
    EXPECT_EQ(ui::Dialogs().SelectDirectory(QStringLiteral("Carpeta PDF"), QString()),
              QStringLiteral("/tmp/pdf"));
    Script.QueueText(QStringLiteral("Cesionaria S.A."));
    EXPECT_EQ(ui::Dialogs().InputBox(QStringLiteral("Liquidación"), QStringLiteral("Cesionario :"),
                                     QStringLiteral("x")),
              QStringLiteral("Cesionaria S.A."));
    // One record per dialog, in order: notice 0, question 1, folder 2, input box 3.
    ASSERT_EQ(Script.Shown().size(), 4u);
    EXPECT_EQ(Script.Shown()[3].Text, QStringLiteral("Cesionario :"));
    EXPECT_EQ(Script.Shown()[3].Offered, QStringLiteral("x"));
    EXPECT_EQ(Script.Shown()[1].Text, QStringLiteral("¿Seguir?"));
    EXPECT_EQ(Script.Shown()[2].Caption, QStringLiteral("Carpeta PDF"));
    EXPECT_FALSE(Script.ShowedError());
    // The answer, the path and the text were each taken.
    EXPECT_EQ(Script.PendingAnswers(), 0u);
}

TEST_F(ScriptedDialogsTest, RefusesToGuessAnAnswer)
{
    // Nothing is queued in this test yet, so the three kinds of request each raise on their own
    // empty queue.
    EXPECT_THROW(ui::Dialogs().MessageBox(QStringLiteral("¿Seguir?"), QString(), TMessageKind::Confirmation,
                                          TMessageButtons::YesNo),
                 rtl::Exception)
        << "an empty queue is not the user's choice";
    EXPECT_THROW(ui::Dialogs().OpenFileName(QStringLiteral("Archivo"), QString()), rtl::Exception);
    EXPECT_THROW(
        ui::Dialogs().InputBox(QStringLiteral("Liquidación"), QStringLiteral("Cesionario :"), QString()),
        rtl::Exception);
    // Now the queue has an entry, so the exception comes from the check against the box's buttons.
    Script.QueueAnswer(TModalResult::Ok);
    EXPECT_THROW(ui::Dialogs().MessageBox(QStringLiteral("¿Seguir?"), QString(), TMessageKind::Confirmation,
                                          TMessageButtons::YesNo),
                 rtl::Exception)
        << "the box has no OK button";
}

TEST_F(ScriptedDialogsTest, HandlersShowTheirErrorsAndAbortSilently)
{
    // No answer is queued, so the error must appear in a box that has only OK.
    ui::RunHandler([] { throw rtl::Exception(QStringLiteral("No hay empresa")); });
    // EAbort ends the handler without a box, which is why three runs leave one record.
    ui::RunHandler([] { throw rtl::EAbort(); });
    ui::RunHandler([] {});
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("No hay empresa"));
    EXPECT_TRUE(Script.ShowedError());
}

// A modal form is worked by the driver while it is shown; the result a button gives closes it, and a
// form nobody works raises rather than wait for a user who is not there.
TEST_F(ScriptedDialogsTest, ModalFormsAreWorkedByTheDriver)
{
    ui::TModalForm form(QStringLiteral("FrmPrueba"));
    form.SetCaption(QStringLiteral("Prueba"));
    // No driver is set yet. The exception passes through ShowModal, which must still leave the
    // form hidden.
    EXPECT_THROW(form.ShowModal(), rtl::Exception);
    EXPECT_FALSE(form.isVisible());

    // Given is the result the driver sets, Answer the one ShowModal must return.
    struct TCase {
        TModalResult Given;
        TModalResult Answer;
    };
    // The middle case gives no result at all, and ShowModal must then report Cancel.
    for (const TCase& c :
         {TCase{TModalResult::Ok, TModalResult::Ok}, TCase{TModalResult::None, TModalResult::Cancel},
          TCase{TModalResult::No, TModalResult::No}}) {
        bool shown = false;
        // The lambda refers to locals of this pass, so each pass installs its own driver before
        // ShowModal.
        Script.SetFormDriver([&](ui::TModalForm& worked) {
            // Read before the result is set, because a result closes the form.
            shown = &worked == &form && worked.isVisible();
            worked.SetModalResult(c.Given);
        });
        EXPECT_EQ(form.ShowModal(), c.Answer);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace
