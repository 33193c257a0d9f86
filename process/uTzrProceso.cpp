/*
 * Creates the parameter list and data module that a runner owns, and hands debug mode changes to
 * the derived class's hook.
 */
#include "process/uTzrProceso.h"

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
