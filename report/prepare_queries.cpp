// The run's wiring of the lent datasets: private references, the texts that depend on the re-settlement
// number and the country, and the scroll handlers.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"

#include <QStringList>

namespace {

// The parameter that carries the LIKE pattern of a re-settlement run.
const QString PatronReliquidacion = QStringLiteral("POBS_RELI");

} // namespace

// The vacation query skipped here for Peru is rewritten by IngresosNoAfectos for each employee.
// The scroll handlers and the dataset links are set up for every country.
void TDtmNmReporte::PrepararQuerys()
{
    CopiarReferencias();
    // Peru keeps the texts the catalogue gives these queries.
    if (gSmPaisEmpr != cSmPeru) {
        ReescribirConsultas();
        ReescribirVacaciones();
    }
    InstalarManejadoresScroll();
    VincularDatasets();
}

// Without a round, accepts rows whose observation is another text, empty or null; the null test is
// needed because NOT LIKE is not true for a null. The outer parentheses let callers join it with
// AND. From round 1 on it names a parameter instead, so the text must go through Reescribir to get
// its pattern.
QString TDtmNmReporte::CondicionReliquidacion(const QString& pStColumna) const
{
    if (gSmNroReli < 1)
        return QStringLiteral("((") + pStColumna +
               QStringLiteral(" NOT LIKE '%RELIQUIDACION DEFINITIVA %') OR ((") + pStColumna +
               QStringLiteral(" = '') OR (") + pStColumna + QStringLiteral(" IS NULL)))");
    return pStColumna + QStringLiteral(" LIKE :") + PatronReliquidacion;
}

void TDtmNmReporte::Reescribir(data::TClientDataSet& pQuery, const QString& pStTexto) const
{
    pQuery.Close();
    pQuery.SetCommandText(pStTexto);
    // The parameter exists only if the text contains the re-settlement condition; other texts are
    // left without a pattern. The round is padded to two digits: round 3 searches for
    // "%RELIQUIDACION DEFINITIVA 03%", which does not match round 13.
    if (data::TParam* pattern = pQuery.Params().FindParam(PatronReliquidacion))
        pattern->SetAsString(
            QStringLiteral("%RELIQUIDACION DEFINITIVA %1%").arg(gSmNroReli, 2, 10, QLatin1Char('0')));
}

void TDtmNmReporte::ReescribirConsultas()
{
    // Bonus bases: the settlement's lines of the bonus concepts, pending and accumulated; each branch
    // names its own parameters.
    const auto lineasPrima = [this](const QString& tabla, const QStringList& p) {
        // The table fills %1 and the ten names fill %2 to %11 by position, so each list must hold
        // ten names in this order: company, employee, contract, six concepts and date.
        return QStringLiteral(
                   "SELECT A.COD_CONC, A.VAL_TOTA AS VAL_BASE, B.TIP_CONC FROM %1 A, NM_CONCE B"
                   " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC AND A.COD_EMPR = :%2"
                   " AND A.COD_EMPL = :%3 AND A.NRO_CONT = :%4 AND A.TIP_NOMI = 'D'"
                   " AND A.COD_CONC IN (:%5, :%6, :%7, :%8, :%9, :%10) AND A.FEC_ACUM = :%11 AND ")
                   .arg(tabla, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]) +
               CondicionReliquidacion(QStringLiteral("A.OBS_ERVA"));
    };
    // The second branch's names differ from the first's, so whoever opens this query must give
    // values to both sets; filling one leaves the other table's branch without its values.
    Reescribir(*QryNmBasesPrimas,
               lineasPrima(QStringLiteral("NM_PRENO"),
                           {QStringLiteral("PSMCOD_EMPR"), QStringLiteral("PFLCOD_EMPL"),
                            QStringLiteral("PSTNRO_CONT"), QStringLiteral("PSMCON_LIQ1"),
                            QStringLiteral("PSMCON_LIQ2"), QStringLiteral("PSMCON_REJ1"),
                            QStringLiteral("PSMDIA_CON1"), QStringLiteral("PSMCON_REJ2"),
                            QStringLiteral("PSMDIA_CON2"), QStringLiteral("PDTFEC_LIQU")}) +
                   QStringLiteral(" UNION ") +
                   lineasPrima(QStringLiteral("NM_ACUMU"),
                               {QStringLiteral("PSMCOD_EMPR2"), QStringLiteral("PFLCOD_EMPL2"),
                                QStringLiteral("PSTNRO_CONT2"), QStringLiteral("PSMCON_LIQ12"),
                                QStringLiteral("PSMCON_LIQ22"), QStringLiteral("PSMCON_REJ11"),
                                QStringLiteral("PSMDIA_CON11"), QStringLiteral("PSMCON_REJ22"),
                                QStringLiteral("PSMDIA_CON22"), QStringLiteral("PDTFEC_LIQU2")}));

    // Decides the TIP_CESA letter below: 'R' from round 1 on, 'D' otherwise.
    // CondicionReliquidacion switches at the same number, so the type and the observation
    // condition agree.
    const bool reliquidacion = gSmNroReli >= 1;
    Reescribir(*QryNmCesan,
               QStringLiteral("SELECT * FROM NM_CESAN WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
                              " AND NRO_CONT = :NRO_CONT AND (FEC_CESA = :FEC_CESA OR FEC_DESD = :FEC_CESA)"
                              " AND TIP_CESA = ") +
                   (reliquidacion ? QStringLiteral("'R'") : QStringLiteral("'D'")) + QStringLiteral(" AND ") +
                   CondicionReliquidacion(QStringLiteral("OBS_ERVA")));

    // The bonus bases of a re-settlement are those of this run's round; a run without one has none.
    Reescribir(
        *QryNmBasePR,
        QStringLiteral("SELECT SUM(DIA_LABO + DIA_NOTR) AS DIA_LABO, SUM(BAS_LIQU) AS BAS_LIQU FROM NM_PRIMA"
                       " WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT"
                       " AND TIP_LPRI = 'D' AND FEC_PAGO = :FEC_PROC"
                       " AND OBS_ERVA LIKE '%RELIQUIDACION DEFINITIVA%' AND ") +
            CondicionReliquidacion(QStringLiteral("OBS_ERVA")));

    // DISTINCT lists a concept once however many bases it has. Bases with PRO_CESO 'C' enter
    // directly; those with 'I' or 'V' enter only if their CON_LIQU is the company's COD_INDE or
    // COD_VACR. Either of the two dates may match FEC_BASE or FEC_LIQU.
    Reescribir(
        *QryNmBaseSik,
        QStringLiteral("SELECT DISTINCT B.COD_CONC, C.NOM_CONC, C.TIP_CONC FROM NM_BASES B, NM_CONCE C"
                       " WHERE B.COD_EMPR = C.COD_EMPR AND B.COD_CONC = C.COD_CONC"
                       " AND B.COD_EMPR = :COD_EMPR AND B.COD_EMPL = :COD_EMPL AND B.NRO_CONT = :NRO_CONT"
                       " AND (B.PRO_CESO = 'C'"
                       " OR (B.PRO_CESO = 'I' AND B.CON_LIQU = (SELECT P.COD_INDE FROM NM_PARCO P"
                       " WHERE P.COD_EMPR = :COD_EMPR))"
                       " OR (B.PRO_CESO = 'V' AND B.CON_LIQU = (SELECT P.COD_VACR FROM NM_PARCO P"
                       " WHERE P.COD_EMPR = :COD_EMPR)))"
                       " AND (B.FEC_BASE = :FEC_PROC OR B.FEC_LIQU = :FEC_PROC"
                       " OR B.FEC_BASE = :FEC_RETI OR B.FEC_LIQU = :FEC_RETI) AND ") +
            CondicionReliquidacion(QStringLiteral("B.OBS_ERVA")) + QStringLiteral(" ORDER BY B.COD_CONC"));
}

void TDtmNmReporte::ReescribirVacaciones()
{
    const QString condicion = CondicionReliquidacion(QStringLiteral("OBS_ERVA"));
    // This report reads its vacations from QryNmVacacTarvo, and the return leaves the text of
    // QryNmVacac as it was. EsReporteTarvo also requires gInTipCesa to be 0, so the two tests are
    // not interchangeable.
    if (gSmReporte == 0 && gInReporte == 2 && gStTarvo == QStringLiteral("S")) {
        Reescribir(
            *QryNmVacacTarvo,
            QStringLiteral("SELECT DIA_PAGD, ULT_SUEL, PRO_VARI, COM_DINE FROM NM_VACAC"
                           " WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"
                           " AND NRO_CONT = :P_NRO_CONT AND TIP_VACA = 'D' AND FEC_PAGO = :P_FEC_PAGO AND ") +
                condicion);
        return;
    }
    // FEC_PAGO is named twice, so a row qualifies by its payment date or by the end of its accrual
    // period; one value given by name serves both.
    Reescribir(
        *QryNmVacac,
        QStringLiteral("SELECT * FROM NM_VACAC WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
                       " AND NRO_CONT = :NRO_CONT AND (FEC_PAGO = :FEC_PAGO OR FEC_CAU2 = :FEC_PAGO) AND ") +
            condicion + QStringLiteral(" ORDER BY FEC_CAU1"));
}

bool TDtmNmReporte::EsReporteTarvo() const
{
    return gInTipCesa == 0 && gSmReporte == 0 && gInReporte == 2 && gStTarvo == QStringLiteral("S");
}

void TDtmNmReporte::InstalarManejadoresScroll()
{
    // In this report both handlers are removed, so moving through employees or earned lines
    // triggers no work of this class.
    if (EsReporteTarvo()) {
        QryEmpleado->AfterScroll = nullptr;
        QryDeven->AfterScroll = nullptr;
        return;
    }
    // The handler captures this object, so it must not fire after the object is destroyed; the
    // dataset keeps it until another one is assigned.
    QryEmpleado->AfterScroll = [this](data::TDataSet& dataSet) { QryEmpleadoAfterScroll(dataSet); };
    // Takes the place of any handler the catalogue gave the earned lines: the layouts move them.
    QryDeven->AfterScroll = [](data::TDataSet&) {};
}
