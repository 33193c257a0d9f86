/*
 * Routes each change of a check box, radio group or edit to that control's one handler. The
 * signals connected in the constructors, clicked and textEdited, are not emitted by setChecked and
 * setText, so the setters call the handler themselves and no change is reported twice. The radio
 * group keeps the chosen index as its own state and redraws its buttons from it before the handler
 * runs.
 */
#include "platform/ui/OptionControls.h"

#include "platform/ui/Dialogs.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The handler of a change the user made: errors are shown and go no further.
void RunUserHandler(const std::function<void()>& handler)
{
    if (handler)
        RunHandler(handler);
}

// The handler of a change made from code: errors go on to the code that made it.
void RunCodeHandler(const std::function<void()>& handler)
{
    if (handler)
        handler();
}

} // namespace

TCheckBox::TCheckBox(const QString& name, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    connect(this, &QCheckBox::clicked, this, [this] { RunUserHandler(OnClick); });
}

void TCheckBox::SetChecked(bool value)
{
    // An unchanged value returns before the handler, which ends the chain when two handlers set
    // each other's boxes.
    if (value == isChecked())
        return;
    setChecked(value);
    RunCodeHandler(OnClick);
}

TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                         QWidget* parent)
    : QGroupBox(caption, parent), FLayout(new QVBoxLayout(this))
{
    setObjectName(name);
    SetItems(items);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    FItems = items;
    // The old index could now point at a different item. OnClick does not run for this reset.
    FItemIndex = -1;
    UpdateButtons();
}

void TRadioGroup::SetItemIndex(int index)
{
    // Corrected before the comparison: with three items, 5 becomes -1, and if nothing was chosen
    // the call ends without OnClick.
    if (index < -1 || index >= FItems.size())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    UpdateButtons();
    RunCodeHandler(OnClick);
}

void TRadioGroup::SetButtonVisible(int index, bool visible)
{
    if (index < 0)
        return;
    // Grows independently of the items, so a position can be hidden before it has one: index 4 on
    // an empty vector makes five entries, the first four false.
    if (static_cast<std::size_t>(index) >= FHidden.size())
        FHidden.resize(static_cast<std::size_t>(index) + 1, false);
    FHidden[static_cast<std::size_t>(index)] = !visible;
    UpdateButtons();
}

bool TRadioGroup::ButtonVisible(int index) const
{
    const QRadioButton* button = Button(index);
    // isHidden tells the button's own setting; isVisible would also be false while the form is not
    // shown.
    return button && !button->isHidden();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    // The bound is the item count, as FButtons may hold spare buttons left from a longer list.
    return index >= 0 && index < FItems.size() ? FButtons[static_cast<std::size_t>(index)] : nullptr;
}

void TRadioGroup::UpdateButtons()
{
    // Buttons are added but not removed: going from five items to three keeps five, the last two
    // hidden. The index each lambda captures therefore stays right.
    while (FButtons.size() < static_cast<std::size_t>(FItems.size())) {
        const int index = static_cast<int>(FButtons.size());
        auto* button = new QRadioButton(this);
        button->setObjectName(objectName() + QString::number(index));
        // The group decides which button is on: -1 must be possible, which exclusive buttons refuse.
        button->setAutoExclusive(false);
        connect(button, &QRadioButton::clicked, this, [this, index] { UserChose(index); });
        FLayout->addWidget(button);
        FButtons.push_back(button);
    }
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        QRadioButton* button = FButtons[i];
        const bool used = i < static_cast<std::size_t>(FItems.size());
        const bool hidden = i < FHidden.size() && FHidden[i];
        if (used)
            button->setText(FItems[static_cast<qsizetype>(i)]);
        button->setChecked(used && static_cast<int>(i) == FItemIndex);
        button->setVisible(used && !hidden);
    }
}

void TRadioGroup::UserChose(int index)
{
    // A click on the chosen button switches it off, since it is not exclusive; redrawing switches
    // it on again, and the choice has not changed.
    if (index == FItemIndex) {
        UpdateButtons();
        return;
    }
    FItemIndex = index;
    UpdateButtons();
    RunUserHandler(OnClick);
}

TEdit::TEdit(const QString& name, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(name);
    connect(this, &QLineEdit::textEdited, this, [this] { RunUserHandler(OnChange); });
}

void TEdit::SetText(const QString& value)
{
    if (value == text())
        return;
    setText(value);
    RunCodeHandler(OnChange);
}

} // namespace ui
