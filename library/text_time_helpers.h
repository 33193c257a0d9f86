#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <QChar>
#include <QString>
#include <cstdint>

// Date-time stamps, elapsed times, padding and truncation of texts.

// The date as year (plain), month and day (two figures each), joined by "-" with separators; the time as
// hours, minutes and seconds (two figures each), joined by ":" with separators and, with separators, one
// blank between date and time. A part not asked for is left out.
QString FormatearFechaHora(rtl::TDateTime pDtFecha, bool pBoSeparadores, bool pBoFecha, bool pBoHora);

// The text of CalcularTiempoTranscurrido.
QString TiempoTranscurrido(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin, bool pBoMilisegundos);

// The time of day of pDtFin - pDtInicio (whole days dropped) as "h:mm:ss", with ":" and the milliseconds
// in at least two figures when asked; the empty text and zero parts when the span is nil. The span is
// counted in whole milliseconds, rounded, so that a span of whole seconds never comes out one short.
QString CalcularTiempoTranscurrido(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin, bool pBoMilisegundos,
                                   std::uint16_t& pWoHoras, std::uint16_t& pWoMinutos,
                                   std::uint16_t& pWoSegundos, std::uint16_t& pWoMilisegundos);

// Zeros in front of the text up to the width; a longer text is unchanged.
QString RellenarConCeros(const QString& pStTexto, int pInAncho);

// The fill character in front of the text up to the width, then the rightmost pInAncho characters: a
// longer text loses its left part.
QString RellenarIzquierda(const QString& pStTexto, int pInAncho, QChar pChRelleno);

// The text when it is not longer than the maximum; otherwise its first pInMaximo characters with the last
// three of them replaced by "...". A maximum below 3 leaves no room for the points: the text is just cut.
QString TruncarTexto(const QString& pStTexto, int pInMaximo);

// Fills the list from the text split strictly (blanks are not separators) at the first character of the
// delimiter, or at a blank when the delimiter is empty; returns the list.
rtl::TStringList& SepararTexto(rtl::TStringList& pSlLista, const QString& pStTexto,
                               const QString& pStDelimitador);
