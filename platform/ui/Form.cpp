/*
 * Names the widget and gets its handle from the application object on request.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"

namespace ui {

TForm::TForm(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
}

std::int32_t TForm::Handle()
{
    return TApplication::Instance().HandleOf(this);
}

} // namespace ui
