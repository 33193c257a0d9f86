// The Spanish sentence that explains one settlement item of the prose report: the days worked or owed,
// between which dates, at which daily rate, and the amount that results.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "process/run_progress.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"
#include "report/prose_record.h"
#include "report/prose_text.h"
#include "report/weekend_rule.h"

#include <QStringList>

namespace {

// Takes the name as a UTF-16 literal and converts it here, which keeps the call sites short. The
// field is returned by reference and stays the data set's own.
const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return dataSet.FieldByName(QString::fromUtf16(nombre));
}

double Flotante(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return Campo(dataSet, nombre).AsFloat();
}

rtl::TDateTime Fecha(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return Campo(dataSet, nombre).AsDateTime();
}

// A long date as the kinds that write it in lower case show it.
QString EnLetras(rtl::TDateTime fecha)
{
    // Lowered after formatting, so "5 de Septiembre de 2024" becomes "5 de septiembre de 2024".
    return rtl::LowerCase(TDtmNmReporte::FechaEnLetras(fecha));
}

// The template with its placeholders filled in order.
QString Llenar(const QString& plantilla, const QStringList& valores)
{
    // The result is built in one pass over the template and inserted text is not scanned again, so
    // a value such as "12%" cannot be taken for a placeholder. A value missing from the list comes
    // out empty, because QStringList::value returns a default string past the end; surplus values
    // are ignored.
    QString texto;
    int siguiente = 0;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        // The next character is looked at only if it exists, so a '%' that ends the template, or
        // one not followed by 's', is copied as plain text.
        if (plantilla[i] == u'%' && i + 1 < plantilla.size() && plantilla[i + 1] == u's') {
            texto += valores.value(siguiente++);
            ++i;
        } else {
            texto += plantilla[i];
        }
    }
    return texto;
}

// 1 January and 31 December of the date's year.
rtl::TDateTime InicioDeAnio(rtl::TDateTime fecha)
{
    return rtl::EncodeDate(rtl::DecodeDate(fecha).Year, 1, 1);
}
rtl::TDateTime FinDeAnio(rtl::TDateTime fecha)
{
    return rtl::EncodeDate(rtl::DecodeDate(fecha).Year, 12, 31);
}

// The earlier bonus payments of the concept, from the payroll of bonuses (not the settlement's).
QString TextoPrimaPagada()
{
    // The four parameter names have to match the ones that primaPagada binds in ObtenerProsa.
    return QStringList{QStringLiteral("SELECT FEC_DESD, DIA_LABO, DIA_NOTR, BAS_LIQU, VAL_PRIM"),
                       QStringLiteral("  FROM NM_PRIMA"),
                       QStringLiteral(" WHERE COD_EMPR = :P_COD_EMPR"),
                       QStringLiteral("   AND COD_EMPL = :P_COD_EMPL"),
                       QStringLiteral("   AND NRO_CONT = :P_NRO_CONT"),
                       QStringLiteral("   AND TIP_LPRI = ") + QStringLiteral("'N'"),
                       QStringLiteral("   AND COD_CONC = :P_COD_CONC")}
        .join(u'\n');
}

} // namespace

// Dates, the factor and the helper lambdas are prepared first, then one case of the switch gathers
// its figures and fills a template. The data sets are shared members and several cases read the
// row their cursor stands on, so the settlement line must be positioned before the call. When
// there is nothing to explain, some cases clear pStTexto and others leave it as it was passed in,
// so a caller cannot take unchanged text for a new sentence.
void TDtmNmReporte::ObtenerProsa(int pInTipoProsa, const QString& pStFiltroPreno,
                                 TEmpleadoTarvo& pEmpleadoTarvo, QString& pStTexto)
{
    // Relies on the order of the enumeration: a kind placed outside tpCesantias to tpIndemnizacion
    // returns here, before a data set is read, with pStTexto untouched.
    if (pInTipoProsa < tpCesantias || pInTipoProsa > tpIndemnizacion)
        return;
    const data::TDataSet& empleado = *QryEmpleado;
    const data::TDataSet& lineas = *QryPrenoIngYEgr;
    const rtl::Variant codigo = Campo(empleado, u"cod_empl").Value();
    const rtl::Variant contrato = Campo(empleado, u"nro_cont").Value();
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);
    const rtl::TDateTime retiro = Fecha(empleado, u"fec_deja");

    // The end date, moved off a Friday or a Saturday to the Sunday.
    rtl::TDateTime fin = 0;
    // The two severance kinds end at the period's FEC_HAST and the others at the leaving date.
    // tpPrimaVacaciones keeps 0, since its sentence names no end date.
    if (pInTipoProsa == tpCesantias || pInTipoProsa == tpIntCesantias)
        fin = Fecha(*QryNmCesanTarvo, u"FEC_HAST");
    else if (pInTipoProsa != tpPrimaVacaciones)
        fin = retiro;
    // Friday 5 July 2024 becomes Sunday 7 July 2024. The day counts taken up to fin grow with it,
    // so the move has to come before them; retiro keeps the real leaving date for the cases that
    // need it.
    fin = DomingoSiFinDeSemana(fin);
    const double horas = HorasPorMes();
    const std::optional<double> factor = FactorRemuneracion();
    // Without a factor a daily value stays as it was before the multiplication.
    const auto porFactor = [&](double valor) { return factor ? valor * *factor : valor; };
    const auto diasEntre = [](rtl::TDateTime desde, rtl::TDateTime hasta) {
        return TDtmGnLibre::DiasEntre(desde, hasta, QStringLiteral("A"));
    };
    // Reads the row QryPrenoIngYEgr stands on at the moment of the call, so moving or filtering
    // that data set changes what this returns.
    const auto lineaActual = [&](const char16_t* nombre) { return Flotante(lineas, nombre); };

    switch (pInTipoProsa) {
    case tpCesantias: {
        const data::TDataSet& registro = *QryNmCesanTarvo;
        // Clearing the text keeps a sentence left from an earlier item from being shown for this
        // one.
        if (registro.IsEmpty()) {
            pStTexto.clear();
            return;
        }
        const double ausencias = Flotante(registro, u"DIA_NOTR");
        // Empty when there are no absences. The clause brings its own leading blank, so the
        // "%s%s," of the template closes up without a gap when it is missing.
        const QString ausencia = ausencias != 0 ? QStringLiteral(" (tuvo ausencias durante ") +
                                                      prosa::Numero(ausencias) + QStringLiteral(" días)")
                                                : QString();
        const rtl::TDateTime desde = Fecha(registro, u"FEC_DESD");
        const std::int16_t dias = diasEntre(desde, fin);
        const double base = Flotante(registro, u"BAS_LIQU");
        // A missing factor gives a rate of 0 here, where porFactor would have kept the base. The
        // rate is only shown; the amount below is worked out from the base itself.
        const double tarifa = factor ? base * *factor : 0;
        // With a base of 10, 240 hours, 180 days and 5 absences in a 365-day year this is 10 * 240
        // * 175 / 365 = 1150.68. The divisor takes the year of the stored FEC_HAST and not of fin,
        // which may have crossed into the next one: Saturday 31 December 2016 moves to 1 January
        // 2017 but still divides by 366.
        const double valor =
            base * horas * (dias - ausencias) / prosa::DiasDelAnio(Fecha(registro, u"FEC_HAST"));

        QStringList texto{QStringLiteral("SELECT DIA_TRAB, FEC_DESD, FEC_HAST, DIA_NOTR,"),
                          QStringLiteral("       BAS_LIQU, SUE_BASI, VAL_PCES"),
                          QStringLiteral("  FROM NM_CESAN"),
                          QStringLiteral(" WHERE COD_EMPR = :P_COD_EMPR"),
                          QStringLiteral("   AND COD_EMPL = :P_COD_EMPL"),
                          QStringLiteral("   AND NRO_CONT = :P_NRO_CONT"),
                          QStringLiteral("   AND TIP_CESA IN (") + QStringLiteral("'P'") + u')'};
        // Decides whether the advances are limited to the year of leaving. For a leaving date of
        // 30 June 2024 the window then runs from 1 January to 31 December 2024; otherwise it has
        // no lower bound and older advances count too. cod_mdej is trimmed before the comparison,
        // while reg_cesa must be exactly "C".
        const bool desdeInicioDeAnio =
            rtl::Trim(Campo(empleado, u"cod_mdej").AsString()) != QStringLiteral("CR") &&
            Campo(empleado, u"reg_cesa").AsString() == QStringLiteral("C");
        if (desdeInicioDeAnio)
            texto << QStringLiteral("   AND FEC_DESD >= :P_FEC_INIC");
        texto << QStringLiteral("   AND FEC_HAST <= :P_FEC_FINA");
        // The query is closed before its text is replaced, because the text differs from call to
        // call with the optional date line.
        QryNmCesanParTarvo->Close();
        QryNmCesanParTarvo->SetCommandText(texto.join(u'\n'));
        TValoresPorNombre valores{{u"P_COD_EMPR", gSmCodEmpr},
                                  {u"P_COD_EMPL", codigo},
                                  {u"P_NRO_CONT", contrato.ToString()},
                                  {u"P_FEC_FINA", rtl::Variant::FromDate(FinDeAnio(retiro))}};
        // Must follow the same condition as the SQL line above, so that the placeholder and its
        // value are present together or not at all. Values travel with their names, so this one
        // can be added last.
        if (desdeInicioDeAnio)
            valores.push_back({u"P_FEC_INIC", rtl::Variant::FromDate(InicioDeAnio(retiro))});
        ReabrirConParametros(*QryNmCesanParTarvo, valores);
        // Without earlier advances the sum stays 0 and the balance equals the full value.
        double anticipos = 0;
        for (QryNmCesanParTarvo->First(); !QryNmCesanParTarvo->Eof(); QryNmCesanParTarvo->Next())
            anticipos += Flotante(*QryNmCesanParTarvo, u"VAL_PCES");
        // Values fill the placeholders by position alone, so a change to the wording has to keep
        // the list in step. With a value of 1150.68 and advances of 150 the sentence ends in a
        // balance of 1000.68.
        pStTexto =
            Llenar(QStringLiteral("Laboró durante %s días, contados del %s al %s%s, que le dan derecho a una "
                                  "proporción de %s días de cesantías, liquidadas a %s cada día, para un "
                                  "valor a pagar de %s menos anticipos cesantías %s, para un saldo "
                                  "cesantías de %s."),
                   {prosa::Entero(dias), EnLetras(desde), EnLetras(fin), ausencia,
                    prosa::Dias(Flotante(registro, u"DIA_TRAB")), prosa::Monto(tarifa), prosa::Monto(valor),
                    prosa::Monto(anticipos), prosa::Monto(valor - anticipos)});
        return;
    }
    case tpIntCesantias: {
        const data::TDataSet& registro = *QryNmCesanTarvo;
        // Unlike the severance case, an empty record leaves the caller's text as it was.
        if (registro.IsEmpty())
            return;
        const rtl::TDateTime enero = InicioDeAnio(retiro);
        const rtl::TDateTime ingreso = Fecha(empleado, u"fec_ingr");
        // The later of the two dates: someone hired on 1 March 2024 who leaves that June is
        // counted from 1 March, someone hired in 2019 from 1 January 2024.
        const rtl::TDateTime desde = ingreso > enero ? ingreso : enero;
        // The percentage and the interest are shown as stored in the record; only the day count is
        // worked out here. The '%' added to the rate is safe from Llenar, which does not scan
        // inserted values.
        pStTexto =
            Llenar(QStringLiteral("Laboró durante %s días del %s al %s, que equivalen al %s del saldo de las "
                                  "cesantías para un valor de intereses de %s."),
                   {prosa::Entero(diasEntre(desde, fin)), EnLetras(desde), EnLetras(fin),
                    prosa::Numero(Flotante(registro, u"POR_INTE")) + u'%',
                    prosa::Monto(Flotante(registro, u"VAL_PINT"))});
        return;
    }
    case tpVacaciones: {
        // The values carry no names, so their order has to agree with the parameters of the query.
        TDtmGnLibre::ReConsultar(*QryNmVacacTarvo, {gSmCodEmpr, codigo, contrato, proceso}, true);
        double dias = 0, tarifa = 0, valor = 0;
        if (!QryNmVacacTarvo->IsEmpty()) {
            QryNmVacacTarvo->First();
            // The rate comes from the first row alone, while days and money are added over all
            // rows. Two rows of 15 and 5 days show 20 days at the first row's rate, so the total
            // need not equal days times rate.
            tarifa =
                porFactor(Flotante(*QryNmVacacTarvo, u"ULT_SUEL") + Flotante(*QryNmVacacTarvo, u"PRO_VARI"));
            for (; !QryNmVacacTarvo->Eof(); QryNmVacacTarvo->Next()) {
                dias += Flotante(*QryNmVacacTarvo, u"DIA_PAGD");
                valor += Flotante(*QryNmVacacTarvo, u"COM_DINE");
            }
            // Kept for the tpBonifRecreacion sentence, which prints it as the vacation days. That
            // kind therefore has to run after this one for the same employee; with no rows the
            // earlier value stays in place.
            pEmpleadoTarvo.DiasVacacPend = dias;
        }
        // Reached without rows as well, in which case the sentence is written with zero figures.
        pStTexto =
            Llenar(QStringLiteral("Hasta el %s, son %s días hábiles de vacaciones, que liquidadas a %s cada "
                                  "día, para un valor a pagar de %s."),
                   {EnLetras(fin), prosa::Dias(dias), prosa::Monto(tarifa), prosa::Monto(valor)});
        return;
    }
    case tpPrimaVacaciones:
    case tpBonifRecreacion: {
        double dias = 0;
        // Adds from the row the cursor stands on, with no First() beforehand, so rows before it do
        // not count. The cursor is left past the last row, which matters to a caller that walks
        // the same data set.
        for (; !QryPrenoIngYEgr->Eof(); QryPrenoIngYEgr->Next())
            dias += lineaActual(u"CAN_ACUM");
        QryNmExvac->First();
        // Read while the cursor is on the first row, before the loop below moves it to the end.
        const double tarifa = porFactor(Flotante(*QryNmExvac, u"BAS_LIQU"));
        double valor = 0;
        for (; !QryNmExvac->Eof(); QryNmExvac->Next())
            valor += Flotante(*QryNmExvac, u"VAL_CONC");
        if (pInTipoProsa == tpPrimaVacaciones)
            pStTexto =
                Llenar(QStringLiteral("Son %s días liquidados a %s cada día, para un valor a pagar de %s."),
                       {prosa::Dias(dias), prosa::Monto(tarifa), prosa::Monto(valor)});
        else
            pStTexto = Llenar(
                QStringLiteral("Hasta el %s cuenta con %s días hábiles de vacaciones, que corresponden "
                               "a %s días de bonificación por recreación, que liquidados a %s cada "
                               "día, para un valor a pagar de %s."),
                {EnLetras(fin), prosa::Dias(pEmpleadoTarvo.DiasVacacPend), prosa::Dias(dias),
                 prosa::Monto(tarifa), prosa::Monto(valor)});
        return;
    }
    case tpPrimaExtraLegal:
    case tpPrimaNavidad:
    case tpPrimaTecnica: {
        // The extra-legal bonus takes its concept from the current row of cdsPrimaExtraLegal, the
        // other two from the current settlement line.
        const rtl::Variant concepto = pInTipoProsa == tpPrimaExtraLegal
                                          ? cdsPrimaExtraLegal.FieldByName(QStringLiteral("COD_CONC")).Value()
                                          : Campo(lineas, u"COD_CONC").Value();
        TDtmGnLibre::ReConsultar(*QryNmPrimaTarvo, {gSmCodEmpr, codigo, contrato, proceso, concepto}, true);
        const data::TDataSet& registro = *QryNmPrimaTarvo;
        if (registro.IsEmpty()) {
            pStTexto.clear();
            return;
        }
        const rtl::TDateTime desde = Fecha(registro, u"FEC_DESD");
        const QString de = EnLetras(desde);
        const QString hasta = EnLetras(fin);
        const std::int16_t laborados = diasEntre(desde, fin);
        // Read from the settlement line now, because the extra-legal case filters that data set
        // further down.
        const double diasPrima = lineaActual(pInTipoProsa == tpPrimaTecnica ? u"CAN_ACUM" : u"NUM_DIAS");
        const double base = Flotante(registro, u"BAS_LIQU");
        const double tarifa = porFactor(base);
        // The year of the real leaving date, not of fin, which the weekend rule may have carried
        // past 31 December.
        const double anio = prosa::DiasDelAnio(retiro);
        const QString plantilla =
            QStringLiteral("Laboró durante %s días, del %s al %s, que le dan derecho a %s días "
                           "prima, que liquidadas a %s para un valor a pagar de %s.");
        // Returns the VAL_PRIM of the last row for the given concept, or no value when there is
        // none, which lets callers tell "nothing paid" from a payment of 0. QryTemporal gets a new
        // text on each call, so its earlier contents are lost.
        const auto primaPagada = [&](const rtl::Variant& bono) {
            QryTemporal->Close();
            QryTemporal->SetCommandText(TextoPrimaPagada());
            ReabrirConParametros(*QryTemporal, {{u"P_COD_EMPR", gSmCodEmpr},
                                                {u"P_COD_EMPL", codigo},
                                                {u"P_NRO_CONT", contrato},
                                                {u"P_COD_CONC", bono}});
            if (QryTemporal->IsEmpty())
                return std::optional<double>();
            QryTemporal->Last();
            return std::optional<double>(Flotante(*QryTemporal, u"VAL_PRIM"));
        };
        const QString ajusteTexto =
            QStringLiteral(" La prima pagada fue de: %s , lo cual genera un ajuste de %s.");

        if (pInTipoProsa == tpPrimaNavidad) {
            const rtl::Variant navidad = Campo(*QryNmParco, u"cod_pri2").Value();
            // True when the concept on the line is the one configured in cod_pri2. The null test
            // comes first so that a missing setting is not converted to a number.
            const bool propia = !navidad.IsNull() && navidad.ToInteger() == concepto.ToInteger();
            double pagar = Flotante(registro, u"VAL_PRIM");
            if (!propia) {
                const QString remuneracion = Campo(empleado, u"tip_remu").AsString();
                const double laboradosPrima = Flotante(registro, u"DIA_LABO");
                // A payment type starting with C uses the full monthly hours and one starting with
                // M half of them; other types give 0. With a base of 50, 240 hours and 73 days in
                // a 365-day year, C gives 240 * 50 * 73 / 365 = 2400 and M gives 1200.
                pagar = remuneracion.startsWith(u'C')   ? horas * base * laboradosPrima / anio
                        : remuneracion.startsWith(u'M') ? base * (horas / 2) * laboradosPrima / anio
                                                        : 0;
            }
            const double ausencias = Flotante(registro, u"DIA_NOTR");
            const QString ausencia = ausencias != 0 ? QStringLiteral(" (tuvo ") + prosa::Numero(ausencias) +
                                                          QStringLiteral(" días de ausencia)")
                                                    : QString();
            const QString navidadPlantilla = QStringLiteral(
                "Laboró durante %s días, del %s al %s%s, que le dan derecho a %s días prima, que "
                "liquidadas a %s para un valor a pagar de %s.");
            const QStringList valores{
                prosa::Numero(laborados), de, hasta, ausencia, prosa::Dias(diasPrima), prosa::Monto(tarifa),
                prosa::Monto(pagar)};
            if (propia) {
                pStTexto = Llenar(navidadPlantilla, valores);
                return;
            }
            // For a concept other than the configured one the sentence needs the bonus already
            // paid; without it the method leaves pStTexto unchanged, although the figures are
            // ready.
            const std::optional<double> pagada = primaPagada(navidad);
            if (!pagada)
                return;
            const QString tipo = Campo(lineas, u"TIP_CONC").AsString();
            // The sign comes from the kind of line: a VAL_ACUM of 300 is shown as -300 when
            // TIP_CONC starts with E and as 300 when it starts with I.
            const double ajuste = tipo.startsWith(u'E')   ? -lineaActual(u"VAL_ACUM")
                                  : tipo.startsWith(u'I') ? lineaActual(u"VAL_ACUM")
                                                          : 0;
            // The two extra placeholders sit at the end of the template, so their values are
            // appended in the same order to a copy of the common list.
            pStTexto =
                Llenar(navidadPlantilla + QStringLiteral(" La prima pagada fue de %s, lo cual genera un "
                                                         "ajuste de %s."),
                       QStringList(valores) << prosa::Monto(*pagada) << prosa::Monto(ajuste));
            return;
        }
        if (pInTipoProsa == tpPrimaTecnica) {
            // 180 days in a 365-day year give 180 * 17 / 365 = 8.3836, shown as 8.38.
            const double diasTecnica = prosa::RedondearPar(diasPrima * 17 / anio, 2);
            // The first figure is the quantity of the settlement line here, not the days counted
            // between the two dates as in the other bonuses.
            pStTexto =
                Llenar(plantilla, {prosa::Numero(diasPrima), de, hasta, prosa::Dias(diasTecnica),
                                   prosa::Monto(tarifa), prosa::Monto(Flotante(registro, u"VAL_PRIM"))});
            return;
        }

        // The extra-legal bonus, or an adjustment concept of it.
        const data::TDataSet& fila = cdsPrimaExtraLegal;
        const double propio = Flotante(registro, u"VAL_PRIM");
        // Rows marked N adjust another concept, named in COD_CONO, whose earlier payment is looked
        // up to explain the difference.
        if (fila.FieldByName(QStringLiteral("CON_ORIG")).AsString() == QStringLiteral("N")) {
            // These stay 0 when no earlier payment is found, and the sentence is still written
            // with them.
            double pagada = 0, ajuste = 0, pagar = 0;
            if (const std::optional<double> anterior =
                    primaPagada(fila.FieldByName(QStringLiteral("COD_CONO")).Value())) {
                pagada = *anterior;
                ajuste = propio;
                const QString clase = fila.FieldByName(QStringLiteral("CLA_CONC")).AsString();
                // With 200 paid before and 50 in this record, class A pays 250 with an adjustment
                // of 50, and class D pays 150 with an adjustment of -50. For another class the
                // amount to pay stays 0.
                if (clase == QStringLiteral("A")) {
                    pagar = ajuste + pagada;
                } else if (clase == QStringLiteral("D")) {
                    pagar = pagada - ajuste;
                    ajuste = -ajuste;
                }
            }
            pStTexto =
                Llenar(plantilla + ajusteTexto,
                       {prosa::Numero(laborados), de, hasta, prosa::Dias(diasPrima), prosa::Monto(tarifa),
                        prosa::Monto(pagar), prosa::Monto(pagada), prosa::Monto(ajuste)});
            return;
        }
        pStTexto = Llenar(plantilla, {prosa::Numero(laborados), de, hasta, prosa::Dias(diasPrima),
                                      prosa::Monto(tarifa), prosa::Monto(propio)});
        // Loaded for the bonus concept before the adjustment is worked out, since CON_REAJ and
        // DIA_CONT are read from it below.
        TDtmGnLibre::ReConsultar(*QryNmConce,
                                 {gSmCodEmpr, fila.FieldByName(QStringLiteral("COD_CONC")).Value()}, true);
        const QString ajustes = CondicionAjustesPrima();
        // Leaves before the filter is set, so there is nothing to undo on this path.
        if (ajustes.isEmpty())
            return;
        // Nothing is put between the two parts, so pStFiltroPreno has to be empty or end in its
        // own connective. The parentheses keep the adjustment condition together as one term.
        FiltrarPrenoIngYEgr(pStFiltroPreno + u'(' + ajustes + u')');
        if (!QryPrenoIngYEgr->IsEmpty()) {
            const rtl::Variant linea = Campo(lineas, u"COD_CONC").Value();
            const rtl::Variant reajuste = Campo(*QryNmConce, u"CON_REAJ").Value();
            const rtl::Variant deducido = Campo(*QryNmConce, u"DIA_CONT").Value();
            double ajuste = 0;
            // A line matching CON_REAJ is added and one matching DIA_CONT is subtracted: with 500
            // in the record and 40 on the line the adjustment reads 540 or 460. CON_REAJ is tested
            // first and wins if both match; if neither does, it stays 0. Only the current row of
            // the filtered set is read.
            if (!reajuste.IsNull() && reajuste.ToInteger() == linea.ToInteger())
                ajuste = lineaActual(u"VAL_ACUM") + propio;
            else if (!deducido.IsNull() && deducido.ToInteger() == linea.ToInteger())
                ajuste = propio - lineaActual(u"VAL_ACUM");
            pStTexto += Llenar(ajusteTexto, {prosa::Monto(propio), prosa::Monto(ajuste)});
        }
        // The filter belongs to a shared data set and would otherwise hide lines from later items.
        QryPrenoIngYEgr->SetFiltered(false);
        return;
    }
    case tpPrimaAntiguedad:
    case tpBonifServicios: {
        const rtl::Variant quinquenio = Campo(*QryNmParab, u"QUI_NQUE").Value();
        TDtmGnLibre::ReConsultar(*QryNmMboni, {gSmCodEmpr, codigo, contrato.ToString(), proceso, quinquenio},
                                 true);
        if (QryNmMboni->IsEmpty()) {
            pStTexto.clear();
            return;
        }
        const double valor = lineaActual(u"VAL_ACUM");
        if (pInTipoProsa == tpBonifServicios) {
            const rtl::TDateTime desde = Fecha(*QryNmMboni, u"FEC_INIC");
            // One day is added because both ends count: from 1 to 30 June 2024 the difference is
            // 29 and the sentence says 30. The dates keep their capitalised month in this case.
            pStTexto =
                Llenar(QStringLiteral("En la última anualidad, a partir de %s hasta el %s, laboró %s días "
                                      "continuos que le dan derecho a %s de bonificación por servicios "
                                      "prestados."),
                       {FechaEnLetras(desde), FechaEnLetras(fin),
                        prosa::Numero(prosa::DiasCompletos(desde, fin) + 1), prosa::Monto(valor)});
            return;
        }
        const QString reconocido = FechaEnLetras(Fecha(*QryNmMboni, u"FEC_RECO"));
        const std::optional<TDiasServidor> dias =
            DiasTrabajadosServidor(Fecha(empleado, u"fec_ingr"), gDtFecProc, QStringLiteral("A"));
        // Without a day count there is no service time to state, so the text is cleared instead of
        // being filled with a partial sentence.
        if (!dias) {
            pStTexto.clear();
            return;
        }
        TDtmGnLibre::ReConsultar(*QryNmMboni2, {gSmCodEmpr, codigo, contrato, quinquenio}, true);
        double trabajados = 0, diasQuinquenio = 0;
        if (!QryNmMboni2->IsEmpty()) {
            // The last row supplies both the days worked and the span of the five-year period.
            QryNmMboni2->Last();
            trabajados = Flotante(*QryNmMboni2, u"DIA_TRAB");
            diasQuinquenio =
                prosa::DiasCompletos(Fecha(*QryNmMboni2, u"FEC_INIC"), Fecha(*QryNmMboni2, u"FEC_FINA"));
        }
        // Days become years through an average year of 365.25: 1900 days worked less 73 not worked
        // are 1827, or 5.00 years. The span of the period is converted without deducting absences.
        pStTexto =
            Llenar(QStringLiteral("El %s, cumplió %s años de servicios, desde los días causados dentro del "
                                  "último quinquenio tiene acumulado %s años de servicios, que le dan "
                                  "derecho a %s días de prima de antigüedad, que liquidados a %s valen %s."),
                   {reconocido, prosa::Anios((trabajados - dias->NoTrabajados) / 365.25),
                    prosa::Anios(diasQuinquenio / 365.25), prosa::Dias(lineaActual(u"CAN_ACUM")),
                    prosa::Monto(porFactor(lineaActual(u"VAL_TOTA"))), prosa::Monto(valor)});
        return;
    }
    case tpIndemnizacion: {
        const rtl::TDateTime ingreso = Fecha(empleado, u"fec_ingr");
        // The counting mode is the first character of the employee's dia_toma, whereas the
        // seniority bonus passes a fixed "A".
        const std::optional<TDiasServidor> dias =
            DiasTrabajadosServidor(ingreso, retiro, Campo(empleado, u"dia_toma").AsString().left(1));
        if (!dias) {
            pStTexto.clear();
            return;
        }
        const data::TDataSet& indemnizacion = *QryIndemnizacion;
        // Uses retiro and not fin, so the weekend rule does not alter this count. Both ends are
        // included: 1 to 31 March gives 30 + 1 = 31. Absences are stated beside the total and not
        // taken off it.
        pStTexto = Llenar(
            QStringLiteral("Sirvió durante %s días, contados del %s al %s (tuvo %s días de ausencias), "
                           "que le dan derecho a %s días de indemnización, que liquidados a %s, "
                           "valen %s."),
            {prosa::Numero(prosa::DiasCompletos(ingreso, retiro) + 1), FechaEnLetras(ingreso),
             FechaEnLetras(retiro), prosa::Numero(dias->NoTrabajados),
             prosa::Dias(Flotante(indemnizacion, u"CAN_ACUM")),
             prosa::Monto(porFactor(Flotante(indemnizacion, u"VAL_TOTA"))),
             prosa::Monto(Flotante(indemnizacion, u"VAL_ACUM"))});
        return;
    }
    default:
        return;
    }
}
