/*
 * Builds the whole HTML document in one string: a head with the shared style sheet, then a block
 * for each report page holding one element per object. The block functions turn an object into an
 * element with inline CSS and share the helpers for position, colour and borders. Pictures are the
 * exception to the single string: each is encoded and written to its own file when the loop
 * reaches it. The HTML file itself is opened only after the last page, so an exception from a
 * picture ends the export before that file is touched.
 */
#include "platform/reporting/HtmlExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/ImageExport.h"
#include "platform/reporting/TextLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace reporting {
namespace {

QString Mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// An opaque colour is written as #rrggbb, which has no room for alpha; a partly transparent one
// needs rgba, so red with alpha 128 gives "rgba(255,0,0,0.502)".
QString Color(const QColor& color)
{
    if (color.alpha() == 0)
        return QStringLiteral("transparent");
    return color.alpha() == 255 ? color.name()
                                : QStringLiteral("rgba(%1,%2,%3,%4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alphaF(), 0, 'f', 3);
}

// Ends with a semicolon, so callers can append further properties directly.
QString Placement(const QRectF& boundsMm)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(Mm(boundsMm.left()), Mm(boundsMm.top()), Mm(boundsMm.width()), Mm(boundsMm.height()));
}

// Only the sides the frame names get a border; with none the result is empty and adds nothing to
// the style.
QString Borders(const TFrameStyle& frame)
{
    const QString border = QStringLiteral("%1 solid %2").arg(Mm(frame.WidthMm), Color(frame.Color));
    QString style;
    if (frame.Left)
        style += QStringLiteral("border-left:") + border + u';';
    if (frame.Top)
        style += QStringLiteral("border-top:") + border + u';';
    if (frame.Right)
        style += QStringLiteral("border-right:") + border + u';';
    if (frame.Bottom)
        style += QStringLiteral("border-bottom:") + border + u';';
    return style;
}

// The text as HTML: escaped, with only the font tags a memo may hold brought back when it allows them.
QString TextHtml(const TPageObject& object)
{
    QString html = object.Text.toHtmlEscaped();
    if (object.Style.AllowHtml) {
        // Runs on text that is already escaped, so only the bare tags come back: "&lt;b&gt;"
        // becomes a tag again, while a b tag with attributes does not match and stays visible as
        // text. The captured group keeps the slash and the letter case.
        static const QRegularExpression Tags(QStringLiteral("&lt;(/?[biu])&gt;"),
                                             QRegularExpression::CaseInsensitiveOption);
        html.replace(Tags, QStringLiteral("<\\1>"));
    }
    return html;
}

QString TextBlock(const TPageObject& object)
{
    const TTextStyle& style = object.Style;
    // Both tables are indexed by the numeric value of the alignment enums, so their order must
    // follow the enumerators.
    static const char* const Aligns[] = {"left", "center", "right", "justify"};
    static const char* const Rows[] = {"flex-start", "center", "flex-end"};
    QString css = Placement(object.BoundsMm);
    // In a column flexbox justify-content acts vertically, which places the text at the top,
    // middle or bottom; text-align does the horizontal part within the span.
    css += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;text-align:%2;")
               .arg(QLatin1String(Rows[static_cast<int>(style.VerticalAlign)]),
                    QLatin1String(Aligns[static_cast<int>(style.HorizontalAlign)]));
    // The family stands in single quotes because double quotes delimit the style attribute. Both
    // white-space values keep the memo's own line breaks; "pre-wrap" also breaks lines at the
    // box's width.
    css += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;padding:%4;white-space:%5;")
               .arg(LayoutFontFamily(style.Font.Family))
               .arg(style.Font.SizePt)
               .arg(Color(style.Font.Color), Mm(style.PaddingMm),
                    style.WordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
    if (style.Font.Bold)
        css += QStringLiteral("font-weight:bold;");
    if (style.Font.Italic)
        css += QStringLiteral("font-style:italic;");
    if (style.Font.Underline)
        css += QStringLiteral("text-decoration:underline;");
    css += QStringLiteral("background:") + Color(object.Fill) + u';' + Borders(object.Frame);
    // Both values go in with a single arg call, so a "%1" or "%2" inside the report's text is not
    // taken for a placeholder.
    return QStringLiteral("<div style=\"%1\"><span>%2</span></div>\n").arg(css, TextHtml(object));
}

QString LineBlock(const TPageObject& object)
{
    const QRectF& b = object.BoundsMm;
    // An SVG as large as the line's box plus its width, so that a horizontal or vertical line shows.
    const double pad = object.Frame.WidthMm;
    return QStringLiteral("<svg style=\"%1overflow:visible\" viewBox=\"0 0 %2 %3\"><line x1=\"%4\" y1=\"%4\" "
                          "x2=\"%5\" y2=\"%6\" stroke=\"%7\" stroke-width=\"%8\"/></svg>\n")
        .arg(Placement(b.adjusted(-pad, -pad, pad, pad)))
        .arg(b.width() + 2 * pad)
        .arg(b.height() + 2 * pad)
        .arg(pad)
        .arg(b.width() + pad)
        .arg(b.height() + pad)
        .arg(Color(object.Frame.Color))
        .arg(object.Frame.WidthMm);
}

QString ShapeBlock(const TPageObject& object)
{
    // All four sides are set whatever the object's frame says; only its width and colour are used.
    const TFrameStyle whole{true, true, true, true, object.Frame.WidthMm, object.Frame.Color};
    return QStringLiteral("<div style=\"%1background:%2;%3\"></div>\n")
        .arg(Placement(object.BoundsMm), Color(object.Fill), Borders(whole));
}

QString PictureBlock(const TPageObject& object, const QString& source)
{
    // "fill" stretches the picture over the whole box, so the position shows only with "contain",
    // which can leave space free.
    const QString fit = object.KeepAspectRatio ? QStringLiteral("contain") : QStringLiteral("fill");
    const QString position = object.Center ? QStringLiteral("center") : QStringLiteral("left top");
    return QStringLiteral(
               "<img src=\"%1\" alt=\"\" style=\"%2object-fit:%3;object-position:%4;background:%5;%6\">\n")
        .arg(source.toHtmlEscaped(), Placement(object.BoundsMm), fit, position, Color(object.Fill),
             Borders(object.Frame));
}

} // namespace

QString THtmlExportFilter::Name() const
{
    return QStringLiteral("HTML");
}

QString THtmlExportFilter::FileFilter() const
{
    return QStringLiteral("Página web (*.html *.htm)");
}

QString HtmlPictureFileName(const QString& path, int number)
{
    // completeBaseName drops only the last suffix: "ventas.2.html" gives "ventas.2_1.png" for
    // picture 1.
    const QFileInfo page(path);
    return page.dir().filePath(QStringLiteral("%1_%2.png").arg(page.completeBaseName()).arg(number));
}

void THtmlExportFilter::Export(const TPreparedReport& report, const QString& path,
                               const TExportProgress& progress) const
{
    // The page is the positioned ancestor, so the objects' coordinates count from its corner. With
    // border-box, padding and borders lie inside the width and height given, and a box keeps its
    // size on paper.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "body{background:#808080;margin:0;padding:4mm 0}\n"
                       ".page{position:relative;background:#fff;margin:0 auto 4mm;overflow:hidden}\n"
                       ".page>*{position:absolute;box-sizing:border-box;margin:0;overflow:hidden}\n"
                       "</style>\n</head>\n<body>\n")
            .arg(report.Title.toHtmlEscaped());
    // Counts through the whole report and does not restart on each page, so no two pictures share
    // a file name.
    int pictures = 0;
    const int total = static_cast<int>(report.Pages.size());
    for (int index = 0; index < total; ++index) {
        const TPreparedPage& page = report.Pages[static_cast<std::size_t>(index)];
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(Mm(page.SizeMm.width()), Mm(page.SizeMm.height()));
        for (const TPageObject& object : page.Objects) {
            switch (object.Kind) {
            case TPageObjectKind::Text:
                html += TextBlock(object);
                break;
            case TPageObjectKind::Line:
                html += LineBlock(object);
                break;
            case TPageObjectKind::Rectangle:
                html += ShapeBlock(object);
                break;
            case TPageObjectKind::Picture:
                // A null picture writes no file and uses up no number.
                if (object.Picture.isNull())
                    break;
                const QString file = HtmlPictureFileName(path, ++pictures);
                WriteWholeFile(file, EncodeImage(object.Picture, {TImageFormat::Png}, file));
                // Only the file name is referenced, so the page and its pictures can be moved
                // together to another folder.
                html += PictureBlock(object, QFileInfo(file).fileName());
                break;
            }
        }
        html += QStringLiteral("</div>\n");
        if (progress)
            progress(index + 1, total);
    }
    html += QStringLiteral("</body>\n</html>\n");
    TExportFile file(path);
    file.Write(html.toUtf8());
    file.Commit();
}

} // namespace reporting
