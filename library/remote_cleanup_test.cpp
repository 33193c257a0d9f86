/*
 * Tests the two clean-up methods at two levels. A scripted server records what is sent and answers
 * with chosen codes, which shows the order of statements, the values and the handling of refusals.
 * TAppServer over a test database then shows which rows really go. Both fixtures install their
 * server with SetLocalServer before opening the connection and remove it in their destructor, so
 * one test's server does not reach the next.
 */
#include "appserver/AppServer.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using rtl::Variant;
using Arguments = std::vector<Variant>;

// A server that answers EjecutarSQL from a script and records the requests it got.
class ScriptedServer : public remote::TSessionFactory {
public:
    // The statement text and its values, already taken apart from the single array in which they
    // travel.
    struct Request {
        QString Sql;
        std::vector<Variant> Values;
    };
    // Read by position, one for each request; a request beyond the end is answered with 0.
    std::vector<std::int32_t> Answers;
    std::vector<Request> Requests;

    // Sessions hold a reference to this server, so their requests all end up in the one list the
    // test reads.
    std::unique_ptr<remote::TServerSession> OpenSession() override
    {
        return std::make_unique<Session>(*this);
    }

private:
    class Session : public remote::TServerSession {
    public:
        explicit Session(ScriptedServer& server) : FServer(server) {}
        // Slot 0 holds an array of the statement text followed by its values, and slot 2 takes the
        // error text. Slot 1, for the row count, is left as it came.
        std::int32_t Call(const QString& method, Arguments& arguments) override
        {
            EXPECT_EQ(method, QStringLiteral("EjecutarSQL"));
            std::vector<Variant> values = arguments.at(0).Elements();
            const QString sql = values.front().ToString();
            values.erase(values.begin());
            FServer.Requests.push_back({sql, values});
            // Set whatever the answer is, so a success case also shows that the text alone raises
            // nothing.
            arguments[2] = QStringLiteral("motivo del servidor");
            // Taken after the push, so the first request reads answer 0 and the second answer 1.
            const std::size_t i = FServer.Requests.size() - 1;
            return i < FServer.Answers.size() ? FServer.Answers[i] : 0;
        }

    private:
        ScriptedServer& FServer;
    };
};

class ScriptedCleanUp : public ::testing::Test {
protected:
    ScriptedCleanUp()
    {
        SDCOMConnection::SetLocalServer(&FServer);
        FConnection.Open();
    }
    // Runs before the members are destroyed, so the registered pointer is cleared while FServer
    // still exists.
    ~ScriptedCleanUp() override { SDCOMConnection::SetLocalServer(nullptr); }

    QStringList Tables() const
    {
        QStringList tables;
        // The statements begin with a space, which makes section 0 empty; DELETE is 1, FROM is 2
        // and the table name is 3.
        for (const auto& request : FServer.Requests)
            tables << request.Sql.section(u' ', 3, 3);
        return tables;
    }

    ScriptedServer FServer;
    SDCOMConnection FConnection;
};

TEST_F(ScriptedCleanUp, OnlyAnAnswerOfOneFailsAndStopsTheSecondStatement)
{
    // One run of a clean-up: the codes the server answers, the error prefix expected, and the
    // tables that should have been addressed, in order.
    struct Caso {
        const char* nombre;
        bool registro; // LimpiarRegistroProc instead of LimpiarLogErrores
        std::vector<std::int32_t> respuestas;
        QString error; // empty: success
        QStringList tablas;
    };
    const QStringList log{QStringLiteral("GN_DLOGE"), QStringLiteral("GN_LOGPR")};
    const QStringList registro{QStringLiteral("GN_RGPRO"), QStringLiteral("GN_TOTRG")};
    // An answer of 2 counts as success just as 0 does. With {1} the first statement fails and one
    // table is listed; with {0, 1} both were sent before the error.
    const std::vector<Caso> casos = {
        {"log 0 y 0", false, {0, 0}, QString(), log},
        {"log 2 y 2", false, {2, 2}, QString(), log},
        {"log falla el primero",
         false,
         {1},
         QStringLiteral("Error al Borrar el Detalle del Log de Errores: "),
         {QStringLiteral("GN_DLOGE")}},
        {"log falla el segundo", false, {0, 1}, QStringLiteral("Error al Borrar el Log de Errores: "), log},
        {"registro 2 y 0", true, {2, 0}, QString(), registro},
        {"registro falla el primero",
         true,
         {1},
         QStringLiteral("Error al Borrar el Registro del Proceso: "),
         {QStringLiteral("GN_RGPRO")}},
        {"registro falla el segundo",
         true,
         {0, 1},
         QStringLiteral("Error al Borrar el Registro del Proceso: "),
         registro},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The answers are picked by the number of requests so far, so a list left from the case
        // before would shift them.
        FServer.Requests.clear();
        FServer.Answers = caso.respuestas;
        const auto limpiar = [&] {
            if (caso.registro)
                TDtmGnLibre::LimpiarRegistroProc(FConnection, 3, 77, QStringLiteral("admin"),
                                                 QStringLiteral("x"));
            else
                TDtmGnLibre::LimpiarLogErrores(FConnection, 3, 77, QStringLiteral("admin"),
                                               QStringLiteral("x"));
        };
        if (caso.error.isEmpty()) {
            EXPECT_NO_THROW(limpiar());
        } else {
            try {
                limpiar();
                // Reached only when nothing was thrown; without it a missing exception would pass
                // unnoticed.
                ADD_FAILURE() << "no error raised";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(e.Message(), caso.error + QStringLiteral("motivo del servidor"));
            }
        }
        EXPECT_EQ(Tables(), caso.tablas);
    }
}

TEST_F(ScriptedCleanUp, ValuesTravelInTheOrderOfTheParameters)
{
    // Spaces on both sides tell the two methods apart: the log values should arrive trimmed and in
    // capitals, the others untouched.
    TDtmGnLibre::LimpiarLogErrores(FConnection, 3, 77, QStringLiteral(" admin "),
                                   QStringLiteral(" VNmFespo "));
    TDtmGnLibre::LimpiarRegistroProc(FConnection, 3, 77, QStringLiteral(" admin "),
                                     QStringLiteral(" VNmFespo "));
    // Two statements for each method; a different count ends the test before the loop indexes the
    // list.
    ASSERT_EQ(FServer.Requests.size(), 4U);
    // The integer widths are spelled out because the loop compares each value's type as well as
    // its value.
    const std::vector<Variant> log{std::int16_t{3}, std::int32_t{77}, QStringLiteral("ADMIN"),
                                   QStringLiteral("VNMFESPO")};
    const std::vector<Variant> registro{QStringLiteral(" VNmFespo "), QStringLiteral(" admin "),
                                        std::int32_t{77}, std::int16_t{3}};
    // Requests 0 and 1 come from the log clean-up, 2 and 3 from the process one.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& valores = FServer.Requests[i].Values;
        const auto& esperados = i < 2 ? log : registro;
        ASSERT_EQ(valores.size(), esperados.size());
        for (std::size_t v = 0; v < valores.size(); ++v) {
            EXPECT_EQ(valores[v], esperados[v]);
            EXPECT_EQ(valores[v].Type(), esperados[v].Type()) << "value " << v;
        }
    }
}

// Against the real server: it accepts exactly these texts, and only for the session's own rows.
class ServerCleanUp : public ::testing::Test {
protected:
    // Logs in for a real session number, then puts one row in each of the four tables for that
    // session and one for the next number. The second row shows whether a delete reaches too far.
    ServerCleanUp() : FServer(FDatabase.Options())
    {
        SDCOMConnection::SetLocalServer(&FServer);
        FConnection.Open();
        Arguments login{Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                                          testing_support::TestPassword, QStringLiteral("A"), 1,
                                          QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("DCOM"), QStringLiteral("N")}),
                        Variant(), QString()};
        // A failed login leaves FSession at 0, which the tests check first, as the constructor
        // itself does not report it.
        if (FConnection.Call(QStringLiteral("ProgramLogin"), login) == 0)
            FSession = login[1][0].ToInteger();
        for (const std::int32_t session : {FSession, FSession + 1}) {
            const QHash<QString, Variant> values{{QStringLiteral("S"), session}};
            // The user is stored with trailing spaces here, so the row is found only because the
            // statement trims the column.
            FDatabase.Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) "
                                             "VALUES (1, :S, 'ADMIN   ', 'VNmFespo')"),
                              values);
            FDatabase.Execute(QStringLiteral("INSERT INTO GN_LOGPR (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) "
                                             "VALUES (1, :S, 'ADMIN', 'VNmFespo')"),
                              values);
            FDatabase.Execute(QStringLiteral("INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_USUA, COD_PROG) "
                                             "VALUES (:S, 1, 'ADMIN', 'VNmFespo')"),
                              values);
            FDatabase.Execute(QStringLiteral("INSERT INTO GN_TOTRG (RMT_IPRO, COD_EMPR, COD_USUA, COD_PROG) "
                                             "VALUES (:S, 1, 'ADMIN', 'VNmFespo')"),
                              values);
        }
    }
    ~ServerCleanUp() override { SDCOMConnection::SetLocalServer(nullptr); }

    // Table and column names are put into the text because a parameter can carry only a value; the
    // session number travels as one.
    int Rows(const QString& table, const QString& sessionColumn, std::int32_t session)
    {
        const data::TDataPacket packet = FDatabase.Database().Query(
            QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2 = :S").arg(table, sessionColumn),
            [&](const QString&) { return Variant(session); });
        return packet.Rows.at(0).at(0).ToInteger();
    }

    // Declared in order of need: the server is built from the database's options, and destruction
    // runs the other way, connection first.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    SDCOMConnection FConnection;
    std::int32_t FSession = 0;
};

TEST_F(ServerCleanUp, DeletesOnlyTheSessionsRows)
{
    ASSERT_GT(FSession, 0);
    // Small letters and a trailing space must still match: "admin " is sent as "ADMIN" and the
    // stored 'ADMIN   ' is trimmed by the statement. In the second call the statements themselves
    // even out the case.
    TDtmGnLibre::LimpiarLogErrores(FConnection, 1, FSession, QStringLiteral("admin "),
                                   QStringLiteral("vnmfespo"));
    TDtmGnLibre::LimpiarRegistroProc(FConnection, 1, FSession, QStringLiteral("admin"),
                                     QStringLiteral("vnmfespo"));
    for (const auto& [table, column] : {std::pair{QStringLiteral("GN_DLOGE"), QStringLiteral("RMT_LOGP")},
                                        std::pair{QStringLiteral("GN_LOGPR"), QStringLiteral("RMT_LOGP")},
                                        std::pair{QStringLiteral("GN_RGPRO"), QStringLiteral("RMT_IPRO")},
                                        std::pair{QStringLiteral("GN_TOTRG"), QStringLiteral("RMT_IPRO")}}) {
        SCOPED_TRACE(table.toStdString());
        // The session's own row is gone and its neighbour's remains, in each of the four tables.
        EXPECT_EQ(Rows(table, column, FSession), 0);
        EXPECT_EQ(Rows(table, column, FSession + 1), 1);
    }
}

TEST_F(ServerCleanUp, ARefusalRaisesWithThePrefixAndKeepsTheSecondTable)
{
    ASSERT_GT(FSession, 0);
    try {
        // Rows for this number do exist, so the error comes from the server's refusal and not from
        // finding nothing to delete.
        TDtmGnLibre::LimpiarLogErrores(FConnection, 1, FSession + 1, QStringLiteral("ADMIN"),
                                       QStringLiteral("VNmFespo"));
        ADD_FAILURE() << "another session's rows were accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Error al Borrar el Detalle del Log de Errores: ")));
        // The prefix is 47 characters long, so a size above 48 means that text from the server
        // follows it.
        EXPECT_GT(e.Message().size(), 48);
    }
    // The first delete was refused and the second never sent, so both rows are still there.
    EXPECT_EQ(Rows(QStringLiteral("GN_DLOGE"), QStringLiteral("RMT_LOGP"), FSession + 1), 1);
    EXPECT_EQ(Rows(QStringLiteral("GN_LOGPR"), QStringLiteral("RMT_LOGP"), FSession + 1), 1);
}

} // namespace
