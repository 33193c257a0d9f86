#include "library/DLLUFORM.h"

TCaptura* Captura = nullptr;

TCaptura::TCaptura() : ui::TForm(QStringLiteral("Captura"))
{
    // A fixed-size dialog without border icons, centred on the screen when shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(721, 409);
}
