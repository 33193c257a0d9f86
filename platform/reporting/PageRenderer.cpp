/*
 * Paints a prepared page whose objects are measured in millimetres. DrawPage sets up the scale
 * once, and the functions below it pass millimetres straight to the painter, pen widths included.
 * Objects are painted in list order, so a later one covers an earlier one. Within an object the
 * fill comes first and the frame last, which keeps the content from hiding the frame.
 */
#include "platform/reporting/PageRenderer.h"

#include "platform/reporting/TextLayout.h"

#include <QPainter>
#include <QPen>

namespace reporting {
namespace {

QPen PenOf(const TFrameStyle& frame)
{
    QPen pen(frame.Color, frame.WidthMm);
    // Square caps close the corners where two sides meet.
    pen.setCapStyle(Qt::SquareCap);
    // The join matters for drawRect, whose outline is one closed path; separately drawn sides have
    // no joins.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void DrawFill(QPainter& painter, const TPageObject& object)
{
    if (object.Fill.alpha() != 0)
        painter.fillRect(object.BoundsMm, object.Fill);
}

void DrawFrame(QPainter& painter, const TPageObject& object)
{
    const TFrameStyle& frame = object.Frame;
    // The width is tested because Qt draws a pen of width 0 as a line one pixel wide instead of
    // nothing.
    if (!frame.Any() || frame.WidthMm <= 0)
        return;
    const QRectF& r = object.BoundsMm;
    painter.setPen(PenOf(frame));
    if (frame.Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.Right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void DrawText(QPainter& painter, const TPageObject& object)
{
    DrawFill(painter, object);
    TTextLayout(object.Text, object.Style, object.BoundsMm.width()).Draw(painter, object.BoundsMm);
    DrawFrame(painter, object);
}

void DrawPicture(QPainter& painter, const TPageObject& object)
{
    DrawFill(painter, object);
    if (!object.Picture.isNull()) {
        painter.save();
        // IntersectClip keeps any clip the caller has set. The clip is undone before the frame is
        // drawn, since half of the frame's width lies outside the bounds and would be cut off.
        painter.setClipRect(object.BoundsMm, Qt::IntersectClip);
        painter.drawImage(PictureTargetMm(object, object.Picture.size()), object.Picture);
        painter.restore();
    }
    DrawFrame(painter, object);
}

void DrawLine(QPainter& painter, const TPageObject& object)
{
    painter.setPen(PenOf(object.Frame));
    painter.drawLine(object.BoundsMm.topLeft(), object.BoundsMm.bottomRight());
}

void DrawRectangle(QPainter& painter, const TPageObject& object)
{
    DrawFill(painter, object);
    // The frame's side flags are not consulted: a rectangle has all four sides or, without a
    // width, just its fill.
    if (object.Frame.WidthMm <= 0)
        return;
    painter.setPen(PenOf(object.Frame));
    // drawRect also fills with the current brush, which would paint over the fill drawn above.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(object.BoundsMm);
}

void DrawObject(QPainter& painter, const TPageObject& object)
{
    switch (object.Kind) {
    case TPageObjectKind::Text:
        DrawText(painter, object);
        return;
    case TPageObjectKind::Picture:
        DrawPicture(painter, object);
        return;
    case TPageObjectKind::Line:
        DrawLine(painter, object);
        return;
    case TPageObjectKind::Rectangle:
        DrawRectangle(painter, object);
        return;
    }
}

} // namespace

QRectF PictureTargetMm(const TPageObject& object, const QSizeF& imageSize)
{
    const QRectF& bounds = object.BoundsMm;
    if (!object.KeepAspectRatio || imageSize.isEmpty())
        return bounds;
    // An image of 200 x 100 in bounds of 50 x 50 becomes 50 x 25. It stays at the top left, or
    // moves down 12.5 when centred.
    const QSizeF fitted = imageSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    QRectF target(bounds.topLeft(), fitted);
    if (object.Center)
        target.moveCenter(bounds.center());
    return target;
}

void DrawPage(QPainter& painter, const TPreparedPage& page, double pixelsPerMm, QPointF originPx)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin is in pixels, so it must be applied before the scale; afterwards, 10 pixels at 4
    // pixels per millimetre would shift the page by 40.
    painter.translate(originPx);
    painter.scale(pixelsPerMm, pixelsPerMm);
    for (const TPageObject& object : page.Objects)
        DrawObject(painter, object);
    painter.restore();
}

} // namespace reporting
