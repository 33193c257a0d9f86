#include "platform/OVorlixOPR/TVPField.h"

#include "platform/ui/Dialogs.h"

TVPField::TVPField(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setText(QStringLiteral("..."));
    connect(this, &QToolButton::clicked, this, [this] {
        // A copy, so that the handler may replace or clear OnClick while it runs.
        if (const std::function<void()> handler = OnClick)
            ui::RunHandler(handler);
    });
}
