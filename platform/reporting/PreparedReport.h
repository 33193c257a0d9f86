#pragma once

// The engine's page model: what a preparation produces and every output (preview, printer, PDF,
// images) draws. Positions are millimetres from the page's top-left corner; the layout's margins are
// already applied.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace reporting {

struct TFontStyle {
    QString Family = QStringLiteral("Liberation Sans");
    double SizePt = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;

    bool operator==(const TFontStyle&) const = default;
};

enum class THorizontalAlign { Left, Center, Right, Justify };
enum class TVerticalAlign { Top, Center, Bottom };

// Which sides of an object's rectangle are drawn, and how.
struct TFrameStyle {
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    double WidthMm = 0.2;
    QColor Color = Qt::black;

    bool Any() const { return Left || Top || Right || Bottom; }
    bool operator==(const TFrameStyle&) const = default;
};

// How a memo's text is laid out: the one description that measuring (for stretching) and drawing share.
struct TTextStyle {
    TFontStyle Font;
    THorizontalAlign HorizontalAlign = THorizontalAlign::Left;
    TVerticalAlign VerticalAlign = TVerticalAlign::Top;
    bool WordWrap = true;
    // <b>, <i>, <u> (and their closing tags) change the font inside the text; other text is literal.
    bool AllowHtml = false;
    // Blank space kept inside the rectangle on each side before the text.
    double PaddingMm = 0.5;

    bool operator==(const TTextStyle&) const = default;
};

enum class TPageObjectKind { Text, Picture, Line, Rectangle };

struct TPageObject {
    TPageObjectKind Kind = TPageObjectKind::Text;
    // The layout object it came from, for tests and scripts.
    QString Name;
    QRectF BoundsMm;
    // Text: the final text, expressions already evaluated.
    QString Text;
    TTextStyle Style;
    TFrameStyle Frame;
    // Transparent when there is no fill.
    QColor Fill = Qt::transparent;
    // Picture: drawn into the bounds, keeping its aspect ratio and centred when asked.
    QImage Picture;
    bool KeepAspectRatio = true;
    bool Center = false;
    // Line: from the top-left to the bottom-right corner of the bounds, with the frame's width and colour.
};

struct TPreparedPage {
    QSizeF SizeMm{210, 297};
    std::vector<TPageObject> Objects;
};

struct TPreparedReport {
    QString Title;
    std::vector<TPreparedPage> Pages;
};

} // namespace reporting
