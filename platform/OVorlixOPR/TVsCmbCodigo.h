#pragma once

#include <QComboBox>
#include <QString>
#include <functional>

class QWidget;

// The suite's code combo: each item shows a caption and keeps a code (a company number, a field name)
// as its item data, so that forms read the code of the selection and never parse captions. Only a
// choice of the user raises OnChange; selecting from code is silent.
class TVsCmbCodigo : public QComboBox {
public:
    explicit TVsCmbCodigo(const QString& name, QWidget* parent = nullptr);

    // Removes every item; the selection becomes none and no event runs.
    void Clear();
    // Adds an item at the end; the selection stays as it was (none in a new list).
    void AddItem(const QString& code, const QString& caption);

    // -1 when nothing is selected.
    int ItemIndex() const;
    // -1 clears the selection; an index outside -1 .. count - 1 raises.
    void SetItemIndex(int index);

    // The code of the selected item; empty when nothing is selected.
    QString Codigo() const;
    // Selects the first item with that code; false, with the selection unchanged, when none has it.
    bool SelectCodigo(const QString& code);

    // Lines shown when the list drops down (8 unless set); fewer than one raises.
    int DropDownCount() const;
    void SetDropDownCount(int lines);

    // The user chose an item (also the same one again). Runs as a message-loop handler: an error it
    // raises is shown and goes no further.
    std::function<void()> OnChange;
};
