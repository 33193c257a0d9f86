/*
 * Calls the payroll methods by name through an in-process connection, as a logged-in client would,
 * and judges the result code, the out value and the error text together. SetUp stores the
 * contracts and places on which the expected values rest, then logs in. Each test runs a table of
 * cases through Call, which packs the three arguments and unpacks the answer. A change to the
 * stored rows therefore means recounting the tables.
 */
#include "appserver/AppServer.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;

// A logged-in connection to a server over a payroll database with two contracts of one employee: C1 from
// 15 January to 30 June 2024, and C2 open since 1 March 2023.
class PayrollMethodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The NULL leaving date keeps C2 open, so its period ends at the requested date.
        FDatabase.Execute(
            QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_DEJA) VALUES "
                           "(1, 100, 'C1', '2024-01-15 00:00:00', '2024-06-30 00:00:00'), "
                           "(1, 100, 'C2', '2023-03-01 00:00:00', NULL)"));
        // One row per level, with 0 in the keys below it: 169-5-0-0 is the department and
        // 169-5-1-0 its municipality. Municipality 2 is left out on purpose for a refusal case.
        FDatabase.Execute(
            QStringLiteral("INSERT INTO GN_DIVIP (COD_PAIS, COD_DPTO, COD_MPIO, COD_LOCA, NOM_MPIO) VALUES "
                           "(169, 5, 0, 0, 'ANTIOQUIA'), (169, 5, 1, 0, 'MEDELLIN'), (169, 5, 1, 3, 'SAN "
                           "ANTONIO DE PRADO')"));
        FConnection = remote::ConnectInProcess(FServer);
        std::vector<Variant> login = {
            Variant::ArrayOf({u"vorlix", testing_support::TestUser, testing_support::TestPassword, u"A",
                              std::int32_t{1}, u"VNmFespo", u"127.0.0.1", u"DCOM", u"N"}),
            Variant(), QString()};
        // A failed assertion in SetUp keeps the test body from running, so a refused login is not
        // mistaken for a fault of a payroll method.
        ASSERT_EQ(FConnection->Call(QStringLiteral("ProgramLogin"), login), 0)
            << login[2].ToString().toStdString();
    }

    struct Answer {
        std::int32_t Result;
        Variant Out;
        QString Error;
    };
    Answer Call(const QString& method, const Variant& input)
    {
        // Out starts empty, which lets the refusal tests see that a failing call left it
        // untouched.
        std::vector<Variant> arguments = {input, Variant(), QString()};
        const std::int32_t result = FConnection->Call(method, arguments);
        return {result, arguments[1], arguments[2].ToString()};
    }

    // A variant of date type, in contrast to DayNumber's plain number; the method must accept
    // both.
    static Variant Date(int year, int month, int day)
    {
        return Variant::FromDate(rtl::EncodeDate(year, month, day));
    }
    // The report engine sends the end date as a plain day number.
    static Variant DayNumber(int year, int month, int day) { return rtl::EncodeDate(year, month, day); }

    // The order of these members matters: the server is built from the database's options, and the
    // connection to it is destroyed before either.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer{FDatabase.Options()};
    std::unique_ptr<remote::TConnection> FConnection;
};

TEST_F(PayrollMethodsTest, DiasTrabajadosCountsTheContractsDaysBetweenTheDates)
{
    struct Case {
        const char* Name;
        const char16_t* Contract;
        Variant Start;
        Variant End;
        const char16_t* Calendar;
        double Worked;
    };
    // C1 clipped to 15 January to 30 June 2024 has 17 + 29 + 31 + 30 + 31 + 30 = 168 actual days.
    // In commercial months January gives 16 (the 15th to the 30th) and the other five 30 each:
    // 166. February up to its last day also counts as 30. For C2 with an end of 28 February 2023,
    // the hire date of 1 March lies after the end, so the answer is 0.
    const std::vector<Case> cases = {
        {"clipped to hire and leaving date, actual days", u"C1", Date(2024, 1, 1), DayNumber(2024, 12, 31),
         u"A", 168},
        {"clipped to hire and leaving date, commercial", u"C1", Date(2024, 1, 1), DayNumber(2024, 12, 31),
         u"C", 166},
        {"a 31-day month inside the contract, actual", u"C1", Date(2024, 3, 1), DayNumber(2024, 3, 31), u"A",
         31},
        {"a 31-day month inside the contract, commercial", u"C1", Date(2024, 3, 1), DayNumber(2024, 3, 31),
         u"C", 30},
        {"leap February of an open contract, actual", u"C2", Date(2024, 2, 1), DayNumber(2024, 2, 29), u"A",
         29},
        {"leap February of an open contract, commercial", u"C2", Date(2024, 2, 1), DayNumber(2024, 2, 29),
         u"C", 30},
        {"dates before the hire date", u"C2", Date(2022, 1, 1), DayNumber(2023, 2, 28), u"A", 0},
        {"dates after the leaving date", u"C1", Date(2024, 7, 1), Date(2024, 7, 31), u"C", 0},
        {"one day", u"C1", Date(2024, 6, 30), Date(2024, 6, 30), u"A", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The company goes as a 16-bit integer and the employee as a double, so the conversions of
        // the input are exercised too. The two trailing flags do not affect the count.
        const Answer answer = Call(
            QStringLiteral("DiasTrabajados"),
            Variant::ArrayOf({std::int16_t{1}, 100.0, c.Contract, c.Start, c.End, c.Calendar, u"N", u"S"}));
        ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
        EXPECT_TRUE(answer.Error.isEmpty());
        // Asserted before the two elements are read by index.
        ASSERT_EQ(answer.Out.ArrayLength(), 2);
        EXPECT_EQ(answer.Out[0].ToDouble(), c.Worked);
        // SetUp stores no rows in NM_AUSEN, so nothing is deducted and the days worked are the
        // whole period.
        EXPECT_EQ(answer.Out[1].ToDouble(), 0) << "no register of absences exists";
    }
}

TEST_F(PayrollMethodsTest, DiasTrabajadosRefusesBadInputWithAMessage)
{
    // Builds a complete array, so that a case can spoil one value and leave the rest valid.
    const auto request = [](Variant contract, Variant start, Variant end, Variant calendar) {
        return Variant::ArrayOf({std::int16_t{1}, 100.0, contract, start, end, calendar, u"N", u"S"});
    };
    struct Case {
        const char* Name;
        Variant Input;
        // A fragment of the expected text, enough to tell which check refused the input.
        const char16_t* Message;
    };
    // Just the first case gets as far as the database; the others fail while the input is read.
    // The calendar is compared exactly, so a lower-case "c" is refused. 1e12 is a finite number
    // but lies far beyond day 2958465, 31 December 9999.
    const std::vector<Case> cases = {
        {"no such contract", request(u"C9", Date(2024, 1, 1), Date(2024, 2, 1), u"A"),
         u"No existe el contrato C9"},
        {"end before start", request(u"C1", Date(2024, 3, 1), Date(2024, 2, 1), u"A"),
         u"anterior a la fecha inicial"},
        {"empty calendar", request(u"C1", Date(2024, 1, 1), Date(2024, 2, 1), u""),
         u"calendario '' no es válido"},
        {"unknown calendar", request(u"C1", Date(2024, 1, 1), Date(2024, 2, 1), u"c"),
         u"calendario 'c' no es válido"},
        {"no start date", request(u"C1", Variant::Null(), Date(2024, 2, 1), u"A"),
         u"fecha inicial está vacía"},
        {"start that is no date", request(u"C1", u"ayer", Date(2024, 2, 1), u"A"), u"no es una fecha válida"},
        {"end out of the calendar", request(u"C1", Date(2024, 1, 1), 1e12, u"A"), u"fuera del calendario"},
        {"too few values", Variant::ArrayOf({std::int16_t{1}, 100.0, u"C1"}), u"espera el arreglo"},
        {"no array", Variant(u"C1"), u"espera el arreglo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Answer answer = Call(QStringLiteral("DiasTrabajados"), c.Input);
        EXPECT_EQ(answer.Result, 1);
        EXPECT_TRUE(answer.Error.contains(QString::fromUtf16(c.Message))) << answer.Error.toStdString();
        // The out argument is assigned after the method's work has succeeded, so a refusal leaves
        // it empty.
        EXPECT_TRUE(answer.Out.IsEmpty());
    }
    // A wrong argument count raises instead of answering 1: it is checked before the code that
    // turns exceptions into an answer, and with two arguments there is no third place for the
    // message.
    std::vector<Variant> twoArguments = {Variant(), Variant()};
    EXPECT_THROW(FConnection->Call(QStringLiteral("DiasTrabajados"), twoArguments), rtl::Exception);
}

TEST_F(PayrollMethodsTest, ValidarImgGnTexprAcceptsOnlyPicturesBelowTheFileRoot)
{
    ASSERT_TRUE(QDir(FDatabase.FileRoot()).mkpath(QStringLiteral("firmas")));
    // The first file begins with the PNG signature followed by filler. The second exists as well,
    // so its refusal concerns its kind and not its absence.
    for (const auto& [name, bytes] : {std::pair{"firmas/gerente.png", QByteArray("\x89PNG\r\n\x1a\n....")},
                                      std::pair{"firmas/nota.txt", QByteArray("texto")}}) {
        QFile file(QDir(FDatabase.FileRoot()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    struct Case {
        Variant Path;
        // Given both as text and as an integer, since either must convert to a number.
        Variant Sequence;
        const char16_t* Message; // empty when accepted
    };
    // Both separators are accepted. The fragment "texto 1:" shows that the sequence number is put
    // before the file's own message. In the last case the picture is good, but the sequence is
    // converted first, so its error is the one reported.
    const std::vector<Case> cases = {
        {u"firmas\\gerente.png", u"1", u""},
        {u"firmas/gerente.png", std::int32_t{4}, u""},
        {u"firmas/nota.txt", u"1", u"texto 1: El archivo 'firmas/nota.txt' no es una imagen"},
        {u"..\\payroll.sqlite", u"1", u"'..'"},
        {FDatabase.Path(), u"2", u"no está dentro"},
        {u"firmas/otra.png", u"1", u"No existe el archivo"},
        {u"firmas/gerente.png", u"uno", u"secuencia del texto no es un número entero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.ToString().toStdString());
        const Answer answer =
            Call(QStringLiteral("ValidarImgGnTexpr"), Variant::ArrayOf({c.Path, c.Sequence}));
        const QString message = QString::fromUtf16(c.Message);
        EXPECT_EQ(answer.Result, message.isEmpty() ? 0 : 1);
        // An accepted picture must leave no message at all; a refused one must contain the
        // fragment.
        EXPECT_TRUE(message.isEmpty() ? answer.Error.isEmpty() : answer.Error.contains(message))
            << answer.Error.toStdString();
    }
}

TEST_F(PayrollMethodsTest, DiviPolAnswersTheNamesOfEachLevel)
{
    struct Case {
        Variant Keys;
        QStringList Names; // empty when refused
    };
    // The names start at the department; the country has none of its own. Keys 169-5-2 find
    // ANTIOQUIA but no municipality, and the whole call is refused rather than answered in part. A
    // lone country is below the minimum of two keys. Doubles such as 169.0 are accepted as whole
    // numbers.
    const std::vector<Case> cases = {
        {Variant::ArrayOf({std::int16_t{169}, std::int16_t{5}, std::int16_t{1}, std::int16_t{3}}),
         {QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN"), QStringLiteral("SAN ANTONIO DE PRADO")}},
        {Variant::ArrayOf({std::int16_t{169}, std::int16_t{5}, std::int16_t{1}}),
         {QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN")}},
        {Variant::ArrayOf({169.0, 5.0}), {QStringLiteral("ANTIOQUIA")}},
        {Variant::ArrayOf({std::int16_t{169}, std::int16_t{5}, std::int16_t{2}}), {}},
        {Variant::ArrayOf({std::int16_t{169}}), {}},
        {Variant::ArrayOf({u"país", u"5"}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Names.join(u',').toStdString());
        const Answer answer = Call(QStringLiteral("DiviPol"), c.Keys);
        EXPECT_EQ(answer.Result, c.Names.isEmpty() ? 1 : 0) << answer.Error.toStdString();
        QStringList names;
        for (int i = 0; i < answer.Out.ArrayLength(); ++i)
            names << answer.Out[i].ToString();
        // Also compared for refusals, where the expected list is empty, so names handed out along
        // with an error would fail here.
        EXPECT_EQ(names, c.Names);
        // An error text must be present exactly when no names are expected.
        EXPECT_EQ(answer.Error.isEmpty(), !c.Names.isEmpty());
    }
}

} // namespace
