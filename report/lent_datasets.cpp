// The datasets the catalogue lends the engine, and their copy into the private references that all the
// engine's code uses.

#include "catalog/DNmFespo.h"
#include "report/DNmReporte.h"

// One table drives both the lending and the copy, so a dataset added as a row here reaches
// PrestarCatalogo and CopiarReferencias together. A row holds the catalogue's name, the public
// reference, the private one and whether the dataset is lent only with the Tarvo switch. The name
// is the lookup key in the catalogue and need not match the fields: "QryNmPrimaEcuador" fills
// pQrPrimaEcuador and QryPrimaEcuador, and "QryHsuel" fills pQrhsuel and Qryhsuel. The references
// are pointers to members, not to objects, so the same table serves any instance.
const std::vector<TDtmNmReporte::TPrivateLent>& TDtmNmReporte::PrivateLent()
{
    using T = TDtmNmReporte;
    // pQrFecPeriodos has no private reference: the driver uses it directly.
    static const std::vector<TPrivateLent> lent{
        {u"QryFecPeriodos", &T::pQrFecPeriodos, nullptr, false},
        {u"QryEmpleado", &T::pQrEmpleado, &T::QryEmpleado, false},
        {u"QryEmpresa", &T::pQrEmpresa, &T::QryEmpresa, false},
        {u"QryPrenoIngYEgr", &T::pQrPrenoIngYEgr, &T::QryPrenoIngYEgr, false},
        {u"QryRegLiqu", &T::pQrRegLiqu, &T::QryRegLiqu, false},
        {u"QryTemporal", &T::pQrTemporal, &T::QryTemporal, false},
        {u"QryRptNmCesan", &T::pQrRptNmCesan, &T::QryRptNmCesan, false},
        {u"QryRptNmHcuen", &T::pQrRptNmHcuen, &T::QryRptNmHcuen, false},
        {u"QryRptNmCuent", &T::pQrRptNmCuent, &T::QryRptNmCuent, false},
        {u"QryNmSuspg", &T::pQrNmSuspg, &T::QryNmSuspg, false},
        {u"QryNmBaseSik", &T::pQrNmBaseSik, &T::QryNmBaseSik, false},
        {u"QryNmParco", &T::pQrNmParco, &T::QryNmParco, false},
        {u"QryPrimConce", &T::pQrPrimConce, &T::QryPrimConce, false},
        {u"QryGnTexpr", &T::pQrGnTexpr, &T::QryGnTexpr, false},
        {u"QryBasesCes", &T::pQrBasesCes, &T::QryBasesCes, false},
        {u"QryNmParcoCesa", &T::pQrNmParcoCesa, &T::QryNmParcoCesa, false},
        {u"QrySueldo", &T::pQrSueldo, &T::QrySueldo, false},
        {u"QryDeven", &T::pQrDeven, &T::QryDeven, false},
        {u"QryDeduc", &T::pQrDeduc, &T::QryDeduc, false},
        {u"QryPeConfi", &T::pQrPeConfi, &T::QryPeConfi, false},
        {u"QryNmCuent", &T::pQrNmCuent, &T::QryNmCuent, false},
        {u"QryNmCuentSucu", &T::pQrNmCuentSucu, &T::QryNmCuentSucu, false},
        {u"QryGnEmpre", &T::pQrGnEmpre, &T::QryGnEmpre, false},
        {u"QryGnInfsc", &T::pQrGnInfsc, &T::QryGnInfsc, false},
        {u"QryNmVacac", &T::pQrNmVacac, &T::QryNmVacac, false},
        {u"QryNmCesan", &T::pQrNmCesan, &T::QryNmCesan, false},
        {u"QryNmPrima", &T::pQrNmPrima, &T::QryNmPrima, false},
        {u"QryNmVacacEcu", &T::pQrNmVacacEcu, &T::QryNmVacacEcu, false},
        {u"QryNmBaseEcu", &T::pQrNmBaseEcu, &T::QryNmBaseEcu, false},
        {u"QryFondos", &T::pQrFondos, &T::QryFondos, false},
        {u"QryNmPadef", &T::pQrNmPadef, &T::QryNmPadef, false},
        {u"QryNmBasesVacaciones", &T::pQrNmBasesVacaciones, &T::QryNmBasesVacaciones, false},
        {u"QryBaseVaca", &T::pQrBaseVaca, &T::QryBaseVaca, false},
        {u"QrySueVaca", &T::pQrSueVaca, &T::QrySueVaca, false},
        {u"QryNmBasesPrimas", &T::pQrNmBasesPrimas, &T::QryNmBasesPrimas, false},
        {u"QryBasePrim", &T::pQrBasePrim, &T::QryBasePrim, false},
        {u"QryValBases", &T::pQrValBases, &T::QryValBases, false},
        {u"QrySumCesan", &T::pQrSumCesan, &T::QrySumCesan, false},
        {u"QryNmCuent2", &T::pQrNmCuent2, &T::QryNmCuent2, false},
        {u"QryNmEentid2", &T::pQrNmEentid2, &T::QryNmEentid2, false},
        {u"QryObservaciones", &T::pQrObservaciones, &T::QryObservaciones, false},
        {u"QrySumCesanParc", &T::pQrSumCesanParc, &T::QrySumCesanParc, false},
        {u"QryHsuel", &T::pQrhsuel, &T::Qryhsuel, false},
        {u"QryCare", &T::pQrCare, &T::QryCare, false},
        {u"QryNmMdeja", &T::pQrNmMdeja, &T::QryNmMdeja, false},
        {u"QryNmEscar", &T::pQrNmEscar, &T::QryNmEscar, false},
        {u"QryValBasesInde", &T::pQrValBasesInde, &T::QryValBasesInde, false},
        {u"QNmBasePri", &T::pQNmBasePri, &T::QNmBasePri, false},
        {u"QryNmBasePR", &T::pQrNmBasePR, &T::QryNmBasePR, false},
        {u"QryGnNiveles", &T::pQrGnNiveles, &T::QryGnNiveles, false},
        {u"QryBiCargo", &T::pQrBiCargo, &T::QryBiCargo, false},
        {u"QryNmPcesa", &T::pQrNmPcesa, &T::QryNmPcesa, false},
        {u"QryNmProto", &T::pQrNmProto, &T::QryNmProto, false},
        {u"QryNmBasesFB", &T::pQrNmBasesFB, &T::QryNmBasesFB, false},
        {u"QryNmCespa", &T::pQrNmCespa, &T::QryNmCespa, false},
        {u"QryConcParco1", &T::pQrConcParco1, &T::QryConcParco1, false},
        {u"QryConcParco2", &T::pQrConcParco2, &T::QryConcParco2, false},
        {u"QryConcParco3", &T::pQrConcParco3, &T::QryConcParco3, false},
        {u"QryNmCesantias", &T::pQrNmCesantias, &T::QryNmCesantias, false},
        {u"QryNmPlipr", &T::pQrNmPlipr, &T::QryNmPlipr, false},
        {u"QryCompensaTiemServ", &T::pQrCompensaTiemServ, &T::QryCompensaTiemServ, false},
        {u"QryParametro", &T::pQrParametro, &T::QryParametro, false},
        {u"QryNmConceAfp", &T::pQrNmConceAfp, &T::QryNmConceAfp, false},
        {u"QryOtrasDeduc", &T::pQrOtrasDeduc, &T::QryOtrasDeduc, false},
        {u"QryOtrasDeven", &T::pQrOtrasDeven, &T::QryOtrasDeven, false},
        {u"QryNmPreno", &T::pQrNmPreno, &T::QryNmPreno, false},
        {u"QryNmAcumu", &T::pQrNmAcumu, &T::QryNmAcumu, false},
        {u"QryNmBepro", &T::pQrNmBepro, &T::QryNmBepro, false},
        {u"QryBasesPeru", &T::pQrBasesPeru, &T::QryBasesPeru, false},
        {u"QryValBasesPeru", &T::pQrValBasesPeru, &T::QryValBasesPeru, false},
        {u"QryNmPrimaEcuador", &T::pQrPrimaEcuador, &T::QryPrimaEcuador, false},
        {u"QrySoAreas", &T::pQrSoAreas, &T::QrySoAreas, false},
        {u"QryGnDempr", &T::pQrGnDempr, &T::QryGnDempr, false},
        {u"QryNmPrima2", &T::pQrNmPrima2, &T::QryNmPrima2, false},
        {u"QryNmPavac", &T::pQrNmPavac, &T::QryNmPavac, false},
        {u"QryNmExvac", &T::pQrNmExvac, &T::QryNmExvac, false},
        {u"QryNmParab", &T::pQrNmParab, &T::QryNmParab, false},
        {u"QryNmMboni", &T::pQrNmMboni, &T::QryNmMboni, false},
        {u"QryGnSelvanortef", &T::pQrGnSelvanortef, &T::QryGnSelvanortef, false},
        {u"QryNmClide", &T::pQrNmClide, &T::QryNmClide, false},
        {u"QryNmPrenoRevi", &T::pQrNmPrenoRevi, &T::QryNmPrenoRevi, false},
        {u"QryGnUsuar", &T::pQrGnUsuar, &T::QryGnUsuar, false},
        {u"QryNmMrevi", &T::pQrNmMrevi, &T::QryNmMrevi, false},
        {u"QryDescCesan", &T::pQrDescCesan, &T::QryDescCesan, false},
        {u"QryNiveles", &T::pQrNiveles, &T::QryNiveles, false},
        {u"QryGnCcost", &T::pQrGnCcost, &T::QryGnCcost, true},
        {u"QryGnTipcc", &T::pQrGnTipcc, &T::QryGnTipcc, true},
        {u"QryNmCesanTarvo", &T::pQrNmCesanTarvo, &T::QryNmCesanTarvo, true},
        {u"QryBasesCesanTarvo", &T::pQrBasesCesanTarvo, &T::QryBasesCesanTarvo, true},
        {u"QryNmPares", &T::pQrNmPares, &T::QryNmPares, true},
        {u"QryNmCesanParTarvo", &T::pQrNmCesanParTarvo, &T::QryNmCesanParTarvo, true},
        {u"QryNmVarig", &T::pQrNmVarig, &T::QryNmVarig, true},
        {u"QryNmPcesaTarvo", &T::pQrNmPcesaTarvo, &T::QryNmPcesaTarvo, true},
        {u"QryNmVacacTarvo", &T::pQrNmVacacTarvo, &T::QryNmVacacTarvo, true},
        {u"QryNmDprol", &T::pQrNmDprol, &T::QryNmDprol, true},
        {u"QryNmPrimaTarvo", &T::pQrNmPrimaTarvo, &T::QryNmPrimaTarvo, true},
        {u"QryNmConce", &T::pQrNmConce, &T::QryNmConce, true},
        {u"QryIndemnizacion", &T::pQrIndemnizacion, &T::QryIndemnizacion, true},
        {u"QryNmNosld", &T::pQrNmNosld, &T::QryNmNosld, true},
        {u"QryNmBasesTarvo", &T::pQrNmBasesTarvo, &T::QryNmBasesTarvo, true},
        {u"QryNmPabon", &T::pQrNmPabon, &T::QryNmPabon, true},
        {u"QryNmBasesIndem", &T::pQrNmBasesIndem, &T::QryNmBasesIndem, true},
        {u"QryNmMboni2", &T::pQrNmMboni2, &T::QryNmMboni2, true},
        {u"QryNmDangp", &T::pQrNmDangp, &T::QryNmDangp, true},
        {u"QryNmDanpe", &T::pQrNmDanpe, &T::QryNmDanpe, true},
        {u"QryEmbargos", &T::pQrEmbargos, &T::QryEmbargos, true},
        {u"QryConceptosEmbargos", &T::pQrConceptosEmbargos, &T::QryConceptosEmbargos, true},
        {u"QryNmEncar", &T::pQrNmEncar, &T::QryNmEncar, true},
    };
    // The table is a function-local static, built on the first call, so the reference returned
    // stays valid for later callers.
    return lent;
}

// The lending view of PrivateLent: the same rows in the same order, without the private reference
// and with the name as a QString, ready to compare and to look up. It is derived rather than
// written out, so the two lists cannot drift apart.
const std::vector<TDtmNmReporte::TLentDataSet>& TDtmNmReporte::LentDataSets()
{
    // The lambda is called on the spot and its result kept in a static, so the names are converted
    // to QString once and not at each lending.
    static const std::vector<TLentDataSet> lent = [] {
        std::vector<TLentDataSet> result;
        // No row is filtered out here. QryFecPeriodos, whose private reference is null, still has
        // to be lent, and the Tarvo rows keep their flag for the caller to decide: the QryGnCcost
        // row becomes its name, &T::pQrGnCcost and true.
        for (const TPrivateLent& entry : PrivateLent())
            result.push_back({QString::fromUtf16(entry.Name), entry.Public, entry.Tarvo});
        return result;
    }();
    return lent;
}

// Points the public references at the catalogue's own datasets. Only addresses are kept, so the
// catalogue has to outlive their use. It must run before CopiarReferencias, which reads what is
// set here. The bonus bases are taken as the catalogue has them at this moment, so a company
// change that chooses another dataset is seen only after lending again.
void TDtmNmReporte::PrestarCatalogo(TDtmNmFespo& pCatalogo, bool pBoTarvo)
{
    for (const TLentDataSet& prestado : LentDataSets()) {
        // A skipped row is not looked up in the catalogue, and its public reference keeps the
        // value it had, as nothing is cleared here. With pBoTarvo false, QryEmpleado is lent and
        // QryGnCcost is passed over.
        if (prestado.Tarvo && !pBoTarvo)
            continue;
        // The bonus bases are whichever dataset the company change chose for the country.
        this->*prestado.Field = prestado.Name == QStringLiteral("QryNmBasesPrimas")
                                    ? pCatalogo.QryNmBasesPrimasP
                                    : &pCatalogo.Query(prestado.Name);
    }
    // The revisions dataset is a member of the catalogue and not a row of the table, so it is lent
    // by hand, whatever the switch says.
    pCdsRevisiones = &pCatalogo.cdsRevisiones;
    // From here on ConsultaDeLaCorrida goes through this catalogue instead of asking directly.
    FCatalogo = &pCatalogo;
}

// Hands a query to the catalogue under a key made from its name and values, with pPreguntar as the
// way to get the answer. The key is all the catalogue is told about the query, so pValores has to
// carry every value the answer depends on; otherwise two different questions would share one key.
rtl::Variant TDtmNmReporte::ConsultaDeLaCorrida(const QString& pStConsulta,
                                                const std::vector<rtl::Variant>& pValores,
                                                const std::function<rtl::Variant()>& pPreguntar)
{
    // With no catalogue lent there is nowhere to take the key, so pPreguntar runs on every call.
    return FCatalogo ? FCatalogo->ConsultaDeLaCorrida(TDtmNmFespo::ClaveDeLaCorrida(pStConsulta, pValores),
                                                      pPreguntar)
                     : pPreguntar();
}

// Second step after PrestarCatalogo: gives the private references the values of the public ones. A
// later lending does not reach the private references until this runs again. The switch is read
// here from gStTarvo and there from pBoTarvo, so both must agree for the Tarvo references copied
// to be ones that were lent. Only an exact "S" turns it on; "s" or an empty text leaves it off.
void TDtmNmReporte::CopiarReferencias()
{
    // Without the switch the Tarvo references stay empty, and no Tarvo code path runs.
    const bool tarvo = gStTarvo == QStringLiteral("S");
    // The null test comes first because writing through a null member pointer is undefined; it
    // drops the QryFecPeriodos row. With gStTarvo at "N", QryEmpleado is copied and QryGnCcost is
    // not; with "S", both are.
    for (const TPrivateLent& entry : PrivateLent())
        if (entry.Private != nullptr && (tarvo || !entry.Tarvo))
            this->*entry.Private = this->*entry.Public;
    // Outside the table, like its lending, so it needs its own line and does not depend on the
    // switch.
    cdsRevisiones = pCdsRevisiones;
}
