#include "report/contract_list.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <QStringList>

namespace settlement_sql {

// Up to this many contracts the list is the plain OR of the pairs; the database limits the depth of an
// expression (SQLite at 1000), and a long OR chain is also slow to evaluate, so a longer list goes as a
// table of pairs in one sub-select.
constexpr std::size_t cMaxParesEnLinea = 100;

QString TextoEmpleado(double pExCodEmpl)
{
    rtl::TFormatSettings sql = rtl::FormatSettings();
    sql.DecimalSeparator = u'.';
    return rtl::FloatToStr(pExCodEmpl, sql);
}

QString FiltroContrato(double pExCodEmpl, const QString& pStNroCont)
{
    return QStringLiteral("COD_EMPL = ") + TextoEmpleado(pExCodEmpl) + QStringLiteral(" AND NRO_CONT = ") +
           rtl::QuotedStr(pStNroCont);
}

QString CondicionContratos(const QString& pStDriver, const QString& pStEmpleado, const QString& pStContrato,
                           const std::vector<std::pair<double, QString>>& pContratos,
                           const QString& pStSeparador)
{
    QStringList partes;
    if (pContratos.size() <= cMaxParesEnLinea) {
        for (const auto& [empleado, contrato] : pContratos)
            partes << QStringLiteral("(") + pStEmpleado + QStringLiteral(" = ") + TextoEmpleado(empleado) +
                          QStringLiteral(" AND ") + pStContrato + QStringLiteral(" = ") +
                          rtl::QuotedStr(contrato) + QStringLiteral(")");
        return partes.join(pStSeparador);
    }
    const QString enlace = QStringLiteral(" WHERE PARES.COD_EMPL = ") + pStEmpleado +
                           QStringLiteral(" AND PARES.NRO_CONT = ") + pStContrato + QStringLiteral(")");
    if (pStDriver == QStringLiteral("SYBASE")) {
        // No table value constructor here: a union of one-row selects.
        for (const auto& [empleado, contrato] : pContratos)
            partes << QStringLiteral("SELECT ") + TextoEmpleado(empleado) + QStringLiteral(" AS COD_EMPL, ") +
                          rtl::QuotedStr(contrato) + QStringLiteral(" AS NRO_CONT");
        return QStringLiteral("EXISTS (SELECT 1 FROM (") + partes.join(QStringLiteral("\rUNION ALL ")) +
               QStringLiteral(") PARES") + enlace;
    }
    for (const auto& [empleado, contrato] : pContratos)
        partes << QStringLiteral("(") + TextoEmpleado(empleado) + QStringLiteral(", ") +
                      rtl::QuotedStr(contrato) + QStringLiteral(")");
    const QString valores = QStringLiteral("VALUES ") + partes.join(QStringLiteral(",\r"));
    if (pStDriver == QStringLiteral("MSSQL"))
        return QStringLiteral("EXISTS (SELECT 1 FROM (") + valores +
               QStringLiteral(") PARES (COD_EMPL, NRO_CONT)") + enlace;
    return QStringLiteral("(") + pStEmpleado + QStringLiteral(", ") + pStContrato + QStringLiteral(") IN (") +
           valores + QStringLiteral(")");
}

} // namespace settlement_sql
