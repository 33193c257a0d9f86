// The Peru settlement's routines: the value of one concept in the settlement payroll, the employee's
// incomes and deductions, the computable-remuneration bases, the contributions and the texts of the
// vacation periods and of the amount in words.

#include "library/MontoEscrito.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"
#include "report/peru_periods.h"
#include "report/protected_prototype.h"

#include <QStringList>
#include <optional>

namespace {

const data::TField& Campo(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    return pDatos.FieldByName(QString::fromUtf16(pCampo));
}

// A closed dataset counts as one without rows, so callers can ask about a query that was not
// opened. Active is tested first, and IsEmpty is asked only of an open dataset.
bool ConFilas(const data::TDataSet& pDatos)
{
    return pDatos.Active() && !pDatos.IsEmpty();
}

// A concept code of the company's parameters; none when the column is null or 0.
std::optional<std::int32_t> CodigoParametro(const data::TDataSet& pParametros, const char16_t* pCampo)
{
    // Parameters that are closed or have no row also give no code, so callers skip the concept
    // just as they do for a column left null.
    if (!ConFilas(pParametros) || Campo(pParametros, pCampo).IsNull())
        return std::nullopt;
    const std::int32_t codigo = Campo(pParametros, pCampo).AsInteger();
    return codigo == 0 ? std::nullopt : std::optional(codigo);
}

// A filter that leaves out the concepts shown elsewhere in the document; empty without any.
QString SinConceptos(const QStringList& pSlConceptos)
{
    // An empty list would produce "IN ()", which is not a valid condition, so the filter text is
    // left empty instead.
    if (pSlConceptos.isEmpty())
        return {};
    return QStringLiteral("NOT (COD_CONC IN (") + pSlConceptos.join(QStringLiteral(", ")) +
           QStringLiteral("))");
}

// Sets the filter text before switching filtering on or off, then moves to the first row that
// remains visible. With no exclusions filtering is switched off, and all rows show.
void Filtrar(data::TDataSet& pDatos, const QStringList& pSlExcluidos)
{
    pDatos.SetFilter(SinConceptos(pSlExcluidos));
    pDatos.SetFiltered(!pSlExcluidos.isEmpty());
    pDatos.First();
}

// The sum of a column over the rows the dataset shows, which it leaves on its first row.
double Sumar(data::TDataSet& pDatos, const char16_t* pCampo)
{
    double total = 0;
    // A closed dataset adds up to 0. IngresosNoAfectos relies on this for QryNmVacac, which it
    // opens only when a vacation concept was paid.
    if (!pDatos.Active())
        return total;
    for (pDatos.First(); !pDatos.Eof(); pDatos.Next())
        total += Campo(pDatos, pCampo).AsFloat();
    pDatos.First();
    return total;
}

} // namespace

// Returns a condition without a leading AND, which callers write themselves. The type column is
// tested only when there is no re-settlement round; from round 1 on the observation pattern alone
// selects the rows.
QString TDtmNmReporte::FiltroReliquidacion(const QString& pStTipo, const QString& pStObservacion) const
{
    if (gSmNroReli < 1)
        return pStTipo + QStringLiteral(" = 'D' AND ") + CondicionReliquidacion(pStObservacion);
    return CondicionReliquidacion(pStObservacion);
}

// Besides returning the value, leaves the concept's name in gStNomConc and its line's date and
// quantity in gDtFecAcum and gExCanAcum. Each call overwrites all three, so a caller must use them
// before asking for another concept.
double TDtmNmReporte::ObtenerValorConcepto(const QString& pStContrato, std::int32_t pInConcepto,
                                           double pExCodEmpl)
{
    const TValoresPorNombre clave{{u"COD_EMPR", gSmCodEmpr},
                                  {u"COD_EMPL", pExCodEmpl},
                                  {u"NRO_CONT", pStContrato},
                                  {u"COD_CONC", pInConcepto}};
    // The same query runs on both tables, so the two datasets end up open on the same concept and
    // the value can be taken from either or both.
    for (const auto& [lineas, tabla] : {std::pair{QryNmPreno, QStringLiteral("NM_PRENO")},
                                        std::pair{QryNmAcumu, QStringLiteral("NM_ACUMU")}}) {
        const QString texto =
            QStringLiteral("SELECT COD_CONC, FEC_ACUM, FEC_INIC, FEC_FINA, CAN_ACUM, VAL_ACUM, VAL_TOTA,"
                           " NUM_DIAS FROM %1 WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
                           " AND NRO_CONT = :NRO_CONT AND COD_CONC = :COD_CONC AND ")
                .arg(tabla) +
            FiltroReliquidacion(QStringLiteral("TIP_NOMI"), QStringLiteral("OBS_ERVA"));
        // Rewritten at every call: the text of two re-settlement rounds is the same, their pattern is not.
        Reescribir(*lineas, texto);
        // Has to follow Reescribir, which closes the dataset and replaces its text; the values are
        // then given to the parameters of the new text.
        ReabrirConParametros(*lineas, clave);
    }
    // Reads VAL_ACUM from the row the dataset stands on and does not add up further rows; a
    // dataset without rows counts as 0.
    const auto valor = [](const data::TDataSet& lineas) {
        return ConFilas(lineas) ? Campo(lineas, u"VAL_ACUM").AsFloat() : 0.0;
    };

    rtl::Variant nombre;
    ObtenerValorCampo(QStringLiteral("NOM_CONC"), QStringLiteral("NM_CONCE"), {QStringLiteral("COD_CONC")},
                      {pInConcepto}, nombre);
    gStNomConc = nombre.IsNull() ? QString() : rtl::Trim(nombre.ToString());

    // The pending line takes precedence for the date and the quantity, although the returned value
    // adds both tables: 100 pending and 40 accumulated return 140 with the date and quantity of
    // the pending line.
    const data::TDataSet* linea = ConFilas(*QryNmPreno)   ? QryNmPreno
                                  : ConFilas(*QryNmAcumu) ? QryNmAcumu
                                                          : nullptr;
    // A date of 0 means that neither table has a line. IngresosNoAfectos tests gDtFecAcum > 0 to
    // tell whether a concept was paid, which a returned value of 0 could not tell it.
    gDtFecAcum = linea ? Campo(*linea, u"FEC_ACUM").AsDateTime() : 0;
    gExCanAcum = linea ? Campo(*linea, u"CAN_ACUM").AsFloat() : 0;
    return valor(*QryNmPreno) + valor(*QryNmAcumu);
}

// Works through the concepts that have their own place in the document, adding their amounts and
// collecting their codes in two exclusion lists. The remaining incomes and deductions are queried
// last and filtered by those lists, so a concept must be in its list before the matching Filtrar
// call or it shows up twice.
void TDtmNmReporte::IngresosNoAfectos()
{
    const double empleado = Campo(*QryEmpleado, u"cod_empl").AsFloat();
    const QString contrato = Campo(*QryEmpleado, u"nro_cont").AsString();
    QStringList ingresosExcluidos, deduccionesExcluidas;
    // The parametro lambda reads this dataset at the time of each call, so it has to be on the
    // company's row before the first code is asked for.
    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    const auto parametro = [this](const char16_t* campo) { return CodigoParametro(*QryNmParco, campo); };

    // Totals below are built with +=, so they must start from 0 at each call or the amounts of the
    // previous employee would carry over.
    gExTotIngNoAfec = gExTotIngAfec = gExTotDeduc = ValCodVacr = ValOtrosAfectos = gExValComTiemServ = 0;
    gStComTiemServ.clear();

    // CTS: the register row of the settlement gives its period and amount.
    if (const auto cts = parametro(u"cod_cesd")) {
        // The returned value is not used: the call is made for gDtFecAcum, which shows whether the
        // concept has a line in this settlement.
        ObtenerValorConcepto(contrato, *cts, empleado);
        Reescribir(
            *QryCompensaTiemServ,
            QStringLiteral("SELECT FEC_DESD, FEC_HAST, VAL_CESA FROM NM_CESAN WHERE COD_EMPR = :P_CODEMPR"
                           " AND COD_EMPL = :P_CODEMPL AND NRO_CONT = :P_NROCONTR AND ") +
                FiltroReliquidacion(QStringLiteral("TIP_CESA"), QStringLiteral("OBS_ERVA")));
        ReabrirConParametros(
            *QryCompensaTiemServ,
            {{u"P_CODEMPR", gSmCodEmpr}, {u"P_CODEMPL", empleado}, {u"P_NROCONTR", contrato}});
        if (gDtFecAcum > 0) {
            ingresosExcluidos << QString::number(*cts);
            if (ConFilas(*QryCompensaTiemServ)) {
                gStComTiemServ = TextoCompensacion(Campo(*QryCompensaTiemServ, u"FEC_DESD").AsDateTime(),
                                                   Campo(*QryCompensaTiemServ, u"FEC_HAST").AsDateTime());
                // The amount is taken from the register row, not from the concept's payroll line,
                // so that it belongs to the same row as the period text.
                gExValComTiemServ = Campo(*QryCompensaTiemServ, u"VAL_CESA").AsFloat();
                gExTotIngNoAfec += gExValComTiemServ;
            }
        }
    }

    // The gratification and the bonus of the employee's protocol.
    gExValGraTrun = gExTrunca = gExAbono = 0;
    gStTrunca.clear();
    gStAbonoLabel.clear();
    gStAbono.clear();
    rtl::Variant protocolo;
    ObtenerValorCampo(QStringLiteral("COD_PREX"), QStringLiteral("NM_PROLD"), {QStringLiteral("COD_GPRO")},
                      {Campo(*QryEmpleado, u"cod_gpro").Value()}, protocolo);
    if (!protocolo.IsNull()) {
        TDtmGnLibre::ReConsultar(*QryParametro, {gSmCodEmpr, protocolo}, true);
        std::vector<std::pair<std::int32_t, QString>> conceptos;
        // Reads two rows at most, and their position decides their role: the first is the
        // gratification, the second the bonus. The row order of QryParametro therefore matters.
        for (QryParametro->First(); !QryParametro->Eof() && conceptos.size() < 2; QryParametro->Next())
            conceptos.emplace_back(Campo(*QryParametro, u"COD_CONC").AsInteger(),
                                   rtl::Trim(Campo(*QryParametro, u"NOM_CONC").AsString()));
        QryParametro->First();
        for (std::size_t i = 0; i < conceptos.size(); ++i) {
            // The code is excluded before the date test, so the concept stays out of the other
            // incomes even when it has no line here.
            ingresosExcluidos << QString::number(conceptos[i].first);
            const double valor = ObtenerValorConcepto(contrato, conceptos[i].first, empleado);
            if (gDtFecAcum <= 0)
                continue;
            if (i == 0) {
                gStTrunca = TextoGratificacion(gDtFecAcum);
                gExTrunca = valor;
            } else {
                gExAbono = valor;
                gStAbonoLabel = conceptos[i].second;
            }
            // Both concepts count in the total of incomes that are not affected and in their own
            // subtotal: a gratification of 300 and a bonus of 27 raise each of them by 327.
            gExTotIngNoAfec += valor;
            gExValGraTrun += valor;
        }
    }

    // The income-tax refund is the concept that the withholding concept names as its refund.
    gExDevImpRen = 0;
    if (const auto retencion = parametro(u"cod_rete")) {
        rtl::Variant devolucion;
        // DIA_CONT of the withholding concept's row is used here as a concept code, not as a
        // number of days; null means there is no refund to look for.
        ObtenerValorCampo(QStringLiteral("DIA_CONT"), QStringLiteral("NM_CONCE"),
                          {QStringLiteral("COD_CONC")}, {*retencion}, devolucion);
        if (!devolucion.IsNull()) {
            ingresosExcluidos << QString::number(devolucion.ToInteger());
            gExDevImpRen = ObtenerValorConcepto(contrato, devolucion.ToInteger(), empleado);
            gExTotIngNoAfec += gExDevImpRen;
        }
    }
    // Copied only after the CTS, the gratification, the bonus and the refund have been added; an
    // amount added later would be absent from this copy.
    gExIngNoAfec = gExTotIngNoAfec;

    // The vacation rows of the settlement, when its vacation concept was paid.
    if (const auto vacaciones = parametro(u"cod_vacr")) {
        // Called for its date: gDtFecAcum decides whether the vacation rows are read and is then
        // the FEC_PAGO they are searched by.
        ObtenerValorConcepto(contrato, *vacaciones, empleado);
        if (gDtFecAcum > 0) {
            Reescribir(
                *QryNmVacac,
                QStringLiteral("SELECT * FROM NM_VACAC WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
                               " AND NRO_CONT = :NRO_CONT AND (FEC_PAGO = :FEC_PAGO OR FEC_CAU2 = "
                               ":FEC_PAGO) AND ") +
                    FiltroReliquidacion(QStringLiteral("TIP_LIQU"), QStringLiteral("OBS_ERVA")) +
                    QStringLiteral(" ORDER BY FEC_CAU1"));
            ReabrirConParametros(*QryNmVacac, {{u"COD_EMPR", gSmCodEmpr},
                                               {u"COD_EMPL", empleado},
                                               {u"NRO_CONT", contrato},
                                               {u"FEC_PAGO", rtl::Variant::FromDate(gDtFecAcum)}});
        }
    }
    // The truncated period is the latest one, whichever way the rows are sorted.
    gDtCausaTrunca = 0;
    if (QryNmVacac->Active()) {
        // Keeps the greatest FEC_CAU1. TextoPeriodoVacaciones later compares each row's date with
        // it, so with periods starting in 2021 and 2022 only the 2022 one is worded as truncated.
        for (QryNmVacac->First(); !QryNmVacac->Eof(); QryNmVacac->Next())
            gDtCausaTrunca = std::max(gDtCausaTrunca, Campo(*QryNmVacac, u"FEC_CAU1").AsDateTime());
        QryNmVacac->First();
    }

    gStFondo.clear();
    gStFondo2.clear();
    gStComVariable.clear();
    gStComVariable2.clear();
    gStSeguro.clear();
    gStSeguro2.clear();
    gStAfp.clear();
    gExFondo = gExComVariable = gExSeguro = 0;

    // The pension fund's deductions, each with the percentage its line was computed on.
    TDtmGnLibre::ReConsultar(*QryNmCuent, {gSmCodEmpr, empleado, contrato, QStringLiteral("AFP")}, true);
    if (ConFilas(*QryNmCuent))
        gStAfp = QStringLiteral("AFP - ") + rtl::UpperCase(Campo(*QryNmCuent, u"nom_enti").AsString());
    // The rows of the previous call are dropped first, since the loop below only appends.
    cDsAfpPeru.EmptyDataSet();
    for (const char16_t* campo : {u"cod_pens", u"cod_fons", u"cod_cscg", u"COD_COMI"}) {
        const auto codigo = parametro(campo);
        if (!codigo)
            continue;
        // Excluded whether or not it has a value, so a fund concept without a positive amount does
        // not reappear among the other deductions.
        deduccionesExcluidas << QString::number(*codigo);
        const double valor = ObtenerValorConcepto(contrato, *codigo, empleado);
        if (valor <= 0)
            continue;
        gExTotDeduc += valor;
        cDsAfpPeru.Append();
        cDsAfpPeru.FieldByName(QStringLiteral("COD_CONC")).SetValue(static_cast<std::int16_t>(*codigo));
        // The name and the percentage are those left by the ObtenerValorConcepto call above;
        // another call in between would put a different concept's data in this row.
        cDsAfpPeru.FieldByName(QStringLiteral("NOM_CONC")).SetValue(gStNomConc);
        cDsAfpPeru.FieldByName(QStringLiteral("POR_CENT")).SetValue(gExCanAcum);
        // The row holds the deduction as a negative amount while gExTotDeduc grows by the positive
        // one: a value of 130 adds 130 to the total and is stored as -130.
        cDsAfpPeru.FieldByName(QStringLiteral("VAL_CONC")).SetValue(-valor);
        cDsAfpPeru.Post();
    }
    cDsAfpPeru.First();

    // The other incomes and deductions: every line of the settlement of that kind, pending and accumulated,
    // but the protected concepts when the run leaves them out.
    const rtl::Variant protegido = PrototipoProtegido(gBoExcProt, *QryPeConfi);
    // Builds the select for one table and one kind of concept. The period and the
    // protected-prototype conditions are optional, and the parameter lists below must carry
    // exactly the names that the chosen text contains.
    const auto lineas = [&](const QString& tabla, const QString& tipo, bool periodo) {
        return QStringLiteral("SELECT A.COD_CONC, A.FEC_ACUM, A.FEC_INIC, A.FEC_FINA, A.CAN_ACUM, A.VAL_ACUM,"
                              " A.VAL_TOTA, A.NUM_DIAS, B.NOM_CONC FROM %1 A, NM_CONCE B"
                              " WHERE A.COD_EMPR = :COD_EMPR AND A.COD_EMPL = :COD_EMPL AND A.NRO_CONT = "
                              ":NRO_CONT AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC"
                              " AND B.TIP_CONC = '%2' AND ")
                   .arg(tabla, tipo) +
               FiltroReliquidacion(QStringLiteral("A.TIP_NOMI"), QStringLiteral("A.OBS_ERVA")) +
               (periodo ? QStringLiteral(" AND A.FEC_ACUM BETWEEN :FEC_INIC AND :FEC_FINA") : QString()) +
               (protegido.IsNull()
                    ? QString()
                    : QStringLiteral(" AND A.COD_CONC NOT IN (SELECT P.COD_CONC FROM NM_PROTO P"
                                     " WHERE P.COD_EMPR = :COD_EMPR AND P.COD_PROT = :COD_PROE)"));
    };
    TValoresPorNombre valores{{u"COD_EMPR", gSmCodEmpr}, {u"COD_EMPL", empleado}, {u"NRO_CONT", contrato}};
    // COD_PROE appears in the text only when there is a protected prototype, so its value is added
    // under the same test.
    if (!protegido.IsNull())
        valores.push_back({u"COD_PROE", protegido});

    // A copy, because only the deductions are limited to the run's dates; the incomes query does
    // not name FEC_INIC or FEC_FINA and takes the shorter list.
    TValoresPorNombre periodo = valores;
    periodo.push_back({u"FEC_INIC", rtl::Variant::FromDate(gDtFecInic)});
    periodo.push_back({u"FEC_FINA", rtl::Variant::FromDate(gDtFecFina)});
    // A filter set by an earlier call would still be on the dataset, with that call's exclusions.
    // It is switched off before the rewrite, and Filtrar sets the new one once the rows are open.
    QryOtrasDeduc->SetFiltered(false);
    Reescribir(*QryOtrasDeduc, lineas(QStringLiteral("NM_PRENO"), QStringLiteral("E"), true) +
                                   QStringLiteral(" UNION ") +
                                   lineas(QStringLiteral("NM_ACUMU"), QStringLiteral("E"), true));
    ReabrirConParametros(*QryOtrasDeduc, periodo);
    Filtrar(*QryOtrasDeduc, deduccionesExcluidas);

    // Vacations are totalled from the rows of QryNmVacac, so their concepts must leave the other
    // incomes or they would be counted twice.
    for (const char16_t* campo : {u"cod_vacr", u"COD_VACP"})
        if (const auto codigo = parametro(campo))
            ingresosExcluidos << QString::number(*codigo);
    QryOtrasDeven->SetFiltered(false);
    // UNION ALL keeps equal lines of the two tables, so a line pending and another accumulated
    // with the same data both reach the sum of VAL_ACUM.
    Reescribir(*QryOtrasDeven, lineas(QStringLiteral("NM_PRENO"), QStringLiteral("I"), false) +
                                   QStringLiteral(" UNION ALL ") +
                                   lineas(QStringLiteral("NM_ACUMU"), QStringLiteral("I"), false));
    ReabrirConParametros(*QryOtrasDeven, valores);
    Filtrar(*QryOtrasDeven, ingresosExcluidos);

    // The affected incomes are what the document lists under them: the vacation rows and the other
    // payments.
    ValCodVacr = Sumar(*QryNmVacac, u"COM_DINE");
    // Sums only the rows the filter lets through, so it must come after Filtrar; before it, the
    // concepts already counted as not affected would be added here too.
    ValOtrosAfectos = Sumar(*QryOtrasDeven, u"VAL_ACUM");
    gExTotIngAfec = ValCodVacr + ValOtrosAfectos;
    gExIngAfectos = gExTotIngAfec;
    // With 500 of vacations, 200 of other payments and 300 not affected, gExTotIngAfec is 700 and
    // gExTotIngr 1000. Deductions are not subtracted here.
    gExTotIngr = gExTotIngAfec + gExTotIngNoAfec;
}

// Returns false when the run asks for no bases: the labels and the basic salary are set by then,
// but gExVaca and gExPrima stay 0 and cDsBasesPeru is not touched. Returns true once cDsBasesPeru
// has been refilled, even if no rows were found.
bool TDtmNmReporte::CalcularBasesPeru()
{
    gStValTrun = QStringLiteral("Vacaciones Truncas");
    gStGraTrun = QStringLiteral("Gratificaciones Truncas");
    gExVaca = gExPrima = 0;
    gExValSueBasi = Campo(*QryEmpleado, u"sue_basi").AsFloat();
    if (!gBobases)
        return false;
    gExVaca = gExPrima = gExValSueBasi;

    TDtmGnLibre::ReConsultar(*QryBasesPeru, {gSmCodEmpr});
    const auto codigo = [this](const char16_t* campo) { return CodigoParametro(*QryBasesPeru, campo); };
    // Codes that are not configured are dropped, so the list can go straight into an IN condition,
    // provided it is not empty.
    const auto lista = [](std::initializer_list<std::optional<std::int32_t>> codigos) {
        QStringList texto;
        for (const auto& c : codigos)
            if (c)
                texto << QString::number(*c);
        return texto;
    };
    const QStringList liquidacion =
        lista({codigo(u"COD_VACR"), codigo(u"COD_PRI1"), codigo(u"COD_PRI2"), codigo(u"COD_CESD")});

    // The rows of this settlement or of this re-settlement, never the consolidated ones.
    const auto observacion = [this](const QString& alias) {
        // The alias is a parameter because the same condition is used for the outer rows (A) and
        // inside the sums (C); both must select the same settlement or the sums would not match
        // the listed concepts.
        const QString columna = alias + QStringLiteral(".OBS_ERVA");
        if (gSmNroReli >= 1)
            return CondicionReliquidacion(columna) + QStringLiteral(" AND ") + columna +
                   QStringLiteral(" NOT LIKE '%CONSOLIDADAS%'");
        // Without a round, rows are tied to the date in P_FEC_RETI. Null observations need their
        // own test, since NOT LIKE on a null is not true in SQL and would discard them.
        return alias + QStringLiteral(".FEC_BASE = :P_FEC_RETI AND (((") + columna +
               QStringLiteral(" NOT LIKE '%RELIQUIDACION DEFINITIVA %') AND (") + columna +
               QStringLiteral(" NOT LIKE '%CONSOLIDADAS%')) OR ((") + columna +
               QStringLiteral(" = '') OR (") + columna + QStringLiteral(" IS NULL)))");
    };
    // Produces one column of the select. Without codes it still gives the column, as NULL, so both
    // halves of the UNION keep the same columns and the copy below finds each name.
    const auto suma = [&](const QStringList& codigos, const QString& nombre) {
        if (codigos.isEmpty())
            return QStringLiteral("NULL AS ") + nombre;
        // The subquery is tied to the outer concept through A.COD_CONC, so each row gets the sum
        // of its own bases for the given settlement concepts.
        return QStringLiteral("(SELECT SUM(C.VAL_BASE) FROM NM_BASES C WHERE C.COD_EMPR = :P_COD_EMPR"
                              " AND C.COD_EMPL = :P_COD_EMPL AND C.NRO_CONT = :P_NRO_CONT"
                              " AND C.COD_CONC = A.COD_CONC AND C.CON_LIQU IN (") +
               codigos.join(QStringLiteral(", ")) + QStringLiteral(") AND ") +
               observacion(QStringLiteral("C")) + QStringLiteral(") AS ") + nombre;
    };
    const QString columnas =
        suma(lista({codigo(u"COD_VACR")}), QStringLiteral("COD_VACR")) + QStringLiteral(", ") +
        suma(lista({codigo(u"COD_PRI1"), codigo(u"COD_PRI2")}), QStringLiteral("COD_PRI1")) +
        QStringLiteral(", ") + suma(lista({codigo(u"COD_CESD")}), QStringLiteral("COD_CESD"));
    // When none of the settlement concepts is configured, "1 = 0" makes the query return no rows
    // instead of leaving an invalid empty IN list.
    const QString desde =
        QStringLiteral(
            " FROM NM_BASES A, NM_CONCE B WHERE A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL"
            " AND A.NRO_CONT = :P_NRO_CONT AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC"
            " AND ") +
        (liquidacion.isEmpty() ? QStringLiteral("1 = 0")
                               : QStringLiteral("A.CON_LIQU IN (") + liquidacion.join(QStringLiteral(", ")) +
                                     QStringLiteral(")")) +
        QStringLiteral(" AND ") + observacion(QStringLiteral("A"));
    // The first half lists the salary concept under a fixed name, the second the rest under their
    // own. With P_COD_SUEL null the comparison in the first half matches nothing and the second
    // takes every concept, so none is lost or listed twice.
    Reescribir(*QryValBasesPeru,
               QStringLiteral("SELECT A.COD_CONC, 'REMUNERACIÓN MENSUAL' AS NOM_CONC, ") + columnas + desde +
                   QStringLiteral(" AND A.COD_CONC = :P_COD_SUEL GROUP BY A.COD_CONC, B.NOM_CONC UNION"
                                  " SELECT A.COD_CONC, B.NOM_CONC, ") +
                   columnas + desde +
                   QStringLiteral(" AND (:P_COD_SUEL IS NULL OR A.COD_CONC <> :P_COD_SUEL)"
                                  " GROUP BY A.COD_CONC, B.NOM_CONC"));
    const auto sueldo = codigo(u"COD_SUEL");
    TValoresPorNombre valores{{u"P_COD_EMPR", gSmCodEmpr},
                              {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                              {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                              {u"P_COD_SUEL", sueldo ? rtl::Variant(*sueldo) : rtl::Variant::Null()}};
    // Only the text for a run without a round names P_FEC_RETI, which receives the process date; a
    // re-settlement is selected by its pattern instead.
    if (gSmNroReli < 1)
        valores.push_back({u"P_FEC_RETI", rtl::Variant::FromDate(gDtFecProc)});
    ReabrirConParametros(*QryValBasesPeru, valores);

    cDsBasesPeru.EmptyDataSet();
    for (QryValBasesPeru->First(); !QryValBasesPeru->Eof(); QryValBasesPeru->Next()) {
        cDsBasesPeru.Append();
        cDsBasesPeru.FieldByName(QStringLiteral("COD_CONC"))
            .SetValue(static_cast<std::int16_t>(Campo(*QryValBasesPeru, u"COD_CONC").AsInteger()));
        cDsBasesPeru.FieldByName(QStringLiteral("NOM_CONC"))
            .SetValue(rtl::UpperCase(rtl::Trim(Campo(*QryValBasesPeru, u"NOM_CONC").AsString())));
        // Pairs each target field with its query column. The column COD_PRI1 already includes the
        // bases of COD_PRI2, so GRA_TRUN covers both.
        for (const auto& [destino, origen] :
             {std::pair{u"VAC_TRUN", u"COD_VACR"}, std::pair{u"GRA_TRUN", u"COD_PRI1"},
              std::pair{u"CTS_TRUN", u"COD_CESD"}})
            cDsBasesPeru.FieldByName(QString::fromUtf16(destino))
                .SetValue(Campo(*QryValBasesPeru, origen).AsFloat());
        cDsBasesPeru.Post();
    }
    cDsBasesPeru.First();
    return true;
}

// Computes the amounts from gExTotIngAfec, so IngresosNoAfectos must have run for the same
// employee before this.
void TDtmNmReporte::AportesContribuciones()
{
    rtl::Variant afiliado;
    ObtenerValorCampo(QStringLiteral("EPS_AFIL"), QStringLiteral("NM_PESUN"),
                      {QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")},
                      {Campo(*QryEmpleado, u"cod_empl").Value(), Campo(*QryEmpleado, u"nro_cont").Value()},
                      afiliado);
    // Only the exact text "S" counts as affiliated; null or another value selects the "CCF" rows.
    const bool eps = !afiliado.IsNull() && afiliado.ToString() == QStringLiteral("S");
    TDtmGnLibre::ReConsultar(*QryNmBepro, {eps ? QStringLiteral("UNI") : QStringLiteral("CCF")});
    QryNmBepro->First();
    // Fills the two name and amount pairs from the first two rows; further rows are ignored and a
    // missing one leaves its pair empty. A rate of 9 on affected incomes of 2000 gives 180.
    for (auto [nombre, valor] :
         {std::pair{&gStApoCon1, &gStValApoCon1}, std::pair{&gStApoCon2, &gStValApoCon2}}) {
        nombre->clear();
        valor->clear();
        if (QryNmBepro->Eof())
            continue;
        *nombre = Campo(*QryNmBepro, u"NOM_PROV").AsString();
        *valor = rtl::FormatFloat(QStringLiteral("#,##0.00"),
                                  Campo(*QryNmBepro, u"POR_PROV").AsFloat() * gExTotIngAfec / 100);
        QryNmBepro->Next();
    }
    QryNmBepro->First();
}

// Describes the row QryNmVacac stands on without moving it, so it can be asked again for each row.
// It depends on gDtCausaTrunca, which IngresosNoAfectos sets.
QString TDtmNmReporte::TextoPeriodoVacaciones()
{
    if (!ConFilas(*QryNmVacac))
        return {};
    const rtl::TDateTime causa1 = Campo(*QryNmVacac, u"FEC_CAU1").AsDateTime();
    return TextoPeriodoVacacion(causa1, Campo(*QryNmVacac, u"FEC_CAU2").AsDateTime(),
                                Campo(*QryNmVacac, u"DIA_ACUM").AsFloat(), causa1 == gDtCausaTrunca);
}

bool TDtmNmReporte::ConcParcoVacio(int pInDataSet)
{
    SClientDataSet* const conceptos[] = {QryConcParco1, QryConcParco2, QryConcParco3};
    // The number counts from 1 while the array counts from 0, so the range is checked before
    // indexing; a number outside 1 to 3 is answered as empty.
    if (pInDataSet < 1 || pInDataSet > 3)
        return true;
    return !ConFilas(*conceptos[pInDataSet - 1]);
}

QString TDtmNmReporte::MontoEnLetras(double pExMonto)
{
    // Removes each occurrence of "MCTE" from the words, matching upper case only; the spaces
    // around it stay.
    return MontoALetras(gSmCodEmpr, QryTemporal, pExMonto).remove(QStringLiteral("MCTE"));
}
