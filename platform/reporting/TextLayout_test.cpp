/*
 * Checks the text layout both by its numbers and by the pixels it paints. Line breaking, tags and
 * heights are tested through Lines and TextHeightMm, while drawing, alignment and clipping go
 * through InkOf, which paints on a white image and returns the box around the dark pixels in
 * millimetres. Expected widths and heights depend on the Liberation fonts being installed, which
 * the first test verifies, so look at that one first when several fail together.
 */
#include "platform/reporting/TextLayout.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

using reporting::TTextLayout;
using reporting::TTextStyle;

class TextLayoutTest : public ::testing::Test {
protected:
    // Qt needs an application object before fonts are used, so this runs ahead of each test body.
    void SetUp() override { testing_support::UiApplication(); }

    static TTextStyle Style(reporting::THorizontalAlign align = reporting::THorizontalAlign::Left)
    {
        TTextStyle style;
        style.HorizontalAlign = align;
        return style;
    }
};

// The ink of a drawing, in millimetres of the page.
struct TInk {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// One pixel is 0.05 mm, the finest difference that InkOf can report.
constexpr double InkPixelsPerMm = 20;

// Returns the box around the dark pixels. Ink left of or above the page origin falls off the image
// and is not seen, so a test that looks for it there needs bounds set away from 0.
TInk InkOf(const QString& text, const TTextStyle& style, const QRectF& boundsMm)
{
    // The extra 40 pixels leave 2 mm beyond the right and bottom edges, where text that runs out
    // of its bounds would show up.
    QImage image(static_cast<int>(boundsMm.right() * InkPixelsPerMm) + 40,
                 static_cast<int>(boundsMm.bottom() * InkPixelsPerMm) + 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which would count as ink.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.scale(InkPixelsPerMm, InkPixelsPerMm);
        TTextLayout(text, style, boundsMm.width()).Draw(painter, boundsMm);
    }
    // The limits start inverted so that the first dark pixel sets all four. A blank drawing gives
    // Right and Bottom 0, with Left and Top at the image's size.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The far edge of the last pixel is one further on: pixel 99 covers 4.95 to 5 mm, so Right is
    // 100 / 20 = 5.
    return {left / InkPixelsPerMm, top / InkPixelsPerMm, (right + 1) / InkPixelsPerMm,
            (bottom + 1) / InkPixelsPerMm};
}

TEST_F(TextLayoutTest, LayoutFamiliesAreTheInstalledLiberationFonts)
{
    struct Case {
        QString Family;
        QString Expected;
    };
    // Lower-case "tahoma" covers matching without case, and "Wingdings" the fallback for a family
    // that is not in the table.
    const std::vector<Case> cases{
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Wingdings"), QStringLiteral("Liberation Sans")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Family.toStdString());
        reporting::TFontStyle font;
        font.Family = c.Family;
        EXPECT_EQ(reporting::LayoutFontFamily(c.Family), c.Expected);
        // The font really resolves to that file, or every measurement would be another font's.
        EXPECT_EQ(QFontInfo(reporting::LayoutFont(font)).family(), c.Expected);
    }
}

TEST_F(TextLayoutTest, BreaksLinesAtWordsAndHardBreaks)
{
    struct Case {
        const char* Name;
        QString Text;
        bool WordWrap;
        double WidthMm;
        QStringList Lines;
    };
    // The long word splits into 8 + 8 + 4 letters, so the 20 are all kept. The lines expected from
    // "wraps at words" have no space at the end, which relies on Lines trimming it.
    const std::vector<Case> cases{
        {"fits", QStringLiteral("uno dos tres"), true, 100, {QStringLiteral("uno dos tres")}},
        {"wraps at words",
         QStringLiteral("liquidación definitiva del contrato"),
         true,
         30,
         {QStringLiteral("liquidación"), QStringLiteral("definitiva del"), QStringLiteral("contrato")}},
        {"hard breaks, CR LF as one",
         QStringLiteral("uno\r\ndos\nres\rfin"),
         true,
         100,
         {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("res"), QStringLiteral("fin")}},
        {"empty line kept",
         QStringLiteral("uno\n\ndos"),
         true,
         100,
         {QStringLiteral("uno"), QString(), QStringLiteral("dos")}},
        {"trailing break adds no line", QStringLiteral("uno\r\n"), true, 100, {QStringLiteral("uno")}},
        {"no word wrap",
         QStringLiteral("liquidación definitiva del contrato"),
         false,
         30,
         {QStringLiteral("liquidación definitiva del contrato")}},
        {"a long word breaks anywhere",
         QStringLiteral("AAAAAAAAAAAAAAAAAAAA"),
         true,
         20,
         {QStringLiteral("AAAAAAAA"), QStringLiteral("AAAAAAAA"), QStringLiteral("AAAA")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextStyle style = Style();
        style.WordWrap = c.WordWrap;
        // Joined into one string so that a failure shows the whole result; an empty line appears
        // as "uno||dos".
        EXPECT_EQ(TTextLayout(c.Text, style, c.WidthMm).Lines().join(u'|'), c.Lines.join(u'|'));
    }
}

TEST_F(TextLayoutTest, HeightGrowsByOneLineHeightPerLineAndKeepsThePadding)
{
    TTextStyle style = Style();
    // Padding counts above and below, which is the 2 subtracted in the checks that follow.
    style.PaddingMm = 1;
    const double one = reporting::TextHeightMm(QStringLiteral("uno"), style, 50);
    const double three = reporting::TextHeightMm(QStringLiteral("uno\ndos\ntres"), style, 50);
    // A line is the font's ascent and descent: 0.905 + 0.212 of 10 pt for Liberation Sans.
    EXPECT_NEAR(one - 2, 11.17 * 25.4 / 72, 0.02);
    // The height is a plain sum of equal line heights, so the tolerance covers floating-point
    // error alone.
    EXPECT_NEAR(three - 2, 3 * (one - 2), 1e-9);
    // Empty text has no lines at all, not one blank line, so just the padding is left.
    EXPECT_DOUBLE_EQ(reporting::TextHeightMm(QString(), style, 50), 2);

    style.Font.SizePt = 20;
    // Twice the font size gives twice the line height, about 7.88 mm instead of 3.94.
    EXPECT_NEAR(reporting::TextHeightMm(QStringLiteral("uno"), style, 50) - 2, 2 * (one - 2), 0.01);
}

TEST_F(TextLayoutTest, TagsChangeTheFontOnlyWhenAllowed)
{
    TTextStyle style = Style();
    const QString tagged = QStringLiteral("<b>Total</b> a <I>pagar</I> &lt;neto&gt; &amp; <u>más</u>");
    // AllowHtml has not been set yet, so this also pins its default: tags and entities come back
    // as typed.
    EXPECT_EQ(TTextLayout(tagged, style, 200).Lines().join(u'|'), tagged);
    style.AllowHtml = true;
    EXPECT_EQ(TTextLayout(tagged, style, 200).Lines().join(u'|'),
              QStringLiteral("Total a pagar <neto> & más"));

    // A bold "m" is wider: twenty of them fit on one line at 62 mm, but not in bold.
    const QString word(20, u'm');
    // Captures `style` by reference, after AllowHtml was switched on.
    const auto lines = [&](const QString& text) { return TTextLayout(text, style, 62).Lines().size(); };
    EXPECT_EQ(lines(word), 1);
    EXPECT_EQ(lines(QStringLiteral("<b>") + word + QStringLiteral("</b>")), 2);
    // The empty pair brings the depth back to 0 before the word starts. If the closing tag were
    // missed, the word would be bold and take two lines.
    EXPECT_EQ(lines(QStringLiteral("<b></b>") + word), 1);
}

TEST_F(TextLayoutTest, DrawsInsideWhatWasMeasured)
{
    const QString text = QStringLiteral("El trabajador recibe la suma liquidada por todo concepto laboral.");
    // The widths make the same text wrap at different places, so the measured height differs
    // between them.
    for (double width : {30.0, 45.0, 80.0}) {
        SCOPED_TRACE(width);
        const TTextStyle style = Style();
        const double height = reporting::TextHeightMm(text, style, width);
        // Exactly as high as measured, so there is no free space to hide an error in. The 5 mm
        // offset keeps ink that strays left or up on the image.
        const QRectF bounds(5, 5, width, height);
        const TInk ink = InkOf(text, style, bounds);
        // The 0.1 mm allowance is two pixels, for glyph edges that reach slightly past the line.
        EXPECT_GE(ink.Left, bounds.left() + style.PaddingMm - 0.1);
        EXPECT_LE(ink.Right, bounds.right() - style.PaddingMm + 0.1);
        EXPECT_GE(ink.Top, bounds.top() + style.PaddingMm);
        // The last line's descenders end near the bottom: nothing was measured that is not drawn.
        EXPECT_LE(ink.Bottom, bounds.bottom() - style.PaddingMm);
        EXPECT_GE(ink.Bottom, bounds.bottom() - style.PaddingMm - 1.2);
    }
}

TEST_F(TextLayoutTest, AlignsHorizontallyAndVertically)
{
    const QString text = QStringLiteral("Firma del empleador y sello de la empresa contratante");
    const QRectF bounds(0, 0, 60, 40);
    struct Case {
        const char* Name;
        reporting::THorizontalAlign Horizontal;
        reporting::TVerticalAlign Vertical;
        // Whether ink comes within 1 mm of that side of the bounds.
        bool InkAtLeft;
        bool InkAtRight;
        double InkTopMin;
        double InkTopMax;
    };
    using H = reporting::THorizontalAlign;
    using V = reporting::TVerticalAlign;
    // The text takes two lines, about 7.9 mm. Centred in 40 mm they start near (40 - 7.9) / 2 = 16
    // mm, and the ink a little lower, hence 15 to 18.
    const std::vector<Case> cases{
        {"left top", H::Left, V::Top, true, false, 0.5, 2},
        {"right bottom", H::Right, V::Bottom, false, true, 30, 34},
        {"center center", H::Center, V::Center, false, false, 15, 18},
        // Justified lines reach both edges, except the paragraph's last.
        {"justify", H::Justify, V::Top, true, true, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextStyle style = Style(c.Horizontal);
        style.VerticalAlign = c.Vertical;
        const TInk ink = InkOf(text, style, bounds);
        // Compared as booleans so that a false expectation is tested as well: left-aligned text
        // must stay away from the right edge.
        EXPECT_EQ(ink.Left < bounds.left() + 1, c.InkAtLeft) << ink.Left;
        EXPECT_EQ(ink.Right > bounds.right() - 1, c.InkAtRight) << ink.Right;
        EXPECT_GE(ink.Top, c.InkTopMin);
        EXPECT_LE(ink.Top, c.InkTopMax);
    }
}

TEST_F(TextLayoutTest, ClipsTextToItsRectangle)
{
    const TTextStyle style = Style();
    // Four lines need almost 16 mm but the box is 6 mm high and ends at 8. The image goes on to 10
    // mm, so text that was not clipped would be found; one pixel of tolerance is allowed at the
    // edge.
    const TInk ink = InkOf(QStringLiteral("uno\ndos\ntres\ncuatro"), style, QRectF(2, 2, 40, 6));
    EXPECT_LE(ink.Bottom, 8.0 + 1 / InkPixelsPerMm);
}

} // namespace
