// The settlement lines of a run: the texts of the lent queries that read the pre-payroll, accumulated and
// news lines, the severance register, the bonus bases and the generic one-value lookup.
//
// Only integers (company, concept and prototype codes), employee codes, quoted contract numbers and
// one-letter payroll types are written into the texts; every other value travels as a parameter.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"
#include "report/protected_prototype.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using TValores = std::vector<rtl::Variant>;

// The observation patterns of the re-settlement lines, with and without the blank after the words.
const QString cMarcaReli = QStringLiteral("%RELIQUIDACION DEFINITIVA %");
// Without the blank the pattern also catches an observation that ends right after the words, so
// excluding by it leaves out more lines than excluding by cMarcaReli.
const QString cMarcaReliSinBlanco = QStringLiteral("%RELIQUIDACION DEFINITIVA%");

// Lines marked by re-settlement n.
QString InclusionReli(const QString& pStColumna, std::int16_t pSmNroReli)
{
    // The number is padded to two digits: 3 searches for "03". Without the zero, 1 would also
    // match the lines of re-settlements 10 to 19.
    return pStColumna + QStringLiteral(" LIKE '%RELIQUIDACION DEFINITIVA ") +
           QStringLiteral("%1").arg(pSmNroReli, 2, 10, QLatin1Char('0')) + QStringLiteral("%'");
}

// Lines of no re-settlement.
QString ExclusionReli(const QString& pStColumna, const QString& pStPatron)
{
    // NOT LIKE is not true for a null observation, so lines without one would be lost if IS NULL
    // did not let them in. The outer parentheses keep the OR inside the AND chain of the caller.
    return QStringLiteral("((") + pStColumna + QStringLiteral(" NOT LIKE '") + pStPatron +
           QStringLiteral("') OR ((") + pStColumna + QStringLiteral(" = '') OR (") + pStColumna +
           QStringLiteral(" IS NULL)))");
}

QString CondicionReli(const QString& pStColumna, std::int16_t pSmNroReli)
{
    // 0 and -1 both mean no re-settlement here. The condition comes without a leading AND, which
    // the callers write themselves.
    return pSmNroReli >= 1 ? InclusionReli(pStColumna, pSmNroReli) : ExclusionReli(pStColumna, cMarcaReli);
}

// The indemnity query also keeps the lines without observation in a re-settlement run.
QString CondicionReliIndemnizacion(std::int16_t pSmNroReli)
{
    const QString col = QStringLiteral("OBS_ERVA");
    const QString marca = pSmNroReli >= 1
                              ? InclusionReli(col, pSmNroReli)
                              : col + QStringLiteral(" NOT LIKE '") + cMarcaReli + QStringLiteral("'");
    // The parentheses are needed because this is appended after an AND; without them, the lines
    // with no observation would pass whatever their company or contract.
    return QStringLiteral("(") + marca + QStringLiteral(" OR OBS_ERVA IS NULL OR OBS_ERVA = '')");
}

// A null IND_PRO8 counts as "N". Like the join below, it expects the line table under the alias A.
const QString cSinPro8 = QStringLiteral("((A.IND_PRO8 IS NULL) OR (A.IND_PRO8 = 'N'))");
// Joins on company and code together, since a concept code alone does not identify a concept. B is
// the concept table in the texts that use it.
const QString cUneConcepto = QStringLiteral("A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC");

QString OrdenLineas(const QString& pStDriver)
{
    // These two drivers get the column with its table alias, the others the name given in the
    // select list. TIP_CONC descending puts the earned lines, "I", before the deductions, "E".
    const bool sqlServer = pStDriver == QStringLiteral("MSSQL") || pStDriver == QStringLiteral("SYBASE");
    return QStringLiteral(" ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, ") +
           (sqlServer ? QStringLiteral("A.COD_CONC") : QStringLiteral("COD_CONC"));
}

// A comma-separated list of concept codes, checked to be integers before it goes into a text; blank
// entries are left out.
QString ListaConceptos(const QString& pStCodigos)
{
    // Going through the integer and back rewrites the codes, so "007,,12" becomes "7,12". A list
    // with nothing but blanks gives an empty text, which the caller takes as having no such
    // concepts.
    QStringList codigos;
    for (const QString& codigo : pStCodigos.split(u','))
        if (!rtl::Trim(codigo).isEmpty())
            codigos << rtl::IntToStr(rtl::StrToInt(codigo));
    return codigos.join(u',');
}

// Walks the dataset's visible rows without its scroll and calculation handlers (the engine's scroll
// handler opens the detail queries of every row, the catalogue's calculation asks the server for the
// names of the employee's units) and leaves it on the row it was on.
void RecorrerSinManejadores(data::TDataSet& pDatos, const std::function<void()>& pPorFila)
{
    // A closed dataset is left closed and yields no rows, so ListaEmpleados then adds no contract
    // condition.
    if (!pDatos.Active())
        return;
    const data::TDataSet::TDataSetNotify desplazamiento = std::move(pDatos.AfterScroll);
    const data::TDataSet::TDataSetNotify calculo = std::move(pDatos.OnCalcFields);
    // A handler that was moved from need not be empty, so both are cleared explicitly before the
    // cursor moves.
    pDatos.AfterScroll = nullptr;
    pDatos.OnCalcFields = nullptr;
    const auto restaurar = [&] {
        pDatos.OnCalcFields = calculo;
        pDatos.AfterScroll = desplazamiento;
    };
    const data::TBookmark marca = pDatos.GetBookmark();
    try {
        for (pDatos.First(); !pDatos.Eof(); pDatos.Next())
            pPorFila();
        // Back on its row with its calculated fields, without telling the scroll handler again.
        pDatos.OnCalcFields = calculo;
        if (pDatos.BookmarkValid(marca))
            pDatos.GotoBookmark(marca);
    } catch (...) {
        // The handlers must come back even when a row's work throws, or the engine would stop
        // following the employee afterwards.
        restaurar();
        throw;
    }
    restaurar();
}

// " AND (" the employee contracts of the employee query ")", or nothing when it has none.
QString ListaEmpleados(data::TDataSet& pEmpleados, const QString& pStDriver)
{
    std::vector<std::pair<double, QString>> contratos;
    RecorrerSinManejadores(pEmpleados, [&] {
        contratos.emplace_back(pEmpleados.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                               pEmpleados.FieldByName(QStringLiteral("nro_cont")).AsString());
    });
    // With no contracts the lines are limited by company, payroll type and period alone. An empty
    // pair of parentheses would not be valid SQL.
    if (contratos.empty())
        return {};
    // The contracts are joined by OR, so the outer parentheses keep them together as one condition
    // within the AND chain.
    return QStringLiteral(" AND (") +
           settlement_sql::CondicionContratos(pStDriver, QStringLiteral("A.COD_EMPL"),
                                              QStringLiteral("A.NRO_CONT"), contratos,
                                              QStringLiteral("\rOR ")) +
           QStringLiteral(")");
}

// The run's settlement lines: one branch per line table, and the garnishment and COD_RTPL lines of the
// Tarvo prose run.
class TLineasLiquidacion {
public:
    // Pieces of SQL text, not values: Tipos is the content of an IN list, Fecha is a column name
    // that gets the prefix "A.", and Lista and Reli are either empty or begin with their own AND.
    QString Driver, Empresa, Tipos, Fecha, Lista, Reli;
    // Adds four columns to the summary and news branches and turns on the garnishment branches.
    bool Tarvo = false;
    // Adds the branch of the news; ArmarConsultaPrenoIngYEgr sets it when gSmNroReli is -1.
    bool Noticias = false;
    // EnRtpl has to stay empty outside a Tarvo run: its branch selects the four Tarvo columns
    // unconditionally, and a UNION needs the same number of columns in its branches. FueraRtpl
    // goes with it, or those concepts would be read twice.
    QString FueraProtocolo, EnProtocolo, FueraRtpl, EnRtpl; // each " AND ..." or empty

    QString Texto() const
    {
        // A plain run has two branches, three with the news; a Tarvo run with COD_RTPL codes has
        // six, or seven with the news. The first branch gives the union its column names, which
        // the final ORDER BY uses.
        QStringList ramas{Resumida(QStringLiteral("NM_PRENO"))};
        if (Noticias)
            ramas << RamaNoticias();
        ramas << Resumida(QStringLiteral("NM_ACUMU"));
        if (Tarvo)
            for (const QString& tabla : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
                ramas << Embargos(tabla);
        if (!EnRtpl.isEmpty())
            for (const QString& tabla : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
                ramas << ConceptosRtpl(tabla);
        // UNION, unlike UNION ALL, merges rows that are equal in all their columns, so the
        // branches must also list their columns in the same order.
        return ramas.join(QStringLiteral(" UNION ")) + OrdenLineas(Driver);
    }

private:
    bool Mssql() const { return Driver == QStringLiteral("MSSQL"); }
    QString Cantidad(const QString& pStSuma) const
    {
        // SQL Server gets the sum converted to FLOAT. The line and news branches both go through
        // here, so their quantity column has the same type in the union.
        return Mssql() ? QStringLiteral("CONVERT(FLOAT, ") + pStSuma + QStringLiteral(")") : pStSuma;
    }
    QString ColumnasTarvo(const QString& pStDias) const
    {
        // The blank NOM_DEMA and the 0 in SEC_CONC fill the places that only the garnishment
        // branch has data for. The days come from the caller because the news branch passes 0.
        return Tarvo ? QStringLiteral(", MAX(A.VAL_TOTA) AS VAL_TOTA, ") + pStDias +
                           QStringLiteral(" AS NUM_DIAS, ' ' AS NOM_DEMA, 0 AS SEC_CONC")
                     : QString();
    }
    // Company, payroll types, contracts and period of the lines of one line table.
    QString Filtro() const
    {
        // Both ends of the period are included. The two parameter names repeat from branch to
        // branch, so one pair of values serves the whole union.
        return QStringLiteral(" WHERE ") + cUneConcepto + QStringLiteral(" AND A.COD_EMPR = ") + Empresa +
               QStringLiteral(" AND A.TIP_NOMI IN (") + Tipos + QStringLiteral(")") + Lista +
               QStringLiteral(" AND A.") + Fecha + QStringLiteral(" >= :FECINIC AND A.") + Fecha +
               QStringLiteral(" <= :FECFINA");
    }
    QString Desde(const QString& pStTabla) const
    {
        return QStringLiteral(" FROM ") + pStTabla + QStringLiteral(" A, NM_CONCE B");
    }
    QString Cierre() const { return QStringLiteral(" AND ") + cSinPro8 + Reli; }

    QString Resumida(const QString& pStTabla) const
    {
        // Sums the lines by concept, dates and user, leaving out the concepts that have branches
        // of their own in a Tarvo run. The date named by Fecha is selected without an aggregate,
        // so where the database insists on it, it must be one of the grouped dates, FEC_FINA or
        // FEC_ACUM.
        return QStringLiteral("SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC AS COD_CONC, "
                              "B.NOM_CONC, A.FEC_FINA AS "
                              "FEC_FINA, A.") +
               Fecha + QStringLiteral(" AS FEC_PAGO, SUM(A.VAL_ACUM) AS VAL_ACUM, ") +
               Cantidad(QStringLiteral("SUM(A.CAN_ACUM)")) + QStringLiteral(" AS CAN_ACUM") +
               ColumnasTarvo(QStringLiteral("MAX(A.NUM_DIAS)")) + QStringLiteral(", A.ACT_USUA") +
               Desde(pStTabla) + Filtro() + FueraProtocolo + FueraRtpl + Cierre() +
               QStringLiteral(
                   " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
                   "A.FEC_ACUM, A.ACT_USUA");
    }

    // The news of the company's COD_CSCG concept, whatever their date.
    QString RamaNoticias() const
    {
        // NM_PARCO supplies the concept code, so the branch needs no parameters. It applies no
        // payroll type, IND_PRO8 or re-settlement condition, and its payment date fills both
        // FEC_FINA and FEC_PAGO to match the other branches.
        return QStringLiteral("SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC AS COD_CONC, "
                              "B.NOM_CONC, A.FEC_PAGO AS "
                              "FEC_FINA, A.FEC_PAGO, SUM(A.VAL_CUOT) AS VAL_ACUM, ") +
               Cantidad(QStringLiteral("SUM(A.CAN_NOVE)")) + QStringLiteral(" AS CAN_ACUM") +
               ColumnasTarvo(QStringLiteral("0")) +
               QStringLiteral(", A.ACT_USUA FROM NM_NOVED A, NM_CONCE B, NM_PARCO C WHERE ") + cUneConcepto +
               Lista + QStringLiteral(" AND A.COD_EMPR = ") + Empresa +
               QStringLiteral(" AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CSCG") + FueraProtocolo +
               FueraRtpl +
               QStringLiteral(
                   " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO, "
                   "A.ACT_USUA");
    }

    QString Embargos(const QString& pStTabla) const
    {
        // Names the concept with the line's observation, using the concatenation of each database:
        // a blank between them on SQL Server and Sybase, a comma and a blank elsewhere.
        const QString concepto = Mssql() ? QStringLiteral("CONCAT(B.NOM_CONC,' ', A.OBS_ERVA)")
                                 : Driver == QStringLiteral("SYBASE")
                                     ? QStringLiteral("B.NOM_CONC + ' ' + A.OBS_ERVA")
                                     : QStringLiteral("B.NOM_CONC ||', '|| A.OBS_ERVA");
        const QString demandante =
            Mssql() ? QStringLiteral("CONCAT(E.CED_DEMA, ' ', E.NOM_DEMA, ' ', E.APE_DEMA)")
            : Driver == QStringLiteral("SYBASE")
                ? QStringLiteral("E.CED_DEMA + ' ' + E.NOM_DEMA + ' ' + E.APE_DEMA")
                : QStringLiteral("E.CED_DEMA || ' ' || E.NOM_DEMA || ' ' || E.APE_DEMA");
        // Not grouped, unlike the other branches: a garnishment line keeps its own SEC_CONC,
        // through which the subquery finds the claimant. That subquery must find at most one
        // NM_EMBAR row; when it finds none, NOM_DEMA is null and the line stays.
        return QStringLiteral("SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC AS COD_CONC, ") +
               concepto + QStringLiteral(" AS NOM_CONC, A.FEC_FINA, A.") + Fecha +
               QStringLiteral(" AS FEC_PAGO, A.VAL_ACUM, 0 AS CAN_ACUM, A.VAL_TOTA, A.NUM_DIAS, (SELECT ") +
               demandante +
               QStringLiteral(
                   " FROM NM_EMBAR E WHERE E.COD_EMPR = A.COD_EMPR AND E.RMT_EMBA = A.SEC_CONC) AS "
                   "NOM_DEMA, A.SEC_CONC, A.ACT_USUA") +
               Desde(pStTabla) + Filtro() + EnProtocolo + Cierre();
    }

    QString ConceptosRtpl(const QString& pStTabla) const
    {
        // CAN_ACUM is part of the grouping instead of being summed, so lines of a concept with
        // quantities 10, 10 and 5 give two rows: one for 10 with both values added, and one for 5.
        return QStringLiteral("SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC AS COD_CONC, "
                              "B.NOM_CONC, A.FEC_FINA, A.") +
               Fecha +
               QStringLiteral(
                   " AS FEC_PAGO, SUM(A.VAL_ACUM) AS VAL_ACUM, A.CAN_ACUM, MAX(A.VAL_TOTA) AS VAL_TOTA, "
                   "MAX(A.NUM_DIAS) AS NUM_DIAS, ' ' AS NOM_DEMA, 0 AS SEC_CONC, A.ACT_USUA") +
               Desde(pStTabla) + Filtro() + EnRtpl + Cierre() +
               QStringLiteral(
                   " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
                   "A.FEC_ACUM, A.CAN_ACUM, A.ACT_USUA");
    }
};

// The partial and consigned runs read no settlement lines: an empty result of the usual columns.
QString LineasVacias(const QString& pStDriver)
{
    // The condition on a negative company is there to match no contract, so the NM_CONTR columns
    // only lend their types to the names that the readers of the lines expect. Oracle takes
    // another column than the rest for COD_CONC.
    return QStringLiteral(
               "SELECT COD_EMPL, NRO_CONT, FOR_PAGO AS TIP_CONC, FOL_CONT AS NOM_CONC, VAL_COMP AS "
               "VAL_ACUM, CON_FIJ1 AS CAN_ACUM, ") +
           (pStDriver == QStringLiteral("ORA") ? QStringLiteral("SUE_ANTE") : QStringLiteral("COD_CENP")) +
           QStringLiteral(" AS COD_CONC, FEC_DEJA AS FEC_FINA FROM NM_CONTR WHERE COD_EMPR < 0"
                          " ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, COD_CONC");
}

QString TextoEmbargos(const QString& pStTipos, const QString& pStFecha, const QString& pStEnProtocolo,
                      const QString& pStReli)
{
    // The amounts per garnishment of one contract, added up by SEC_CONC. The condition on the
    // prototype keeps other concepts out, and the contract and the period are parameters, so the
    // text serves all the employees of the run.
    QStringList ramas;
    for (const QString& tabla : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
        ramas << QStringLiteral(
                     "SELECT A.SEC_CONC AS SEC_CONC, B.NOM_CONC, SUM(A.VAL_ACUM) AS VAL_ACUM FROM ") +
                     tabla + QStringLiteral(" A, NM_CONCE B WHERE ") + cUneConcepto +
                     QStringLiteral(" AND A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL"
                                    " AND A.NRO_CONT = :P_NRO_CONT AND A.TIP_NOMI IN (") +
                     pStTipos + QStringLiteral(") AND A.") + pStFecha +
                     QStringLiteral(" BETWEEN :P_FEC_INIC AND :P_FEC_FINA") + pStEnProtocolo +
                     QStringLiteral(" AND ") + cSinPro8 + pStReli +
                     QStringLiteral(" GROUP BY A.SEC_CONC, B.NOM_CONC");
    return ramas.join(QStringLiteral(" UNION "));
}

QString TextoIndemnizacion(const QString& pStFecha, std::int16_t pSmNroReli)
{
    // UNION ALL keeps equal lines of the two tables, which a plain UNION would merge before the
    // sums are taken.
    QStringList ramas;
    for (const QString& tabla : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
        ramas << QStringLiteral("SELECT NUM_DIAS, CAN_ACUM, VAL_TOTA, VAL_ACUM FROM ") + tabla +
                     QStringLiteral(
                         " WHERE COD_EMPR = :P_COD_EMPR AND TIP_NOMI = 'D' AND COD_EMPL = :P_COD_EMPL"
                         " AND NRO_CONT = :P_NRO_CONT AND COD_CONC = :P_COD_CONC AND ") +
                     pStFecha +
                     QStringLiteral(" = :P_FEC_PAGO AND (IND_PRO8 IS NULL OR IND_PRO8 = 'N') AND ") +
                     CondicionReliIndemnizacion(pSmNroReli);
    // Grouped by days and by amount: two lines of 30 days and 500 give one row with 1000, while 30
    // days with 500 and 30 days with 700 give two rows.
    return QStringLiteral("SELECT A.NUM_DIAS, SUM(A.CAN_ACUM) AS CAN_ACUM, SUM(A.VAL_TOTA) AS VAL_TOTA,"
                          " SUM(A.VAL_ACUM) AS VAL_ACUM FROM (") +
           ramas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") A GROUP BY A.NUM_DIAS, A.VAL_ACUM");
}

QString TextoRegistroCesantias(const QString& pStTipCesa, std::int32_t pInReporte)
{
    QString texto = QStringLiteral("select * from nm_cesan where cod_empr = :codempr and cod_empl = :codempl"
                                   " and nro_cont = :nrocont");
    // The same parameter appears twice, so a row counts when either of its dates is the one asked
    // for.
    const QString mismaFecha = QStringLiteral(" and (fec_cesa = :feccesa or fec_hast = :feccesa)");
    // The kind of run decides which register rows count: "D" takes kinds S, D and R, "P" takes P,
    // and "C" takes F. With report 0, "P" also takes the rows that end before the date. Another
    // kind adds no condition and reads the whole register of the contract.
    if (pStTipCesa == QStringLiteral("D"))
        texto += mismaFecha + QStringLiteral(" and (tip_cesa = 'S' or tip_cesa = 'D' or tip_cesa = 'R')");
    else if (pStTipCesa == QStringLiteral("P"))
        texto += (pInReporte == 0 ? QStringLiteral(" and (fec_cesa = :feccesa or fec_hast <= :feccesa)")
                                  : mismaFecha) +
                 QStringLiteral(" and tip_cesa = 'P'");
    else if (pStTipCesa == QStringLiteral("C"))
        texto += mismaFecha + QStringLiteral(" and tip_cesa = 'F'");
    return texto + QStringLiteral(" order by rmt_cesa");
}

// The earned or deduction lines of one employee contract.
QString TextoDevenDeduc(const QString& pStDriver, const QString& pStEmpresa, const QString& pStFecha,
                        const QString& pStTipo, bool pBoAgrupado, bool pBoNoticias, const QString& pStReli,
                        const QString& pStProtegidos)
{
    // Oracle gets the contract number cast to 12 characters under the same column name, so the
    // ORDER BY of the union still finds it.
    const QString contrato = pStDriver == QStringLiteral("ORA")
                                 ? QStringLiteral("CAST (A.NRO_CONT AS VARCHAR(12)) NRO_CONT")
                                 : QStringLiteral("A.NRO_CONT");
    // The concept is named for the ORDER BY of the union: in the database of the demo, as in the
    // catalogue's own text, a bare COD_CONC would be ambiguous between the line and the concept table.
    const QString cabeza = QStringLiteral("SELECT A.COD_EMPL, ") + contrato +
                           QStringLiteral(", B.TIP_CONC, A.COD_CONC AS COD_CONC, B.NOM_CONC, ");
    const QString empleado = QStringLiteral(" AND A.COD_EMPL = :PCODEMPL AND A.NRO_CONT = :PNROCONT"
                                            " AND B.TIP_CONC = '") +
                             pStTipo + QStringLiteral("'");
    const QString agrupa =
        QStringLiteral(" GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, ");
    // Grouped, the lines of a concept with the same end date become one. For example, lines
    // starting on 1 January and 1 March and both ending on 30 June give one row that starts on 1
    // January, with the amounts added.
    const QString fechas = pBoAgrupado ? QStringLiteral("MIN(A.FEC_INIC) AS FEC_INIC, A.FEC_FINA")
                                       : QStringLiteral("A.FEC_INIC AS FEC_INIC, A.FEC_FINA AS FEC_FINA");
    // Must follow the choice above: the start date is grouped exactly when it is selected without
    // MIN.
    const QString agrupaFechas =
        pBoAgrupado ? QStringLiteral("A.FEC_FINA") : QStringLiteral("A.FEC_INIC, A.FEC_FINA");

    QStringList ramas;
    for (const QString& tabla : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
        ramas << cabeza + fechas +
                     QStringLiteral(
                         ", SUM(A.VAL_ACUM) AS VAL_ACUM, SUM(A.CAN_ACUM) AS CAN_ACUM, SUM(A.VAL_TOTA) AS "
                         "VAL_TOTA FROM ") +
                     tabla + QStringLiteral(" A, NM_CONCE B WHERE ") + cUneConcepto +
                     QStringLiteral(" AND A.COD_EMPR = ") + pStEmpresa +
                     QStringLiteral(" AND A.TIP_NOMI IN ('D') AND A.") + pStFecha +
                     QStringLiteral(" >= :PFECINIC AND A.") + pStFecha + QStringLiteral(" <= :PFECFINA") +
                     empleado + QStringLiteral(" AND ") + cSinPro8 + QStringLiteral(" AND ") + pStReli +
                     pStProtegidos + agrupa + agrupaFechas;
    // The news go second, not first. Their branch has no dates, so at the front it would make the
    // employee the first parameter used, and the values of ValoresDevenDeduc would no longer match
    // the order.
    if (pBoNoticias)
        ramas.insert(1, cabeza +
                            QStringLiteral(
                                "A.FEC_PAGO AS FEC_INIC, A.FEC_PAGO AS FEC_FINA, SUM(A.VAL_CUOT) AS VAL_ACUM,"
                                " SUM(A.CAN_NOVE) AS CAN_ACUM, SUM(A.VAL_TOTA) AS VAL_TOTA"
                                " FROM NM_NOVED A, NM_CONCE B, NM_PARCO C WHERE ") +
                            cUneConcepto + QStringLiteral(" AND A.COD_EMPR = ") + pStEmpresa +
                            QStringLiteral(" AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CSCG") +
                            empleado + pStProtegidos + agrupa + QStringLiteral("A.FEC_PAGO, A.FEC_PAGO"));
    return ramas.join(QStringLiteral(" UNION ")) + OrdenLineas(pStDriver);
}

// Re-queries the earned or deduction lines with the values in the order of their parameters; a failure
// comes back with its message alone.
void AbrirLineasEmpleado(data::TClientDataSet& pLineas, const TValores& pValores)
{
    try {
        TDtmGnLibre::ReConsultar(pLineas, pValores);
    } catch (const rtl::Exception& error) {
        // Raises a plain rtl::Exception in place of the caught one, so a more specific type does
        // not reach the caller. Exceptions of other families pass through as they are.
        throw rtl::Exception(error.Message());
    }
}

} // namespace

// ---- Settlement lines ---------------------------------------------------------------------------------

void TDtmNmReporte::ArmarConsultaPrenoIngYEgr()
{
    // Raises only when both codes are 0; one of them is enough to go on. The check comes before
    // the queries are changed.
    if (QryEmpresa->FieldByName(QStringLiteral("COD_CESA")).AsInteger() == 0 &&
        QryEmpresa->FieldByName(QStringLiteral("COD_INTC")).AsInteger() == 0)
        throw rtl::Exception(QStringLiteral("No Existe Código de Conceptos e Intereses Asociados"));

    const bool tarvo = EsReporteTarvo();
    const QString empresa = rtl::IntToStr(gSmCodEmpr);

    TLineasLiquidacion lineas;
    lineas.Driver = gStDriver;
    lineas.Empresa = empresa;
    lineas.Tipos = gStTiposDeNominaSelec;
    lineas.Fecha = gStCampoFec;
    lineas.Tarvo = tarvo;
    lineas.Noticias = gSmNroReli == -1;
    // Walks the employee query but leaves it on its current row, so building the text does not
    // change the employee of the run.
    lineas.Lista = ListaEmpleados(*QryEmpleado, gStDriver);
    // Three cases: a numbered re-settlement keeps its own marked lines in either kind of run, a
    // run outside Tarvo leaves out the marked ones, and a Tarvo run without a number takes all,
    // with Reli empty.
    if (gSmNroReli >= 1)
        lineas.Reli = QStringLiteral(" AND ") + InclusionReli(QStringLiteral("A.OBS_ERVA"), gSmNroReli);
    else if (!tarvo)
        lineas.Reli =
            QStringLiteral(" AND ") + ExclusionReli(QStringLiteral("A.OBS_ERVA"), cMarcaReliSinBlanco);

    if (tarvo) {
        // The prototype that NM_PAEMB names for the company splits the concepts: IN feeds the
        // garnishment branches, NOT IN the summary ones, so a garnishment is not read in both.
        // Without a row in NM_PAEMB the list is empty, NOT IN holds for all concepts and the
        // garnishment branches give nothing.
        const QString protocolo =
            QStringLiteral(" IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = ") + empresa +
            QStringLiteral(" AND COD_PROT = (SELECT COD_PROT FROM NM_PAEMB WHERE COD_EMPR = ") + empresa +
            QStringLiteral("))");
        lineas.EnProtocolo = QStringLiteral(" AND A.COD_CONC") + protocolo;
        lineas.FueraProtocolo = QStringLiteral(" AND A.COD_CONC NOT") + protocolo;
        // NM_PARCO is read as it stands and not opened here. If it is closed or empty, the
        // COD_RTPL branches are left out.
        const QString rtpl =
            QryNmParco->Active() && !QryNmParco->IsEmpty()
                ? ListaConceptos(QryNmParco->FieldByName(QStringLiteral("COD_RTPL")).AsString())
                : QString();
        if (!rtpl.isEmpty()) {
            lineas.EnRtpl = QStringLiteral(" AND A.COD_CONC IN (") + rtpl + QStringLiteral(")");
            lineas.FueraRtpl = QStringLiteral(" AND A.COD_CONC NOT IN (") + rtpl + QStringLiteral(")");
        }
    }

    QryPrenoIngYEgr->Close();
    QryPrenoIngYEgr->SetCommandText(QString());
    // The query is opened even for these kinds of run, so readers find an active dataset with the
    // expected columns and no rows.
    if (gStTipCesa != QStringLiteral("D")) {
        QryPrenoIngYEgr->SetCommandText(LineasVacias(gStDriver));
        QryPrenoIngYEgr->Open();
    } else {
        QryPrenoIngYEgr->SetCommandText(lineas.Texto());
        // A Tarvo run reads a single day: the process date is both ends of the period. Other runs
        // use the period chosen.
        const rtl::Variant inicio = rtl::Variant::FromDate(tarvo ? gDtFecProc : gDtFecInic);
        const rtl::Variant fin = rtl::Variant::FromDate(tarvo ? gDtFecProc : gDtFecFina);
        // Two values are enough for all the branches, as they repeat the same two parameter names.
        TDtmGnLibre::ReConsultar(*QryPrenoIngYEgr, {inicio, fin}, true);
        if (tarvo) {
            // These two queries get their text here and stay closed, since their contract
            // parameters depend on the employee being printed. The garnishments reuse the
            // conditions of the main query, so both look at the same lines.
            QryEmbargos->Close();
            QryEmbargos->SetCommandText(
                TextoEmbargos(gStTiposDeNominaSelec, gStCampoFec, lineas.EnProtocolo, lineas.Reli));
            QryIndemnizacion->Close();
            QryIndemnizacion->SetCommandText(TextoIndemnizacion(gStCampoFec, gSmNroReli));
        }
    }

    QryRegLiqu->Close();
    // The severance register is also left closed with its new text; the text depends on the kind
    // of run and on the report, so a change of either needs this method again.
    QryRegLiqu->SetCommandText(TextoRegistroCesantias(gStTipCesa, gInReporte));
}

// ---- Earned and deduction lines of the current employee -------------------------------------------

rtl::Variant PrototipoProtegido(bool pBoExcProt, data::TDataSet& pPeConfi)
{
    // Null means that nothing is excluded: the switch is off, the configuration is closed or
    // empty, or it names no prototype. The text builder and the value list both ask here, so the
    // :P_COD_PROT parameter and its value appear together. If the configuration changed between
    // the two calls, they would no longer agree.
    if (!pBoExcProt || !pPeConfi.Active() || pPeConfi.IsEmpty())
        return rtl::Variant::Null();
    const data::TField& prototipo = pPeConfi.FieldByName(QStringLiteral("COD_PROE"));
    if (prototipo.IsNull())
        return rtl::Variant::Null();
    return rtl::Variant(static_cast<std::int16_t>(prototipo.AsInteger()));
}

namespace {

// The values of the earned and deduction lines' parameters, in the order of their first use.
TValores ValoresDevenDeduc(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin, data::TDataSet& pEmpleado,
                           const rtl::Variant& pVrPrototipo)
{
    // Without a current employee the code and the contract are null, which equal nothing in SQL,
    // so the lines come back empty instead of failing.
    const bool hayEmpleado = pEmpleado.Active() && !pEmpleado.IsEmpty();
    TValores valores{
        rtl::Variant::FromDate(pDtInicio), rtl::Variant::FromDate(pDtFin),
        hayEmpleado ? pEmpleado.FieldByName(QStringLiteral("cod_empl")).Value() : rtl::Variant::Null(),
        hayEmpleado ? pEmpleado.FieldByName(QStringLiteral("nro_cont")).Value() : rtl::Variant::Null()};
    // The fifth value exists only when the text has its fifth parameter.
    if (!pVrPrototipo.IsNull())
        valores.push_back(pVrPrototipo);
    return valores;
}

} // namespace

void TDtmNmReporte::ArmarConsultaDevenDeduc()
{
    // Lines are merged by end date only under these three conditions together; otherwise a
    // different start date keeps them apart.
    const bool agrupado = gInTipCesa == 0 && gInReporte == 1 && gBoAgrpConce;
    const QString empresa = rtl::IntToStr(gSmCodEmpr);
    const QString reli = CondicionReli(QStringLiteral("A.OBS_ERVA"), gSmNroReli);
    const rtl::Variant prototipo = PrototipoProtegido(gBoExcProt, *QryPeConfi);
    const QString protegidos =
        prototipo.IsNull() ? QString()
                           : QStringLiteral(" AND B.COD_CONC NOT IN (SELECT P.COD_CONC FROM NM_PROTO P"
                                            " WHERE P.COD_PROT = :P_COD_PROT AND P.COD_EMPR = ") +
                                 empresa + QStringLiteral(")");
    const TValores valores = ValoresDevenDeduc(gDtFecInic, gDtFecFina, *QryEmpleado, prototipo);
    // In the same order as the values. When there are only four values, the loop below does not
    // reach the last name.
    const QStringList nombres{QStringLiteral("PFECINIC"), QStringLiteral("PFECFINA"),
                              QStringLiteral("PCODEMPL"), QStringLiteral("PNROCONT"),
                              QStringLiteral("p_cod_prot")};

    // Earned and deduction lines share one text apart from the letter of the concept type and the
    // news branch, which goes to the earned ones.
    for (const auto& [lineas, tipo] :
         {std::pair{QryDeven, QStringLiteral("I")}, std::pair{QryDeduc, QStringLiteral("E")}}) {
        lineas->Close();
        lineas->SetCommandText(QString());
        lineas->SetCommandText(TextoDevenDeduc(gStDriver, empresa, gStCampoFec, tipo, agrupado,
                                               tipo == QStringLiteral("I"), reli, protegidos));
        // The values are set without opening; AbrirDevengos and AbrirDeducciones pass them again
        // for the employee that is current by then.
        for (std::size_t i = 0; i < valores.size(); ++i)
            lineas->Params().ParamByName(nombres[static_cast<int>(i)]).SetValue(valores[i]);
    }
}

bool TDtmNmReporte::AbrirDevengos()
{
    // Needs the text that ArmarConsultaDevenDeduc built. The lines are read again even when
    // gBoVisible is false; that switch affects the answer, not the data.
    AbrirLineasEmpleado(*QryDeven, ValoresDevenDeduc(gDtFecInic, gDtFecFina, *QryEmpleado,
                                                     PrototipoProtegido(gBoExcProt, *QryPeConfi)));
    return !QryDeven->IsEmpty() && gBoVisible;
}

bool TDtmNmReporte::AbrirDeducciones()
{
    // The same values as for the earned lines, since both texts name their parameters in the same
    // order.
    AbrirLineasEmpleado(*QryDeduc, ValoresDevenDeduc(gDtFecInic, gDtFecFina, *QryEmpleado,
                                                     PrototipoProtegido(gBoExcProt, *QryPeConfi)));
    return !QryDeduc->IsEmpty() && gBoVisible;
}

// ---- Severance and bonus bases ----------------------------------------------------------------------

void TDtmNmReporte::ArmarQryBasesCes()
{
    // A base counts when its base date and its settlement date are the same day, either FEC_PROC
    // or FEC_RETI; a row that mixes the two does not. The bases are added up by concept and by the
    // concept they settle.
    QString texto = QStringLiteral(
        "select b.cod_conc, c.nom_conc, sum(b.val_base) as val_base, c.tip_conc, b.con_liqu"
        " from nm_bases b, nm_conce c where b.cod_empr = c.cod_empr and b.cod_conc = c.cod_conc"
        " and b.cod_empr = :COD_EMPR and b.cod_empl = :COD_EMPL and b.nro_cont = :NRO_CONT and b.pro_ceso in "
        "('C')"
        " and ((b.fec_base = :FEC_PROC and b.fec_liqu = :FEC_PROC) OR (b.fec_base = :FEC_RETI and b.fec_liqu "
        "= :FEC_RETI))"
        " and b.obs_erva not like '%LIQUIDACION CESANTIAS CONSOLIDADAS%'");
    // This kind of run keeps only the bases of the company's COD_CESA. The condition is appended
    // before the GROUP BY, so the text has to stay without its ending until here.
    if (gInTipCesa == 1) {
        TDtmGnLibre::ReConsultar(*QryNmParcoCesa, {gSmCodEmpr}, true);
        texto += QStringLiteral(" AND B.CON_LIQU = ") +
                 rtl::IntToStr(QryNmParcoCesa->FieldByName(QStringLiteral("COD_CESA")).AsInteger());
    }
    QryBasesCes->Close();
    QryBasesCes->SetCommandText(texto +
                                QStringLiteral(" group by b.cod_conc, c.nom_conc, c.tip_conc, b.con_liqu"
                                               " ORDER BY b.cod_conc"));
}

void TDtmNmReporte::AbrirBasesPrima()
{
    // Without a parameter row, or without a bonus concept in it, the method returns before
    // touching either of the bonus queries.
    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    if (QryNmParco->IsEmpty())
        return;
    QStringList conceptos;
    const QStringList columnas = gStTarvo == QStringLiteral("S")
                                     ? QStringList{QStringLiteral("cod_pri2")}
                                     : QStringList{QStringLiteral("cod_pri1"), QStringLiteral("cod_pri2")};
    // Null codes are skipped: 13 and null give "13", 13 and 14 give "13,14". A list left empty
    // ends the method, since "in ()" is not valid SQL.
    for (const QString& columna : columnas)
        if (const data::TField& concepto = QryNmParco->FieldByName(columna); !concepto.IsNull())
            conceptos << rtl::IntToStr(concepto.AsInteger());
    if (conceptos.isEmpty())
        return;

    const data::TField& empleado = QryEmpleado->FieldByName(QStringLiteral("cod_empl"));
    const data::TField& contrato = QryEmpleado->FieldByName(QStringLiteral("nro_cont"));
    const bool reliquidacion = gSmNroReli >= 1;
    QNmBasePri->SetCommandText(QString());
    QNmBasePri->Close();
    // A sum without GROUP BY gives one row even when nothing matches, with null sums, so readers
    // must look at the values and not at whether the query is empty. A re-settlement takes bonuses
    // of kind R marked with its number, and the settlement itself those of kind D without a mark.
    QNmBasePri->SetCommandText(
        QStringLiteral(
            "SELECT SUM(DIA_LABO) AS DIA_LABO, SUM(BAS_LIQU) AS BAS_LIQU FROM NM_PRIMA WHERE COD_EMPR = ") +
        rtl::IntToStr(gSmCodEmpr) + QStringLiteral(" AND COD_EMPL = ") +
        settlement_sql::TextoEmpleado(empleado.AsFloat()) + QStringLiteral(" AND NRO_CONT = ") +
        rtl::QuotedStr(contrato.AsString()) + QStringLiteral(" AND TIP_LPRI = ") +
        (reliquidacion ? QStringLiteral("'R'") : QStringLiteral("'D'")) +
        QStringLiteral(" AND FEC_PAGO = :FEC_PROC AND COD_CONC in (") + conceptos.join(u',') +
        QStringLiteral(") AND ") + CondicionReli(QStringLiteral("OBS_ERVA"), gSmNroReli));
    QNmBasePri->Params().ParamByName(QStringLiteral("FEC_PROC")).SetAsDate(gDtFecProc);
    QNmBasePri->Open();

    // The second query keeps its own text and only gets new values, so it is closed first and
    // opened again to read the current contract.
    QryNmBasePR->Close();
    data::TParams& parametros = QryNmBasePR->Params();
    parametros.ParamByName(QStringLiteral("COD_EMPR")).SetValue(gSmCodEmpr);
    parametros.ParamByName(QStringLiteral("COD_EMPL")).SetValue(empleado.Value());
    parametros.ParamByName(QStringLiteral("NRO_CONT")).SetValue(contrato.Value());
    parametros.ParamByName(QStringLiteral("FEC_PROC")).SetAsDate(gDtFecProc);
    QryNmBasePR->Open();
}

// ---- Generic lookup ---------------------------------------------------------------------------------

namespace {

// Numbers, dates and non-blank texts can be key values; anything else makes the lookup find nothing.
bool EsClaveValida(const rtl::Variant& pVrValor)
{
    // A number is valid whatever its value, 0 included; a text of blanks is not, and neither is
    // null, which falls to the default.
    switch (pVrValor.Type()) {
    case rtl::VarType::SmallInt:
    case rtl::VarType::Integer:
    case rtl::VarType::Byte:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
    case rtl::VarType::Date:
        return true;
    case rtl::VarType::String:
        return !rtl::Trim(pVrValor.ToString()).isEmpty();
    default:
        return false;
    }
}

// The value by its kind; an invalid one as "0", which the closing "1 = 0" makes harmless.
void AsignarClave(data::TParam& pParametro, const rtl::Variant& pVrValor)
{
    if (!EsClaveValida(pVrValor)) {
        // An invalid value still needs something in its parameter, because the query is opened all
        // the same.
        pParametro.SetAsString(QStringLiteral("0"));
        return;
    }
    switch (pVrValor.Type()) {
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
        pParametro.SetAsFloat(pVrValor.ToDouble());
        break;
    case rtl::VarType::Date:
        pParametro.SetAsDateTime(pVrValor.ToDateTime());
        break;
    case rtl::VarType::String:
        pParametro.SetAsString(pVrValor.ToString());
        break;
    default:
        // What remains here is SmallInt, Integer and Byte. A kind added to EsClaveValida would be
        // turned into an integer unless it gets a case of its own.
        pParametro.SetAsInteger(pVrValor.ToInteger());
    }
}

} // namespace

void TDtmNmReporte::ObtenerValorCampo(const QString& pStCampo, const QString& pStTabla,
                                      const QStringList& pSlNombres,
                                      const std::vector<rtl::Variant>& pVrValores, rtl::Variant& pVrResultado)
{
    // Set before the checks, so a caller finds null and not an earlier result when the lookup
    // raises an exception or finds nothing.
    pVrResultado = rtl::Variant::Null();
    if (static_cast<std::size_t>(pSlNombres.size()) != pVrValores.size())
        throw rtl::Exception(QStringLiteral("El número de campos es diferente al número de valores"));

    // One invalid key is enough to make the whole lookup find nothing; it does not raise an error.
    const bool fallida = !std::all_of(pVrValores.begin(), pVrValores.end(), EsClaveValida);
    // The field, table and key names become part of the text, so they must be plain identifiers;
    // the key values go in as parameters.
    QString texto = QStringLiteral("SELECT ") + rtl::UpperCase(pStCampo) + QStringLiteral(" FROM ") +
                    pStTabla + QStringLiteral(" WHERE ");
    // The pieces end in AND and the closing condition completes the last one. For nom_conc of
    // NM_CONCE by cod_conc in company 1, the text reads SELECT NOM_CONC FROM NM_CONCE WHERE
    // COD_CONC = :cod_conc AND COD_EMPR = 1 AND 1 = 1.
    for (const QString& nombre : pSlNombres)
        texto += rtl::UpperCase(nombre) + QStringLiteral(" = :") + nombre + QStringLiteral(" AND ");
    // Limits the lookup to the run's company unless the caller already gave one. The key names
    // were put in capitals above, so a lower-case cod_empr is found too.
    if (!texto.contains(QStringLiteral("COD_EMPR")))
        texto += QStringLiteral(" COD_EMPR = ") + rtl::IntToStr(gSmCodEmpr) + QStringLiteral(" AND ");
    QryTemporal->Close();
    QryTemporal->SetCommandText(texto + (fallida ? QStringLiteral(" 1 = 0 ") : QStringLiteral(" 1 = 1 ")));
    // Values go in by position, so the names must be distinct and in the order of their values.
    for (std::size_t i = 0; i < pVrValores.size(); ++i)
        AsignarClave(QryTemporal->Params()[static_cast<int>(i)], pVrValores[i]);
    QryTemporal->Open();
    // Takes the first row. The text has no order, so keys that match several rows leave the choice
    // to the database.
    if (!QryTemporal->IsEmpty())
        pVrResultado = QryTemporal->Fields(0).Value();
}
