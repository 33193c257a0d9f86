// The program text of the run and the digital signature of the current employee: the signature picture
// named by the program text (by organisation unit when the text says so) is checked by the server and
// fetched into the local data folder, and gStFirma names the local copy.

#include "catalog/DNmFespo.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/server_image.h"

#include <optional>
#include <vector>

namespace {

// The program text of the run's document: the withdrawal sheet of a consigned severance has the
// consignment text, a partial one the partial-payment text; none for a severance run in format A or C,
// which keeps the row it has.
std::optional<int> NumeroTexto(int tipCesa, int reporte, bool sustitucion, bool cesion)
{
    if (tipCesa == 0) {
        if (reporte == 0)
            return sustitucion ? 4 : cesion ? 5 : 1;
        return 1;
    }
    if (reporte == 1)
        return tipCesa == 2 ? 3 : 2;
    return std::nullopt;
}

QString Texto(const SClientDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).AsString();
}

} // namespace

void TDtmNmReporte::LeerTextoPrograma(int pInNumero)
{
    const std::vector<rtl::Variant> valores{gSmCodEmpr, QStringLiteral("VNmFespo"), pInNumero};
    const bool leido = FCatalogo && FCatalogo->LeidoEnLaCorrida(
                                        TDtmNmFespo::ClaveDeLaCorrida(QStringLiteral("GN_TEXPR"), valores));
    TDtmGnLibre::ReConsultar(*QryGnTexpr, valores, !leido);
}

void TDtmNmReporte::CargarTextoFirma()
{
    if (const std::optional<int> numero = NumeroTexto(gInTipCesa, gInReporte, gBoRptSusticion, gBoRptCesion))
        LeerTextoPrograma(*numero);
    if (rtl::Trim(Texto(*QryGnTexpr, QStringLiteral("FIR_DIGI"))) != QStringLiteral("S")) {
        gStFirma.clear();
        return;
    }
    const QString carpeta = Texto(*QryGnTexpr, QStringLiteral("DIR_IMAG"));
    gStFirma = carpeta;
    if (rtl::Trim(Texto(*QryGnTexpr, QStringLiteral("SEC_FIRM"))) == QStringLiteral("S")) {
        TDtmGnLibre::ReConsultar(
            *QryGnInfsc, {gSmCodEmpr, QryEmpleado->FieldByName(QStringLiteral("rmt_nive")).Value()}, true);
        const QString firmaUnidad =
            QryGnInfsc->IsEmpty() ? QString() : Texto(*QryGnInfsc, QStringLiteral("SEC_FIRM"));
        if (!carpeta.isEmpty() && !carpeta.endsWith(u'\\'))
            gStFirma += u'\\';
        gStFirma += firmaUnidad;
    }

    std::vector<rtl::Variant> validar{
        rtl::Variant::ArrayOf({gStFirma, Texto(*QryGnTexpr, QStringLiteral("SEC_CUEN"))}), rtl::Variant(),
        QString()};
    if (DCOMCnction->Call(QStringLiteral("ValidarImgGnTexpr"), validar) != 0)
        throw rtl::Exception(validar[2].ToString());

    gStFirma = CopiaLocalDeImagen(gStFirma, *DCOMCnction,
                                  QStringLiteral("Error al recibir imagen de firma del servidor: "));
}
