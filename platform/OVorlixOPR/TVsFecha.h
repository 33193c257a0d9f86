#pragma once

#include <QDate>
#include <QString>
#include <QToolButton>
#include <functional>

class QWidget;

// The calendar button that sits beside a date edit. It holds a date text of its own (the form copies
// the edit into it and back); a click opens a calendar at that date, and OnClick tells the form to take
// the text back.
class TVsFecha : public QToolButton {
public:
    // Asks for a date starting at `start`; a null QDate means the user cancelled.
    using TDatePicker = std::function<QDate(QWidget* parent, const QDate& start)>;

    explicit TVsFecha(const QString& name, QWidget* parent = nullptr);

    // The text that tells the form a click brought no date: the user cancelled while the button held
    // no date either.
    static QString UnknownText();

    QString Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }

    // Replaces the calendar popup (tests, the batch host); an empty picker restores the popup.
    void SetDatePicker(TDatePicker picker);

    // What a click does: asks for a date starting at the one held (today when the text is not a date in
    // the short date format), keeps the chosen date as a short date text, and runs OnClick. Cancelling
    // keeps a date the button held, and leaves UnknownText() when it held none, so that the form never
    // copies a text that is not a date into its edit.
    void Click();

    std::function<void()> OnClick;

private:
    QString FText;
    TDatePicker FDatePicker;
};
