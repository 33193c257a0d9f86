#pragma once

// The company countries (PAI_EMPR of GN_EMPRE) whose settlements the engine and its layouts treat apart.

#include <cstdint>

constexpr std::int16_t cSmEcuador = 2;
// Peru has its own document, bases and settings.
constexpr std::int16_t cSmPeru = 6;
// Bolivia's severance and bonus texts are relabelled.
constexpr std::int16_t cSmBolivia = 11;
// The country of format C's labour settlement with its accumulations.
constexpr std::int16_t cSmLiquidacionLaboral = 12;
