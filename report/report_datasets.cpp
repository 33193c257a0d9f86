// What the layouts' report datasets read in a run, by settlement kind, format and country.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"

// Binds just the listed pairs. A wrapper missing from the list keeps the dataset it had before,
// apart from the one cleared first.
void TDtmNmReporte::VincularDatasets()
{
    // Listed only for severance format 0 and the Tarvo format 2. Cleared up front, it reads
    // nothing in other runs, and the loop binds it again where it is listed.
    frxPrenoIngYEgr.SetDataSet(nullptr);
    for (const auto& [wrapper, dataSet] : VinculosDelReporte())
        wrapper->SetDataSet(dataSet);
}

// Pairs are applied in order, so a wrapper listed twice ends with its last dataset. The wrapper
// pointers lead to members of this object and must not outlive it.
std::vector<std::pair<reporting::TReportDataSet*, data::TDataSet*>> TDtmNmReporte::VinculosDelReporte()
{
    // Severance depends on the format alone: country, Tarvo switch and gSmReporte play no part.
    if (gInTipCesa != 0) {
        if (gInReporte == 0)
            return {{&fDtsEmpleado, QryEmpleado},          {&frxDBFondos, QryFondos},
                    {&frxQryGnEmpre, QryGnEmpre},          {&fDtsLocal, &QryLocal},
                    {&frxPrenoIngYEgr, QryPrenoIngYEgr},   {&frxQryRegLiqu, QryRegLiqu},
                    {&frxQrySumCesanParc, QrySumCesanParc}};
        if (gInReporte == 1 || gInReporte == 2)
            return {{&fDtsEmpleado, QryEmpleado},           {&frxQryGnEmpre, QryGnEmpre},
                    {&frxQryGnTexpr, QryGnTexpr},           {&frxQryRegLiqu, QryRegLiqu},
                    {&frxQrySumCesanParc, QrySumCesanParc}, {&frxBasesCes, QryBasesCes}};
        return {};
    }
    if (gSmReporte != 0)
        return {};

    std::vector<std::pair<reporting::TReportDataSet*, data::TDataSet*>> vinculos;
    // Added whatever the format. Format 0 lists fDtsEmpleado and fNmVacac again with the same
    // datasets, so the repeat changes nothing.
    if (gSmPaisEmpr == cSmPeru)
        vinculos = {{&fDtsEmpleado, QryEmpleado},      {&fDtsLocal, &QryLocal},
                    {&frxDBConcParco1, QryConcParco1}, {&frxDBConcParco2, QryConcParco2},
                    {&frxDBConcParco3, QryConcParco3}, {&frxQryGnEmpre, QryGnEmpre},
                    {&fNmVacac, QryNmVacac},           {&frxDBOtrasDeduc, QryOtrasDeduc},
                    {&frxDBOtrasDeven, QryOtrasDeven}, {&frxDBBasesPeru, &cDsBasesPeru},
                    {&frxDBAfpPeru, &cDsAfpPeru}};
    // Bound in every definitive run that gets here, even when no format branch below applies.
    vinculos.push_back({&frxDtsNmClide, QryNmClide});

    const bool tarvo = gStTarvo == QStringLiteral("S");
    std::vector<std::pair<reporting::TReportDataSet*, data::TDataSet*>> formato;
    // Order decides here: format 2 of a cSmLiquidacionLaboral company takes the format 1 list even
    // with the Tarvo switch on.
    if (gInReporte == 0)
        formato = {{&fDtsEmpleado, QryEmpleado}, {&fDtsSueldo, QrySueldo},
                   {&fDtsQryDeven, QryDeven},    {&fDtsQryDeduc, QryDeduc},
                   {&fNmVacac, QryNmVacac},      {&fDtsObservaciones, QryObservaciones},
                   {&fNmPrimaEcu, QryNmBaseEcu}, {&frxDBDQryGnEmpre, QryGnEmpre},
                   {&FDBNmParco, QryNmParco}};
    else if (gInReporte == 1 || (gInReporte == 2 && gSmPaisEmpr == cSmLiquidacionLaboral))
        formato = {{&fDtsEmpleado, QryEmpleado}, {&frxNmBaseSik, QryNmBaseSik}, {&frxQNmBasePri, QNmBasePri},
                   {&fDtsQryDeven, QryDeven},    {&fDtsQryDeduc, QryDeduc},     {&frxQryGnEmpre, QryGnEmpre},
                   {&frxQryGnTexpr, QryGnTexpr}};
    else if (gInReporte == 2 && tarvo)
        formato = {{&frxQryGnEmpre, QryGnEmpre},
                   {&frxPrenoIngYEgr, QryPrenoIngYEgr},
                   {&frxNmBasesTarvo, QryNmBasesTarvo},
                   {&frxDBNmDangp, QryNmDangp},
                   {&frxDBNmDanpe, QryNmDanpe}};
    vinculos.insert(vinculos.end(), formato.begin(), formato.end());
    return vinculos;
}
