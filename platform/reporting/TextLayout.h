#pragma once

// The one layout of a memo's text. The engine measures with it (height needed for a width, to stretch a
// band) and every output draws with it, so what was measured is exactly what is drawn. Text is laid out
// at a fixed resolution, independent of the screen, so the result is the same offscreen, on a PDF and on
// a printer.

#include "platform/reporting/PreparedReport.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

namespace reporting {

// Layout units per inch: fine enough that font sizes to a tenth of a point keep their metrics.
inline constexpr double LayoutDpi = 720.0;
inline constexpr double LayoutUnitsPerMm = LayoutDpi / 25.4;

// The installed family that stands for a layout's family: the Liberation fonts, which have the metrics of
// the fonts the layouts were designed for. Unknown families take Liberation Sans, so a layout measures the
// same on every machine.
QString LayoutFontFamily(const QString& family);

// The font of a style, sized in layout units.
QFont LayoutFont(const TFontStyle& style);

class TTextLayout {
public:
    // Lays `text` out inside a rectangle `widthMm` wide (padding included).
    TTextLayout(const QString& text, const TTextStyle& style, double widthMm);
    ~TTextLayout();
    TTextLayout(const TTextLayout&) = delete;
    TTextLayout& operator=(const TTextLayout&) = delete;

    // Height of the rectangle that shows every line, padding included.
    double HeightMm() const;
    // The text of each laid-out line, in order, without the break characters.
    QStringList Lines() const;
    // Draws into `boundsMm` (painter coordinates in millimetres), aligned vertically in it and clipped to
    // it. Fill and frame are the caller's.
    void Draw(QPainter& painter, const QRectF& boundsMm) const;

private:
    TTextStyle FStyle;
    // One layout per paragraph; a hard line break starts a new paragraph.
    std::vector<std::unique_ptr<QTextLayout>> FParagraphs;
    double FTextHeight = 0; // layout units
};

// The height a memo needs for its text at this width, padding included.
double TextHeightMm(const QString& text, const TTextStyle& style, double widthMm);

} // namespace reporting
