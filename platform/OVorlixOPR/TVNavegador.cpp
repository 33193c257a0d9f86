/*
 * Builds a row of five buttons that move a dataset's cursor or reload its rows. A click goes
 * through the dialog service's handler wrapper into BtnClick, which checks the move, makes it and
 * then calls OnClick. The same check decides which buttons are enabled, and it is repeated
 * whenever the navigator's own link reports a data change. The table of looks drives construction,
 * visibility and enabling alike.
 */
#include "platform/OVorlixOPR/TVNavegador.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <algorithm>

namespace {

struct TButtonLook {
    TNavigateBtn Button;
    const char* Name;
    const char16_t* Glyph;
    const char16_t* Hint;
};

// The order here is the order on screen. A further button also needs an enumerator, a larger
// FButtons and a case in both switches.
constexpr std::array<TButtonLook, 5> Looks{{
    {TNavigateBtn::nbFirst, "nbFirst", u"|\u25C0", u"Primer registro"},
    {TNavigateBtn::nbPrior, "nbPrior", u"\u25C0", u"Registro anterior"},
    {TNavigateBtn::nbNext, "nbNext", u"\u25B6", u"Registro siguiente"},
    {TNavigateBtn::nbLast, "nbLast", u"\u25B6|", u"Último registro"},
    {TNavigateBtn::nbRefresh, "nbRefresh", u"\u21BB", u"Refrescar datos"},
}};

// The enumerators count from 0 in declaration order, nbFirst 0 to nbRefresh 4, so they index the
// five elements of FButtons directly.
std::size_t Slot(TNavigateBtn button)
{
    return static_cast<std::size_t>(button);
}

void Refresh(data::TDataSet& dataSet)
{
    // Read before closing, because the reopened dataset starts again at its first record.
    const int recordNumber = dataSet.RecNo();
    dataSet.Close();
    dataSet.Open();
    // The old number is held between 1 and the new count: from record 3 with two rows left,
    // min(max(3, 1), 2) gives 2. An empty dataset has no record to return to.
    if (!dataSet.IsEmpty())
        dataSet.SetRecNo(std::min(std::max(recordNumber, 1), dataSet.RecordCount()));
}

} // namespace

TVNavegador::TVNavegador(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const TButtonLook& look : Looks) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.Name));
        button->setText(QString::fromUtf16(look.Glyph));
        button->setToolTip(QString::fromUtf16(look.Hint));
        layout->addWidget(button);
        const TNavigateBtn which = look.Button;
        // The wrapper shows an exception from the move or from OnClick as a message instead of
        // letting it escape into Qt's signal delivery.
        connect(button, &QToolButton::clicked, this,
                [this, which] { ui::RunHandler([this, which] { BtnClick(which); }); });
        FButtons[Slot(which)] = button;
        FVisibleButtons.insert(which);
    }
    // Hooked up only after the loop, since UpdateButtons uses every slot of FButtons.
    FLink.OnDataChange = [this](data::TDataSource&, data::TField*) { UpdateButtons(); };
    UpdateButtons();
}

void TVNavegador::SetDataSource(data::TDataSource* source)
{
    FDataSource = source;
    // The dataset is taken from the source once, here. A null source clears the link, which
    // disables all the buttons.
    FLink.SetDataSet(source ? source->DataSet() : nullptr);
    UpdateButtons();
}

// Only what is shown changes: a hidden button still exists, is still enabled or disabled with the
// rest, and BtnClick still accepts it.
void TVNavegador::SetVisibleButtons(const std::set<TNavigateBtn>& buttons)
{
    FVisibleButtons = buttons;
    for (const TButtonLook& look : Looks)
        FButtons[Slot(look.Button)]->setVisible(buttons.contains(look.Button));
}

QToolButton* TVNavegador::Button(TNavigateBtn button) const
{
    return FButtons[Slot(button)];
}

void TVNavegador::BtnClick(TNavigateBtn button)
{
    data::TDataSet* dataSet = FLink.DataSet();
    // Guards direct calls, which do not pass through a disabled button, and ensures that dataSet
    // is not null in the switch below.
    if (!CanDo(button))
        return;
    switch (button) {
    case TNavigateBtn::nbFirst:
        dataSet->First();
        break;
    case TNavigateBtn::nbPrior:
        dataSet->Prior();
        break;
    case TNavigateBtn::nbNext:
        dataSet->Next();
        break;
    case TNavigateBtn::nbLast:
        dataSet->Last();
        break;
    case TNavigateBtn::nbRefresh:
        Refresh(*dataSet);
        break;
    }
    // A copy, so that the handler may replace or clear OnClick while it runs.
    if (const std::function<void(TNavigateBtn)> handler = OnClick)
        handler(button);
}

bool TVNavegador::CanDo(TNavigateBtn button) const
{
    const data::TDataSet* dataSet = FLink.DataSet();
    if (!dataSet || !dataSet->Active())
        return false;
    // An empty dataset counts as being at both ends, which leaves only refresh. With four rows,
    // record 1 rules out first and prior, and record 4 rules out next and last.
    const bool atStart = dataSet->IsEmpty() || dataSet->RecNo() == 1;
    const bool atEnd = dataSet->IsEmpty() || dataSet->RecNo() == dataSet->RecordCount();
    switch (button) {
    case TNavigateBtn::nbFirst:
    case TNavigateBtn::nbPrior:
        return !atStart;
    case TNavigateBtn::nbNext:
    case TNavigateBtn::nbLast:
        return !atEnd;
    case TNavigateBtn::nbRefresh:
        return true;
    }
    return false;
}

void TVNavegador::UpdateButtons()
{
    for (const TButtonLook& look : Looks)
        FButtons[Slot(look.Button)]->setEnabled(CanDo(look.Button));
}
