/*
 * Turns the JSON text of a report design into a TLayout and back. Reading goes down the tree with
 * one TReader per JSON object, each carrying its path, so that an error stops the whole read with
 * an rtl::Exception that says where it is. Writing goes down the same tree with one TWriter per
 * object and leaves out many members that still have their default, because the reading side
 * starts from the same default-built structs and keeps what it does not find. The two sides
 * therefore have to change together: a member that is written but not read makes its own file
 * unreadable, and a changed default in a struct changes what existing files mean.
 */
#include "platform/reporting/LayoutFile.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QSet>
#include <utility>

namespace reporting {

namespace {

// Callers rely on this never returning: Choice has no return after its last Fail.
[[noreturn]] void Fail(const QString& where, const QString& what)
{
    // Both texts go into a single arg call, which replaces the two places at once. They can hold
    // text taken from the file, such as an unknown member name, and with chained calls a "%1" or
    // "%2" in it would be taken for a place to fill.
    throw rtl::Exception(QStringLiteral("Diseño de reporte no válido, en %1: %2").arg(where, what));
}

// One JSON object being read: every member read is ticked off, and Finish refuses the rest.
class TReader {
public:
    // Refuses anything but an object before a member is read, so the other methods can count on
    // FObject. A JSON null counts as a wrong type here too.
    TReader(const QJsonValue& value, QString where) : FWhere(std::move(where))
    {
        if (!value.isObject())
            Fail(FWhere, QStringLiteral("se esperaba un objeto"));
        FObject = value.toObject();
    }

    const QString& Where() const { return FWhere; }
    bool Has(const QString& key) const { return FObject.contains(key); }

    // Gives Undefined for a member that is absent, which the typed getters take as "left out". An
    // explicit null is not Undefined, so it fails their type checks and does not select the
    // fallback.
    QJsonValue Take(const QString& key)
    {
        FRead.insert(key);
        return FObject.value(key);
    }

    // Only an absent member gives the fallback; an empty string in the file is a value and is
    // returned as such.
    QString Text(const QString& key, const QString& fallback = {})
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isString())
            Fail(Member(key), QStringLiteral("se esperaba un texto"));
        return value.toString();
    }

    // Asks for the member to be present, not for it to hold text: "" passes.
    QString RequiredText(const QString& key)
    {
        if (!Has(key))
            Fail(Member(key), QStringLiteral("falta el valor"));
        return Text(key);
    }

    // JSON has one number type, so this accepts 5 as well as 5.5; callers that need an int cast
    // the result. No range is checked.
    double Number(const QString& key, double fallback)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble())
            Fail(Member(key), QStringLiteral("se esperaba un número"));
        return value.toDouble();
    }

    bool Flag(const QString& key, bool fallback)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            Fail(Member(key), QStringLiteral("se esperaba true o false"));
        return value.toBool();
    }

    // Takes the forms QColor::fromString knows, such as "red", "#ff0000" or, with alpha first,
    // "#80ff0000". The last two are the forms TWriter produces.
    QColor Color(const QString& key, const QColor& fallback)
    {
        if (!Has(key)) {
            Take(key);
            return fallback;
        }
        const QColor color = QColor::fromString(Text(key));
        if (!color.isValid())
            Fail(Member(key), QStringLiteral("color desconocido"));
        return color;
    }

    // An absent member and an empty list give the same result, which lets the writer leave empty
    // lists out. The types of the items are left to the caller.
    QJsonArray Array(const QString& key)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            Fail(Member(key), QStringLiteral("se esperaba una lista"));
        return value.toArray();
    }

    QStringList Texts(const QString& key)
    {
        QStringList texts;
        const QJsonArray array = Array(key);
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array[i].isString())
                Fail(Item(key, i), QStringLiteral("se esperaba un texto"));
            texts.append(array[i].toString());
        }
        return texts;
    }

    // The value of a member that must be one of `names`; `fallback` when it is left out.
    template <class TEnum, std::size_t N>
    TEnum Choice(const QString& key, const std::pair<const char16_t*, TEnum> (&names)[N], TEnum fallback)
    {
        // Presence is tested before Text is called, because an absent member and an empty string
        // would both come back from Text as empty, and an empty string has to fail as an unknown
        // value.
        if (!Has(key)) {
            Take(key);
            return fallback;
        }
        const QString text = Text(key);
        // The comparison is exact and case-sensitive: "memo" is found, "Memo" ends in the error
        // below.
        for (const auto& [name, value] : names)
            if (text == QStringView(name))
                return value;
        Fail(Member(key), QStringLiteral("valor desconocido '%1'").arg(text));
    }

    // Member and Item build the path that nested readers get as their own place. The height of the
    // third band on the first page is thus reported as "layout.pages[0].bands[2].height"; indexes
    // count from 0.
    QString Member(const QString& key) const { return FWhere + QLatin1Char('.') + key; }
    QString Item(const QString& key, qsizetype index) const
    {
        return QStringLiteral("%1[%2]").arg(Member(key)).arg(index);
    }

    // Has to be the last call on a reader, after the members that depend on a kind have been read,
    // or valid members would be refused. It catches misspelled names, and also members that do not
    // belong to the kind at hand, such as "text" on a line object.
    void Finish() const
    {
        for (auto it = FObject.begin(); it != FObject.end(); ++it)
            if (!FRead.contains(it.key()))
                Fail(Member(it.key()), QStringLiteral("miembro desconocido"));
    }

private:
    // Path of this object from the root, used in error messages only.
    QString FWhere;
    QJsonObject FObject;
    // Names asked for so far, whether or not the object has them. Finish goes through the object's
    // own members, so extra names in here do no harm.
    QSet<QString> FRead;
};

// These tables serve both directions: Choice looks up the value of a name and NameOf the name of a
// value. A new enumerator needs its row here, or it can be neither read nor written by name.
constexpr std::pair<const char16_t*, TLayoutObjectKind> ObjectKinds[] = {
    {u"memo", TLayoutObjectKind::Memo},           {u"picture", TLayoutObjectKind::Picture},
    {u"line", TLayoutObjectKind::Line},           {u"rectangle", TLayoutObjectKind::Rectangle},
    {u"subReport", TLayoutObjectKind::SubReport},
};

// Holds just the kinds that a file names. Headers, footers, group bands and child bands get their
// kind from the member they stand under, and WriteBand uses their absence here to leave "kind"
// out.
constexpr std::pair<const char16_t*, TBandKind> BandKinds[] = {
    {u"pageHeader", TBandKind::PageHeader},
    {u"pageFooter", TBandKind::PageFooter},
    {u"reportTitle", TBandKind::ReportTitle},
    {u"reportSummary", TBandKind::ReportSummary},
    {u"data", TBandKind::Data},
};

constexpr std::pair<const char16_t*, THorizontalAlign> HorizontalAligns[] = {
    {u"left", THorizontalAlign::Left},
    {u"center", THorizontalAlign::Center},
    {u"right", THorizontalAlign::Right},
    {u"justify", THorizontalAlign::Justify},
};

constexpr std::pair<const char16_t*, TVerticalAlign> VerticalAligns[] = {
    {u"top", TVerticalAlign::Top},
    {u"center", TVerticalAlign::Center},
    {u"bottom", TVerticalAlign::Bottom},
};

// Each getter gets the struct's own default as its fallback, so a font that gives only "size"
// keeps the default family, color and flags. The reader is taken by value because this function
// reads the whole object and finishes it itself.
TFontStyle ReadFont(TReader reader)
{
    TFontStyle font;
    font.Family = reader.Text(QStringLiteral("family"), font.Family);
    font.SizePt = reader.Number(QStringLiteral("size"), font.SizePt);
    font.Bold = reader.Flag(QStringLiteral("bold"), font.Bold);
    font.Italic = reader.Flag(QStringLiteral("italic"), font.Italic);
    font.Underline = reader.Flag(QStringLiteral("underline"), font.Underline);
    font.Color = reader.Color(QStringLiteral("color"), font.Color);
    reader.Finish();
    return font;
}

TFrameStyle ReadFrame(TReader reader)
{
    TFrameStyle frame;
    // A frame object without "sides" has all four. An object with no "frame" member at all never
    // gets here and keeps the default TFrameStyle.
    QString sides = reader.Text(QStringLiteral("sides"), QStringLiteral("all"));
    if (sides == QLatin1String("all"))
        sides = QStringLiteral("ltrb");
    // Letters may come in any order and may repeat: "lb" and "bl" both set Left and Bottom. An
    // empty string sets no side.
    for (const QChar side : sides) {
        if (side == u'l')
            frame.Left = true;
        else if (side == u't')
            frame.Top = true;
        else if (side == u'r')
            frame.Right = true;
        else if (side == u'b')
            frame.Bottom = true;
        else
            Fail(reader.Member(QStringLiteral("sides")), QStringLiteral("lado desconocido '%1'").arg(side));
    }
    frame.WidthMm = reader.Number(QStringLiteral("width"), frame.WidthMm);
    frame.Color = reader.Color(QStringLiteral("color"), frame.Color);
    reader.Finish();
    return frame;
}

// Takes the reader by reference and does not finish it: ReadObject shares it for the common
// members and calls Finish once both parts are read. ReadPicture works the same way.
void ReadMemo(TReader& reader, TLayoutObject& object)
{
    object.Text = reader.Text(QStringLiteral("text"));
    object.DisplayFormat = reader.Text(QStringLiteral("format"));
    object.Stretch = reader.Flag(QStringLiteral("stretch"), object.Stretch);
    if (reader.Has(QStringLiteral("font")))
        object.Style.Font =
            ReadFont(TReader(reader.Take(QStringLiteral("font")), reader.Member(QStringLiteral("font"))));
    object.Style.HorizontalAlign =
        reader.Choice(QStringLiteral("align"), HorizontalAligns, object.Style.HorizontalAlign);
    object.Style.VerticalAlign =
        reader.Choice(QStringLiteral("valign"), VerticalAligns, object.Style.VerticalAlign);
    object.Style.WordWrap = reader.Flag(QStringLiteral("wordWrap"), object.Style.WordWrap);
    object.Style.AllowHtml = reader.Flag(QStringLiteral("html"), object.Style.AllowHtml);
    object.Style.PaddingMm = reader.Number(QStringLiteral("padding"), object.Style.PaddingMm);
}

void ReadPicture(TReader& reader, TLayoutObject& object)
{
    object.DataSet = reader.Text(QStringLiteral("dataSet"));
    object.DataField = reader.Text(QStringLiteral("field"));
    object.FileName = reader.Text(QStringLiteral("file"));
    object.KeepAspectRatio = reader.Flag(QStringLiteral("keepAspectRatio"), object.KeepAspectRatio);
    object.Center = reader.Flag(QStringLiteral("center"), object.Center);
    // The two names are useful only as a pair, so exactly one of them being empty is an error.
    // Both empty is allowed and leaves the picture to its other sources.
    if (object.DataSet.isEmpty() != object.DataField.isEmpty())
        Fail(reader.Where(), QStringLiteral("una imagen de un campo necesita \"dataSet\" y \"field\""));
}

TLayoutObject ReadObject(TReader reader)
{
    TLayoutObject object;
    // The type is mandatory, but Choice would quietly return Memo for an absent one, so its
    // presence is checked first.
    if (!reader.Has(QStringLiteral("type")))
        Fail(reader.Member(QStringLiteral("type")), QStringLiteral("falta el valor"));
    object.Kind = reader.Choice(QStringLiteral("type"), ObjectKinds, object.Kind);
    object.Name = reader.Text(QStringLiteral("name"));
    // Positions and sizes left out count as 0.
    object.BoundsMm =
        QRectF(reader.Number(QStringLiteral("left"), 0), reader.Number(QStringLiteral("top"), 0),
               reader.Number(QStringLiteral("width"), 0), reader.Number(QStringLiteral("height"), 0));
    object.Visible = reader.Flag(QStringLiteral("visible"), object.Visible);
    if (reader.Has(QStringLiteral("frame")))
        object.Frame =
            ReadFrame(TReader(reader.Take(QStringLiteral("frame")), reader.Member(QStringLiteral("frame"))));
    object.Fill = reader.Color(QStringLiteral("fill"), object.Fill);
    // Reads what belongs to the object's kind. Members of another kind stay unread, and Finish
    // then refuses them.
    switch (object.Kind) {
    case TLayoutObjectKind::Memo:
        ReadMemo(reader, object);
        break;
    case TLayoutObjectKind::Picture:
        ReadPicture(reader, object);
        break;
    case TLayoutObjectKind::SubReport:
        object.Page = reader.RequiredText(QStringLiteral("page"));
        break;
    case TLayoutObjectKind::Line:
    case TLayoutObjectKind::Rectangle:
        break;
    }
    reader.Finish();
    return object;
}

// Declared ahead because bands nest: ReadBand calls the two functions below, which call it again
// for child, header, footer, group and detail bands.
TBand ReadBand(TReader reader, std::optional<TBandKind> impliedKind);

// Gives a null pointer when the member is absent. When it is present, the band takes the given
// kind and must not name one itself.
TValuePtr<TBand> ReadOptionalBand(TReader& reader, const QString& key, TBandKind kind)
{
    if (!reader.Has(key))
        return {};
    return std::make_unique<TBand>(ReadBand(TReader(reader.Take(key), reader.Member(key)), kind));
}

void ReadDataBand(TReader& reader, TBand& band)
{
    band.DataSet = reader.Text(QStringLiteral("dataSet"));
    // The cast drops any fraction: 2.7 gives 2 rows.
    band.RowCount = static_cast<int>(reader.Number(QStringLiteral("rowCount"), band.RowCount));
    band.PrintIfDetailEmpty = reader.Flag(QStringLiteral("printIfDetailEmpty"), band.PrintIfDetailEmpty);
    band.Header = ReadOptionalBand(reader, QStringLiteral("header"), TBandKind::Header);
    band.Footer = ReadOptionalBand(reader, QStringLiteral("footer"), TBandKind::Footer);
    const QJsonArray groups = reader.Array(QStringLiteral("groups"));
    // Groups keep the order of the list, and the first is the outermost.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        TReader group(groups[i], reader.Item(QStringLiteral("groups"), i));
        TBandGroup read;
        read.Header = ReadOptionalBand(group, QStringLiteral("header"), TBandKind::GroupHeader);
        read.Footer = ReadOptionalBand(group, QStringLiteral("footer"), TBandKind::GroupFooter);
        // The header carries the condition that tells one group from the next, so a group without
        // a header or with an empty condition is refused. The footer is optional.
        if (!read.Header || read.Header->Condition.isEmpty())
            Fail(group.Where(), QStringLiteral("un grupo necesita una cabecera con \"condition\""));
        group.Finish();
        band.Groups.push_back(std::move(read));
    }
    const QJsonArray details = reader.Array(QStringLiteral("details"));
    for (qsizetype i = 0; i < details.size(); ++i) {
        // With no implied kind, a detail must state its "kind", even though only "data" is
        // accepted for it.
        TBand detail = ReadBand(TReader(details[i], reader.Item(QStringLiteral("details"), i)), std::nullopt);
        if (detail.Kind != TBandKind::Data)
            Fail(reader.Item(QStringLiteral("details"), i), QStringLiteral("se esperaba una banda de datos"));
        band.Details.push_back(std::move(detail));
    }
}

// With impliedKind set, "kind" is not read, so a file that gives it there fails in Finish. With
// nullopt, used for the bands of a page and for details, it is mandatory.
TBand ReadBand(TReader reader, std::optional<TBandKind> impliedKind)
{
    TBand band;
    if (impliedKind) {
        band.Kind = *impliedKind;
    } else {
        if (!reader.Has(QStringLiteral("kind")))
            Fail(reader.Member(QStringLiteral("kind")), QStringLiteral("falta el valor"));
        band.Kind = reader.Choice(QStringLiteral("kind"), BandKinds, band.Kind);
    }
    band.Name = reader.Text(QStringLiteral("name"));
    band.HeightMm = reader.Number(QStringLiteral("height"), band.HeightMm);
    band.Visible = reader.Flag(QStringLiteral("visible"), band.Visible);
    band.StartNewPage = reader.Flag(QStringLiteral("startNewPage"), band.StartNewPage);
    band.KeepTogether = reader.Flag(QStringLiteral("keepTogether"), band.KeepTogether);
    band.ReprintOnNewPage = reader.Flag(QStringLiteral("reprintOnNewPage"), band.ReprintOnNewPage);
    band.KeepWithRows = static_cast<int>(reader.Number(QStringLiteral("keepWithRows"), band.KeepWithRows));
    band.ShiftWholeRows = reader.Flag(QStringLiteral("shiftWholeRows"), band.ShiftWholeRows);
    // Read for group headers only, so "condition" on a band of another kind is refused as an
    // unknown member.
    if (band.Kind == TBandKind::GroupHeader)
        band.Condition = reader.Text(QStringLiteral("condition"));
    const QJsonArray objects = reader.Array(QStringLiteral("objects"));
    for (qsizetype i = 0; i < objects.size(); ++i)
        band.Objects.push_back(ReadObject(TReader(objects[i], reader.Item(QStringLiteral("objects"), i))));
    band.Child = ReadOptionalBand(reader, QStringLiteral("child"), TBandKind::Child);
    // Data set, header, footer, groups and details belong to data bands alone. This has to run
    // before Finish, which would otherwise refuse them.
    if (band.Kind == TBandKind::Data)
        ReadDataBand(reader, band);
    reader.Finish();
    return band;
}

TLayoutPage ReadPage(TReader reader)
{
    TLayoutPage page;
    // A page needs a name because a sub-report object refers to its page by name.
    page.Name = reader.RequiredText(QStringLiteral("name"));
    page.SizeMm = QSizeF(reader.Number(QStringLiteral("width"), page.SizeMm.width()),
                         reader.Number(QStringLiteral("height"), page.SizeMm.height()));
    const QJsonArray margins = reader.Array(QStringLiteral("margins"));
    // Absent or empty margins keep the page's default of 10 mm on each side. Otherwise there must
    // be exactly four, in the order left, top, right, bottom, the same order WritePage uses.
    if (!margins.isEmpty()) {
        if (margins.size() != 4)
            Fail(reader.Member(QStringLiteral("margins")), QStringLiteral("se esperaban cuatro números"));
        page.MarginsMm = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                                   margins[3].toDouble());
    }
    const QJsonArray bands = reader.Array(QStringLiteral("bands"));
    for (qsizetype i = 0; i < bands.size(); ++i)
        page.Bands.push_back(
            ReadBand(TReader(bands[i], reader.Item(QStringLiteral("bands"), i)), std::nullopt));
    reader.Finish();
    return page;
}

// Gives an empty string for a value that is not in the table. WriteBand counts on this to
// recognise the kinds that a file does not name.
template <class TEnum, std::size_t N>
QString NameOf(const std::pair<const char16_t*, TEnum> (&names)[N], TEnum value)
{
    for (const auto& [name, each] : names)
        if (each == value)
            return QString::fromUtf16(name);
    return {};
}

// Writes the members of one object that differ from their defaults.
class TWriter {
public:
    // Direct access, for members that must be in the file even when they hold a default or are
    // empty, because the reader insists on them: "type", "kind", "page" and the names of layouts,
    // pages and variables.
    QJsonObject& Object() { return FObject; }

    // Value and fallback must have the same type, since T is deduced from both: a double needs
    // 0.0, not 0, to compile. The comparison is exact.
    template <class T> void Put(const QString& key, const T& value, const T& fallback)
    {
        if (!(value == fallback))
            FObject.insert(key, ToJson(value));
    }
    // Leaves out an empty list or an empty object. An empty list reads back the same as none, and
    // so does a font with nothing but defaults.
    void Put(const QString& key, const QJsonValue& value)
    {
        if (!(value.isArray() && value.toArray().isEmpty()) &&
            !(value.isObject() && value.toObject().isEmpty()))
            FObject.insert(key, value);
    }

private:
    static QJsonValue ToJson(const QString& value) { return value; }
    static QJsonValue ToJson(double value) { return value; }
    static QJsonValue ToJson(int value) { return value; }
    static QJsonValue ToJson(bool value) { return value; }
    // Opaque red gives "#ff0000"; with an alpha of 128 it gives "#80ff0000", as the short form has
    // no place for alpha.
    static QJsonValue ToJson(const QColor& value)
    {
        return value.alpha() == 255 ? value.name() : value.name(QColor::HexArgb);
    }

    QJsonObject FObject;
};

QJsonObject WriteFont(const TFontStyle& font)
{
    // A default-built struct supplies the values to compare with, the same ones ReadFont falls
    // back to.
    const TFontStyle defaults;
    TWriter writer;
    writer.Put(QStringLiteral("family"), font.Family, defaults.Family);
    writer.Put(QStringLiteral("size"), font.SizePt, defaults.SizePt);
    writer.Put(QStringLiteral("bold"), font.Bold, defaults.Bold);
    writer.Put(QStringLiteral("italic"), font.Italic, defaults.Italic);
    writer.Put(QStringLiteral("underline"), font.Underline, defaults.Underline);
    writer.Put(QStringLiteral("color"), font.Color, defaults.Color);
    return writer.Object();
}

QJsonObject WriteFrame(const TFrameStyle& frame)
{
    // With no side set, the result is empty and Put leaves the frame out, together with its width
    // and color.
    if (!frame.Any())
        return {};
    const TFrameStyle defaults;
    TWriter writer;
    QString sides;
    // Builds the letters in a fixed order, whatever the order in the file that was read: left and
    // bottom give "lb".
    for (const auto& [side, letter] : {std::pair(frame.Left, u'l'), std::pair(frame.Top, u't'),
                                       std::pair(frame.Right, u'r'), std::pair(frame.Bottom, u'b')})
        if (side)
            sides.append(QChar(letter));
    writer.Put(QStringLiteral("sides"), sides, QStringLiteral("ltrb"));
    writer.Put(QStringLiteral("width"), frame.WidthMm, defaults.WidthMm);
    writer.Put(QStringLiteral("color"), frame.Color, defaults.Color);
    return writer.Object();
}

QJsonObject WriteObject(const TLayoutObject& object)
{
    const TLayoutObject defaults;
    TWriter writer;
    // Inserted directly, since ReadObject requires a type even for a memo, the default kind.
    writer.Object().insert(QStringLiteral("type"), NameOf(ObjectKinds, object.Kind));
    writer.Put(QStringLiteral("name"), object.Name, defaults.Name);
    writer.Put(QStringLiteral("left"), object.BoundsMm.left(), 0.0);
    writer.Put(QStringLiteral("top"), object.BoundsMm.top(), 0.0);
    writer.Put(QStringLiteral("width"), object.BoundsMm.width(), 0.0);
    writer.Put(QStringLiteral("height"), object.BoundsMm.height(), 0.0);
    writer.Put(QStringLiteral("visible"), object.Visible, defaults.Visible);
    writer.Put(QStringLiteral("frame"), WriteFrame(object.Frame));
    writer.Put(QStringLiteral("fill"), object.Fill, defaults.Fill);
    // Mirrors the switch in ReadObject. Values that do not belong to the object's kind, such as a
    // text set on a line, are not written, because reading them back would be refused.
    switch (object.Kind) {
    case TLayoutObjectKind::Memo:
        writer.Put(QStringLiteral("text"), object.Text, defaults.Text);
        writer.Put(QStringLiteral("format"), object.DisplayFormat, defaults.DisplayFormat);
        writer.Put(QStringLiteral("stretch"), object.Stretch, defaults.Stretch);
        writer.Put(QStringLiteral("font"), WriteFont(object.Style.Font));
        writer.Put(QStringLiteral("align"), NameOf(HorizontalAligns, object.Style.HorizontalAlign),
                   NameOf(HorizontalAligns, defaults.Style.HorizontalAlign));
        writer.Put(QStringLiteral("valign"), NameOf(VerticalAligns, object.Style.VerticalAlign),
                   NameOf(VerticalAligns, defaults.Style.VerticalAlign));
        writer.Put(QStringLiteral("wordWrap"), object.Style.WordWrap, defaults.Style.WordWrap);
        writer.Put(QStringLiteral("html"), object.Style.AllowHtml, defaults.Style.AllowHtml);
        writer.Put(QStringLiteral("padding"), object.Style.PaddingMm, defaults.Style.PaddingMm);
        break;
    case TLayoutObjectKind::Picture:
        writer.Put(QStringLiteral("dataSet"), object.DataSet, defaults.DataSet);
        writer.Put(QStringLiteral("field"), object.DataField, defaults.DataField);
        writer.Put(QStringLiteral("file"), object.FileName, defaults.FileName);
        writer.Put(QStringLiteral("keepAspectRatio"), object.KeepAspectRatio, defaults.KeepAspectRatio);
        writer.Put(QStringLiteral("center"), object.Center, defaults.Center);
        break;
    case TLayoutObjectKind::SubReport:
        // Written even when empty, since ReadObject requires it.
        writer.Object().insert(QStringLiteral("page"), object.Page);
        break;
    case TLayoutObjectKind::Line:
    case TLayoutObjectKind::Rectangle:
        break;
    }
    return writer.Object();
}

// Declared ahead because WriteBands and WriteDataBand call it for nested bands, and it calls them
// in turn.
QJsonObject WriteBand(const TBand& band);

QJsonArray WriteBands(const std::vector<TBand>& bands)
{
    QJsonArray array;
    for (const auto& band : bands)
        array.append(WriteBand(band));
    return array;
}

void WriteDataBand(TWriter& writer, const TBand& band)
{
    const TBand defaults;
    writer.Put(QStringLiteral("dataSet"), band.DataSet, defaults.DataSet);
    writer.Put(QStringLiteral("rowCount"), band.RowCount, defaults.RowCount);
    writer.Put(QStringLiteral("printIfDetailEmpty"), band.PrintIfDetailEmpty, defaults.PrintIfDetailEmpty);
    if (band.Header)
        writer.Put(QStringLiteral("header"), WriteBand(*band.Header));
    if (band.Footer)
        writer.Put(QStringLiteral("footer"), WriteBand(*band.Footer));
    QJsonArray groups;
    for (const auto& group : band.Groups) {
        // The header is dereferenced without a test, so each group must have one. ReadDataBand
        // guarantees this for layouts that come from a file; a layout built in code has to see to
        // it itself.
        QJsonObject written{{QStringLiteral("header"), WriteBand(*group.Header)}};
        if (group.Footer)
            written.insert(QStringLiteral("footer"), WriteBand(*group.Footer));
        groups.append(written);
    }
    writer.Put(QStringLiteral("groups"), groups);
    writer.Put(QStringLiteral("details"), WriteBands(band.Details));
}

// The kind is written where the place of the band does not imply it.
QJsonObject WriteBand(const TBand& band)
{
    const TBand defaults;
    TWriter writer;
    // Empty for headers, footers, group bands and child bands. Their kind follows from the member
    // they are written under, and ReadBand would refuse a "kind" there.
    const QString kind = NameOf(BandKinds, band.Kind);
    if (!kind.isEmpty())
        writer.Object().insert(QStringLiteral("kind"), kind);
    writer.Put(QStringLiteral("name"), band.Name, defaults.Name);
    writer.Put(QStringLiteral("height"), band.HeightMm, defaults.HeightMm);
    writer.Put(QStringLiteral("visible"), band.Visible, defaults.Visible);
    writer.Put(QStringLiteral("startNewPage"), band.StartNewPage, defaults.StartNewPage);
    writer.Put(QStringLiteral("keepTogether"), band.KeepTogether, defaults.KeepTogether);
    writer.Put(QStringLiteral("reprintOnNewPage"), band.ReprintOnNewPage, defaults.ReprintOnNewPage);
    writer.Put(QStringLiteral("keepWithRows"), band.KeepWithRows, defaults.KeepWithRows);
    writer.Put(QStringLiteral("shiftWholeRows"), band.ShiftWholeRows, defaults.ShiftWholeRows);
    writer.Put(QStringLiteral("condition"), band.Condition, defaults.Condition);
    QJsonArray objects;
    for (const auto& object : band.Objects)
        objects.append(WriteObject(object));
    writer.Put(QStringLiteral("objects"), objects);
    if (band.Child)
        writer.Put(QStringLiteral("child"), WriteBand(*band.Child));
    // The same condition as in ReadBand, so the members of a data band are written exactly where
    // they are also read.
    if (band.Kind == TBandKind::Data)
        WriteDataBand(writer, band);
    return writer.Object();
}

QJsonObject WritePage(const TLayoutPage& page)
{
    const TLayoutPage defaults;
    TWriter writer;
    writer.Object().insert(QStringLiteral("name"), page.Name);
    writer.Put(QStringLiteral("width"), page.SizeMm.width(), defaults.SizeMm.width());
    writer.Put(QStringLiteral("height"), page.SizeMm.height(), defaults.SizeMm.height());
    // The four margins are written together or not at all: changing only the left one to 20 writes
    // [20, 10, 10, 10].
    if (page.MarginsMm != defaults.MarginsMm)
        writer.Put(QStringLiteral("margins"), QJsonArray{page.MarginsMm.left(), page.MarginsMm.top(),
                                                         page.MarginsMm.right(), page.MarginsMm.bottom()});
    writer.Put(QStringLiteral("bands"), WriteBands(page.Bands));
    return writer.Object();
}

} // namespace

QByteArray WriteLayout(const TLayout& layout)
{
    TWriter writer;
    writer.Object().insert(QStringLiteral("name"), layout.Name);
    writer.Put(QStringLiteral("dataSets"), QJsonArray::fromStringList(layout.DataSets));
    QJsonArray variables;
    for (const auto& variable : layout.Variables) {
        // The name is always written because ReadLayout requires it; category and value are left
        // out when empty and read back as empty.
        TWriter written;
        written.Object().insert(QStringLiteral("name"), variable.Name);
        written.Put(QStringLiteral("category"), variable.Category, QString());
        written.Put(QStringLiteral("value"), variable.Value, QString());
        variables.append(written.Object());
    }
    writer.Put(QStringLiteral("variables"), variables);
    writer.Put(QStringLiteral("functions"), QJsonArray::fromStringList(layout.Functions));
    QJsonArray pages;
    for (const auto& page : layout.Pages)
        pages.append(WritePage(page));
    writer.Put(QStringLiteral("pages"), pages);
    // QJsonObject keeps its members sorted by key, so the order of the insertions above does not
    // show in the file. The order of lists such as pages and bands is kept.
    return QJsonDocument(writer.Object()).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and puts it in place of the old one only in commit. If a
// step fails, the exception leaves before or at that point and an existing layout file stays as it
// was.
void WriteLayoutFile(const TLayout& layout, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteLayout(layout)) < 0 || !file.commit())
        throw rtl::Exception(QStringLiteral("No se pudo escribir el diseño de reporte '%1': %2")
                                 .arg(fileName, file.errorString()));
}

TLayout ReadLayout(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The parser counts offsets from 0 and the message from 1, so an error at offset 14 is
    // reported as "la posición 15".
    if (error.error != QJsonParseError::NoError)
        Fail(QStringLiteral("la posición %1").arg(error.offset + 1), error.errorString());
    // If the root is a list, object() gives an empty object, and the read ends at the missing
    // "name" below. "layout" is the start of the paths in error messages.
    TReader reader(document.object(), QStringLiteral("layout"));
    TLayout layout;
    layout.Name = reader.RequiredText(QStringLiteral("name"));
    layout.DataSets = reader.Texts(QStringLiteral("dataSets"));
    const QJsonArray variables = reader.Array(QStringLiteral("variables"));
    for (qsizetype i = 0; i < variables.size(); ++i) {
        TReader variable(variables[i], reader.Item(QStringLiteral("variables"), i));
        layout.Variables.push_back({variable.RequiredText(QStringLiteral("name")),
                                    variable.Text(QStringLiteral("category")),
                                    variable.Text(QStringLiteral("value"))});
        variable.Finish();
    }
    // The full declarations are stored. The check below only makes sure that a name can be found
    // in each one, so that a bad one is reported with its index while the file is being read.
    layout.Functions = reader.Texts(QStringLiteral("functions"));
    for (qsizetype i = 0; i < layout.Functions.size(); ++i)
        if (DeclaredFunctionName(layout.Functions[i]).isEmpty())
            Fail(reader.Item(QStringLiteral("functions"), i), QStringLiteral("no declara una función"));
    const QJsonArray pages = reader.Array(QStringLiteral("pages"));
    for (qsizetype i = 0; i < pages.size(); ++i)
        layout.Pages.push_back(ReadPage(TReader(pages[i], reader.Item(QStringLiteral("pages"), i))));
    // Comes after the last member of the root has been read, so that an unknown one at the top
    // level is refused as well.
    reader.Finish();
    return layout;
}

// An unreadable file and a malformed layout both raise rtl::Exception, but only the first message
// names the file; errors from ReadLayout give the place inside the JSON.
TLayout ReadLayoutFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se pudo leer el diseño de reporte '%1': %2")
                                 .arg(fileName, file.errorString()));
    return ReadLayout(file.readAll());
}

} // namespace reporting
