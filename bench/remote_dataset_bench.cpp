// Opening a remote dataset of 10,000 rows through the application server over loopback TCP, against
// reading the same rows with the SQLite C API into an in-memory dataset in the same process.

#include "appserver/AppServer.h"
#include "appserver/Passwords.h"
#include "db/PayrollSchema.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/TcpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Both the number of rows inserted and the number each dataset must hold at the end.
constexpr int Rows = 10000;
constexpr int Repeats = 5;
// Both sides run this text. FetchData depends on its column order: the field list and the column
// indexes there follow the SELECT.
const QString Query = QStringLiteral(
    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, CAN_ACUM, VAL_ACUM, OBS_ERVA FROM NM_ACUMU "
    "WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL");

// Fills a new database with the schema, one user, one company and the rows to read, before the
// server is given the file.
void CreateDatabase(const QString& path, const QString& password)
{
    data::TSqliteDatabase database(path, true);
    database.ExecuteScript(db::PayrollSchema());
    // The row keeps the salt and the hash made with it, so the login in main has to send this same
    // password.
    const QString salt = appserver::NewSalt();
    database.Execute(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, TIP_USUA, HAS_CLAV, SAL_CLAV) "
                                    "VALUES ('BENCH', 'Banco de pruebas', 'A', :H, :S)"),
                     [&](const QString& name) -> rtl::Variant {
                         return name == u"H" ? appserver::PasswordHash(password, salt) : salt;
                     });
    database.ExecuteScript(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (1, 'Banco')"));
    // One transaction for all the rows; without it SQLite would commit every insert on its own,
    // which is far slower.
    database.ExecuteScript(QStringLiteral("BEGIN"));
    for (int i = 0; i < Rows; ++i)
        database.Execute(
            QStringLiteral("INSERT INTO NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, "
                           "CAN_ACUM, VAL_ACUM, OBS_ERVA) VALUES (1, :E, :C, :K, '2026-11-30 00:00:00', "
                           "30, :V, 'LIQUIDACION DEFINITIVA')"),
            [i](const QString& name) -> rtl::Variant {
                // Integer division gives each employee five rows in succession: rows 0 to 4 get
                // 1000000, row 5 gets 1000001 and the last row, 9999, gets 1001999.
                if (name == u"E")
                    return 1000000.0 + i / 5;
                if (name == u"C")
                    return QStringLiteral("C-%1").arg(i % 3);
                if (name == u"K")
                    return i % 40;
                // What is left is :V, the amount: 1000 for row 0, 1005 for row 4.
                return 1000.0 + i * 1.25;
            });
    database.ExecuteScript(QStringLiteral("COMMIT"));
}

// An in-memory dataset opened on rows read directly with the SQLite C API.
class DirectDataSet final : public data::TClientDataSet {
public:
    explicit DirectDataSet(const QString& path) : FPath(path) {}

protected:
    // Opens the file, prepares the query, reads every row and closes again within one call, so the
    // direct time includes the connection as well as the reading.
    data::TDataPacket FetchData() override
    {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(FPath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = Query.toUtf8();
        sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr);
        // SQLite numbers parameters from 1, but the columns read below from 0. The value is
        // company 1, the one all the rows were inserted for.
        sqlite3_bind_int(statement, 1, 1);
        data::TDataPacket packet;
        packet.Fields = {{QStringLiteral("COD_EMPR"), data::TFieldType::ftSmallint},
                         {QStringLiteral("COD_EMPL"), data::TFieldType::ftFloat},
                         {QStringLiteral("NRO_CONT"), data::TFieldType::ftString, 12},
                         {QStringLiteral("COD_CONC"), data::TFieldType::ftSmallint},
                         {QStringLiteral("FEC_ACUM"), data::TFieldType::ftDate},
                         {QStringLiteral("CAN_ACUM"), data::TFieldType::ftFloat},
                         {QStringLiteral("VAL_ACUM"), data::TFieldType::ftFloat},
                         {QStringLiteral("OBS_ERVA"), data::TFieldType::ftString, 150}};
        // Any result other than a row ends the loop, an error as well as the end of the data; the
        // row count compared in main tells a short read from a full one.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Copies the text into a QString at once, because SQLite's pointer is valid only until
            // the next step or the finalize.
            const auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            };
            // The values follow the order of packet.Fields, and the casts give the ftSmallint
            // columns 16-bit values. The date is stored as text and is converted for each row, as
            // part of the measured work.
            packet.Rows.push_back({static_cast<std::int16_t>(sqlite3_column_int(statement, 0)),
                                   sqlite3_column_double(statement, 1), text(2),
                                   static_cast<std::int16_t>(sqlite3_column_int(statement, 3)),
                                   rtl::Variant::FromDate(data::DbTextToDate(text(4))),
                                   sqlite3_column_double(statement, 5), sqlite3_column_double(statement, 6),
                                   text(7)});
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return packet;
    }

private:
    QString FPath;
};

// Takes the fastest of the repeats, not their mean, since other load on the machine can only
// lengthen a run. Whatever open does is timed in full.
template <class Open> double BestSeconds(Open open)
{
    double best = 1e9;
    for (int i = 0; i < Repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        open();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // Declared ahead of the server and the datasets, so it is destroyed after them and the
    // directory is removed last.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.sqlite"));
    const QString password = appserver::NewSalt(); // a throw-away password for this run only
    CreateDatabase(path, password);

    appserver::TAppServer server({path, folder.path(), folder.path()});
    remote::TTcpServer tcp(server);
    // Port 0 lets the system pick a free port, so the client's address can be built from
    // tcp.Port() only after this call succeeds.
    if (!tcp.Listen(QHostAddress::LocalHost, 0)) {
        std::printf("cannot listen: %s\n", qPrintable(tcp.ErrorString()));
        return 1;
    }
    SDCOMConnection connection;
    connection.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(tcp.Port()));
    connection.Open();
    // The user and password must be those CreateDatabase stored; any result but 0 from the call
    // ends the benchmark.
    std::vector<rtl::Variant> login{
        rtl::Variant::ArrayOf({QString(), QStringLiteral("BENCH"), password, QStringLiteral("A"), 1,
                               QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"), QStringLiteral("TCP"),
                               QStringLiteral("N")}),
        rtl::Variant(), QString()};
    if (connection.Call(QStringLiteral("ProgramLogin"), login) != 0) {
        std::printf("login failed\n");
        return 1;
    }

    SClientDataSet remoteSet(QStringLiteral("QryAcumu"));
    remoteSet.SetRemoteServer(&connection);
    remoteSet.SetProviderName(QStringLiteral("DtsPTemporal"));
    remoteSet.SetCommandText(Query);
    // The same company that FetchData binds, so both sides select the same rows.
    remoteSet.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(1);
    // Closing first makes each repeat a new opening. The Close is inside the timed part here and
    // in the direct measurement below, so both carry it.
    const double remoteSeconds = BestSeconds([&] {
        remoteSet.Close();
        remoteSet.Open();
    });

    DirectDataSet directSet(path);
    const double directSeconds = BestSeconds([&] {
        directSet.Close();
        directSet.Open();
    });

    // Both sets are still open from their last repeat. A ratio between different numbers of rows
    // would mean nothing, so this comes before it.
    if (remoteSet.RecordCount() != Rows || directSet.RecordCount() != Rows) {
        std::printf("unexpected row counts: %d and %d\n", remoteSet.RecordCount(), directSet.RecordCount());
        return 1;
    }
    const double ratio = remoteSeconds / directSeconds;
    std::printf("%d rows: %.1f ms through the server over TCP, %.1f ms with the SQLite C API in process\n",
                Rows, remoteSeconds * 1e3, directSeconds * 1e3);
    std::printf("ratio remote / direct: %.2f (target < 3)\n", ratio);
    // The exit status carries the verdict: 12 ms against 5 ms is 2.4 and gives 0, while 15 ms
    // against 5 ms is 3 and gives 1.
    return ratio < 3 ? 0 : 1;
}
