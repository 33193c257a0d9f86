#include "platform/data/DataPacket.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace remote {
namespace {

using rtl::Variant;
using rtl::VarType;

// Renders a value as its type name and a short text for failure messages and traces. Blobs are cut
// to their first 32 bytes and arrays show just their length, so a failing megabyte blob does not
// flood the log.
std::string Describe(const Variant& value)
{
    QString text;
    switch (value.Type()) {
    case VarType::ByteArray:
        text = QString::fromLatin1(value.ToByteArray().left(32).toHex());
        break;
    case VarType::Double:
    case VarType::Date:
        // 17 significant digits are enough to tell any two different finite doubles apart; with
        // fewer, a failure could print the same text for both sides.
        text = QString::number(value.ToDouble(), 'g', 17);
        break;
    case VarType::Currency:
        // Shows the raw scaled integer, not the decimal amount, so the text stays exact at the
        // limits of 64 bits.
        text = QString::number(value.ToCurrency().Scaled);
        break;
    case VarType::Array:
        text = QStringLiteral("[%1 elementos]").arg(value.ArrayLength());
        break;
    default:
        text = value.ToString();
    }
    return (value.TypeName() + QStringLiteral(" ") + text).toStdString();
}

// Same kind and same value all the way down: Variant's own == compares numbers across kinds and doubles by
// value, which would hide a SmallInt that came back as an Integer or a NaN whose bits changed.
::testing::AssertionResult Identical(const Variant& expected, const Variant& actual,
                                     const std::string& path = "valor")
{
    // Kinds are compared before values because each branch below reads both sides with the
    // accessor of the expected kind.
    if (expected.Type() != actual.Type())
        return ::testing::AssertionFailure()
               << path << ": " << Describe(actual) << " en vez de " << Describe(expected);
    switch (expected.Type()) {
    case VarType::Double:
    case VarType::Date:
        // Comparing bits makes a NaN equal to itself and tells -0.0 from 0.0; the == of doubles
        // answers the opposite in both cases.
        if (std::bit_cast<std::uint64_t>(expected.ToDouble()) ==
            std::bit_cast<std::uint64_t>(actual.ToDouble()))
            return ::testing::AssertionSuccess();
        break;
    case VarType::Array:
        // A difference in length leaves the switch for the general failure text, which prints both
        // lengths. It must come before the loop, which indexes both arrays by the expected length.
        if (expected.ArrayLength() != actual.ArrayLength())
            break;
        // Recurses with the index added to the path, so a mismatch deep inside reads like
        // "valor[1][0]: ...". The first difference found is the one reported.
        for (int i = 0; i < expected.ArrayLength(); ++i)
            if (auto result = Identical(expected[i], actual[i], path + "[" + std::to_string(i) + "]");
                !result)
                return result;
        return ::testing::AssertionSuccess();
    default:
        if (expected == actual)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << path << ": " << Describe(actual) << " en vez de " << Describe(expected);
}

::testing::AssertionResult IdenticalLists(const std::vector<Variant>& expected,
                                          const std::vector<Variant>& actual)
{
    // Wrapping both lists as array variants lets Identical check their length and elements, with
    // paths such as "argumentos[2]".
    return Identical(Variant(expected), Variant(actual), "argumentos");
}

// The action must raise rtl::Exception with a message holding fragment; anything else is a fault.
void ExpectRaises(const std::function<void()>& action, const QString& fragment)
{
    // A normal return, a different exception type or a message without the fragment each count as
    // a failure. These failures are not fatal, so the caller's loop goes on to its remaining
    // cases.
    try {
        action();
        ADD_FAILURE() << "no se lanzó ninguna excepción";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(fragment)) << e.Message().toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "excepción que no es rtl::Exception: " << e.what();
    }
}

QByteArray Encoded(const Variant& value)
{
    QByteArray bytes;
    WriteVariant(bytes, value);
    return bytes;
}

// Reads a single value that must fill the buffer. The position check catches a reader that returns
// the right value but consumes too few bytes, which would derail whatever value follows.
Variant ReadAll(const QByteArray& bytes)
{
    qsizetype position = 0;
    Variant value = ReadVariant(bytes, position);
    EXPECT_EQ(position, bytes.size());
    return value;
}

// QByteArray::fromHex skips characters that are not hex digits instead of failing, so a typing
// slip in a literal silently shortens the bytes.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Builds arrays nested depth levels deep, the innermost one empty: Nested(1) is [] and Nested(3)
// is [[[]]]. The loop starts at 1 because the empty array already counts as a level.
Variant Nested(int depth)
{
    Variant value = Variant::Array(0);
    for (int i = 1; i < depth; ++i)
        value = Variant::ArrayOf({value});
    return value;
}

// Fills a blob from a fixed seed, so equal sizes give equal bytes on every call. SamplePacket
// depends on this: the expected packet and the encoded one are built by separate calls.
QByteArray Blob(qsizetype size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        // The state is unsigned, so the multiplication wraps modulo 2^32 by definition. The top
        // byte is taken because the low bits of such a generator repeat after very short cycles.
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The phrase that truncated input must produce in its message. The damage test demands it of every
// rtl::Exception it catches, so rewording it in the codec breaks many tests at once.
const QString Malformed = QStringLiteral("no son válidos");

// ---- variants ----

TEST(WireFormat, WritesEachKindAsDocumented)
{
    struct Case {
        Variant value;
        const char* hex;
    };
    // A value is one kind byte and then its payload, with numbers little-endian: 0x01020304
    // becomes 03 04030201. Text lengths count UTF-8 bytes, not characters, so "añ" has length 3
    // (61 c3 b1). An array is its element count followed by complete values, each with its own
    // kind byte.
    const std::vector<Case> cases = {
        {Variant(), "00"},
        {Variant::Null(), "01"},
        {Variant(std::int16_t{-2}), "02feff"},
        {Variant(std::int32_t{0x01020304}), "0304030201"},
        {Variant(1.0), "05000000000000f03f"},
        {Variant(rtl::Currency{12345}), "063930000000000000"},
        {Variant::FromDate(1.0), "07000000000000f03f"},
        {Variant(QStringLiteral("añ")), "080300000061c3b1"},
        {Variant(true), "0b01"},
        {Variant(false), "0b00"},
        {Variant(std::uint8_t{200}), "11c8"},
        {Variant(QByteArray("\x01\x02", 2)), "91020000000102"},
        {Variant::Array(0), "8c00000000"},
        {Variant::ArrayOf({Variant(), 1}), "8c02000000000301000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value));
        // Writing and reading are both checked against the fixed hex. A mistake made alike in the
        // writer and the reader would survive a round trip but not this.
        EXPECT_EQ(Encoded(c.value).toHex(), QByteArray(c.hex));
        EXPECT_TRUE(Identical(c.value, ReadAll(Hex(c.hex))));
    }
}

TEST(WireFormat, RoundTripKeepsEveryKindAndValueExactly)
{
    // The values sit at the edges where a conversion would lose something: integer limits,
    // negative zero, the smallest denormal, NaN, a date before day zero, text with a byte order
    // mark or an embedded null, and characters outside the basic plane.
    const std::vector<Variant> cases = {
        Variant(),
        Variant::Null(),
        Variant::Array(0),
        Variant(std::numeric_limits<std::int16_t>::min()),
        Variant(std::numeric_limits<std::int16_t>::max()),
        Variant(std::numeric_limits<std::int32_t>::min()),
        Variant(std::numeric_limits<std::int32_t>::max()),
        Variant(std::uint8_t{0}),
        Variant(std::uint8_t{255}),
        Variant(-0.0),
        Variant(0.1),
        Variant(std::numeric_limits<double>::denorm_min()),
        Variant(std::numeric_limits<double>::max()),
        Variant(-std::numeric_limits<double>::infinity()),
        Variant(std::numeric_limits<double>::quiet_NaN()),
        Variant(rtl::Currency{std::numeric_limits<std::int64_t>::min()}),
        Variant(rtl::Currency{std::numeric_limits<std::int64_t>::max()}),
        Variant::FromDate(45291.999988426),
        Variant::FromDate(-693593.0),
        Variant(QString()),
        Variant(QStringLiteral("Año ñandú € 日本 😀")),
        Variant(QString(QChar(0xFEFF)) + QStringLiteral("con marca de orden")),
        Variant(QStringLiteral("con") + QChar(0) + QStringLiteral("nulo")),
        Variant(QByteArray()),
        Variant(Blob(256)),
        // Equal as numbers, different as kinds: each must come back as what it was.
        Variant::ArrayOf({std::int16_t{1}, 1, std::uint8_t{1}, 1.0, Variant::FromDate(1.0),
                          rtl::Currency{10000}, true, QStringLiteral("1")}),
        Variant::ArrayOf({Variant(), Variant::Null(), Variant::Array(0), QString()}),
        Variant::ArrayOf({Variant::ArrayOf({1, Variant::ArrayOf({2, Variant::Array(0)})}),
                          QStringLiteral("x"), Variant::ArrayOf({Variant::ArrayOf({Variant::Null()})})}),
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(Describe(value));
        EXPECT_TRUE(Identical(value, ReadAll(Encoded(value))));
    }
}

TEST(WireFormat, ValuesReadOneAfterAnotherFromOneBuffer)
{
    // The values differ in size, and the last two have little or no payload, so a position that
    // advances wrongly after one value shows up in the next.
    const std::vector<Variant> values = {QStringLiteral("uno"), std::int16_t{2}, Variant::Array(0),
                                         Variant()};
    QByteArray bytes;
    for (const Variant& value : values)
        WriteVariant(bytes, value);

    qsizetype position = 0;
    for (const Variant& value : values)
        EXPECT_TRUE(Identical(value, ReadVariant(bytes, position)));
    EXPECT_EQ(position, bytes.size());
    // After the last value position equals the size. That is a legal place to stand, so reading
    // there fails as incomplete data and not as a position outside the bytes.
    ExpectRaises([&] { ReadVariant(bytes, position); }, Malformed);
}

// Covers sizes well above small buffers and a nesting of exactly MaxArrayDepth levels, which must
// still be accepted; one level more is refused in the tests below.
TEST(WireFormat, BigBlobsAndTheDeepestNestingTravel)
{
    const Variant blob(Blob(3 * 1024 * 1024 + 7));
    EXPECT_TRUE(Identical(blob, ReadAll(Encoded(blob))));
    const Variant deepest = Nested(MaxArrayDepth);
    EXPECT_TRUE(Identical(deepest, ReadAll(Encoded(deepest))));
}

TEST(WireFormat, RefusesToWriteWhatCannotBeReadBack)
{
    // The earlier content shows that a failed write leaves out as it was. In the first case the
    // element 1 comes before the array that is too deep, so a writer that simply appended would
    // leave part of the value behind.
    QByteArray out = "previo";
    ExpectRaises(
        [&] {
            // The outer array adds one level to the 64 of Nested, which makes 65.
            WriteVariant(out, Variant::ArrayOf({1, Nested(MaxArrayDepth)}));
        },
        QStringLiteral("anida más de 64 arreglos"));
    // 0xD800 is half of a surrogate pair; alone it is not valid UTF-16 and has no UTF-8 form.
    ExpectRaises([&] { WriteVariant(out, Variant(QString(QChar(0xD800)))); }, QStringLiteral("UTF-16"));
    EXPECT_EQ(out, QByteArray("previo"));
}

TEST(WireFormat, MalformedValuesRaiseAndLeaveThePositionAlone)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString fragment;
    };
    const QString incomplete = QStringLiteral("incompletos");
    const QString badUtf8 = QStringLiteral("UTF-8 inválido");
    // The huge lengths are followed by a single byte, so they must be refused by comparing them
    // with what remains, before memory is reserved. The depth cases repeat a five-byte header of a
    // one-element array: 65 of them is the first depth over the limit, and 200000 shows that
    // recursion stops at the limit instead of following the data.
    const std::vector<Case> cases = {
        {"nothing", QByteArray(), incomplete},
        {"unknown kind", Hex("04"), QStringLiteral("código 4")},
        {"unknown kind with high bit", Hex("ff"), QStringLiteral("código 255")},
        {"truncated integer", Hex("030102"), incomplete},
        {"truncated double", Hex("0500000000"), incomplete},
        {"huge text length", Hex("08ffffffff41"), incomplete},
        {"huge blob length", Hex("91ffffffff41"), incomplete},
        {"huge array count", Hex("8cffffffff00"), QStringLiteral("4294967295 elementos")},
        {"array short of an element", Hex("8c020000000301000000"), incomplete},
        {"Boolean that is neither 0 nor 1", Hex("0b02"), QStringLiteral("lógico vale 2")},
        {"bad continuation byte", Hex("0802000000c328"), badUtf8},
        {"overlong form", Hex("0802000000c0af"), badUtf8},
        {"encoded surrogate", Hex("0803000000eda080"), badUtf8},
        {"cut sequence", Hex("0801000000e2"), badUtf8},
        {"byte that UTF-8 never uses", Hex("0801000000ff"), badUtf8},
        {"one array too deep", QByteArray::fromHex("8c01000000").repeated(MaxArrayDepth + 1) + Hex("00"),
         QStringLiteral("más de 64 arreglos")},
        {"far too deep", QByteArray::fromHex("8c01000000").repeated(200000),
         QStringLiteral("más de 64 arreglos")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Hex("00") + c.bytes; // a good value first, so the position is not 0
        qsizetype position = 1;
        ExpectRaises([&] { ReadVariant(bytes, position); }, c.fragment);
        // A caller may rely on the position after a failure, even when some bytes of the value had
        // already been read.
        EXPECT_EQ(position, 1);
    }
}

TEST(WireFormat, PositionOutsideTheBytesRaises)
{
    const QByteArray bytes = Hex("0300000000");
    // The buffer holds 5 bytes, so the starts are -1 and 6. Position 5, exactly at the end, is
    // left out because it counts as incomplete data.
    for (const qsizetype start : {qsizetype{-1}, bytes.size() + 1}) {
        qsizetype position = start;
        ExpectRaises([&] { ReadVariant(bytes, position); }, QStringLiteral("fuera"));
        EXPECT_EQ(position, start);
    }
}

// ---- calls and answers ----

// A login as the module sends it: nine values in, an array to fill and an error text, all by reference.
TRemoteCall LoginCall()
{
    // All eight bytes of the session number differ, so a swapped or shortened number cannot pass
    // unnoticed.
    return {0x0123456789ABCDEFull,
            QStringLiteral("ProgramLogin"),
            {Variant::ArrayOf({QStringLiteral("NOMINA"), QStringLiteral("jpérez"), QStringLiteral("clave"),
                               QStringLiteral("U"), 3, QStringLiteral("CNmFespo"),
                               QStringLiteral("127.0.0.1"), QStringLiteral("SOCKET"), QStringLiteral("N")}),
             Variant::Array(0), QString()}};
}

data::TDataPacket SamplePacket()
{
    data::TDataPacket packet;
    packet.Fields = {{QStringLiteral("CODIGO"), data::TFieldType::ftInteger},
                     {QStringLiteral("NOMBRE"), data::TFieldType::ftString, 40},
                     {QStringLiteral("INGRESO"), data::TFieldType::ftDate},
                     {QStringLiteral("SUELDO"), data::TFieldType::ftCurrency},
                     {QStringLiteral("FOTO"), data::TFieldType::ftBlob}};
    // The second row is Null in every column but the first, so a round trip covers missing values
    // for the string, date, currency and blob fields.
    packet.Rows = {
        {1, QStringLiteral("Muñoz"), Variant::FromDate(44927.0), rtl::Currency{15000000}, Blob(300)},
        {2, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()}};
    return packet;
}

// A call of the generic method and the server's answer: DataIn, DataOut; the answer's DataOut carries the
// error text, the rows of a dataset as a packet and a trace marker.
TRemoteCall GenericCall()
{
    return {7,
            QStringLiteral("Generic"),
            {Variant::ArrayOf({QStringLiteral("Procesar"), QStringLiteral("<%PARAMETROS%>"), 2.5,
                               Variant::FromDate(45000.5), std::int16_t{-1}}),
             Variant::Array(0)}};
}

TRemoteAnswer GenericAnswer()
{
    // The first argument is the call's own array returned unchanged, since an answer carries back
    // as many arguments as were sent.
    return {
        0,
        {GenericCall().Arguments[0], Variant::ArrayOf({QString(), data::PacketToBinary(SamplePacket()),
                                                       QStringLiteral("<%TEXTOLOG%>línea 1\r\nlínea 2")})},
        QString()};
}

void ExpectSameCall(const TRemoteCall& expected, const TRemoteCall& actual)
{
    EXPECT_EQ(actual.SessionId, expected.SessionId);
    EXPECT_EQ(actual.Method, expected.Method);
    EXPECT_TRUE(IdenticalLists(expected.Arguments, actual.Arguments));
}

void ExpectSameAnswer(const TRemoteAnswer& expected, const TRemoteAnswer& actual)
{
    EXPECT_EQ(actual.Result, expected.Result);
    EXPECT_EQ(actual.Error, expected.Error);
    EXPECT_TRUE(IdenticalLists(expected.Arguments, actual.Arguments));
}

TEST(RemoteMessages, CallsAndAnswersRoundTrip)
{
    // The answer starts from the call's arguments, and then the empty array at index 1 is
    // replaced, as a server does when it fills an argument passed by reference.
    TRemoteAnswer login{0, LoginCall().Arguments, QString()};
    login.Arguments[1] = Variant::ArrayOf({QStringLiteral("S"), 42, Variant::FromDate(45000.25)});
    const TRemoteAnswer failure{1,
                                {Variant::ArrayOf({QStringLiteral("SELECT 1 FROM DUAL")}), Variant::Array(0),
                                 QStringLiteral("Tabla o vista no existe")},
                                QStringLiteral("Error: ORA-00942 – año")};

    // The default-constructed call adds the smallest message: session 0, an empty method name and
    // no arguments.
    for (const TRemoteCall& call : {LoginCall(), GenericCall(), TRemoteCall{}}) {
        SCOPED_TRACE(call.Method.toStdString());
        ExpectSameCall(call, DecodeCall(EncodeCall(call)));
    }
    for (const TRemoteAnswer& answer : {login, failure, GenericAnswer(), TRemoteAnswer{}}) {
        SCOPED_TRACE(answer.Result);
        ExpectSameAnswer(answer, DecodeAnswer(EncodeAnswer(answer)));
    }
}

TEST(RemoteMessages, HeadersAreLaidOutAsDocumented)
{
    // A call is a 4-byte mark, a 2-byte version, the 8-byte session, the method with its byte
    // length, and the argument count with the arguments. Numbers are little-endian, so version 1
    // reads 0100.
    EXPECT_EQ(EncodeCall({1, QStringLiteral("Ping"), {}}).toHex(), QByteArray("56585243"
                                                                              "0100"
                                                                              "0100000000000000"
                                                                              "0400000050696e67"
                                                                              "00000000"));
    // In an answer the error text travels before the arguments, although the struct declares it
    // after them. The result -1 is ffffffff, and the final 0100000000 is one argument followed by
    // the kind byte of Empty.
    EXPECT_EQ(EncodeAnswer({-1, {Variant()}, QStringLiteral("x")}).toHex(), QByteArray("56585241"
                                                                                       "0100"
                                                                                       "ffffffff"
                                                                                       "0100000078"
                                                                                       "0100000000"));
}

TEST(RemoteMessages, DataPacketSurvivesInsideAnAnswer)
{
    const TRemoteAnswer answer = DecodeAnswer(EncodeAnswer(GenericAnswer()));
    // Fatal checks are used here because the lines below index the arguments and the array; going
    // on with the wrong sizes would read out of range.
    ASSERT_EQ(answer.Arguments.size(), 2u);
    ASSERT_EQ(answer.Arguments[1].ArrayLength(), 3);
    const data::TDataPacket expected = SamplePacket();
    const data::TDataPacket packet = data::PacketFromBinary(answer.Arguments[1][1].ToByteArray());
    EXPECT_TRUE(packet.Fields == expected.Fields);
    ASSERT_EQ(packet.Rows.size(), expected.Rows.size());
    for (std::size_t r = 0; r < expected.Rows.size(); ++r) {
        SCOPED_TRACE(r);
        // Each row is a list of variants, so the strict comparison also covers the kinds inside
        // the packet, down to the bits of its dates.
        EXPECT_TRUE(IdenticalLists(expected.Rows[r], packet.Rows[r]));
    }
}

TEST(RemoteMessages, EveryTruncationAndAnyTrailingByteRaise)
{
    const QByteArray call = EncodeCall(LoginCall());
    const QByteArray answer = EncodeAnswer(GenericAnswer());
    // Runs over every proper prefix, from no bytes up to one byte short. The full length is left
    // out because it decodes.
    for (qsizetype length = 0; length < call.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRaises([&] { DecodeCall(call.left(length)); }, Malformed);
    }
    for (qsizetype length = 0; length < answer.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRaises([&] { DecodeAnswer(answer.left(length)); }, Malformed);
    }
    // A complete message followed by more bytes is an error, and the text gives how many are left
    // over.
    ExpectRaises([&] { DecodeCall(call + '\0'); }, QStringLiteral("1 bytes de más"));
    ExpectRaises([&] { DecodeAnswer(answer + "ab"); }, QStringLiteral("2 bytes de más"));
}

TEST(RemoteMessages, MalformedHeadersRaise)
{
    struct Case {
        const char* name;
        std::function<void()> decode;
        QString fragment;
    };
    const QByteArray call = EncodeCall(TRemoteCall{});
    const QByteArray answer = EncodeAnswer(TRemoteAnswer{});
    QByteArray nextVersion = call;
    // The version follows the 4-byte mark in little-endian order, so index 4 is its low byte and
    // the version becomes 2.
    nextVersion[4] = 2;
    // The lambdas hold references to the byte arrays above and run later, in the loop, so those
    // arrays must stay alive and unchanged until the end of the test.
    const std::vector<Case> cases = {
        {"answer read as a call", [&] { DecodeCall(answer); },
         QStringLiteral("no empiezan como una llamada")},
        {"call read as an answer", [&] { DecodeAnswer(call); },
         QStringLiteral("no empiezan como una respuesta")},
        {"foreign bytes", [] { DecodeCall("GET / HTTP/1.1\r\n"); }, QStringLiteral("una llamada")},
        {"unknown version", [&] { DecodeCall(nextVersion); }, QStringLiteral("versión 2")},
        {"method in bad UTF-8",
         [] {
             // The method claims two bytes, 80 80, which are continuation bytes with no lead byte.
             // The rest of the header is valid, so the text check is the one that fires. The next
             // case swaps the final argument count, 0 in an empty call, for 0x7fffffff followed by
             // a single byte.
             DecodeCall(Hex("56585243"
                            "0100"
                            "0000000000000000"
                            "020000008080"
                            "00000000"));
         },
         QStringLiteral("UTF-8 inválido")},
        {"huge argument count", [&] { DecodeCall(call.left(call.size() - 4) + Hex("ffffff7f00")); },
         QStringLiteral("2147483647 elementos")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRaises(c.decode, c.fragment);
    }
}

// Damaged bytes anywhere either still decode or raise rtl::Exception; run under the sanitizers this also
// shows that no damaged length is trusted.
// A call is charged what it takes decoded, not on the wire: each element its own size, each text and
// byte array what it holds, nested arrays together.
TEST(RemoteMessages, ACallDecodingToMoreThanItsBudgetIsRefused)
{
    const qsizetype element = sizeof(Variant);
    const auto call = [](std::vector<Variant> arguments) {
        return EncodeCall({0, QStringLiteral("M"), std::move(arguments)});
    };
    const std::vector<Variant> empties(100);
    const struct {
        const char* Name;
        QByteArray Bytes;
        qsizetype Budget;
        bool Fits;
    } cases[] = {
        {"elements within", call({Variant(empties)}), 101 * element, true},
        {"elements beyond", call({Variant(empties)}), 100 * element, false},
        {"text within", call({QString(100, u'x')}), element + 200, true},
        {"text beyond", call({QString(100, u'x')}), element + 199, false},
        {"bytes beyond", call({QByteArray(100, 'x')}), element + 99, false},
        {"nested arrays together",
         call({Variant(std::vector<Variant>(10, Variant(std::vector<Variant>(10))))}), 100 * element, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Fits) {
            EXPECT_NO_THROW(DecodeCall(c.Bytes, c.Budget));
            continue;
        }
        try {
            DecodeCall(c.Bytes, c.Budget);
            ADD_FAILURE() << "decoded";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ocupan más memoria de la admitida")))
                << e.what();
        }
    }
}

// Damaged bytes anywhere either still decode or raise rtl::Exception; run under the sanitizers this also
// shows that no damaged length is trusted.
TEST(RemoteMessages, DamagedBytesNeverCrash)
{
    const QByteArray sample = EncodeAnswer(GenericAnswer());
    for (qsizetype i = 0; i < sample.size(); ++i) {
        // The values are the ends of the signed and unsigned byte ranges and their neighbours,
        // which turn lengths and counts into zero, small or huge numbers. One that equals the
        // original byte simply leaves a valid message.
        for (const char damage : {'\x00', '\x01', '\x7f', '\x80', '\xff'}) {
            QByteArray bytes = sample;
            bytes[i] = damage;
            // Decoding without an exception is acceptable, because a changed byte inside a number
            // or text may still be a valid value. An exception of another type leaves the test
            // body and fails it.
            try {
                DecodeAnswer(bytes);
            } catch (const rtl::Exception& e) {
                EXPECT_TRUE(e.Message().contains(Malformed)) << i << ": " << e.Message().toStdString();
            }
        }
    }
}

// ---- framing ----

TEST(Framing, FrameIsLengthThenPayload)
{
    EXPECT_EQ(Frame("abc").toHex(), QByteArray("03000000616263"));
    // An empty payload is a valid frame of four zero bytes, distinct from having no frame.
    EXPECT_EQ(Frame(QByteArray()).toHex(), QByteArray("00000000"));
}

TEST(Framing, FramesComeOutWholeHoweverTheBytesArrive)
{
    // The empty payload sits in the middle so that a reader which took it for "nothing yet" would
    // stall and lose the messages after it.
    const std::vector<QByteArray> payloads = {EncodeCall(LoginCall()), QByteArray(), Blob(1000), "x"};
    QByteArray stream;
    for (const QByteArray& payload : payloads)
        stream += Frame(payload);

    // One byte at a time splits even the length header, 3 and 700 cut frames at shifting places,
    // and the last size delivers all the frames at once.
    for (const qsizetype chunk : {qsizetype{1}, qsizetype{3}, qsizetype{700}, stream.size()}) {
        SCOPED_TRACE(chunk);
        QByteArray buffer;
        std::vector<QByteArray> received;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            buffer += stream.mid(at, chunk);
            // One chunk can complete several frames, so the buffer is drained before more bytes
            // are added. The loop tests whether a payload is present, not whether it has bytes, so
            // the empty one is still received.
            while (const std::optional<QByteArray> payload = TakeFrame(buffer))
                received.push_back(*payload);
        }
        EXPECT_EQ(received, payloads);
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST(Framing, IncompleteFrameLeavesTheBufferUntouched)
{
    const QByteArray frame = Frame("hola");
    // The frame has 8 bytes, 4 of length and 4 of text, so the prefixes stop both inside the
    // header and inside the payload.
    for (qsizetype length = 0; length < frame.size(); ++length) {
        QByteArray buffer = frame.left(length);
        EXPECT_EQ(TakeFrame(buffer), std::nullopt) << length;
        EXPECT_EQ(buffer, frame.left(length));
    }
}

TEST(Framing, LengthsOverTheMaximumAreRefused)
{
    // 01000004 is 0x04000001, or 67108865, one over the maximum. ffffffff is the largest length
    // and would be -1 if it were read as signed. The buffer holds nothing but the header, so the
    // refusal cannot depend on payload bytes.
    for (const char* header : {"01000004", "ffffffff"}) {
        SCOPED_TRACE(header);
        QByteArray buffer = Hex(header);
        ExpectRaises([&] { TakeFrame(buffer); }, QStringLiteral("más que el máximo de 67108864 bytes"));
    }
    // A length of exactly 67108864 is allowed, so the reader waits for the payload instead of
    // raising.
    QByteArray atMaximum = Hex("00000004");
    EXPECT_EQ(TakeFrame(atMaximum), std::nullopt);
    ExpectRaises([] { Frame(QByteArray(MaxFrameSize + 1, 'x')); },
                 QStringLiteral("supera el máximo de 67108864 bytes"));
}

} // namespace
} // namespace remote
