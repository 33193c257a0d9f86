#pragma once

// What the scripts of the two severance layouts read and write alike: numbers and money of the layout's
// expressions, the texts and visibility of its objects, and the country and discount switches.

#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Variant.h"
#include "report/company_countries.h"

#include <QString>
#include <initializer_list>

namespace severance_script {

// The value of the expression as a number; 0 when it is null or empty.
inline double Numero(reporting::TReport& report, const QString& expresion)
{
    const rtl::Variant valor = report.Calc(expresion);
    return valor.IsNull() || valor.IsEmpty() ? 0 : valor.ToDouble();
}

inline QString Moneda(double valor)
{
    return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, 12, 2);
}

inline void Texto(reporting::TReport& report, const QString& nombre, const QString& texto)
{
    if (reporting::TLayoutObject* objeto = report.FindObject(nombre))
        objeto->Text = texto;
}

inline void Texto(reporting::TReport& report, const char16_t* nombre, const QString& texto)
{
    Texto(report, QString::fromUtf16(nombre), texto);
}

inline void Mostrar(reporting::TReport& report, std::initializer_list<QString> nombres, bool visible)
{
    for (const QString& nombre : nombres)
        if (reporting::TLayoutObject* objeto = report.FindObject(nombre))
            objeto->Visible = visible;
}

inline bool Bolivia(reporting::TReport& report)
{
    return Numero(report, QStringLiteral("<gSmPaiEmpr>")) == cSmBolivia;
}

inline bool ConDescuentos(reporting::TReport& report)
{
    return report.Calc(QStringLiteral("<gBoDesSobreCesantias>")).ToBoolean();
}

} // namespace severance_script
