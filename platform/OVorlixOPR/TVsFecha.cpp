/*
 * Turns a click into a date text: the held text is parsed, a picker asks for a date starting
 * there, the answer is written back to FText, and OnClick then tells the form. The picker is a
 * replaceable function that defaults to a modal calendar and reports a cancel as a null date. A
 * press of the button reaches Click() through ui::RunHandler, while a direct call of Click() lets
 * an error of OnClick reach the caller.
 */
#include "platform/OVorlixOPR/TVsFecha.h"

#include "platform/rtl/DateFormat.h"
#include "platform/ui/Dialogs.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// The modal calendar popup: a double click or Enter on a day chooses it, as "Aceptar" does.
QDate ChooseInCalendar(QWidget* parent, const QDate& start)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DlgCalendario"));
    dialog.setWindowTitle(QStringLiteral("Fecha"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("Calendario"));
    calendar->setSelectedDate(start);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The calendar is a child of the local dialog and dies with it, so its date is copied out
    // before returning.
    return dialog.exec() == QDialog::Accepted ? calendar->selectedDate() : QDate();
}

} // namespace

TVsFecha::TVsFecha(const QString& name, QWidget* parent) : QToolButton(parent), FDatePicker(ChooseInCalendar)
{
    setObjectName(name);
    setText(QStringLiteral("..."));
    connect(this, &QToolButton::clicked, this, [this] { ui::RunHandler([this] { Click(); }); });
}

QString TVsFecha::UnknownText()
{
    return QStringLiteral("UNKNOWN");
}

void TVsFecha::SetDatePicker(TDatePicker picker)
{
    // Calling an empty std::function throws, so an empty picker is turned into the popup here and
    // Click() can call FDatePicker unchecked.
    FDatePicker = picker ? std::move(picker) : TDatePicker(ChooseInCalendar);
}

void TVsFecha::Click()
{
    rtl::TDateTime held = 0;
    const bool holdsDate = rtl::TryStrToDate(FText, held);
    const QDate chosen = FDatePicker(this, holdsDate ? rtl::ToQDate(held) : QDate::currentDate());
    if (chosen.isValid())
        FText = rtl::DateToStr(rtl::FromQDate(chosen));
    else if (!holdsDate)
        FText = UnknownText();
    // A copy, so that the handler may replace or clear OnClick while it runs.
    const std::function<void()> handler = OnClick;
    if (handler)
        handler();
}
