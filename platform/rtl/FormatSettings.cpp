/*
 * Holds the one set of regional settings for the process, with Spanish month and day names.
 * Callers reach it through FormatSettings, and both the reset and the currency scope change that
 * same object, so their effect is seen by all who read it.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

// Fills only the name lists; the other fields take the defaults given in the struct. Lists count
// from 0, so month 1 is entry 0 and a DayOfWeek result of 1, Sunday, is entry 0.
TFormatSettings::TFormatSettings()
    : ShortMonthNames{QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                      QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                      QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")},
      LongMonthNames{QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
                     QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
                     QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
                     QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")},
      ShortDayNames{QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                    QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                    QStringLiteral("sáb")},
      LongDayNames{QStringLiteral("domingo"),   QStringLiteral("lunes"),  QStringLiteral("martes"),
                   QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                   QStringLiteral("sábado")}
{
}

TFormatSettings& FormatSettings()
{
    // Created on the first call, so other static objects can use it during start-up.
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings()
{
    // Assigns into the existing object, so references already held stay valid and see the
    // defaults.
    FormatSettings() = TFormatSettings();
}

// The old symbol is copied before the body replaces it.
CurrencySymbolScope::CurrencySymbolScope(const QString& symbol) : FPrevious(FormatSettings().CurrencyString)
{
    FormatSettings().CurrencyString = symbol;
}

CurrencySymbolScope::~CurrencySymbolScope()
{
    // Nested scopes must end in reverse order, as local variables do, for the outermost symbol to
    // come back.
    FormatSettings().CurrencyString = FPrevious;
}

} // namespace rtl
