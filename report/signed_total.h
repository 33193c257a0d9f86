#pragma once

// The signed sum of settlement and payroll lines: an income line (concept kind "I") adds its value, a
// line of any other kind subtracts it.

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Text.h"

#include <QString>

// Walks the rows from the first; the dataset is left at its end.
inline double TotalConSigno(data::TDataSet& pFilas, const char16_t* pCampoValor)
{
    const QString campoValor = QString::fromUtf16(pCampoValor);
    double total = 0;
    for (pFilas.First(); !pFilas.Eof(); pFilas.Next()) {
        const double valor = pFilas.FieldByName(campoValor).AsFloat();
        total +=
            rtl::Trim(pFilas.FieldByName(QStringLiteral("TIP_CONC")).AsString()) == u"I" ? valor : -valor;
    }
    return total;
}
