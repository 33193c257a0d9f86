/*
 * Drives the server's provider call end to end: a test database is filled, a session logs in over
 * an in-process connection, and each test sends a provider name, a command text and named
 * parameters and checks the packet or error that comes back. The fixture is built again for each
 * test, so the seeded rows and the login are repeated every time. Successful calls go through
 * Open, whose packet is flattened to text by Column; refused ones go through Refusal, which turns
 * the raised error into its message. An empty command text asks the server for a query of its own,
 * which the last two tests rely on.
 */
#include "appserver/AppServer.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using rtl::Variant;

// The name goes without the colon that precedes it in the SQL, and its case need not match the
// text's.
struct TParameter {
    QString Name;
    Variant Value;
};

// A logged-in session over a few employees and the run rows of two sessions.
class ProviderTest : public ::testing::Test {
protected:
    ProviderTest() : FServer(FDatabase.Options()), FConnection(remote::ConnectInProcess(FServer))
    {
        // Employee 10 exists in both companies, so a query that ignored the company would find Ana
        // and Eva together. The table holds three rows, the number the refusal test counts at its
        // end.
        FDatabase.Execute(
            QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES "
                           "(1, 10, 'Ana', 'Pérez'), (1, 20, 'Luis', 'Soto'), (2, 10, 'Eva', 'Ruiz')"));
        // Session 7 with company 1 owns the first two rows; the other two differ from them in
        // session or in company and must stay out. Of the wanted pair, NRO_REGI 3 is the later,
        // 10:00:05 against 09:00:00, so ascending NRO_REGI would give the opposite of the expected
        // order.
        FDatabase.Execute(QStringLiteral(
            "INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, "
            "RES_RGPR, "
            "DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES "
            "(7, 1, 10, 'Ana', 3, 'ADMIN', 'VNMFESPO', 'N', 'Liquidando', '2024-03-01 10:00:05', 35), "
            "(7, 1, 20, 'Luis', 1, 'ADMIN', 'OTRO', 'N', 'Otro programa', '2024-03-01 09:00:00', 2), "
            "(8, 1, 10, 'Ana', 9, 'ADMIN', 'VNMFESPO', 'N', 'Otra sesión', '2024-03-01 11:00:00', 35), "
            "(7, 2, 10, 'Eva', 9, 'ADMIN', 'VNMFESPO', 'N', 'Otra empresa', '2024-03-01 11:00:00', 35)"));
        // Both rows of session 7 carry the same FEC_PROC, so that column cannot tell them apart;
        // the third belongs to session 8 and must not show up.
        FDatabase.Execute(QStringLiteral(
            "INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, TXT_ERRO) VALUES "
            "(1, 7, 'ADMIN', 'VNMFESPO', '2024-03-01 00:00:00', 'primero'), "
            "(1, 7, 'ADMIN', 'OTRO', '2024-03-01 00:00:00', 'segundo'), "
            "(1, 8, 'ADMIN', 'VNMFESPO', '2024-03-01 00:00:00', 'otra sesión')"));
        std::vector<Variant> login{Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                                                     testing_support::TestPassword, QStringLiteral("A"), 1,
                                                     QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("DCOM"), QStringLiteral("N")}),
                                   Variant(), QString()};
        // ASSERT_EQ returns from its function and cannot be used in a constructor. A failed login
        // is therefore only recorded, and the test body still runs.
        EXPECT_EQ(FConnection->Call(QStringLiteral("ProgramLogin"), login), 0);
    }

    // Splits the parameters into two parallel arrays, sends them and decodes the answer. An
    // rtl::Exception from the call passes through, which Refusal depends on.
    data::TDataPacket Open(const QString& provider, const QString& sql,
                           const std::vector<TParameter>& parameters = {})
    {
        std::vector<Variant> names;
        std::vector<Variant> values;
        for (const TParameter& parameter : parameters) {
            names.emplace_back(parameter.Name);
            values.push_back(parameter.Value);
        }
        // Names and values are matched by position, so both arrays must keep the same length and
        // order. The fifth element is only a place for the answer: the call writes the binary
        // packet there.
        std::vector<Variant> arguments{provider, sql, Variant(names), Variant(values), Variant()};
        EXPECT_EQ(FConnection->Call(QStringLiteral("AbrirProveedor"), arguments), 0);
        return data::PacketFromBinary(arguments[4].ToByteArray());
    }

    // Catches rtl::Exception alone; any other exception escapes and fails the test.
    QString Refusal(const QString& provider, const QString& sql)
    {
        try {
            Open(provider, sql);
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        // This marker contains none of the expected fragments, so a statement that was wrongly
        // accepted fails the comparison.
        return QStringLiteral("(sin error)");
    }

    // The index counts from zero and must exist in the rows. Values are compared as text, so a
    // count of 3 reads "3".
    static std::vector<QString> Column(const data::TDataPacket& packet, std::size_t column)
    {
        std::vector<QString> values;
        for (const auto& row : packet.Rows)
            values.push_back(row[column].ToString());
        return values;
    }

    // The order of these members matters: the server is built from the database's options and the
    // connection from the server. Destruction runs backwards, so the connection goes before the
    // server and the server before the database.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    std::unique_ptr<remote::TConnection> FConnection;
};

TEST_F(ProviderTest, RunsTheCommandTextWithItsDialectAndEveryOccurrenceOfANameBound)
{
    // Tags work in either case: the ORACLE section stays and both MSSQL ones go. Had "AND 1 = 0"
    // been kept, no row would come back. Each parameter occurs twice, the company once in lower
    // case, and the NULL employee makes the OR true, so both employees of company 1 are returned.
    const data::TDataPacket packet = Open(
        QStringLiteral("DtsPEmpleado"),
        QStringLiteral(
            "SELECT COD_EMPL, NOM_EMPL{IF ORACLE}, 'oracle' AS DIALECTO{FI}{IF MSSQL}, 'sql server' AS "
            "DIALECTO{FI}\r\nFROM BI_EMPLE\r\nWHERE COD_EMPR = :P_COD_EMPR {if mssql}AND 1 = 0{fi}\r\n"
            "  AND (COD_EMPL = :P_COD_EMPL OR :P_COD_EMPL IS NULL)\r\n"
            "  AND COD_EMPR = :p_cod_empr ORDER BY COD_EMPL"),
        {{QStringLiteral("p_cod_empr"), std::int16_t{1}}, {QStringLiteral("P_COD_EMPL"), Variant::Null()}});
    // Stops the test here if the count is wrong, since the next lines index into the fields.
    ASSERT_EQ(packet.Fields.size(), 3u);
    EXPECT_EQ(packet.Fields[0].DataType, data::TFieldType::ftFloat);
    EXPECT_EQ(packet.Fields[2].Name, QStringLiteral("DIALECTO"));
    EXPECT_EQ(Column(packet, 1), (std::vector<QString>{QStringLiteral("Ana"), QStringLiteral("Luis")}));
    EXPECT_EQ(Column(packet, 2), (std::vector<QString>{QStringLiteral("oracle"), QStringLiteral("oracle")}));

    // The values arrive as an integer and a double, and the second name in mixed case. Company 2
    // with employee 10 leaves only Eva.
    const data::TDataPacket one =
        Open(QStringLiteral("DtsPTemporal"),
             QStringLiteral(
                 "SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"),
             {{QStringLiteral("P_COD_EMPR"), 2}, {QStringLiteral("p_Cod_Empl"), 10.0}});
    EXPECT_EQ(Column(one, 0), std::vector<QString>{QStringLiteral("Eva")});

    // No parameter is sent at all. A comparison with NULL holds for no row, so the count is 0
    // instead of an error.
    const data::TDataPacket unset =
        Open(QStringLiteral("DtsPTemporal"),
             QStringLiteral("SELECT COUNT(*) AS N FROM BI_EMPLE WHERE COD_EMPR = :SIN_VALOR"));
    EXPECT_EQ(Column(unset, 0), std::vector<QString>{QStringLiteral("0")})
        << "a name without a value binds NULL";
}

TEST_F(ProviderTest, RefusesAnythingButOneReadOnlySelect)
{
    const QString readOnly = QStringLiteral("Solo se admiten consultas SELECT de lectura");
    // Expected is a fragment looked for inside the message, so a case may give just its telling
    // part. The kept-section case shows that the check applies to the text after the sections are
    // resolved: the SELECT is dropped and the DELETE remains. A text of two spaces counts as none.
    const struct {
        const char* Name;
        QString Provider;
        QString Sql;
        QString Expected;
    } cases[] = {
        {"an update", QStringLiteral("DtsPTemporal"), QStringLiteral("UPDATE BI_EMPLE SET NOM_EMPL = 'x'"),
         readOnly},
        {"two statements", QStringLiteral("DtsPTemporal"),
         QStringLiteral("SELECT * FROM BI_EMPLE; DELETE FROM BI_EMPLE"), readOnly},
        {"attach", QStringLiteral("DtsPTemporal"),
         QStringLiteral("ATTACH DATABASE '/tmp/otra.sqlite' AS otra"), readOnly},
        {"the kept section holds a write", QStringLiteral("DtsPTemporal"),
         QStringLiteral("{IF MSSQL}SELECT 1{FI}{IF ORACLE}DELETE FROM BI_EMPLE{FI}"), readOnly},
        {"a missing table", QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NO_EXISTE"),
         QStringLiteral("Error en la sentencia SQL: la sentencia no es válida o nombra algo que la base de "
                        "datos no tiene (SQLite: no such table: NO_EXISTE)")},
        {"an unclosed section", QStringLiteral("DtsPTemporal"),
         QStringLiteral("SELECT 1 AS X {IF ORACLE} FROM DUAL"), QStringLiteral("no se cierra con {FI}")},
        {"a nested section", QStringLiteral("DtsPTemporal"),
         QStringLiteral("SELECT 1 AS X {IF ORACLE}{IF MSSQL}{FI}{FI}"),
         QStringLiteral("dentro de la sección")},
        {"a stray end of section", QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1 AS X {FI}"),
         QStringLiteral("{FI} sin su {IF")},
        {"no provider prefix", QStringLiteral("Temporal"), QStringLiteral("SELECT 1 AS X"),
         QStringLiteral("no tiene el proveedor 'Temporal'")},
        {"no server query", QStringLiteral("DtsPEmpleado"), QStringLiteral("  "),
         QStringLiteral("El proveedor DtsPEmpleado no tiene consulta")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString message = Refusal(c.Provider, c.Sql);
        EXPECT_TRUE(message.contains(c.Expected)) << message.toStdString();
    }
    // The count would be 0 if either DELETE had run.
    EXPECT_EQ(
        Column(Open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE")), 0),
        std::vector<QString>{QStringLiteral("3")})
        << "nothing was changed";
}

TEST_F(ProviderTest, MalformedArgumentListsRaise)
{
    // Each case breaks one rule of the call: five elements, arrays for names and values, a value
    // for each name, and names that are text.
    const struct {
        const char* Name;
        std::vector<Variant> Arguments;
    } cases[] = {
        {"four arguments",
         {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), Variant::ArrayOf({}),
          Variant::ArrayOf({})}},
        {"names are no array",
         {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), QStringLiteral("A"),
          Variant::ArrayOf({}), Variant()}},
        {"more names than values",
         {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT :A"),
          Variant::ArrayOf({QStringLiteral("A")}), Variant::ArrayOf({}), Variant()}},
        {"a name that is no text",
         {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), Variant::ArrayOf({1}),
          Variant::ArrayOf({1}), Variant()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The call writes into its argument list and the table is const, so each case runs on a
        // copy.
        std::vector<Variant> arguments = c.Arguments;
        // Called directly because Open can only build a well-formed list.
        EXPECT_THROW(FConnection->Call(QStringLiteral("AbrirProveedor"), arguments), rtl::Exception);
    }
}

TEST_F(ProviderTest, TheProgressRegistryHasAServerQueryForTheSessionsRow)
{
    // A NULL program or user does not narrow the result, so rows of both programs are expected.
    const std::vector<TParameter> session = {{QStringLiteral("PSM_COD_EMPR"), std::int16_t{1}},
                                             {QStringLiteral("PIN_RMT_IPRO"), 7},
                                             {QStringLiteral("PST_COD_PROG"), Variant::Null()},
                                             {QStringLiteral("PST_COD_USUA"), Variant::Null()}};
    const data::TDataPacket rows = Open(QStringLiteral("DtsPGnRgpro"), QString(), session);
    // The order is part of the check: the later lines read columns 4, 8 and 9 by position.
    const std::vector<QString> columns = {
        QStringLiteral("RMT_IPRO"), QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"),
        QStringLiteral("NOM_EMPL"), QStringLiteral("NRO_REGI"), QStringLiteral("COD_USUA"),
        QStringLiteral("COD_PROG"), QStringLiteral("RES_RGPR"), QStringLiteral("DES_RGPR"),
        QStringLiteral("FEC_RGPR"), QStringLiteral("NUM_RGPR")};
    ASSERT_EQ(rows.Fields.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(rows.Fields[i].Name, columns[i]);
    EXPECT_EQ(rows.Fields[9].DataType, data::TFieldType::ftDateTime);
    // The rows of session 8 and of company 2 are dated 11:00, so either would come first if it
    // leaked in.
    EXPECT_EQ(Column(rows, 8),
              (std::vector<QString>{QStringLiteral("Liquidando"), QStringLiteral("Otro programa")}))
        << "the session's rows of that company, the latest first";
    EXPECT_EQ(rows.Rows[0][4], Variant(3));

    // Element 2 is PST_COD_PROG. Lower-case "otro" must find OTRO, and the provider name is
    // accepted in lower case too.
    std::vector<TParameter> ofProgram = session;
    ofProgram[2].Value = QStringLiteral("otro");
    EXPECT_EQ(Column(Open(QStringLiteral("dtspgnrgpro"), QString(), ofProgram), 8),
              std::vector<QString>{QStringLiteral("Otro programa")});

    // The same provider now gets a text of its own, with a single parameter and no company, and
    // answers session 8's row.
    const data::TDataPacket own =
        Open(QStringLiteral("DtsPGnRgpro"),
             QStringLiteral("SELECT DES_RGPR FROM GN_RGPRO WHERE RMT_IPRO = :PIN_RMT_IPRO"),
             {{QStringLiteral("PIN_RMT_IPRO"), 8}});
    EXPECT_EQ(Column(own, 0), std::vector<QString>{QStringLiteral("Otra sesión")})
        << "a command text sent wins";
}

TEST_F(ProviderTest, TheRunErrorLogHasAServerQueryForTheSessionsRows)
{
    // This query takes no user parameter, and its session parameter is PIN_RMT_LOGP, not
    // PIN_RMT_IPRO.
    const data::TDataPacket rows = Open(QStringLiteral("DtsPGnDloge"), QString(),
                                        {{QStringLiteral("PSM_COD_EMPR"), std::int16_t{1}},
                                         {QStringLiteral("PIN_RMT_LOGP"), 7},
                                         {QStringLiteral("PST_COD_PROG"), Variant::Null()}});
    ASSERT_EQ(rows.Fields.size(), 7u);
    // A field definition is compared whole, so type and size count as well as the name; COD_USUA
    // must report size 8.
    EXPECT_EQ(rows.Fields[6], (data::TFieldDef{QStringLiteral("TXT_ERRO"), data::TFieldType::ftMemo}));
    EXPECT_EQ(rows.Fields[2], (data::TFieldDef{QStringLiteral("COD_USUA"), data::TFieldType::ftString, 8}));
    EXPECT_EQ(Column(rows, 6), (std::vector<QString>{QStringLiteral("primero"), QStringLiteral("segundo")}))
        << "the unassigned program parameter means every program of the session";
}

} // namespace
