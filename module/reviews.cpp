// The reviews of the parameter form: the reviewer's decision and observation on each settlement of the
// last in-process run, stored on the server and notified to the other reviewers.

#include "catalog/DNmFespo.h"
#include "library/folder_file_helpers.h"
#include "library/remote_sql.h"
#include "module/UNmFespo.h"
#include "module/UNmRevision.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <memory>

namespace {

// The server runs this text only, and only for the session's own user as ACT_USUA.
constexpr QStringView SqlActualizarRevision =
    u"UPDATE NM_DMREV SET EST_APRO = :PST_EST_APRO, OBS_ERVA = :PST_OBS_ERVA, FEC_APRO = :PDT_FEC_APRO, "
    u"ACT_USUA = :PST_ACT_USUA, ACT_ESTA = :PST_ACT_ESTA, ACT_HORA = :PDT_ACT_HORA "
    u"WHERE (COD_EMPR = :PSM_COD_EMPR) AND (COD_EMPL = :PFL_COD_EMPL) AND (NRO_CONT = :PST_NRO_CONT) "
    u"AND (SEC_UENC = :PIN_SEC_UENC) AND (COD_REMP = :PFL_COD_REMP) AND (NRO_RCON = :PST_NRO_RCON)";

const data::TField& Campo(const data::TDataSet& revisiones, const char16_t* nombre)
{
    return revisiones.FieldByName(QString::fromUtf16(nombre));
}

// "Identificación [..] y Contrato [..]" of the current review, as the messages name it.
QString Revisado(const data::TDataSet& revisiones)
{
    return QStringLiteral("Identificación [%1] y Contrato [%2]")
        .arg(Campo(revisiones, u"COD_REMP").AsString(), Campo(revisiones, u"NRO_RCON").AsString());
}

// Every review needs a decision, and a rejection its reason, before anything is stored.
void ValidarRevisiones(data::TDataSet& revisiones)
{
    for (revisiones.First(); !revisiones.Eof(); revisiones.Next()) {
        const QString estado = Campo(revisiones, u"ESTA_APRO").AsString();
        if (estado != QStringLiteral("A") && estado != QStringLiteral("R"))
            throw rtl::Exception(Revisado(revisiones) + QStringLiteral(": No ha selecionado Estado."));
        if (estado == QStringLiteral("R") && rtl::Trim(Campo(revisiones, u"OBS_ERVA").AsString()).isEmpty())
            throw rtl::Exception(Revisado(revisiones) + QStringLiteral(": No ha ingresado una Obserbación."));
    }
}

void GuardarLogRevisores(const QStringList& log)
{
    const QString archivo = RutaProducto(QStringLiteral("Tmp/VNmGaspu/MailLogRevisores.txt"), true);
    AbrirArchivo(GuardarTextoEnArchivo(log.join(QStringLiteral("\r\n")), archivo, false, false, true), true);
}

} // namespace

void TFrmNmFespo::DBGrid1EditButtonClick()
{
    const data::TField* campo = DBGrid1->SelectedField();
    if (campo && campo->FieldName() == QStringLiteral("OBS_ERVA") && !DtmNmFespo->cdsRevisiones.IsEmpty())
        btnRevision->click();
}

void TFrmNmFespo::btnRevisionClick()
{
    const auto dialogo = std::make_unique<TFrmNmRevision>(this);
    if (dialogo->ShowModal() != ui::TModalResult::Ok)
        return;
    const QString observacion = dialogo->mmoObservaciones->toPlainText();
    if (observacion.isEmpty())
        return;
    data::TClientDataSet& revisiones = DtmNmFespo->cdsRevisiones;
    revisiones.Edit();
    revisiones.FieldByName(QStringLiteral("OBS_ERVA")).SetAsString(observacion);
    revisiones.Post();
}

void TFrmNmFespo::btn2Click()
{
    data::TClientDataSet& revisiones = DtmNmFespo->cdsRevisiones;
    const data::TControlsDisabled quieto(revisiones);
    ValidarRevisiones(revisiones);

    QStringList log;
    try {
        for (revisiones.First(); !revisiones.Eof(); revisiones.Next()) {
            GuardarDecision(revisiones);
            NotificarRevisores(revisiones, log);
        }
    } catch (const rtl::Exception& fallo) {
        // The answers gathered before the failure are still written and shown.
        QString mensaje = fallo.Message();
        try {
            GuardarLogRevisores(log);
        } catch (const rtl::Exception& escritura) {
            mensaje += u'\r' + escritura.Message();
        }
        throw rtl::Exception(mensaje);
    }
    GuardarLogRevisores(log);
}

void TFrmNmFespo::GuardarDecision(const data::TDataSet& revisiones)
{
    const rtl::Variant hoy = rtl::Variant::FromDate(rtl::Today());
    const QString prefijoError = QStringLiteral("Error actualizando registro ") + Revisado(revisiones) +
                                 QStringLiteral(" en NM_DMREV: ");
    const int actualizadas = EjecutarSQL(
        DCOMCnction, SqlActualizarRevision,
        {Campo(revisiones, u"ESTA_APRO").AsString(), Campo(revisiones, u"OBS_ERVA").AsString(), hoy,
         CodiUsua(), QStringLiteral("M"), hoy, static_cast<std::int16_t>(ui::TApplication::Instance().Tag()),
         Campo(revisiones, u"COD_EMPL").AsFloat(), Campo(revisiones, u"NRO_CONT").AsString(),
         Campo(revisiones, u"SEC_CUEN").AsInteger(), Campo(revisiones, u"COD_REMP").AsFloat(),
         Campo(revisiones, u"NRO_RCON").AsString()},
        prefijoError);
    // A decision that finds no review row would be lost while the reviewers hear of it.
    if (actualizadas == 0)
        throw rtl::Exception(prefijoError + QStringLiteral("el registro de la revisión no existe"));
}

void TFrmNmFespo::NotificarRevisores(const data::TDataSet& revisiones, QStringList& log)
{
    rtl::Variant respuesta;
    QString error;
    const bool fallo = ExecRemoteFunction(
        QStringLiteral("EnviarCorreoRevisores"),
        rtl::Variant::ArrayOf(
            {ui::TApplication::Instance().Tag(), QStringLiteral("RV"), CodiUsua(),
             Campo(revisiones, u"COD_USUA").AsString(), Campo(revisiones, u"COD_REMP").AsFloat(),
             Campo(revisiones, u"NRO_RCON").AsString(), Campo(revisiones, u"NOM_EMPL").AsString(),
             Campo(revisiones, u"APE_EMPL").AsString(), Campo(revisiones, u"OBS_ERVA").AsString(),
             Campo(revisiones, u"ESTA_APRO").AsString()}),
        respuesta, error);
    // The server's log of the row comes back whether or not every mail could be written.
    if (respuesta.ArrayLength() > 0)
        log << respuesta[0].ToString();
    if (fallo && !error.isEmpty())
        ui::Dialogs().MessageBox(QStringLiteral("Error presentado Enviado Correo a Revisores : ") + error,
                                 VNotas.FormTitle(), ui::TMessageKind::Error, ui::TMessageButtons::Ok);
}
