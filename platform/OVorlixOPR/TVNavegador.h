#pragma once

#include "platform/data/DataSource.h"

#include <QString>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <set>

// The buttons of the navigator, in the order they are shown.
enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbRefresh };

// The suite's dataset navigator: a row of buttons that move a data source's dataset to its first,
// prior, next or last record or read it again. A button is enabled only while its move can do
// something: the moves towards the start at the first record and those towards the end at the last
// are disabled, and every button while the dataset is closed or missing.
class TVNavegador : public QWidget {
public:
    explicit TVNavegador(const QString& name, QWidget* parent = nullptr);

    // The source is borrowed; the navigator follows the dataset the source has when it is set.
    data::TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(data::TDataSource* source);

    // The buttons shown; all five unless set.
    const std::set<TNavigateBtn>& VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(const std::set<TNavigateBtn>& buttons);

    QToolButton* Button(TNavigateBtn button) const;

    // What pressing the button does: the move, then OnClick. Refreshing closes and opens the dataset
    // and comes back to the same record number (the last record when there are fewer now).
    void BtnClick(TNavigateBtn button);

    // After a button's move. Runs as a message-loop handler when a user pressed the button.
    std::function<void(TNavigateBtn button)> OnClick;

private:
    void UpdateButtons();
    bool CanDo(TNavigateBtn button) const;

    data::TDataSource* FDataSource = nullptr;
    // Our own link to the dataset: the borrowed source's change event belongs to its owner.
    data::TDataSource FLink;
    std::set<TNavigateBtn> FVisibleButtons;
    std::array<QToolButton*, 5> FButtons{};
};
