/*
 * Turns a string into positioned lines of text, then gives their height, reads them back or paints
 * them. The constructor does the whole layout: it takes the text literally or turns tags into a
 * style per character, cuts it at hard breaks, and wraps one QTextLayout per paragraph while
 * adding line heights into FTextHeight. HeightMm, Lines and Draw are const readers of that result,
 * so measuring and drawing share the same line breaks. Callers work in millimetres and the layout
 * in its own units, with LayoutUnitsPerMm converting between them.
 */
#include "platform/reporting/TextLayout.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace reporting {
namespace {

// Character styles that the <b>, <i> and <u> tags switch on, as bits.
enum TTagStyle : unsigned { TagBold = 1, TagItalic = 2, TagUnderline = 4 };

struct TTag {
    QStringView Open;
    QStringView Close;
    TTagStyle Style;
};

// A tag's position here is also its index in TTagDepth, which ApplyTag and StyleOf both rely on.
constexpr std::array<TTag, 3> Tags{
    {{u"<b>", u"</b>", TagBold}, {u"<i>", u"</i>", TagItalic}, {u"<u>", u"</u>", TagUnderline}}};

// The few entities text that went through an HTML-escaping step comes with.
constexpr std::array<std::pair<QStringView, QChar>, 6> Entities{{{u"&lt;", u'<'},
                                                                 {u"&gt;", u'>'},
                                                                 {u"&quot;", u'"'},
                                                                 {u"&#39;", u'\''},
                                                                 {u"&apos;", u'\''},
                                                                 {u"&amp;", u'&'}}};

// Text with one style word per character.
struct TStyledText {
    QString Text;
    // Must stay as long as Text: FormatsOf indexes it by character position without a bounds
    // check.
    std::vector<unsigned> Styles;
};

// Style 0 throughout makes FormatsOf return no ranges, so tags in the text are shown as typed.
TStyledText PlainText(const QString& text)
{
    return {text, std::vector<unsigned>(static_cast<std::size_t>(text.size()), 0)};
}

using TTagDepth = std::array<int, Tags.size()>;

// Length of the tag that `rest` starts with, after opening or closing it in `depth`; 0 when there is none.
qsizetype ApplyTag(QStringView rest, TTagDepth& depth)
{
    for (std::size_t t = 0; t < Tags.size(); ++t) {
        if (rest.startsWith(Tags[t].Open, Qt::CaseInsensitive)) {
            // A count, not a flag, so that nested tags work: in "<b>a<b>b</b>c</b>" the depth goes
            // 1, 2, 1, 0 and "c" stays bold.
            ++depth[t];
            return Tags[t].Open.size();
        }
        if (rest.startsWith(Tags[t].Close, Qt::CaseInsensitive)) {
            // A closing tag without an opening one is dropped. If the depth went to -1, the "x" of
            // "</b><b>x" would be at depth 0 and come out plain.
            depth[t] = std::max(0, depth[t] - 1);
            return Tags[t].Close.size();
        }
    }
    return 0;
}

// Tags need not nest properly: in "<b><i>x</b>y</i>" the "x" gets 1 | 2 = 3 and the "y" gets 2.
unsigned StyleOf(const TTagDepth& depth)
{
    unsigned style = 0;
    for (std::size_t t = 0; t < Tags.size(); ++t)
        if (depth[t] > 0)
            style |= Tags[t].Style;
    return style;
}

// Removes the tags, keeping what they switch on and off, and decodes the entities.
TStyledText TaggedText(const QString& text)
{
    TStyledText result;
    TTagDepth depth{};
    const QStringView source(text);
    qsizetype i = 0;
    while (i < source.size()) {
        const QStringView rest = source.mid(i);
        // Tags are looked for in the source, before entities are decoded, so "&lt;b&gt;" ends up
        // as a visible "<b>" and does not switch bold on.
        if (const qsizetype tag = ApplyTag(rest, depth)) {
            i += tag;
            continue;
        }
        QChar character = source[i];
        qsizetype length = 1;
        // One pass decodes one level: "&amp;lt;" gives "&lt;", because the scan goes on after the
        // entity. Unknown tags and entities match nothing and are copied character by character.
        for (const auto& [entity, decoded] : Entities)
            if (rest.startsWith(entity, Qt::CaseInsensitive)) {
                character = decoded;
                length = entity.size();
                break;
            }
        result.Text.append(character);
        result.Styles.push_back(StyleOf(depth));
        i += length;
    }
    return result;
}

// Sets just the properties whose bit is on. The others come from the paragraph's font, so an
// italic tag in a bold memo gives bold italic.
QTextCharFormat FormatOf(unsigned style)
{
    QTextCharFormat format;
    if (style & TagBold)
        format.setFontWeight(QFont::Bold);
    if (style & TagItalic)
        format.setFontItalic(true);
    if (style & TagUnderline)
        format.setFontUnderline(true);
    return format;
}

// Runs of one style inside [start, end), relative to start.
QList<QTextLayout::FormatRange> FormatsOf(const TStyledText& text, qsizetype start, qsizetype end)
{
    QList<QTextLayout::FormatRange> ranges;
    qsizetype runStart = start;
    // Runs up to and including `end` so that the last run is closed too; the `i == end` test comes
    // first and keeps Styles from being read there. Styles 0 0 1 1 1 give a single range, start 2
    // and length 3, because runs of style 0 are skipped.
    for (qsizetype i = start; i <= end; ++i) {
        const bool runEnds = i == end || text.Styles[static_cast<std::size_t>(i)] !=
                                             text.Styles[static_cast<std::size_t>(runStart)];
        if (!runEnds)
            continue;
        // An empty paragraph has start == end, and no character of its own to take a style from.
        const unsigned style = runStart < end ? text.Styles[static_cast<std::size_t>(runStart)] : 0;
        if (style != 0)
            ranges.append(
                {static_cast<int>(runStart - start), static_cast<int>(i - runStart), FormatOf(style)});
        runStart = i;
    }
    return ranges;
}

Qt::Alignment AlignmentOf(THorizontalAlign align)
{
    switch (align) {
    case THorizontalAlign::Left:
        return Qt::AlignLeft;
    case THorizontalAlign::Center:
        return Qt::AlignHCenter;
    case THorizontalAlign::Right:
        return Qt::AlignRight;
    case THorizontalAlign::Justify:
        return Qt::AlignJustify;
    }
    // Reached for a value that none of the cases names.
    return Qt::AlignLeft;
}

bool IsBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Length of the line break at `i` (CR LF counts as one), 0 when there is none.
qsizetype BreakLength(const QString& text, qsizetype i)
{
    // The look-ahead is bounded, so a CR may be the last character. `i` itself must be a valid
    // index.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        return 2;
    return IsBreak(text[i]) ? 1 : 0;
}

} // namespace

QString LayoutFontFamily(const QString& family)
{
    // The Liberation names map to themselves; without those rows "Liberation Serif" would fall
    // through to the sans fallback.
    static const std::array<std::pair<QStringView, QStringView>, 8> Families{{
        {u"Liberation Sans", u"Liberation Sans"},
        {u"Liberation Serif", u"Liberation Serif"},
        {u"Liberation Mono", u"Liberation Mono"},
        {u"Arial", u"Liberation Sans"},
        {u"Tahoma", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Courier New", u"Liberation Mono"},
    }};
    const QString wanted = family.trimmed();
    // The whole name must match, apart from case and outer spaces: " arial " is found, "Arial
    // Narrow" takes the fallback.
    for (const auto& [name, installed] : Families)
        if (wanted.compare(name, Qt::CaseInsensitive) == 0)
            return installed.toString();
    return QStringLiteral("Liberation Sans");
}

QFont LayoutFont(const TFontStyle& style)
{
    QFont font(LayoutFontFamily(style.Family));
    // One point is 720 / 72 = 10 units, so 10 pt becomes 100 and 8.25 pt rounds to 83. Qt rejects
    // a pixel size of 0 or less, hence the minimum of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.SizePt * LayoutDpi / 72.0))));
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    // Hinting would fit glyphs to a device's pixels and make widths depend on it.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

TTextLayout::TTextLayout(const QString& text, const TTextStyle& style, double widthMm) : FStyle(style)
{
    const TStyledText styled = style.AllowHtml ? TaggedText(text) : PlainText(text);
    const QFont font = LayoutFont(style.Font);
    QTextOption option(AlignmentOf(style.HorizontalAlign));
    option.setWrapMode(style.WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    // With 50 mm and 1 mm of padding the lines get 48 mm, about 1361 units. Padding wider than the
    // memo would give a negative width, so it stops at 0.
    const double lineWidth = std::max(0.0, (widthMm - 2 * style.PaddingMm) * LayoutUnitsPerMm);

    // A text that ends with a line break has no empty line after it, as a list of lines read back.
    qsizetype end = styled.Text.size();
    // Takes off one break, not a series: "uno\r\n" goes from 5 to 3, while "uno\n\n" goes from 5
    // to 4 and keeps one empty line.
    if (end > 0 && IsBreak(styled.Text[end - 1]))
        end -= (end > 1 && styled.Text[end - 2] == u'\r' && styled.Text[end - 1] == u'\n') ? 2 : 1;
    // Empty text, or a lone break, leaves no paragraphs: the height is then the padding alone and
    // Draw paints nothing.
    if (end == 0)
        return;

    qsizetype start = 0;
    // Equality is allowed so that an empty last paragraph still gets its line.
    while (start <= end) {
        qsizetype stop = start;
        while (stop < end && !IsBreak(styled.Text[stop]))
            ++stop;
        auto paragraph = std::make_unique<QTextLayout>(styled.Text.mid(start, stop - start), font);
        paragraph->setTextOption(option);
        paragraph->setFormats(FormatsOf(styled, start, stop));
        paragraph->setCacheEnabled(true);
        paragraph->beginLayout();
        // Qt gives an empty paragraph one valid line, which is how blank lines take up height. The
        // width has to be set before the height is read, since setting it is what fills the line.
        for (QTextLine line = paragraph->createLine(); line.isValid(); line = paragraph->createLine()) {
            line.setLineWidth(lineWidth);
            // The vertical position runs on across paragraphs, which lets Draw paint them all at
            // the same origin.
            line.setPosition(QPointF(0, FTextHeight));
            FTextHeight += line.height();
        }
        paragraph->endLayout();
        FParagraphs.push_back(std::move(paragraph));
        // Leaves before BreakLength reads the character at `end`, which does not exist when the
        // text has no final break.
        if (stop == end)
            break;
        start = stop + BreakLength(styled.Text, stop);
    }
}

// Defined here because the header merely declares QTextLayout, and unique_ptr needs the full type
// to delete it.
TTextLayout::~TTextLayout() = default;

double TTextLayout::HeightMm() const
{
    return FTextHeight / LayoutUnitsPerMm + 2 * FStyle.PaddingMm;
}

QStringList TTextLayout::Lines() const
{
    QStringList lines;
    for (const auto& paragraph : FParagraphs) {
        for (int i = 0; i < paragraph->lineCount(); ++i) {
            const QTextLine line = paragraph->lineAt(i);
            QString text = paragraph->text().mid(line.textStart(), line.textLength());
            // A wrapped line still holds the space it broke at. Trailing spaces that were typed
            // are dropped as well.
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            lines.append(text);
        }
    }
    return lines;
}

void TTextLayout::Draw(QPainter& painter, const QRectF& boundsMm) const
{
    if (FParagraphs.empty())
        return;
    const double innerHeight = boundsMm.height() - 2 * FStyle.PaddingMm;
    // Negative when the text is taller than the box. With 1 mm of padding, 8 mm of text in a 40 mm
    // box leaves 30, so the offset is 15 centred or 30 at the bottom; in a 6 mm box it leaves -4,
    // and bottom alignment then shows the last lines.
    const double free = innerHeight - FTextHeight / LayoutUnitsPerMm;
    double offset = 0;
    if (FStyle.VerticalAlign == TVerticalAlign::Center)
        offset = free / 2;
    else if (FStyle.VerticalAlign == TVerticalAlign::Bottom)
        offset = free;

    painter.save();
    // Set before the transform changes, because boundsMm is in the caller's coordinates.
    // Intersecting keeps a clip the caller already had.
    painter.setClipRect(boundsMm, Qt::IntersectClip);
    // The shift is in millimetres, so it must come before the scale; after it, the text would move
    // about 28 times less.
    painter.translate(boundsMm.left() + FStyle.PaddingMm, boundsMm.top() + FStyle.PaddingMm + offset);
    painter.scale(1 / LayoutUnitsPerMm, 1 / LayoutUnitsPerMm);
    painter.setPen(FStyle.Font.Color);
    for (const auto& paragraph : FParagraphs)
        paragraph->draw(&painter, QPointF(0, 0));
    painter.restore();
}

// Lays the text out and throws the result away. Code that also draws can keep one TTextLayout and
// avoid the second layout.
double TextHeightMm(const QString& text, const TTextStyle& style, double widthMm)
{
    return TTextLayout(text, style, widthMm).HeightMm();
}

} // namespace reporting
