#pragma once

// Option controls of the suite's forms. Setting one from code runs its handler, as a click of the user
// does, whenever the value changes: a form's rules set one another off this way. From code the
// handler runs directly, so that its errors reach the rule that set the value; from the user it runs as
// a message-loop handler.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ui {

class TCheckBox : public QCheckBox {
public:
    TCheckBox(const QString& name, const QString& caption, QWidget* parent);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool value);

    std::function<void()> OnClick;
};

// A group of radio buttons, one per item; ItemIndex -1 when none is chosen.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent);

    const QStringList& Items() const { return FItems; }
    // Replaces the items as clearing the list and adding them does: nothing is chosen afterwards, so that
    // the next choice runs OnClick. Buttons hidden by SetButtonVisible stay hidden at their position.
    void SetItems(const QStringList& items);

    int ItemIndex() const { return FItemIndex; }
    // An index outside -1 .. count - 1 is taken as -1.
    void SetItemIndex(int index);

    void SetButtonVisible(int index, bool visible);
    bool ButtonVisible(int index) const;
    QRadioButton* Button(int index) const;

    std::function<void()> OnClick;

private:
    void UpdateButtons();
    void UserChose(int index);

    QStringList FItems;
    int FItemIndex = -1;
    std::vector<QRadioButton*> FButtons;
    std::vector<bool> FHidden;
    QVBoxLayout* FLayout;
};

// A text edit whose OnChange runs for every change of its text, typed or set from code.
class TEdit : public QLineEdit {
public:
    TEdit(const QString& name, QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& value);

    std::function<void()> OnChange;
};

} // namespace ui
