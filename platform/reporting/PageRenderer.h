#pragma once

// Draws a prepared page with a QPainter at any scale; the preview, the printer, the PDF and the image
// outputs all draw through it, so every output shows the same page.

#include "platform/reporting/PreparedReport.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace reporting {

// Draws the objects of `page` with its top-left corner at `originPx` (device coordinates) and
// `pixelsPerMm` device units for each millimetre. The page's paper is not painted: outputs that need a
// white sheet fill it themselves, and a PDF keeps no background.
// Objects: a text fills, draws its text with TTextLayout and then its frame; a picture fills, draws its
// image (stretched, or fitted keeping its aspect ratio, top-left or centred) and its frame; a line goes
// from the top-left to the bottom-right corner with the frame's width and colour; a rectangle fills and
// always draws its whole outline with the frame's width and colour.
void DrawPage(QPainter& painter, const TPreparedPage& page, double pixelsPerMm, QPointF originPx = {});

// Where a picture of `imageSize` goes inside `boundsMm` as the object asks.
QRectF PictureTargetMm(const TPageObject& object, const QSizeF& imageSize);

} // namespace reporting
