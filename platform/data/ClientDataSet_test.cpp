/*
 * Exercises the in-memory dataset through its public calls: packets written and read back as XML,
 * binary and file, closing and reopening, broken packets, blobs read from disk, and parameters
 * declared from command text. CreateEveryType builds the sample records and ExpectSameRecords
 * walks two datasets in step to compare them. The round-trip test runs both helpers once per
 * packet form, while the closing test uses only the first.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace data {
namespace {

using rtl::Variant;

// One field of every type, one row with values and one of nulls.
void CreateEveryType(TClientDataSet& set)
{
    set.FieldDefs() = {{QStringLiteral("SMALL"), TFieldType::ftSmallint},
                       {QStringLiteral("WHOLE"), TFieldType::ftInteger},
                       {QStringLiteral("LARGE"), TFieldType::ftLargeint},
                       {QStringLiteral("REAL"), TFieldType::ftFloat},
                       {QStringLiteral("MONEY"), TFieldType::ftCurrency},
                       {QStringLiteral("FIXED"), TFieldType::ftFixedChar, 1},
                       {QStringLiteral("TEXT"), TFieldType::ftString, 20},
                       {QStringLiteral("MEMO"), TFieldType::ftMemo},
                       {QStringLiteral("BLOB"), TFieldType::ftBlob},
                       {QStringLiteral("DAY"), TFieldType::ftDate},
                       {QStringLiteral("MOMENT"), TFieldType::ftDateTime},
                       {QStringLiteral("FLAG"), TFieldType::ftBoolean}};
    set.CreateDataSet();
    set.Append();
    // The values sit at the edges of their types: -32768 is the lowest 16-bit integer and
    // 2147483647 the highest 32-bit one. 9007199254740991 is 2^53 - 1, which a double still holds
    // exactly, so SetAsFloat loses nothing on the way in.
    set.FieldByName(QStringLiteral("SMALL")).SetValue(std::int16_t{-32768});
    set.FieldByName(QStringLiteral("WHOLE")).SetAsInteger(2147483647);
    set.FieldByName(QStringLiteral("LARGE")).SetAsFloat(9007199254740991.0);
    // The sum is 0.30000000000000004 as a double, not 0.3, so a packet that wrote only 15
    // significant digits would fail the comparison.
    set.FieldByName(QStringLiteral("REAL")).SetAsFloat(0.1 + 0.2);
    set.FieldByName(QStringLiteral("MONEY")).SetValue(rtl::Currency::FromDouble(-1234.5678));
    set.FieldByName(QStringLiteral("FIXED")).SetAsString(QStringLiteral("S"));
    // Quotes, angle brackets, an ampersand, a non-ASCII letter and a line break all have to
    // survive the XML form.
    set.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("O'Neil <&> \"ñ\"\nsegunda"));
    set.FieldByName(QStringLiteral("MEMO")).SetAsString(QStringLiteral("línea 1\r\nlínea 2"));
    // The explicit length is needed because the first byte is zero, where a length taken from the
    // C string would stop at once.
    set.FieldByName(QStringLiteral("BLOB")).SetAsBytes(QByteArray("\x00\x01\xff", 3));
    set.FieldByName(QStringLiteral("DAY")).SetAsDateTime(rtl::EncodeDate(2024, 2, 29));
    set.FieldByName(QStringLiteral("MOMENT")).SetAsDateTime(-1.25);
    set.FieldByName(QStringLiteral("FLAG")).SetAsBoolean(true);
    set.Post();
    // Posted with no field assigned, this is the row of nulls.
    set.Append();
    set.Post();
}

void ExpectSameRecords(TClientDataSet& a, TClientDataSet& b)
{
    // The loop below tests only the end of a, so it relies on the counts being equal. A failed
    // ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(a.RecordCount(), b.RecordCount());
    ASSERT_EQ(a.FieldCount(), b.FieldCount());
    a.First();
    b.First();
    for (; !a.Eof(); a.Next(), b.Next())
        for (int i = 0; i < a.FieldCount(); ++i) {
            SCOPED_TRACE(a.Fields(i).FieldName().toStdString());
            EXPECT_EQ(b.Fields(i).DataType(), a.Fields(i).DataType());
            // The variant's type is checked apart from its value, so a number that comes back
            // equal but in another type still fails.
            EXPECT_EQ(b.Fields(i).Value().Type(), a.Fields(i).Value().Type());
            // Two nulls pass through the second branch, whatever the variant comparison says of
            // them.
            EXPECT_TRUE(b.Fields(i).Value() == a.Fields(i).Value() ||
                        (b.Fields(i).IsNull() && a.Fields(i).IsNull()));
        }
}

TEST(ClientDataSet, PacketsRoundTripEveryTypeAndNulls)
{
    TClientDataSet original;
    CreateEveryType(original);
    struct Case {
        const char* name;
        std::function<void(TClientDataSet& from, TClientDataSet& to)> copy;
    };
    const Case cases[] = {
        {"XML", [](TClientDataSet& from, TClientDataSet& to) { to.SetXMLData(from.XMLData()); }},
        {"binary", [](TClientDataSet& from, TClientDataSet& to) { to.SetData(from.Data()); }},
        {"file",
         [](TClientDataSet& from, TClientDataSet& to) {
             // The directory is deleted when the lambda returns, after the load has read the whole
             // file.
             QTemporaryDir dir;
             const QString file = dir.filePath(QStringLiteral("packet.xml"));
             from.SaveToFile(file);
             to.LoadFromFile(file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet copy;
        c.copy(original, copy);
        ExpectSameRecords(original, copy);
    }
}

TEST(ClientDataSet, ClosingDropsTheRecordsAndAClosedDatasetWritesNoPacket)
{
    TClientDataSet set(QStringLiteral("QryLocal"));
    CreateEveryType(set);
    set.Close();
    EXPECT_EQ(set.XMLData(), QString());
    EXPECT_TRUE(set.Data().isEmpty());
    try {
        // The packet that opened the set was used up by that first open, so reopening finds
        // nothing pending and reaches the provider call, which raises with the dataset's name in
        // the message.
        set.Open();
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Falta el proveedor de datos o el paquete de datos de QryLocal"));
    }
    // The field definitions outlive both the close and the failed open, so the set can be created
    // again without repeating them.
    set.CreateDataSet();
    EXPECT_TRUE(set.IsEmpty());
}

TEST(ClientDataSet, BadPacketsLeaveTheDatasetClosed)
{
    // The set starts closed, so the checks show that a failed load does not open it.
    TClientDataSet set;
    EXPECT_THROW(set.SetXMLData(QStringLiteral("<DATAPACKET><METADATA>")), rtl::Exception);
    EXPECT_FALSE(set.Active());
    EXPECT_THROW(set.SetData(QByteArray("not a packet")), rtl::Exception);
    EXPECT_FALSE(set.Active());
    EXPECT_THROW(set.LoadFromFile(QStringLiteral("/no/such/file.xml")), rtl::Exception);
}

TEST(ClientDataSet, BlobsLoadFromFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firma.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n", 6));
    // Closing flushes the buffered bytes to disk before the field reads the file.
    file.close();

    TClientDataSet set(QStringLiteral("CdsFirma"));
    set.FieldDefs() = {{QStringLiteral("REP_FIRM"), TFieldType::ftBlob}};
    set.CreateDataSet();
    set.Append();
    set.FieldByName(QStringLiteral("REP_FIRM")).LoadFromFile(path);
    set.Post();
    // The byte 0x89 is not valid UTF-8 on its own and the data ends in CR LF, so any pass through
    // text would show up here.
    EXPECT_EQ(set.FieldByName(QStringLiteral("REP_FIRM")).AsBytes(), QByteArray("\x89PNG\r\n", 6));
    set.Append();
    EXPECT_THROW(
        set.FieldByName(QStringLiteral("REP_FIRM")).LoadFromFile(dir.filePath(QStringLiteral("falta.png"))),
        rtl::Exception);
}

TEST(ClientDataSet, CommandTextDeclaresItsParameters)
{
    TClientDataSet set;
    set.SetCommandText(
        QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"));
    ASSERT_EQ(set.Params().Count(), 2);
    // The lower-case name finds the parameter the SQL spells in capitals. Its value 1 must outlive
    // the next command text, which still uses that name but drops the other, taking the count from
    // 2 to 1.
    set.Params().ParamByName(QStringLiteral("p_cod_empr")).SetAsSmallInt(1);
    set.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR"));
    ASSERT_EQ(set.Params().Count(), 1);
    EXPECT_EQ(set.Params()[0].AsInteger(), 1);
}

} // namespace
} // namespace data
