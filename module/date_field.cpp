// The payment date field: the keys it takes, the check when the user leaves it, and its calendar button.

#include "library/UGnLibre.h"
#include "module/UNmFespo.h"
#include "platform/OVorlixOPR/TVsFecha.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The message posted when a date field refuses to be left: the platform's first user message + 100.
constexpr auto WM_FECHA_INVALIDA = static_cast<QEvent::Type>(1124);

class TFechaInvalidaEvent : public QEvent {
public:
    explicit TFechaInvalidaEvent(QWidget* edit) : QEvent(WM_FECHA_INVALIDA), Edit(edit) {}
    QPointer<QWidget> Edit;
};

bool IsDateKey(QChar key)
{
    // Copy, bell, backspace, tab, enter, paste and cut.
    static const QString controls = QStringLiteral("\x03\x07\x08\x09\x0D\x16\x18");
    return (key >= u'0' && key <= u'9') || key == rtl::FormatSettings().DateSeparator ||
           controls.contains(key);
}

} // namespace

void TFrmNmFespo::EdtFecCesanKeyPress(QChar& Key)
{
    if (!IsDateKey(Key))
        Key = QChar();
}

void TFrmNmFespo::EdtFecExit()
{
    if (TDtmGnLibre::EsFecha(EdtFecCesan->Text()))
        return;
    // The message comes once the focus change has been refused.
    QCoreApplication::postEvent(this, new TFechaInvalidaEvent(EdtFecCesan));
    rtl::Abort();
}

void TFrmNmFespo::WMFechaInvalida(QWidget* edit)
{
    const QString field =
        edit == EdtFecCesan ? QStringLiteral("La Fecha de Liquidación de Cesantías") : QString();
    ui::Dialogs().MessageBox(field + QStringLiteral(" no tiene un formato válido de fecha"),
                             VNotas.FormTitle(), ui::TMessageKind::Warning, ui::TMessageButtons::Ok);
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
}

void TFrmNmFespo::customEvent(QEvent* event)
{
    if (event->type() != WM_FECHA_INVALIDA) {
        TFrmFormaProcesos::customEvent(event);
        return;
    }
    QWidget* edit = static_cast<TFechaInvalidaEvent*>(event)->Edit;
    if (edit)
        ui::RunHandler([&] { WMFechaInvalida(edit); });
}

void TFrmNmFespo::EdtFecCesanChange()
{
    VsFecCesan->SetText(EdtFecCesan->Text());
}

void TFrmNmFespo::VsFecCesanClick()
{
    if (VsFecCesan->Text().toUpper() != QStringLiteral("UNKNOWN"))
        EdtFecCesan->SetText(VsFecCesan->Text());
}
