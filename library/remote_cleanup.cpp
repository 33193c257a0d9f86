/*
 * Deletes the rows of one session, user and program from two pairs of tables through EjecutarSQL.
 * Each method builds one list of values and sends it with both of its statements, so the two texts
 * of a pair must name their parameters in the same order. EjecutarSQL raises on a refusal, and the
 * second statement is then not sent.
 */
#include "library/UGnLibre.h"
#include "library/remote_sql.h"
#include "platform/rtl/Text.h"

#include <QStringView>
#include <vector>

namespace {

// The server accepts these texts exactly as they stand; only the values travel beside them.
constexpr QStringView SqlBorrarDloge =
    u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    u"(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
    u"UPPER(RTRIM(:PST_COD_PROG))) ";
constexpr QStringView SqlBorrarLogpr =
    u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    u"(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
    u"UPPER(RTRIM(:PST_COD_PROG))) ";
// The parameter order differs from the log statements: program and user come first, RMT_IPRO and
// COD_EMPR last.
constexpr QStringView SqlBorrarRgpro =
    u" DELETE FROM GN_RGPRO  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))    AND (UPPER(COD_USUA) = "
    u"UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)    AND (COD_EMPR = :PSM_COD_EMPR) ";
constexpr QStringView SqlBorrarTotrg =
    u" DELETE FROM GN_TOTRG  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))    AND (UPPER(COD_USUA) = "
    u"UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)    AND (COD_EMPR = :PSM_COD_EMPR) ";

} // namespace

void TDtmGnLibre::LimpiarLogErrores(SDCOMConnection& pDcomCnction, std::int16_t pSmCodEmpr,
                                    std::int32_t pInSessionID, const QString& pStCodUsua,
                                    const QString& pStCodProg)
{
    // The statements trim only on the right, so a leading space has to go here: " admin " travels
    // as "ADMIN".
    const std::vector<rtl::Variant> valores{pSmCodEmpr, pInSessionID, rtl::UpperCase(rtl::Trim(pStCodUsua)),
                                            rtl::UpperCase(rtl::Trim(pStCodProg))};
    // The detail goes first; if it is refused, GN_LOGPR keeps its rows.
    EjecutarSQL(pDcomCnction, SqlBorrarDloge, valores,
                QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    EjecutarSQL(pDcomCnction, SqlBorrarLogpr, valores, QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(SDCOMConnection& pDcomCnction, std::int16_t pSmCodEmpr,
                                      std::int32_t pInSessionID, const QString& pStCodUsua,
                                      const QString& pStCodProg)
{
    // Sent as given, spaces included, since these statements ignore case but do not trim.
    const std::vector<rtl::Variant> valores{pStCodProg, pStCodUsua, pInSessionID, pSmCodEmpr};
    const QString prefijo = QStringLiteral("Error al Borrar el Registro del Proceso: ");
    EjecutarSQL(pDcomCnction, SqlBorrarRgpro, valores, prefijo);
    EjecutarSQL(pDcomCnction, SqlBorrarTotrg, valores, prefijo);
}
