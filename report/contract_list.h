#pragma once

// A selection of employee contracts written into a query's text: the employee codes and contract numbers
// come from the employee query, so they are written as numbers and quoted texts, never as typed.

#include <QString>
#include <utility>
#include <vector>

namespace settlement_sql {

// The code as SQL reads a number, whatever decimal separator the session's settings use.
QString TextoEmpleado(double pExCodEmpl);

// The in-memory filter of one employee contract: the per-employee rows of a run are filtered with it.
QString FiltroContrato(double pExCodEmpl, const QString& pStNroCont);

// The condition that the row's employee and contract columns name one of the contracts: the OR of the
// pairs, joined by the separator, for a short list; a table of pairs in one sub-select for a long one,
// in the form the driver understands.
QString CondicionContratos(const QString& pStDriver, const QString& pStEmpleado, const QString& pStContrato,
                           const std::vector<std::pair<double, QString>>& pContratos,
                           const QString& pStSeparador);

} // namespace settlement_sql
