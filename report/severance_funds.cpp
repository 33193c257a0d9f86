// The severance-fund summary of format A: every severance register row of the run's employees with the
// year, kind and value, and the fund that received it.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "report/DNmReporte.h"

namespace {

// Returns the field as a variant, so that codes and dates pass on to query parameters and summary
// fields without a conversion to text.
rtl::Variant Valor(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).Value();
}

} // namespace

// Walks its own run of the employee query in QryTemporal, so the cursor of QryEmpleado stays where
// it is. The register is asked for by company and employee, without the contract: an employee who
// comes twice in the query gets the register rows twice.
void TDtmNmReporte::LlenarTotalCesantias()
{
    // Each call rebuilds the summary; without this a second call would add to the rows of the
    // first.
    if (!CdsTotCesan.IsEmpty())
        CdsTotCesan.EmptyDataSet();
    QryTemporal->Close();
    QryTemporal->SetCommandText(QryEmpleado->CommandText());
    QryTemporal->Open();
    for (QryTemporal->First(); !QryTemporal->Eof(); QryTemporal->Next()) {
        TDtmGnLibre::ReConsultar(*QryRptNmCesan,
                                 {Valor(*QryTemporal, QStringLiteral("COD_EMPR")),
                                  Valor(*QryTemporal, QStringLiteral("COD_EMPL"))},
                                 true);
        for (QryRptNmCesan->First(); !QryRptNmCesan->Eof(); QryRptNmCesan->Next())
            AgregarTotalCesantia();
    }
}

// Adds one summary row for the register row under the cursor of QryRptNmCesan, which the caller
// has to place; the cursor is not moved here.
void TDtmNmReporte::AgregarTotalCesantia()
{
    const rtl::Variant empleado = Valor(*QryRptNmCesan, QStringLiteral("COD_EMPL"));
    const rtl::Variant contrato = Valor(*QryRptNmCesan, QStringLiteral("NRO_CONT"));
    const rtl::Variant fecha = Valor(*QryRptNmCesan, QStringLiteral("FEC_CESA"));
    const QString afc = QStringLiteral("AFC");
    // The account on the severance date, else the employee's account without history.
    TDtmGnLibre::ReConsultar(*QryRptNmHcuen, {gSmCodEmpr, empleado, contrato, afc, fecha}, true);
    // Points to whichever account query answered. If both are empty the row is still added, with a
    // blank fund.
    SClientDataSet* fondo = QryRptNmHcuen;
    if (fondo->IsEmpty()) {
        TDtmGnLibre::ReConsultar(*QryRptNmCuent, {gSmCodEmpr, empleado, contrato, afc}, true);
        fondo = QryRptNmCuent;
    }

    CdsTotCesan.Append();
    CdsTotCesan.FieldByName(QStringLiteral("COD_EMPR"))
        .SetValue(Valor(*QryRptNmCesan, QStringLiteral("COD_EMPR")));
    CdsTotCesan.FieldByName(QStringLiteral("COD_EMPL")).SetValue(empleado);
    // The year is kept as text: a severance date of 30 June 2025 gives "2025".
    CdsTotCesan.FieldByName(QStringLiteral("ANO_CESA"))
        .SetAsString(rtl::FormatDateTime(
            QStringLiteral("yyyy"), QryRptNmCesan->FieldByName(QStringLiteral("FEC_CESA")).AsDateTime()));
    CdsTotCesan.FieldByName(QStringLiteral("TIP_CESA"))
        .SetValue(Valor(*QryRptNmCesan, QStringLiteral("TIP_CESA")));
    CdsTotCesan.FieldByName(QStringLiteral("FON_CESA"))
        .SetAsString(fondo->IsEmpty() ? QString()
                                      : fondo->FieldByName(QStringLiteral("NOM_ENTI")).AsString());
    CdsTotCesan.FieldByName(QStringLiteral("VAL_CESA"))
        .SetValue(Valor(*QryRptNmCesan, QStringLiteral("VAL_CESA")));
    CdsTotCesan.Post();
}
