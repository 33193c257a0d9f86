#include "process/uTzrProceso.h"

#include "library/text_time_helpers.h"

namespace {

// The run error list keeps at most this much of a message; the trace keeps it whole.
constexpr int LargoMensajeError = 4000;

} // namespace

void TregParamCNX::Inicializar()
{
    *this = TregParamCNX();
}

TzrProceso::TzrProceso()
    : zrParams(std::make_unique<TzrParametros>()), FDtmLibre(std::make_unique<TDtmGnLibre>())
{
}

TzrProceso::~TzrProceso() = default;

void TzrProceso::SetDebugMode(bool pValor)
{
    FDebugMode = pValor;
    AplicarDebugMode();
}

std::int32_t TzrProceso::GetInCodiEmpr()
{
    return FInCodiEmpr;
}

void TzrProceso::AnotarError(const rtl::Variant* pCodigo, const QString& pMensaje)
{
    const QString mensaje = TruncarTexto(pMensaje, LargoMensajeError);
    if (pCodigo)
        FDtmLibre->GrabarLogCli(*pCodigo, mensaje);
    else
        FDtmLibre->GrabarLogQ2Cli(mensaje);
}
