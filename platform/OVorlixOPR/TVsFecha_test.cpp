/*
 * Checks which date the calendar button starts from, which text it holds after a click and what
 * its OnClick sees. Most of the work goes through an injected picker that records the start date
 * and answers with the fixture's Answer, so no window opens. One test restores the real popup and
 * lets PopupAnswer operate it from a timer while the click waits in the modal loop. Dialogs are
 * scripted, so the error a handler raises is read back from Script.
 */
#include "platform/OVorlixOPR/TVsFecha.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TVsFechaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Script);
        // Replaces the popup: it notes the start date it is given and answers at once, so Click()
        // returns without a modal loop.
        Button.SetDatePicker([this](QWidget*, const QDate& start) {
            Starts.push_back(start);
            return Answer;
        });
        Button.OnClick = [this] { TextsAtClick.push_back(Button.Text()); };
    }
    void TearDown() override
    {
        ui::SetDialogs(FReplaced);
        // One test changes the short date format, which is shared beyond this fixture, so the
        // settings go back to their defaults after each test.
        rtl::ResetFormatSettings();
    }

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    ui::TScriptedDialogs Script;
    TVsFecha Button{QStringLiteral("VsFecCesan")};
    // What the popup answers; null is a cancelled popup.
    QDate Answer;
    std::vector<QDate> Starts;
    std::vector<QString> TextsAtClick;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVsFechaTest, TextAfterAClick)
{
    const QDate today = QDate::currentDate();
    // Held and Answer are the inputs; Start is the date the picker must be given, and Text is what
    // the button must hold both when OnClick runs and afterwards.
    struct Case {
        const char* Name;
        QString Held;
        QDate Answer;
        QDate Start;
        QString Text;
    };
    const std::vector<Case> cases = {
        {"date held, date chosen", QStringLiteral("15/03/2025"), QDate(2025, 6, 30), QDate(2025, 3, 15),
         QStringLiteral("30/06/2025")},
        {"chosen date written in the short date format", QStringLiteral("15/03/2025"), QDate(2000, 1, 5),
         QDate(2025, 3, 15), QStringLiteral("05/01/2000")},
        {"date held, cancelled: the text stays as written", QStringLiteral(" 1/7/25"), QDate(),
         QDate(2025, 7, 1), QStringLiteral(" 1/7/25")},
        {"nothing held, cancelled", QString(), QDate(), today, TVsFecha::UnknownText()},
        {"impossible date held, cancelled", QStringLiteral("31/02/2025"), QDate(), today,
         TVsFecha::UnknownText()},
        {"unknown held, date chosen", TVsFecha::UnknownText(), QDate(2024, 2, 29), today,
         QStringLiteral("29/02/2024")},
        {"unknown held, cancelled again", TVsFecha::UnknownText(), QDate(), today, TVsFecha::UnknownText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Starts.clear();
        TextsAtClick.clear();
        Button.SetText(c.Held);
        Answer = c.Answer;
        Button.Click();
        EXPECT_EQ(Starts, std::vector<QDate>{c.Start});
        EXPECT_EQ(Button.Text(), c.Text);
        EXPECT_EQ(TextsAtClick, std::vector<QString>{c.Text}) << "OnClick runs once, after the text is set";
    }
}

TEST_F(TVsFechaTest, ReadsAndWritesTheShortDateFormatInForce)
{
    // The "/" of the format stands for DateSeparator, so with '-' in force the button reads and
    // writes texts such as 2025-03-15.
    rtl::FormatSettings().ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    rtl::FormatSettings().DateSeparator = u'-';
    Button.SetText(QStringLiteral("2025-03-15"));
    Answer = QDate(2025, 6, 30);
    Button.Click();
    EXPECT_EQ(Starts.back(), QDate(2025, 3, 15));
    EXPECT_EQ(Button.Text(), QStringLiteral("2025-06-30"));

    // With the year first, this day-first text is no longer a date, so the picker starts at today
    // and the cancel leaves UnknownText().
    Button.SetText(QStringLiteral("15/03/2025"));
    Answer = QDate();
    Button.Click();
    EXPECT_EQ(Starts.back(), QDate::currentDate());
    EXPECT_EQ(Button.Text(), TVsFecha::UnknownText());
}

TEST_F(TVsFechaTest, PressingTheButtonClicksAndShowsTheHandlersError)
{
    Answer = QDate(2025, 6, 30);
    Button.OnClick = [this] {
        Button.OnClick = nullptr;
        throw rtl::Exception(QStringLiteral("La fecha de pago es anterior al periodo"));
    };
    // The text is stored before OnClick runs, so the first press keeps 30/06/2025 although the
    // handler throws. The second press finds OnClick cleared: the picker is asked twice, but a
    // single message is shown.
    EXPECT_NO_THROW(Button.click());
    EXPECT_NO_THROW(Button.click());
    EXPECT_EQ(Starts.size(), 2u);
    EXPECT_EQ(Button.Text(), QStringLiteral("30/06/2025"));
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Kind, ui::TMessageKind::Error);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("La fecha de pago es anterior al periodo"));
}

// Answers the real calendar popup once it is open, the way a user would: `answer` gets the popup's
// calendar and names the button to press.
class PopupAnswer {
public:
    // Must be constructed before the click: Click() blocks inside the dialog's exec(), and it is
    // that nested event loop which fires the timer.
    explicit PopupAnswer(std::function<QString(QCalendarWidget&)> answer) : FAnswer(std::move(answer))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        // One poll every 10 ms; with the limit of 300 in Poll(), the popup has about three seconds
        // to appear.
        FTimer.start(10);
    }

    QDate StartShown() const { return FStartShown; }

private:
    void Poll()
    {
        // A popup this helper cannot recognise is closed after a while, so that the test fails instead
        // of waiting for ever.
        if (++FPolls > 300) {
            FTimer.stop();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible() || dialog->objectName() != QStringLiteral("DlgCalendario"))
                continue;
            // Stopped before answering, so that no later poll answers again.
            FTimer.stop();
            auto* calendar = dialog->findChild<QCalendarWidget*>();
            // Read before FAnswer runs, because the answer may select another day.
            FStartShown = calendar->selectedDate();
            const QString caption = FAnswer(*calendar);
            // The button is found by its caption, so the answer must return exactly a text the
            // popup gives its buttons, "Aceptar" or "Cancelar".
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == caption)
                    button->click();
            return;
        }
    }

    std::function<QString(QCalendarWidget&)> FAnswer;
    QTimer FTimer;
    int FPolls = 0;
    QDate FStartShown;
};

TEST_F(TVsFechaTest, TheCalendarPopupStartsAtTheDateAndAnswersTheChoice)
{
    // An empty picker brings the real popup back in place of the one SetUp injected.
    Button.SetDatePicker({});
    Button.SetText(QStringLiteral("15/03/2025"));
    PopupAnswer accept([](QCalendarWidget& calendar) {
        calendar.setSelectedDate(QDate(2025, 6, 30));
        return QStringLiteral("Aceptar");
    });
    Button.Click();
    EXPECT_EQ(accept.StartShown(), QDate(2025, 3, 15));
    EXPECT_EQ(Button.Text(), QStringLiteral("30/06/2025"));

    Button.SetText(QStringLiteral("sin fecha"));
    PopupAnswer cancel([](QCalendarWidget& calendar) {
        // Another day is selected before cancelling, so a popup that returned its selection in
        // spite of the cancel would leave 30/06/2025 and fail the test.
        calendar.setSelectedDate(QDate(2025, 6, 30));
        return QStringLiteral("Cancelar");
    });
    Button.Click();
    EXPECT_EQ(cancel.StartShown(), QDate::currentDate());
    EXPECT_EQ(Button.Text(), TVsFecha::UnknownText());
    EXPECT_TRUE(Starts.empty()) << "the injected picker was replaced";
}

} // namespace
