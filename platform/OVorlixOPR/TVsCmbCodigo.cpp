#include "platform/OVorlixOPR/TVsCmbCodigo.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int DefaultDropDownCount = 8;

} // namespace

TVsCmbCodigo::TVsCmbCodigo(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    setMaxVisibleItems(DefaultDropDownCount);
    connect(this, &QComboBox::activated, this, [this] {
        // A copy, so that the handler may replace or clear OnChange while it runs.
        const std::function<void()> handler = OnChange;
        if (handler)
            ui::RunHandler(handler);
    });
}

void TVsCmbCodigo::Clear()
{
    clear();
}

void TVsCmbCodigo::AddItem(const QString& code, const QString& caption)
{
    // Qt selects the first item added to an empty combo; the suite's combo keeps "no selection" until
    // the form chooses one.
    const int selected = currentIndex();
    addItem(caption, code);
    setCurrentIndex(selected);
}

int TVsCmbCodigo::ItemIndex() const
{
    return currentIndex();
}

void TVsCmbCodigo::SetItemIndex(int index)
{
    if (index < -1 || index >= count())
        throw rtl::Exception(
            QStringLiteral("El índice %1 está fuera de la lista del combo %2 (%3 elementos).")
                .arg(index)
                .arg(objectName())
                .arg(count()));
    setCurrentIndex(index);
}

QString TVsCmbCodigo::Codigo() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool TVsCmbCodigo::SelectCodigo(const QString& code)
{
    const int index = findData(code);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

int TVsCmbCodigo::DropDownCount() const
{
    return maxVisibleItems();
}

void TVsCmbCodigo::SetDropDownCount(int lines)
{
    if (lines < 1)
        throw rtl::Exception(
            QStringLiteral("El combo %1 debe mostrar al menos una línea desplegada (se pidieron %2).")
                .arg(objectName())
                .arg(lines));
    setMaxVisibleItems(lines);
}
