#pragma once

#include "platform/rtl/DateTime.h"

#include <QChar>
#include <QString>
#include <cstdint>

// The general library data module. Its date routines are stateless (the stopwatch table aside, which is
// module-wide), so they are static and callers use them without an instance.
//
// Calendars: "A" counts actual days; "C" is the commercial calendar of twelve 30-day months. Only the
// first character of a calendar text counts, compared case-sensitively.
class TDtmGnLibre {
public:
    // Days from pDTFechaIni to pDTFechaFin, both included. "A": whole days between the two date-times, in
    // either order, plus one. "C": 360-day count on the decoded dates (0 or negative when the end lies
    // before the start). Any other or an empty calendar gives 0.
    static std::int16_t DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                  const QString& pStTipoDeCalentario);
    // DiasEntre with a signed "A" count (end - start + 1, truncated toward zero) and a start that only
    // moves from day 31 to 30, so that the last day of February keeps its number.
    static std::int16_t DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                        const QString& pStTipoDeCalentario);

    // Commercial month end: the last day of the month (31; 28 or 29 in February by EsBisiesto) becomes 30.
    static void ValidarLimFecCalCom(std::uint16_t& pWoYear, std::uint16_t& pWoMonth, std::uint16_t& pWoDay);
    // Only day 31 becomes 30.
    static void ValidarLimFecCalComInic(std::uint16_t& pWoYear, std::uint16_t& pWoMonth,
                                        std::uint16_t& pWoDay);

    // Divisible by 4, without the century rule (the real calendar agrees from 1901 to 2099).
    static bool EsBisiesto(std::uint16_t Year);

    // A date whose month may lie outside 1..12 (carried into the year) and whose day is clamped to the
    // month's length; a day that is still impossible raises rtl::EConvertError.
    static rtl::TDateTime EncodeDateC(std::int16_t pSmAno, std::int16_t pSmMes, std::int16_t pSmDia);

    // Adds years ("A" or "Y"), months ("M"), days ("D") or weeks ("S"), unit in any case, after moving
    // one day forward when pBoAjusteUnDia is set. Years and months clamp the day to the month and give a
    // pure date; days and weeks keep the time of day.
    static rtl::TDateTime SumaAFecha(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                     bool pBoAjusteUnDia);
    // SumaAFecha where days in the commercial calendar (pChTipoCalen "C") skip every 31st met between the
    // date and the date plus the quantity.
    static rtl::TDateTime SumaAFechaComerc(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                           bool pBoAjusteUnDia, QChar pChTipoCalen);

    static rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha);
    static rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha);
    static rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha);
    static rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha);

    static std::uint16_t Year(rtl::TDateTime pTDFecha);
    static std::uint16_t Month(rtl::TDateTime pTDFecha);
    static std::uint16_t Day(rtl::TDateTime pTDFecha);

    // Adds hours ("H"), minutes ("M"), seconds ("S") or milliseconds ("L") to the time of day of
    // pTDTiempo (the date is dropped); any other unit adds nothing. A sum of 24 hours or more raises
    // rtl::EConvertError.
    static rtl::TDateTime SumaATiempo(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo);

    // The span as "<d>D:<h>H:<m>M:<s>S.", milliseconds dropped.
    static QString TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);

    // Stopwatches 1 to 5: action "I" starts one and answers the current date-time, "R" answers the time
    // elapsed since its start.
    static rtl::TDateTime Cronometro(std::uint8_t pByCronometro, QChar pChAccion);
    static void IniciarCronometro(std::uint8_t pByCronometro);
    static rtl::TDateTime GetTiempoCronometro(std::uint8_t pByCronometro);

    // Upper-case Spanish month name: in full for pChTipo "C", else its three-letter form; empty for a
    // month outside 1..12.
    static QString NombreMes(std::int16_t pSmMes, QChar pChTipo);

    // The date-time in the server date pattern of the local settings file (Version/Textos.ini under the
    // suite's root folder, section "FormatoFechaServidor", key "Formato").
    static QString FechaServidor(rtl::TDateTime pDTFecha);
};
