/*
 * Checks that a data packet survives being written and read back in its binary and XML forms, and
 * that bad packets raise rtl::Exception with a telling message. Tests written with TEST_P run once
 * per Form, which bundles a name, a round trip and a writer, so both forms answer to the same
 * expectations. The plain TEST cases pin down what belongs to one form: exact output, tolerance
 * when reading, and tables of damaged input. ExpectSamePacket judges results and ExpectRaises
 * judges failures by a fragment of the Spanish message, so rewording a message means changing its
 * fragment here.
 */
#include "platform/data/DataPacket.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace data {
namespace {

using rtl::Variant;

// The time parts default to midnight, which is also what an ftDate field keeps: At(2024, 1, 2, 15)
// written to one is expected back as At(2024, 1, 2).
Variant At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int milliSecond = 0)
{
    return Variant::FromDate(rtl::ComposeDateTime(rtl::EncodeDate(year, month, day),
                                                  rtl::EncodeTime(hour, minute, second, milliSecond)));
}

// Renders a value for failure messages. The kind name goes first because two values can print
// alike and differ only in kind, such as 7 as a smallint and 7 as an integer.
std::string Describe(const Variant& value)
{
    QString text;
    switch (value.Type()) {
    case rtl::VarType::ByteArray:
        text = QString::fromLatin1(value.ToByteArray().toHex());
        break;
    case rtl::VarType::Double:
    case rtl::VarType::Date:
        // Seventeen significant digits tell any two different doubles apart: 0.1 + 0.2 shows as
        // 0.30000000000000004, where a shorter format would print 0.3. Dates take the same path,
        // so a small difference in time is not rounded away.
        text = QString::number(value.ToDouble(), 'g', 17);
        break;
    default:
        text = value.ToString();
    }
    return (value.TypeName() + QStringLiteral(" ") + text).toStdString();
}

// The expected packet must itself hold one value per field, because its rows are indexed by field
// without a check of their own.
void ExpectSamePacket(const TDataPacket& expected, const TDataPacket& actual)
{
    // The ASSERT checks leave this function at once on a mismatch, which keeps the indexing below
    // within range. They do not stop the calling test, which carries on after the call.
    ASSERT_EQ(actual.Fields.size(), expected.Fields.size());
    for (std::size_t i = 0; i < expected.Fields.size(); ++i)
        EXPECT_TRUE(actual.Fields[i] == expected.Fields[i])
            << "field " << expected.Fields[i].Name.toStdString();
    ASSERT_EQ(actual.Rows.size(), expected.Rows.size());
    for (std::size_t r = 0; r < expected.Rows.size(); ++r) {
        ASSERT_EQ(actual.Rows[r].size(), expected.Fields.size()) << "row " << r;
        for (std::size_t c = 0; c < expected.Fields.size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", field " + expected.Fields[c].Name.toStdString());
            const Variant& want = expected.Rows[r][c];
            const Variant& got = actual.Rows[r][c];
            // The kind is compared on its own, so a value of the right amount but the wrong kind
            // fails whatever operator== makes of the pair.
            EXPECT_EQ(got.Type(), want.Type()) << Describe(got) << " instead of " << Describe(want);
            EXPECT_TRUE(got == want) << Describe(got) << " instead of " << Describe(want);
        }
    }
}

// Passes only if the action raises rtl::Exception with a message that is not empty and contains
// the fragment. An exception of another type is not caught here and reaches googletest, which
// fails the test. Callers that pass no fragment accept any message with text in it.
void ExpectRaises(const std::function<void()>& action, const QString& fragment = QString())
{
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_TRUE(e.Message().contains(fragment)) << e.Message().toStdString();
    }
}

// Every field type, with typical values, both extremes of each range and a row of nulls.
TDataPacket SamplePacket()
{
    // Each value already has the kind its field gives back, so the packet can be compared
    // unchanged after a round trip. Largeint values are therefore doubles, and strings for the
    // fixed CODIGO field stay within its 3 characters.
    TDataPacket packet;
    packet.Fields = {
        {QStringLiteral("SMALL"), TFieldType::ftSmallint},
        {QStringLiteral("ENTERO"), TFieldType::ftInteger, 0, true},
        {QStringLiteral("GRANDE"), TFieldType::ftLargeint},
        {QStringLiteral("REAL"), TFieldType::ftFloat},
        {QStringLiteral("MONTO"), TFieldType::ftCurrency},
        {QStringLiteral("CODIGO"), TFieldType::ftFixedChar, 3},
        {QStringLiteral("NOMBRE"), TFieldType::ftString, 60, false, true},
        {QStringLiteral("NOTAS"), TFieldType::ftMemo},
        {QStringLiteral("FOTO"), TFieldType::ftBlob},
        {QStringLiteral("FECHA"), TFieldType::ftDate},
        {QStringLiteral("MARCA"), TFieldType::ftDateTime},
        {QStringLiteral("ACTIVO"), TFieldType::ftBoolean, 0, true, true},
        {QStringLiteral("LIBRE"), TFieldType::ftUnknown},
    };
    // All 256 byte values, so a blob that passes through text, or stops at a zero byte, would come
    // back different.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(static_cast<char>(i));
    // Values follow the order of the fields above, so a new field needs a value in each
    // written-out row. Currency counts ten-thousandths: 12345678 is 1234.5678 and -1 is -0.0001.
    // The largeint extremes are plus and minus 2^53, up to which a double holds every whole number
    // exactly. The empty text and empty blob must come back empty and not null, unlike the last
    // row. Byte arrays with zero bytes are given their length, since without it the constructor
    // would stop at the first zero.
    packet.Rows = {
        {std::int16_t{1234}, 123456, 1234567890123.0, 3.25, rtl::Currency{12345678}, QStringLiteral("A-1"),
         QStringLiteral("José Pérez"), QStringLiteral("línea 1\nlínea 2"), QByteArray("\x00\x01\xFF\x7F", 4),
         At(2024, 2, 29), At(2024, 2, 29, 13, 45, 30, 123), true, 42},
        {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int32_t>::min(),
         -9007199254740992.0, 0.1 + 0.2, rtl::Currency{std::numeric_limits<std::int64_t>::min()}, QString(),
         QStringLiteral("<a href=\"x\">&amp; 'q' ]]></a>"), QStringLiteral("\r\n\ttab ñ€😀\n"), QByteArray(),
         At(1850, 6, 15), At(1850, 6, 15, 6, 30, 15, 250), false, At(1899, 12, 29, 6)},
        {std::numeric_limits<std::int16_t>::max(), std::numeric_limits<std::int32_t>::max(),
         9007199254740992.0, std::numeric_limits<double>::max(), rtl::Currency{-1}, QStringLiteral("ZZZ"),
         QStringLiteral("ñandú 😀"), QString(), allBytes, At(9999, 12, 31), At(9999, 12, 31, 23, 59, 59, 999),
         true, QStringLiteral("texto \"libre\" <&>")},
        TRecordValues(packet.Fields.size(), Variant::Null()),
    };
    return packet;
}

TDataPacket ThroughBinary(const TDataPacket& packet)
{
    return PacketFromBinary(PacketToBinary(packet));
}

TDataPacket ThroughXml(const TDataPacket& packet)
{
    return PacketFromXml(PacketToXml(packet));
}

// One wire or file form under test. Write is kept apart from RoundTrip so that a test can require
// the failure to happen while writing, before any reading takes place.
struct Form {
    const char* Name;
    TDataPacket (*RoundTrip)(const TDataPacket&);
    QString (*Write)(const TDataPacket&);
};

// Hex text gives the binary writer the same signature as PacketToXml, which lets both fit
// Form::Write.
QString WriteBinary(const TDataPacket& packet)
{
    return QString::fromLatin1(PacketToBinary(packet).toHex());
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Form.
// Without it, a parameter would be printed as the raw bytes of its pointers.
void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.Name;
}

// Needs no set-up of its own; it exists so that tests can reach the current Form through
// GetParam().
class DataPacketForms : public testing::TestWithParam<Form> {};

// The prefix is left empty, so tests are named like
// DataPacketForms.RoundTripsPacketsWithoutRows/Xml. A further form added to this list runs through
// all the TEST_P cases.
INSTANTIATE_TEST_SUITE_P(, DataPacketForms,
                         testing::Values(Form{"Binary", ThroughBinary, WriteBinary},
                                         Form{"Xml", ThroughXml, PacketToXml}),
                         [](const testing::TestParamInfo<Form>& form) {
                             // googletest accepts only letters, digits and underscores here and
                             // needs each name to be unique, which limits what Form::Name may
                             // hold.
                             return std::string(form.param.Name);
                         });

TEST_P(DataPacketForms, RoundTripsEveryFieldTypeWithExactKinds)
{
    const TDataPacket packet = SamplePacket();
    ExpectSamePacket(packet, GetParam().RoundTrip(packet));
}

TEST_P(DataPacketForms, UnknownFieldKeepsTheKindOfEachValue)
{
    // A field of unknown type says nothing about its values, so each one has to carry its own
    // kind: a kind byte in binary, a prefix such as "Integer:" in XML. The text "dos:puntos" holds
    // that same separator and must not be split at its own colon. Empty text and null stand side
    // by side because they must stay distinct.
    TDataPacket packet;
    packet.Fields = {{QStringLiteral("VALOR"), TFieldType::ftUnknown}};
    for (const Variant& value :
         {Variant(std::int16_t{-7}), Variant(70000), Variant(2.5), Variant(rtl::Currency{-15000}),
          At(1999, 12, 31, 23, 0), Variant(QStringLiteral("dos:puntos")), Variant(QString()), Variant(true),
          Variant(std::uint8_t{255}), Variant(QByteArray("\x00z", 2)), Variant::Null()})
        packet.Rows.push_back({value});
    ExpectSamePacket(packet, GetParam().RoundTrip(packet));
}

TEST_P(DataPacketForms, ValuesComeBackOfTheirFieldsKind)
{
    TDataPacket packet;
    packet.Fields = {{QStringLiteral("SMALL"), TFieldType::ftSmallint},
                     {QStringLiteral("REAL"), TFieldType::ftFloat},
                     {QStringLiteral("FECHA"), TFieldType::ftDate},
                     {QStringLiteral("CODIGO"), TFieldType::ftFixedChar, 3},
                     {QStringLiteral("FOTO"), TFieldType::ftBlob}};
    // Each value is acceptable to its field but not of its exact kind or size. The integer 7
    // becomes a smallint in one field and 7.0 in another, the date loses its 15:00, "ABCDEF" is
    // cut to the field's 3 characters, and a default Variant comes back as Null.
    packet.Rows = {{7, 7, At(2024, 1, 2, 15), QStringLiteral("ABCDEF"), Variant()}};
    TDataPacket expected = packet;
    expected.Rows = {{std::int16_t{7}, 7.0, At(2024, 1, 2), QStringLiteral("ABC"), Variant::Null()}};
    ExpectSamePacket(expected, GetParam().RoundTrip(packet));
}

TEST_P(DataPacketForms, RoundTripsPacketsWithoutRows)
{
    TDataPacket withFields = SamplePacket();
    withFields.Rows.clear();
    ExpectSamePacket(withFields, GetParam().RoundTrip(withFields));
    // No fields and no rows is a valid packet; it is rows without fields that both forms reject.
    ExpectSamePacket(TDataPacket{}, GetParam().RoundTrip(TDataPacket{}));
}

TEST_P(DataPacketForms, WritingRejectsRowsThatDoNotFitTheFields)
{
    const TFieldDefs fields = {{QStringLiteral("NUM"), TFieldType::ftInteger},
                               {QStringLiteral("CORTO"), TFieldType::ftSmallint},
                               {QStringLiteral("LIBRE"), TFieldType::ftUnknown}};
    struct Case {
        const char* Name;
        TDataPacket Packet;
        QString Fragment;
    };
    // A row must match the field count exactly, and errors in a value name the field at fault.
    // 40000 fits an integer but exceeds the smallint limit of 32767. An unknown field takes many
    // kinds, yet not arrays. In the last case an empty row does agree with zero fields, so
    // comparing counts would let it through and a check of its own is needed.
    const std::vector<Case> cases = {
        {"too few values", {fields, {{1, 2}}}, QStringLiteral("2 valores para 3 campos")},
        {"too many values", {fields, {{1, 2, 3, 4}}}, QStringLiteral("4 valores para 3 campos")},
        {"text in an integer", {fields, {{QStringLiteral("abc"), 2, 3}}}, QStringLiteral("NUM")},
        {"out of the smallint range", {fields, {{1, 40000, 3}}}, QStringLiteral("CORTO")},
        {"array in an unknown field", {fields, {{1, 2, Variant::ArrayOf({1, 2})}}}, QStringLiteral("LIBRE")},
        {"rows without fields", {{}, {{}}}, QStringLiteral("no tiene campos")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRaises([&] { GetParam().Write(c.Packet); }, c.Fragment);
    }
}

// ---- binary form ----

TEST(DataPacketBinary, WritesTheDocumentedLayout)
{
    const TDataPacket packet{{{QStringLiteral("N"), TFieldType::ftInteger, 0, true},
                              {QStringLiteral("T"), TFieldType::ftString, 5, false, true}},
                             {{258, Variant::Null()}, {-1, QStringLiteral("é")}}};
    // Numbers are little-endian. After four leading bytes come a 2-byte version and a 4-byte field
    // count. Each field is a name length, the name, a type byte, a 4-byte size and a flags byte,
    // with 1 for required and 2 for read-only. After the row count, each row opens with a null
    // bitmap whose lowest bit is the first field: 02 marks T as null, so only 258 follows, as
    // 02010000. In the second row the length 2 counts the UTF-8 bytes of "é", not its characters.
    const QByteArray expected = QByteArray::fromHex("56584450"
                                                    "0100"
                                                    "02000000"
                                                    "010000004e"
                                                    "02"
                                                    "00000000"
                                                    "01"
                                                    "0100000054"
                                                    "07"
                                                    "05000000"
                                                    "02"
                                                    "02000000"
                                                    "02"
                                                    "02010000"
                                                    "00"
                                                    "ffffffff"
                                                    "02000000c3a9");
    // Comparing hex text makes a mismatch readable in the failure output.
    EXPECT_EQ(PacketToBinary(packet).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(DataPacketBinary, TruncatedPacketRaisesAtEveryCutPoint)
{
    const QByteArray bytes = PacketToBinary(SamplePacket());
    // The loop stops short of the full size, so each proper prefix is tried, from no bytes at all
    // to all but the last one. The sample packet has every field type, so cuts fall inside each
    // kind of value.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ExpectRaises([&] { PacketFromBinary(bytes.left(cut)); });
    }
}

TEST(DataPacketBinary, CorruptPacketRaises)
{
    // Offsets into the packet below: fields start at 10 and take 11 bytes each; the row count is at 54,
    // the row at 58 (bitmap, N 59, B 63, V kind 64 and value 65, T length 69 and text 73).
    const TDataPacket packet{{{QStringLiteral("N"), TFieldType::ftInteger},
                              {QStringLiteral("B"), TFieldType::ftBoolean},
                              {QStringLiteral("V"), TFieldType::ftUnknown},
                              {QStringLiteral("T"), TFieldType::ftString}},
                             {{5, true, 1, QStringLiteral("hé")}}};
    const QByteArray good = PacketToBinary(packet);
    // The offsets in the table hold only for this exact layout. If the size changes, the test
    // stops here instead of patching the wrong bytes.
    ASSERT_EQ(good.size(), 76);
    // Makes a function that overwrites bytes in place and keeps the packet's length, so the damage
    // lies in the content alone. The inner lambda copies offset and hex because it outlives this
    // call.
    const auto at = [](qsizetype offset, const char* hex) {
        return [offset, hex](QByteArray& bytes) {
            const QByteArray patch = QByteArray::fromHex(hex);
            bytes.replace(offset, patch.size(), patch);
        };
    };
    struct Case {
        const char* Name;
        std::function<void(QByteArray&)> Corrupt;
        QString Fragment;
    };
    const std::vector<Case> cases = {
        {"wrong magic", at(0, "57"), QStringLiteral("no son un paquete")},
        {"unknown version", at(4, "02"), QStringLiteral("versión")},
        {"huge field count", at(6, "ffffffff"), QStringLiteral("no caben")},
        {"huge name length", at(10, "ffffffff"), QStringLiteral("incompleto")},
        {"name not UTF-8", at(14, "ff"), QStringLiteral("UTF-8")},
        {"unknown field type", at(15, "63"), QStringLiteral("tipo")},
        {"unknown flags", at(20, "80"), QStringLiteral("marcas")},
        {"huge row count", at(54, "ffffff7f"), QStringLiteral("no caben")},
        {"Boolean neither 0 nor 1", at(63, "02"), QStringLiteral("lógico")},
        {"unknown value kind", at(64, "4d"), QStringLiteral("tipo")},
        {"huge text length", at(69, "ffffffff"), QStringLiteral("incompleto")},
        {"text not UTF-8", at(74, "ff"), QStringLiteral("UTF-8")},
        {"bytes after the last row", [](QByteArray& bytes) { bytes.append('\0'); }, QStringLiteral("sobran")},
        {"rows without fields",
         [](QByteArray& bytes) {
             // A row without fields has no values to take up space, so a huge row count cannot be
             // refused for lack of remaining bytes as in the other count cases. The missing fields
             // must be what raises.
             bytes = QByteArray::fromHex("56584450"
                                         "0100"
                                         "00000000"
                                         "ffffffff");
         },
         QStringLiteral("no tiene campos")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy for each case, so that one corruption does not carry over into the next.
        QByteArray bytes = good;
        c.Corrupt(bytes);
        ExpectRaises([&] { PacketFromBinary(bytes); }, c.Fragment);
    }
}

// ---- XML form ----

QString XmlPacket(const QString& fields, const QString& rows)
{
    // Wraps fields and rows in the exact frame the writer produces, since the shape test compares
    // whole texts; changing a character here changes that expectation. Both arguments are inserted
    // as they are, so callers must pass markup that is already escaped, or broken on purpose.
    return QStringLiteral(
               "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>") +
           fields + QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>") + rows +
           QStringLiteral("</ROWDATA></DATAPACKET>");
}

TEST(DataPacketXml, WritesTheClientDatasetShape)
{
    // The second row sets null against empty: NRO_CONT is empty text and ACTIVO is false, while
    // the rest are null.
    const TDataPacket packet{{{QStringLiteral("COD_EMPL"), TFieldType::ftInteger, 0, true},
                              {QStringLiteral("NRO_CONT"), TFieldType::ftString, 12},
                              {QStringLiteral("SALARIO"), TFieldType::ftCurrency},
                              {QStringLiteral("NOTA"), TFieldType::ftMemo, 0, false, true},
                              {QStringLiteral("INGRESO"), TFieldType::ftDate},
                              {QStringLiteral("MARCA"), TFieldType::ftDateTime},
                              {QStringLiteral("ACTIVO"), TFieldType::ftBoolean},
                              {QStringLiteral("TASA"), TFieldType::ftFloat}},
                             {{1234, QStringLiteral("A-1"), rtl::Currency{15005000}, QStringLiteral("ok"),
                               At(2020, 1, 31), At(2020, 1, 31, 8, 5, 9, 7), true, 0.1},
                              {Variant::Null(), QString(), Variant::Null(), Variant::Null(), Variant::Null(),
                               Variant::Null(), false, Variant::Null()}}};
    // A null value is left out of its ROW, whereas empty text is written as an empty attribute. A
    // size of 0 gives no WIDTH. Currency 15005000 is written as 1500.5, the memo "ok" as the
    // Base64 text b2s=, and milliseconds as three digits straight after the seconds, so 9 s and 7
    // ms read 09007.
    const QString expected = XmlPacket(
        QStringLiteral("<FIELD attrname=\"COD_EMPL\" fieldtype=\"i4\" required=\"true\"/>"
                       "<FIELD attrname=\"NRO_CONT\" fieldtype=\"string\" WIDTH=\"12\"/>"
                       "<FIELD attrname=\"SALARIO\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
                       "<FIELD attrname=\"NOTA\" fieldtype=\"bin.hex\" readonly=\"true\" SUBTYPE=\"Text\"/>"
                       "<FIELD attrname=\"INGRESO\" fieldtype=\"date\"/>"
                       "<FIELD attrname=\"MARCA\" fieldtype=\"dateTime\"/>"
                       "<FIELD attrname=\"ACTIVO\" fieldtype=\"boolean\"/>"
                       "<FIELD attrname=\"TASA\" fieldtype=\"r8\"/>"),
        QStringLiteral(
            "<ROW COD_EMPL=\"1234\" NRO_CONT=\"A-1\" SALARIO=\"1500.5\" NOTA=\"b2s=\" INGRESO=\"20200131\" "
            "MARCA=\"20200131T08:05:09007\" ACTIVO=\"TRUE\" TASA=\"0.1\"/>"
            "<ROW NRO_CONT=\"\" ACTIVO=\"FALSE\"/>"));
    // The writer ends its text with a line break that the shared frame does not include.
    EXPECT_EQ(PacketToXml(packet).toStdString(), (expected + QStringLiteral("\n")).toStdString());
}

TEST(DataPacketXml, ReadsAnIndentedPacketAndIgnoresWhatItDoesNotKnow)
{
    // Type and subtype names are matched without regard to case, as in I4 and datetime. XML
    // attribute names are case-sensitive, so REQUIRED and required can stand in one element. The
    // time has no milliseconds, and RowState, OTRO, OTHER and the attributes of PARAMS must be
    // passed over without an error.
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD attrname="COD" fieldtype="I4"/>
      <FIELD attrname="FECHA" fieldtype="datetime" REQUIRED="true" required="TRUE"/>
      <FIELD attrname="BLOB" fieldtype="bin.hex" SUBTYPE="binary" WIDTH="1"/>
    </FIELDS>
    <PARAMS LCID="3082" CHANGE_LOG="1 0 4"/>
    <OTHER><NESTED/></OTHER>
  </METADATA>
  <ROWDATA>
    <ROW RowState="4" COD="7" FECHA="20240315T10:30:00" BLOB="AAE="/>
    <ROW COD="-8" OTRO="x"></ROW>
  </ROWDATA>
</DATAPACKET>
)");
    // The blob keeps both its bytes although WIDTH is 1, so the width does not cut blobs. The
    // second row has no FECHA or BLOB attribute, which reads as null.
    const TDataPacket expected{
        {{QStringLiteral("COD"), TFieldType::ftInteger},
         {QStringLiteral("FECHA"), TFieldType::ftDateTime, 0, true},
         {QStringLiteral("BLOB"), TFieldType::ftBlob, 1}},
        {{7, At(2024, 3, 15, 10, 30), QByteArray("\x00\x01", 2)}, {-8, Variant::Null(), Variant::Null()}}};
    ExpectSamePacket(expected, PacketFromXml(xml));
}

TEST(DataPacketXml, FieldNamesThatAreNotXmlNamesRoundTrip)
{
    // Values are stored as attributes named after their field, so characters not allowed in an XML
    // name need an escape. "(" becomes _x0028_ from its code, and "1" is escaped only because a
    // name cannot start with a digit. "Ñ" is a legal name character and stays. The attrname
    // attribute holds the original name, since there it is an ordinary value.
    const TDataPacket packet{{{QStringLiteral("COUNT(*)"), TFieldType::ftInteger},
                              {QStringLiteral("1A"), TFieldType::ftInteger},
                              {QStringLiteral("AÑO"), TFieldType::ftSmallint},
                              {QStringLiteral("nombre completo"), TFieldType::ftString}},
                             {{3, 4, std::int16_t{2024}, QStringLiteral("x")}}};
    const QString xml = PacketToXml(packet);
    EXPECT_TRUE(xml.contains(QStringLiteral("attrname=\"COUNT(*)\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(" COUNT_x0028__x002A__x0029_=\"3\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(" _x0031_A=\"4\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(" AÑO=\"2024\""))) << xml.toStdString();
    ExpectSamePacket(packet, PacketFromXml(xml));
}

TEST(DataPacketXml, TextThatXmlCannotCarryRaisesOnlyInXml)
{
    // The letter after \x01 must not be a hexadecimal digit, or the compiler would read it as part
    // of the escape. The same text passes through the binary form unchanged.
    const TDataPacket badValue{{{QStringLiteral("T"), TFieldType::ftString}}, {{QStringLiteral("a\x01z")}}};
    ExpectRaises([&] { PacketToXml(badValue); }, QStringLiteral("campo T"));
    ExpectSamePacket(badValue, ThroughBinary(badValue));

    // The packets from here on have no rows, so field names must be checked even when no value is
    // written.
    const TDataPacket badName{{{QStringLiteral("A\x02"), TFieldType::ftString}}, {}};
    ExpectRaises([&] { PacketToXml(badName); }, QStringLiteral("nombre"));
    const TDataPacket noName{{{QString(), TFieldType::ftString}}, {}};
    ExpectRaises([&] { PacketToXml(noName); }, QStringLiteral("sin nombre"));
    // Field names become attribute names of a ROW, and XML does not allow the same attribute twice
    // in one element.
    const TDataPacket twice{
        {{QStringLiteral("A"), TFieldType::ftString}, {QStringLiteral("A"), TFieldType::ftInteger}}, {}};
    ExpectRaises([&] { PacketToXml(twice); }, QStringLiteral("repetido"));
}

TEST(DataPacketXml, MalformedPacketRaises)
{
    const QString i4 = QStringLiteral("<FIELD attrname=\"N\" fieldtype=\"i4\"/>");
    // Builds a packet with one field V and one row, so a case needs only the field's attributes
    // and the raw text of its value.
    const auto oneValue = [](const char* fieldType, const char* value) {
        return XmlPacket(QStringLiteral("<FIELD attrname=\"V\" %1/>").arg(QString::fromUtf8(fieldType)),
                         QStringLiteral("<ROW V=\"%1\"/>").arg(QString::fromUtf8(value)));
    };
    struct Case {
        const char* Name;
        QString Xml;
        QString Fragment;
    };
    // Errors in the markup itself are expected to give a line, and errors in a value to quote it
    // between « and ». The cut at 120 characters follows 82 of frame and 36 of field, so it ends
    // just after the "</" that closes FIELDS. As ten-thousandths, 922337203685478 becomes
    // 9223372036854780000, just above the 64-bit limit of 9223372036854775807. The memo text
    // "/w==" is valid Base64 but decodes to the single byte FF, which is not UTF-8.
    const std::vector<Case> cases = {
        {"empty text", QString(), QStringLiteral("línea 1")},
        {"not XML", QStringLiteral("hola"), QStringLiteral("línea 1")},
        {"cut short", XmlPacket(i4, QStringLiteral("<ROW N=\"1\"/>")).left(120), QStringLiteral("línea")},
        {"mismatched tags", XmlPacket(i4, QStringLiteral("<ROW N=\"1\"></ROWDATA>")),
         QStringLiteral("línea")},
        {"content after the root", XmlPacket(i4, QString()) + QStringLiteral("<MAS/>"),
         QStringLiteral("línea")},
        {"another root", QStringLiteral("<OTRO/>"), QStringLiteral("OTRO")},
        {"no ROWDATA", QStringLiteral("<DATAPACKET><METADATA/></DATAPACKET>"), QStringLiteral("ROWDATA")},
        {"unknown fieldtype",
         XmlPacket(QStringLiteral("<FIELD attrname=\"N\" fieldtype=\"fixed\"/>"), QString()),
         QStringLiteral("fixed")},
        {"unknown subtype",
         XmlPacket(QStringLiteral("<FIELD attrname=\"N\" fieldtype=\"string\" SUBTYPE=\"Guid\"/>"),
                   QString()),
         QStringLiteral("string/Guid")},
        {"field without a name", XmlPacket(QStringLiteral("<FIELD fieldtype=\"i4\"/>"), QString()),
         QStringLiteral("attrname")},
        {"width not a number",
         XmlPacket(QStringLiteral("<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"ancho\"/>"), QString()),
         QStringLiteral("ancho del campo N")},
        {"field twice", XmlPacket(i4 + i4, QString()), QStringLiteral("repetido")},
        {"rows without fields", XmlPacket(QString(), QStringLiteral("<ROW/>")),
         QStringLiteral("no tiene campos")},
        {"integer with letters", oneValue("fieldtype=\"i4\"", "12a"), QStringLiteral("«12a»")},
        {"smallint out of range", oneValue("fieldtype=\"i2\"", "40000"), QStringLiteral("«40000»")},
        {"largeint with decimals", oneValue("fieldtype=\"i8\"", "1.5"), QStringLiteral("«1.5»")},
        {"float with a comma", oneValue("fieldtype=\"r8\"", "1,5"), QStringLiteral("«1,5»")},
        {"currency with five decimals", oneValue("fieldtype=\"r8\" SUBTYPE=\"Money\"", "1.23456"),
         QStringLiteral("«1.23456»")},
        {"currency out of range", oneValue("fieldtype=\"r8\" SUBTYPE=\"Money\"", "922337203685478"),
         QStringLiteral("«922337203685478»")},
        {"date that does not exist", oneValue("fieldtype=\"date\"", "20230229"),
         QStringLiteral("«20230229»")},
        {"date in another format", oneValue("fieldtype=\"date\"", "2023-01-01"),
         QStringLiteral("«2023-01-01»")},
        {"hour 25", oneValue("fieldtype=\"dateTime\"", "20240101T25:00:00000"),
         QStringLiteral("«20240101T25")},
        {"Boolean in Spanish", oneValue("fieldtype=\"boolean\"", "SI"), QStringLiteral("«SI»")},
        {"blob not base64", oneValue("fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"", "@@@"),
         QStringLiteral("«@@@»")},
        {"memo not UTF-8", oneValue("fieldtype=\"bin.hex\" SUBTYPE=\"Text\"", "/w=="),
         QStringLiteral("«/w==»")},
        {"variant of an unknown kind", oneValue("fieldtype=\"variant\"", "Foo:1"), QStringLiteral("«Foo:1»")},
        {"variant without a kind", oneValue("fieldtype=\"variant\"", "12"), QStringLiteral("«12»")},
        {"variant whose text is not of its kind", oneValue("fieldtype=\"variant\"", "Integer:x"),
         QStringLiteral("«Integer:x»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRaises([&] { PacketFromXml(c.Xml); }, c.Fragment);
    }
}

} // namespace
} // namespace data
