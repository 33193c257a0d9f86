#include "appserver/Passwords.h"
#include "appserver/mail_relay.h"
#include "db/DemoData.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Goes into the shared worlds and is the clear text that the stored salts and hashes are later
// verified against, so generation and verification have to use this same constant.
const QString Password = QStringLiteral("clave-de-prueba-2025");

// A read-only connection with the few query shapes the tests need.
class TDatabase {
public:
    // Opens without the create flag, so a wrong path fails to open instead of producing an empty
    // database.
    explicit TDatabase(const QString& path)
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        // SQLite normally hands back a handle even when opening fails, and that handle still has
        // to be closed, so ownership is taken at once. Nothing is reported here: a failed open
        // shows up as a failed prepare in Rows.
        FHandle.reset(raw);
    }

    // The rows of a query, each column as text ("NULL" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const
    {
        // Stays null when preparing fails. The loop below tests the statement for that reason, so
        // bad SQL records a test failure and yields no rows instead of stepping a null statement.
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(FHandle.get(), sql.c_str(), -1, &raw, nullptr);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(FHandle.get());
        std::vector<std::vector<std::string>> rows;
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                const auto* text = sqlite3_column_text(statement.get(), column);
                // SQLite owns the returned text only until the next step or conversion, so it is
                // copied into a std::string right away. A stored text "NULL" looks the same as a
                // real null here; queries that care must tell them apart in SQL.
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Keeps the first column of each row in query order, so callers that compare with a fixed list
    // need an ORDER BY.
    std::vector<std::string> Column(const std::string& sql) const
    {
        std::vector<std::string> values;
        for (const auto& row : Rows(sql))
            values.push_back(row.front());
        return values;
    }

    // Reads the first cell of the first row as an integer. With no row, as after a failed prepare,
    // it answers -1, so a check for 0 violations cannot pass by accident. A null cell would make
    // std::stoll throw; COUNT avoids this because it gives 0 over an empty set.
    long long Count(const std::string& sql) const
    {
        const auto rows = Rows(sql);
        return rows.empty() ? -1 : std::stoll(rows.front().front());
    }

    std::vector<std::string> Tables() const
    {
        return Column("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    }

    // A digest of every table's rows in rowid order, with each value's storage class.
    std::map<std::string, QByteArray> Digests() const
    {
        std::map<std::string, QByteArray> digests;
        for (const std::string& table : Tables()) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            sqlite3_stmt* raw = nullptr;
            // Insertion order is part of what gets compared: two tables with the same rows written
            // in a different order have different digests. The table must have a rowid for this
            // query to compile.
            const std::string sql = "SELECT * FROM " + table + " ORDER BY rowid";
            sqlite3_prepare_v2(FHandle.get(), sql.c_str(), -1, &raw, nullptr);
            std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
            while (sqlite3_step(statement.get()) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                    // Storage classes run from 1 (integer) to 5 (null), giving the characters '1'
                    // to '5'. An integer 1 feeds "11|" to the hash and a text 1 feeds "31|", so a
                    // change of type alone changes the digest. The type has to be read before the
                    // blob call below, because that call may convert the value and leave its type
                    // undefined.
                    const char type = static_cast<char>('0' + sqlite3_column_type(statement.get(), column));
                    hash.addData(QByteArrayView(&type, 1));
                    // Fetching the blob comes before asking for its size, since the size refers to
                    // the converted value. For a null the pointer is null and the size 0, so it
                    // adds just "5|", while an empty text adds "3|".
                    const auto* bytes =
                        static_cast<const char*>(sqlite3_column_blob(statement.get(), column));
                    hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(statement.get(), column)));
                    hash.addData(QByteArrayView("|", 1));
                }
            // A table without rows still gets an entry, the hash of no input, so the size of the
            // map is the number of tables.
            digests[table] = hash.result();
        }
        return digests;
    }

private:
    // sqlite3_close refuses to close while statements are open. The methods above hold their
    // statements in local owners that finalize them on return, so none outlives the connection.
    // The owner also makes TDatabase impossible to copy.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> FHandle{nullptr, &sqlite3_close};
};

// The process date of each company: the end of its last payroll period.
const char* ProcessDates = "(SELECT COD_EMPR, MAX(FEC_HAST) AS FEC_PROC FROM NM_PERIO GROUP BY COD_EMPR)";

// The settlement lines, pending and accumulated.
const char* Lines =
    "(SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, A.COD_CONC, A.VAL_ACUM, A.FEC_ACUM, A.FEC_FINA, "
    "A.TIP_NOMI, A.IND_PRO8, A.OBS_ERVA FROM NM_PRENO A UNION ALL SELECT A.COD_EMPR, A.COD_EMPL, "
    "A.NRO_CONT, A.COD_CONC, A.VAL_ACUM, A.FEC_ACUM, A.FEC_FINA, A.TIP_NOMI, A.IND_PRO8, "
    "A.OBS_ERVA FROM NM_ACUMU A)";

// Worlds are generated once per size and seed and shared by the tests that only read them.
class DemoDatabase : public ::testing::Test {
protected:
    // Size and seed form the file name, for example world-10-7.sqlite, and so act as the cache
    // key. Any further option that varies between worlds would have to join the name, or a test
    // would be given a world built with other options.
    static QString World(int employees, quint64 seed = 7)
    {
        const QString path = Folder().filePath(QStringLiteral("world-%1-%2.sqlite").arg(employees).arg(seed));
        // The generator refuses an existing path, so this check is what lets a second request for
        // the same world succeed.
        if (!QFile::exists(path))
            db::GenerateDemoDatabase(path, {employees, seed, Password});
        return path;
    }

    static QDir Folder()
    {
        // Created on first use and kept until the process ends, which is what makes the worlds
        // outlive a single test; its destructor then removes the folder with the generated files.
        static QTemporaryDir folder;
        return QDir(folder.path());
    }
};

TEST_F(DemoDatabase, SameSeedGivesTheSameRowsAndAnotherSeedOthers)
{
    // World(200) would return the cached file and compare it with itself. A name outside the
    // cache's pattern forces a second, independent generation with the same size and seed.
    const QString again = Folder().filePath(QStringLiteral("again.sqlite"));
    db::GenerateDemoDatabase(again, {200, 7, Password});
    const auto first = TDatabase(World(200)).Digests();
    const auto second = TDatabase(again).Digests();
    const auto other = TDatabase(World(200, 8)).Digests();

    // Fatal on purpose: with an empty or short map the loop below would compare little or nothing
    // and still pass.
    ASSERT_GE(first.size(), 80u);
    // Equal sizes plus the lookup of each first name in the second map mean that both worlds have
    // the same tables; a missing name would make at() throw.
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [table, digest] : first) {
        SCOPED_TRACE(table);
        EXPECT_EQ(second.at(table), digest);
    }
    // The drawn tables change with the seed; the fixed reference rows do not.
    for (const char* table :
         {"BI_EMPLE", "NM_CONTR", "NM_HSUEL", "NM_CESAN", "NM_BASES", "NM_CUENT", "GN_USUAR"}) {
        SCOPED_TRACE(table);
        EXPECT_NE(other.at(table), first.at(table));
    }
    for (const char* table : {"GN_EMPRE", "GN_VCONF", "NM_CONCE", "NM_PARCO", "NM_PERIO", "GN_TEXPR"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(other.at(table), first.at(table));
    }
}

TEST_F(DemoDatabase, CountsFollowTheNumberOfEmployees)
{
    for (const int employees : {10, 1000}) {
        SCOPED_TRACE(employees);
        const TDatabase database(World(employees));
        const std::string staff =
            " COD_EMPL NOT IN (SELECT COD_EMPL FROM GN_USUAR WHERE COD_EMPL IS NOT NULL)";
        // The employees asked for, the newcomer of the labour settlement of country 12, the general manager
        // with an integral salary, the trainee and the veteran of the Peru documents and the three people of
        // the prose customer's documents.
        const int people = employees + 7;
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM BI_EMPLE WHERE" + staff), people);
        // A due contract each, a second one for one employee, and for some an earlier one that ended. One
        // of the prose customer's people left on the Friday before the process date.
        const std::string due =
            "FROM NM_CONTR b JOIN " + std::string(ProcessDates) + " p ON p.COD_EMPR = b.COD_EMPR AND ";
        EXPECT_EQ(database.Count("SELECT COUNT(DISTINCT b.COD_EMPR || '-' || b.COD_EMPL) " + due +
                                 "b.FEC_DEJA = p.FEC_PROC"),
                  people - 1);
        EXPECT_LE(database.Count("SELECT COUNT(*) " + due + "b.FEC_DEJA = p.FEC_PROC"), people);
        EXPECT_GE(database.Count("SELECT COUNT(*) " + due +
                                 "b.FEC_DEJA = p.FEC_PROC AND b.TIP_SALA = 'I' AND b.COD_EMPR = 8"),
                  1);
        EXPECT_EQ(
            database.Count("SELECT COUNT(*) FROM (SELECT b.COD_EMPR, b.COD_EMPL " + due +
                           "b.FEC_DEJA < p.FEC_PROC GROUP BY b.COD_EMPR, b.COD_EMPL HAVING COUNT(*) > 1)"),
            0);
        const long long contracts = database.Count("SELECT COUNT(*) FROM NM_CONTR WHERE" + staff);
        EXPECT_GE(contracts, people);
        // About one in eight came back after an earlier contract; a small world may draw a few more.
        EXPECT_LE(contracts, people * 5 / 4 + 3);
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM GN_EMPRE"), 8);
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM GN_EMPRE e WHERE NOT EXISTS "
                                 "(SELECT 1 FROM BI_EMPLE a WHERE a.COD_EMPR = e.COD_EMPR AND" +
                                 staff + ")"),
                  0);
        // Eighteen months of periods, monthly and by fortnight, in each company.
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM NM_PERIO"), 8 * 18 * 3);
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM GN_USUAR"), 4);
    }
}

TEST_F(DemoDatabase, EveryDueContractHasItsSettlementOnTheProcessDate)
{
    const TDatabase database(World(1000));
    EXPECT_EQ(database.Count("SELECT COUNT(*) FROM BI_EMPLE a WHERE NOT EXISTS (SELECT 1 FROM NM_CONTR b "
                             "WHERE b.COD_EMPR = a.COD_EMPR AND b.COD_EMPL = a.COD_EMPL)"),
              0);
    // The employee query's joins lose no contract.
    EXPECT_EQ(database.Count(
                  "SELECT COUNT(*) FROM BI_EMPLE a, NM_CONTR b, NM_GPROT c, NM_PARES d "
                  "WHERE a.COD_EMPR = b.COD_EMPR AND a.COD_EMPL = b.COD_EMPL AND b.COD_EMPR = c.COD_EMPR "
                  "AND b.COD_GPRO = c.COD_GPRO AND c.COD_EMPR = d.COD_EMPR AND c.COD_PARE = d.COD_PARE"),
              database.Count("SELECT COUNT(*) FROM NM_CONTR"));

    // The lines of each due contract on its company's process date, read on the date column the company's
    // V0000273 chooses, as the settlement query reads them. A contract is due when it ends in the week of
    // the process date, whose payroll settles it.
    const std::string lines = Lines;
    const std::string settled =
        "SELECT b.COD_EMPR, b.COD_EMPL, b.NRO_CONT, "
        "SUM(CASE WHEN c.TIP_CONC = 'I' THEN l.VAL_ACUM ELSE -l.VAL_ACUM END), "
        "SUM(CASE WHEN l.COD_CONC = 1 THEN 1 ELSE 0 END), COUNT(l.COD_CONC), COUNT(c.COD_CONC) "
        "FROM NM_CONTR b JOIN " +
        std::string(ProcessDates) +
        " p ON p.COD_EMPR = b.COD_EMPR AND b.FEC_DEJA > date(p.FEC_PROC, '-7 days') "
        "AND b.FEC_DEJA <= p.FEC_PROC "
        "JOIN GN_EMPRE e ON e.COD_EMPR = b.COD_EMPR "
        "JOIN GN_VCONF v ON v.COD_EMPR = b.COD_EMPR AND v.COD_PAIS = e.PAI_EMPR AND v.COD_VARI = 'V0000273' "
        "LEFT JOIN " +
        lines +
        " l ON l.COD_EMPR = b.COD_EMPR AND l.COD_EMPL = b.COD_EMPL AND l.NRO_CONT = b.NRO_CONT "
        "AND l.TIP_NOMI = 'D' AND (l.IND_PRO8 IS NULL OR l.IND_PRO8 = 'N') "
        "AND (l.OBS_ERVA IS NULL OR l.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA%') "
        "AND (CASE WHEN v.VAL_VARI = 'S' THEN l.FEC_FINA ELSE l.FEC_ACUM END) = p.FEC_PROC "
        "LEFT JOIN NM_CONCE c ON c.COD_EMPR = l.COD_EMPR AND c.COD_CONC = l.COD_CONC "
        "GROUP BY b.COD_EMPR, b.COD_EMPL, b.NRO_CONT";
    const auto contracts = database.Rows(settled);
    // One employee holds two contracts due; country 12 settles a newcomer, the Quelvar company a general
    // manager with an integral salary, Peru two more and the prose customer three people of its documents
    // besides.
    ASSERT_EQ(contracts.size(), 1008u);
    for (const auto& contract : contracts) {
        SCOPED_TRACE(contract[0] + " " + contract[1] + " " + contract[2]);
        EXPECT_GT(std::stod(contract[3]), 0) << "net to pay";
        EXPECT_EQ(contract[4], "1") << "one salary line";
        EXPECT_EQ(contract[5], contract[6]) << "every concept is in the company's catalogue";
    }
    // Contracts that ended before have no lines on the process date.
    EXPECT_EQ(database.Count(
                  "SELECT COUNT(*) FROM NM_CONTR b JOIN " + std::string(ProcessDates) +
                  " p ON p.COD_EMPR = b.COD_EMPR JOIN " + lines +
                  " l ON l.COD_EMPR = b.COD_EMPR AND l.COD_EMPL = b.COD_EMPL AND l.NRO_CONT = b.NRO_CONT "
                  "WHERE b.FEC_DEJA <= date(p.FEC_PROC, '-7 days') AND l.FEC_ACUM = p.FEC_PROC"),
              0);
    // The process date lies in a period of every due contract's pay period.
    EXPECT_EQ(
        database.Count("SELECT COUNT(*) FROM NM_CONTR b JOIN NM_GPROT c ON c.COD_EMPR = b.COD_EMPR AND "
                       "c.COD_GPRO = b.COD_GPRO WHERE b.FEC_DEJA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                       "NM_PERIO n WHERE n.COD_EMPR = b.COD_EMPR AND n.COD_PARE = c.COD_PARE AND "
                       "n.FEC_DESD <= b.FEC_DEJA AND n.FEC_HAST >= b.FEC_DEJA)"),
        0);
}

// Each company's first contract due shows every fact its documents can tell; the documents of a demo
// are opened on that contract.
TEST_F(DemoDatabase, FirstContractDueOfEachCompanyShowsEveryFact)
{
    const TDatabase database(World(40));
    // Takes the lowest employee code with a contract due in each company and exposes the contract
    // as k to the conditions below. It selects by employee, so a person with two contracts due
    // would contribute two rows and disturb the exact counts.
    const std::string first =
        "(SELECT b.COD_EMPR, b.COD_EMPL, b.NRO_CONT, e.PAI_EMPR FROM NM_CONTR b JOIN GN_EMPRE e ON "
        "e.COD_EMPR = b.COD_EMPR JOIN " +
        std::string(ProcessDates) +
        " p ON p.COD_EMPR = b.COD_EMPR AND b.FEC_DEJA = p.FEC_PROC WHERE b.COD_EMPL = (SELECT "
        "MIN(d.COD_EMPL) "
        "FROM NM_CONTR d WHERE d.COD_EMPR = b.COD_EMPR AND d.FEC_DEJA = p.FEC_PROC))";
    struct Case {
        const char* Fact;
        const char* Condition; // on the contract k, its company's country k.PAI_EMPR and the process date
        // Compared for equality: 8 means the fact holds in each of the eight companies, and 4 also
        // requires it to be absent from the rest.
        int Companies;
    };
    // Facts that live in two places are tested in both. The substitution needs the flag on the
    // contract and a row naming a different company; the garnishment needs the note on the
    // contract and a percentage above zero set up in the company.
    const std::vector<Case> cases{
        {"employer substitution",
         "EXISTS (SELECT 1 FROM NM_SUSPG s JOIN NM_CONTR c ON c.COD_EMPR = s.COD_EMPR AND c.COD_EMPL = "
         "s.COD_EMPL AND c.NRO_CONT = s.NRO_CONT AND c.SUS_PATR = 'S' WHERE s.COD_EMPR = k.COD_EMPR AND "
         "s.COD_EMPL = k.COD_EMPL AND s.NRO_CONT = k.NRO_CONT AND s.COD_EMDE <> k.COD_EMPR)",
         4},
        {"acting assignment ended before leaving",
         "EXISTS (SELECT 1 FROM NM_ENCAR a WHERE a.COD_EMPR = k.COD_EMPR AND a.COD_EMPL = k.COD_EMPL AND "
         "a.NRO_CONT = k.NRO_CONT AND a.FEC_INIC < a.FEC_FINA)",
         8},
        {"garnishment",
         "EXISTS (SELECT 1 FROM NM_CONTR c WHERE c.COD_EMPR = k.COD_EMPR AND c.COD_EMPL = k.COD_EMPL AND "
         "c.NRO_CONT = k.NRO_CONT AND c.OBS_ERV2 LIKE '%embargo%') AND EXISTS (SELECT 1 FROM NM_CONEM g "
         "WHERE g.COD_EMPR = k.COD_EMPR AND g.POR_CONC > 0)",
         8},
        {"loan balance not settled",
         "EXISTS (SELECT 1 FROM NM_NOSLD n WHERE n.COD_EMPR = k.COD_EMPR AND n.COD_EMPL = k.COD_EMPL AND "
         "n.NRO_CONT = k.NRO_CONT AND n.COD_CONC = 54 AND n.VAL_NOVE > 0)",
         8},
        {"property to return",
         "EXISTS (SELECT 1 FROM BI_ENTPR t WHERE t.COD_EMPR = k.COD_EMPR AND t.COD_EMPL = k.COD_EMPL AND "
         "t.PRE_DEVO = 'S')",
         8},
        {"first settlement closed, re-settlement pending",
         "EXISTS (SELECT 1 FROM NM_ACUMU a WHERE a.COD_EMPR = k.COD_EMPR AND a.COD_EMPL = k.COD_EMPL AND "
         "a.NRO_CONT = k.NRO_CONT AND a.TIP_NOMI = 'D' AND a.COD_CONC = 1) AND EXISTS (SELECT 1 FROM "
         "NM_PRENO "
         "r WHERE r.COD_EMPR = k.COD_EMPR AND r.COD_EMPL = k.COD_EMPL AND r.NRO_CONT = k.NRO_CONT AND "
         "r.OBS_ERVA = 'RELIQUIDACION DEFINITIVA 01')",
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fact);
        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM " + first + " k WHERE " + c.Condition), c.Companies);
    }
}

TEST_F(DemoDatabase, ResettlementRowsCarryTheirMarkerBesideTheFirstSettlement)
{
    const TDatabase database(World(1000));
    const std::string first = "RELIQUIDACION DEFINITIVA 01";
    const std::string second = "RELIQUIDACION DEFINITIVA 02";
    const std::string third = "RELIQUIDACION DEFINITIVA 03";
    // A second re-settlement came after the first was closed and never waits in the pre-payroll.
    struct Case {
        // The table whose distinct markers must equal the list below, no more and no fewer.
        const char* Table;
        std::vector<std::string> Markers;
    };
    const std::vector<Case> cases{{"NM_PRENO", {first, third}},         {"NM_ACUMU", {first, second, third}},
                                  {"NM_CESAN", {first, second, third}}, {"NM_PRIMA", {first, second, third}},
                                  {"NM_VACAC", {first, second, third}}, {"NM_BASES", {first, second, third}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table);
        // The pattern is wider than the exact marker, so a misspelt or wrongly numbered one
        // appears as an extra value and breaks the comparison. Two-digit numbers make text order
        // the same as round order.
        EXPECT_EQ(database.Column("SELECT DISTINCT OBS_ERVA FROM " + std::string(c.Table) +
                                  " WHERE OBS_ERVA LIKE '%RELIQUIDACION%' ORDER BY OBS_ERVA"),
                  c.Markers);
    }
    // Begins with the bare column name so that it works after "WHERE " as it stands and also after
    // an alias, as in "r." + marked. Putting a space or bracket in front would break the aliased
    // uses.
    const std::string marked = "OBS_ERVA LIKE 'RELIQUIDACION DEFINITIVA %'";
    // A re-settled contract was settled first, on the same date, and that first settlement was closed:
    // its lines are accumulated and none of them waits in the pre-payroll.
    for (const char* table : {"NM_PRENO", "NM_ACUMU"}) {
        SCOPED_TRACE(table);
        // Looks for re-settlement lines without a first settlement in the accumulated table.
        // COALESCE is needed because a first settlement may have a null note, and null NOT LIKE
        // gives null, which would make a valid first settlement look missing.
        EXPECT_EQ(
            database.Count("SELECT COUNT(*) FROM " + std::string(table) + " r WHERE r." + marked +
                           " AND NOT EXISTS (SELECT 1 FROM NM_ACUMU f WHERE f.COD_EMPR = r.COD_EMPR AND "
                           "f.COD_EMPL = r.COD_EMPL AND f.NRO_CONT = r.NRO_CONT AND "
                           "f.FEC_ACUM = r.FEC_ACUM AND f.TIP_NOMI = 'D' AND "
                           "COALESCE(f.OBS_ERVA, '') NOT LIKE 'RELIQUIDACION DEFINITIVA %')"),
            0);
    }
    // Keeps the checks around it from passing on a world in which no re-settlement is pending.
    EXPECT_GT(database.Count("SELECT COUNT(*) FROM NM_PRENO WHERE " + marked), 0);
    // Of a contract with a re-settlement pending, no other settlement waits beside it.
    EXPECT_EQ(
        database.Count("SELECT COUNT(*) FROM NM_PRENO f WHERE f.TIP_NOMI = 'D' AND EXISTS (SELECT 1 FROM "
                       "NM_PRENO r WHERE r.COD_EMPR = f.COD_EMPR AND r.COD_EMPL = f.COD_EMPL AND "
                       "r.NRO_CONT = f.NRO_CONT AND r." +
                       marked + " AND f.OBS_ERVA IS NOT r.OBS_ERVA)"),
        0);
    // GLOB can demand two digits after the marker, which LIKE cannot express. A null note on a row
    // of type R becomes non-matching text and therefore counts as a violation.
    EXPECT_EQ(database.Count("SELECT COUNT(*) FROM NM_CESAN WHERE TIP_CESA = 'R' AND "
                             "COALESCE(OBS_ERVA, '') NOT GLOB 'RELIQUIDACION DEFINITIVA [0-9][0-9]'"),
              0);
}

// The worlds the checks of country 1 run on: the small one the module's tests open, and a large one.
const std::vector<std::pair<int, quint64>> CheckedWorlds{{10, 1}, {1000, 7}};

// A contract settled again three times gives each run its own rows: without a re-settlement number the
// first settlement's lines, with number n the lines of round n; the severance register is read by
// position on the process date (0 the first row, n the n-th after it, -1 the highest register number).
TEST_F(DemoDatabase, ContractSettledAgainThreeTimesGivesEachRoundItsOwnRows)
{
    // Index n is the marker of round n; index 0 stands for the first settlement, which has no
    // marker, and the queries map a null note to it through COALESCE.
    const std::vector<std::string> observations{"", "RELIQUIDACION DEFINITIVA 01",
                                                "RELIQUIDACION DEFINITIVA 02", "RELIQUIDACION DEFINITIVA 03"};
    for (const auto& [employees, seed] : CheckedWorlds) {
        SCOPED_TRACE(std::to_string(employees) + " employees, seed " + std::to_string(seed));
        const TDatabase database(World(employees, seed));
        // Having the third marker in the severance register is what identifies a contract settled
        // again three times; the earlier rounds are then checked, not assumed.
        const auto contracts = database.Rows(
            "SELECT b.COD_EMPR, b.COD_EMPL, b.NRO_CONT, b.FEC_DEJA FROM NM_CONTR b JOIN GN_EMPRE e ON "
            "e.COD_EMPR = b.COD_EMPR AND e.PAI_EMPR = 1 WHERE EXISTS (SELECT 1 FROM NM_CESAN c WHERE "
            "c.COD_EMPR = b.COD_EMPR AND c.COD_EMPL = b.COD_EMPL AND c.NRO_CONT = b.NRO_CONT AND "
            "c.OBS_ERVA = '" +
            observations.back() + "')");
        // Stops here when no such contract exists, since the loop would otherwise pass without
        // checking anything.
        ASSERT_FALSE(contracts.empty());
        for (const auto& contract : contracts) {
            SCOPED_TRACE(contract[0] + " " + contract[1] + " " + contract[2]);
            // Carries its own spaces at both ends because it is pasted directly after WHERE and
            // before AND. The contract number is quoted as text and the two codes are not.
            const std::string key = " COD_EMPR = " + contract[0] + " AND COD_EMPL = " + contract[1] +
                                    " AND NRO_CONT = '" + contract[2] + "' ";
            // The leaving date is reused exactly as the database returned it, time part included,
            // so that it equals the other date columns as text.
            const std::string date = "'" + contract[3] + "'";
            std::vector<double> salaries;
            for (const std::string& observation : observations) {
                const auto salary =
                    database.Column("SELECT VAL_ACUM FROM " + std::string(Lines) + " WHERE" + key +
                                    "AND COD_CONC = 1 AND TIP_NOMI = 'D' AND FEC_ACUM = " + date +
                                    " AND COALESCE(OBS_ERVA, '') = '" + observation + "'");
                // Fatal because front() needs an element; two lines for a round would be as wrong
                // as none. The source joins pending and accumulated lines, so it does not matter
                // which table holds the round.
                ASSERT_EQ(salary.size(), 1u) << "salary line of '" << observation << "'";
                salaries.push_back(std::stod(salary.front()));
            }
            // Searches for a neighbouring pair whose left value is greater than or equal to the
            // right one; finding none means the salaries rise strictly. For 1000, 1100, 1100 it
            // stops at the second pair and the check fails.
            EXPECT_TRUE(std::adjacent_find(salaries.begin(), salaries.end(), std::greater_equal<>()) ==
                        salaries.end())
                << "each round on a higher salary";
            const std::vector<std::vector<std::string>> registers{{"D", observations[0]},
                                                                  {"R", observations[1]},
                                                                  {"R", observations[2]},
                                                                  {"R", observations[3]}};
            // Reads the rows of the leaving date in register order, where list position n must be
            // round n. Limiting the types keeps partial advances of type P from shifting the
            // positions.
            EXPECT_EQ(database.Rows("SELECT TIP_CESA, COALESCE(OBS_ERVA, '') FROM NM_CESAN WHERE" + key +
                                    "AND (FEC_CESA = " + date + " OR FEC_HAST = " + date +
                                    ") AND TIP_CESA IN ('S', 'D', 'R') ORDER BY RMT_CESA"),
                      registers);
            // Applies no date or type filter to the maximum, so a row of any kind registered after
            // the last round would make this fail.
            EXPECT_EQ(database.Column("SELECT OBS_ERVA FROM NM_CESAN WHERE" + key +
                                      "AND RMT_CESA = (SELECT MAX(RMT_CESA) FROM NM_CESAN WHERE" + key + ")"),
                      std::vector<std::string>{observations.back()});
            for (const char* table : {"NM_PRIMA", "NM_VACAC", "NM_BASES"}) {
                SCOPED_TRACE(table);
                // Counts distinct markers, not rows, so a round may write several rows to one
                // table but no round may be missing.
                EXPECT_EQ(database.Count("SELECT COUNT(DISTINCT OBS_ERVA) FROM " + std::string(table) +
                                         " WHERE" + key + "AND OBS_ERVA LIKE 'RELIQUIDACION DEFINITIVA %'"),
                          3);
            }
        }
    }
}

// Severance cases the settlement runs meet among the contracts due in companies of country 1.
TEST_F(DemoDatabase, ContractsDueOfCountryOneCoverTheSeveranceCases)
{
    // Selects whole contract rows, so the conditions can use any contract column through the alias
    // k. It also serves inside the first case to find the same employee's other contract.
    const std::string due = "(SELECT b.* FROM NM_CONTR b JOIN GN_EMPRE e ON e.COD_EMPR = b.COD_EMPR AND "
                            "e.PAI_EMPR = 1 JOIN " +
                            std::string(ProcessDates) +
                            " p ON p.COD_EMPR = b.COD_EMPR AND b.FEC_DEJA = p.FEC_PROC)";
    struct Case {
        const char* Fact;
        // A std::string here because some conditions are assembled from the queries above.
        std::string Condition; // on the due contract k
        // Counts contracts, so the employee with two contracts due needs 2: each of the pair
        // satisfies the condition from its own side.
        int Minimum;
    };
    // In the partial severance case the definitive row's VAL_CESA must equal its own VAL_PCES plus
    // the advance, within a cent: 1000 in total with 300 advanced leaves 700. The annualised and
    // retroactive cases differ in where the definitive row starts: after the contract's FEC_ANTI
    // for regime C, exactly on it for regime T.
    const std::vector<Case> cases{
        {"an employee with two contracts due, each with its settlement",
         "EXISTS (SELECT 1 FROM " + due +
             " o WHERE o.COD_EMPR = k.COD_EMPR AND o.COD_EMPL = k.COD_EMPL AND o.NRO_CONT <> k.NRO_CONT) AND "
             "EXISTS (SELECT 1 FROM " +
             Lines +
             " l WHERE l.COD_EMPR = k.COD_EMPR AND l.COD_EMPL = k.COD_EMPL AND l.NRO_CONT = k.NRO_CONT AND "
             "l.COD_CONC = 1 AND l.TIP_NOMI = 'D' AND l.FEC_ACUM = k.FEC_DEJA AND l.OBS_ERVA IS NULL)",
         2},
        {"partial severance advanced and left out of the definitive one",
         "EXISTS (SELECT 1 FROM NM_CESAN a JOIN NM_CESAN d ON d.COD_EMPR = a.COD_EMPR AND d.COD_EMPL = "
         "a.COD_EMPL AND d.NRO_CONT = a.NRO_CONT AND d.TIP_CESA = 'D' AND d.FEC_CESA = k.FEC_DEJA WHERE "
         "a.COD_EMPR = k.COD_EMPR AND a.COD_EMPL = k.COD_EMPL AND a.NRO_CONT = k.NRO_CONT AND "
         "a.TIP_CESA = 'P' AND a.VAL_PCES > 0 AND ABS(d.VAL_CESA - d.VAL_PCES - a.VAL_PCES) < 0.01) AND "
         "EXISTS (SELECT 1 FROM "
         "NM_CESPA r WHERE r.COD_EMPR = k.COD_EMPR AND r.COD_EMPL = k.COD_EMPL AND r.NRO_CONT = k.NRO_CONT "
         "AND r.TIP_SOLI = 'P')",
         1},
        {"frozen severance paid by instalments",
         "k.CES_CONG = 'S' AND k.REG_CESA = 'T' AND EXISTS (SELECT 1 FROM NM_NOVED n JOIN NM_PARCO c ON "
         "c.COD_EMPR = n.COD_EMPR AND c.COD_CSCG = n.COD_CONC WHERE n.COD_EMPR = k.COD_EMPR AND n.COD_EMPL = "
         "k.COD_EMPL AND n.NRO_CONT = k.NRO_CONT AND n.FEC_PAGO = k.FEC_DEJA AND n.VAL_CUOT > 0)",
         1},
        {"annualised severance of the settled year",
         "k.REG_CESA = 'C' AND EXISTS (SELECT 1 FROM NM_CESAN c WHERE c.COD_EMPR = k.COD_EMPR AND "
         "c.COD_EMPL = k.COD_EMPL AND c.NRO_CONT = k.NRO_CONT AND c.TIP_CESA = 'D' AND c.TIP_REGI = 'C' AND "
         "c.FEC_DESD > "
         "k.FEC_ANTI)",
         1},
        {"retroactive severance of the whole service",
         "k.REG_CESA = 'T' AND EXISTS (SELECT 1 FROM NM_CESAN c WHERE c.COD_EMPR = k.COD_EMPR AND "
         "c.COD_EMPL = k.COD_EMPL AND c.NRO_CONT = k.NRO_CONT AND c.TIP_CESA = 'D' AND c.TIP_REGI = 'T' AND "
         "c.FEC_DESD = "
         "k.FEC_ANTI)",
         1},
    };
    for (const auto& [employees, seed] : CheckedWorlds) {
        SCOPED_TRACE(std::to_string(employees) + " employees, seed " + std::to_string(seed));
        const TDatabase database(World(employees, seed));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Fact);
            // A lower bound, since the large world may contain a case many times while the small
            // one must still contain it.
            EXPECT_GE(database.Count("SELECT COUNT(*) FROM " + due + " k WHERE " + c.Condition), c.Minimum);
        }
    }
}

// Needs five companies with the switches off, one per country, and three different ones with a
// switch on. That accounts for the eight companies, which is also where the expected 16 (8
// companies by 2 variables) and 40 (8 by 5 texts) come from.
TEST_F(DemoDatabase, HoldsEveryCountryAndOneCompanyPerCustomerSwitch)
{
    const TDatabase database(World(10));
    // Refers to the alias e of the surrounding query, so it can only be used where GN_EMPRE is
    // named e.
    const std::string switchesOff =
        "NOT EXISTS (SELECT 1 FROM GN_VCONF v WHERE v.COD_EMPR = e.COD_EMPR AND "
        "v.COD_VARI IN ('V0000224', 'V0000144', 'V0000404') AND v.VAL_VARI = 'S')";
    for (const int country : {1, 2, 6, 11, 12}) {
        SCOPED_TRACE(country);
        EXPECT_GE(database.Count("SELECT COUNT(*) FROM GN_EMPRE e WHERE e.PAI_EMPR = " +
                                 std::to_string(country) + " AND " + switchesOff),
                  1);
    }
    std::vector<std::string> companies;
    for (const char* variable : {"V0000224", "V0000144", "V0000404"}) {
        SCOPED_TRACE(variable);
        // The variable must be set for the company's own country; a row for another country does
        // not make the switch count as on.
        const auto on = database.Column("SELECT v.COD_EMPR FROM GN_VCONF v JOIN GN_EMPRE e ON e.COD_EMPR = "
                                        "v.COD_EMPR AND e.PAI_EMPR = v.COD_PAIS WHERE v.VAL_VARI = 'S' AND "
                                        "v.COD_VARI = '" +
                                        std::string(variable) + "'");
        // Ensures front() has an element and that no two companies share the same switch.
        ASSERT_EQ(on.size(), 1u);
        companies.push_back(on.front());
    }
    EXPECT_NE(companies[0], companies[1]);
    EXPECT_NE(companies[1], companies[2]);
    EXPECT_NE(companies[0], companies[2]);
    // Every company answers the two general variables the report driver reads.
    EXPECT_EQ(database.Count("SELECT COUNT(*) FROM GN_EMPRE e JOIN GN_VCONF v ON v.COD_EMPR = e.COD_EMPR AND "
                             "v.COD_PAIS = e.PAI_EMPR WHERE v.COD_VARI IN ('V0000273', 'V0000437')"),
              16);
    // The program texts the documents print, numbers 1 to 5, in every company.
    EXPECT_EQ(database.Count("SELECT COUNT(DISTINCT COD_EMPR || '-' || SEC_CUEN) FROM GN_TEXPR "
                             "WHERE LOWER(COD_PROG) = 'vnmfespo' AND SEC_CUEN BETWEEN 1 AND 5"),
              40);
}

// The labour settlement of country 12 has two contracts due in one company: one hired within the last
// twelve months, whose first months have no monthly bases, and one whose bases of the vacation and the
// average remuneration carry a deduction concept.
TEST_F(DemoDatabase, CountryTwelveSettlesANewcomerWithAnUnpaidLeaveInItsBases)
{
    const TDatabase database(World(10));
    const std::string due = "FROM NM_CONTR b JOIN GN_EMPRE e ON e.COD_EMPR = b.COD_EMPR AND e.PAI_EMPR = 12 "
                            "JOIN " +
                            std::string(ProcessDates) +
                            " p ON p.COD_EMPR = b.COD_EMPR AND b.FEC_DEJA = p.FEC_PROC";
    EXPECT_GE(database.Count("SELECT MAX(n) FROM (SELECT COUNT(*) AS n " + due + " GROUP BY b.COD_EMPR)"), 2);
    EXPECT_EQ(
        database.Count("SELECT COUNT(*) " + due +
                       " WHERE julianday(b.FEC_INGR) > julianday(p.FEC_PROC, '-12 months') AND "
                       "(SELECT COUNT(DISTINCT strftime('%Y-%m', a.FEC_LIQU)) FROM NM_BASES a, NM_PARCO r "
                       "WHERE a.COD_EMPR = b.COD_EMPR AND a.COD_EMPL = b.COD_EMPL AND "
                       "a.NRO_CONT = b.NRO_CONT AND r.COD_EMPR = a.COD_EMPR AND a.CON_LIQU = r.COD_RMPL) "
                       "< 12"),
        1);
    for (const char* base : {"COD_VACR", "COD_RMPL"}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(
            database.Count("SELECT COUNT(DISTINCT b.NRO_CONT) " + due +
                           " JOIN NM_BASES a ON a.COD_EMPR = b.COD_EMPR AND a.COD_EMPL = b.COD_EMPL AND "
                           "a.NRO_CONT = b.NRO_CONT JOIN NM_PARCO r ON r.COD_EMPR = a.COD_EMPR AND "
                           "a.CON_LIQU = r." +
                           std::string(base) +
                           " JOIN NM_CONCE c ON c.COD_EMPR = a.COD_EMPR AND c.COD_CONC = a.COD_CONC "
                           "AND c.TIP_CONC = 'E'"),
            1);
    }
}

// The Peru company settles, besides its first contract, a trainee without pension deductions and a
// veteran with a pending vacation period beside the running one, an income-tax refund named by the
// withholding concept and a solidarity-fund deduction.
TEST_F(DemoDatabase, PeruSettlesATraineeAndAVeteranWithRefundFundAndPendingVacation)
{
    const TDatabase database(World(10));
    const std::string due = "FROM NM_CONTR b JOIN GN_EMPRE e ON e.COD_EMPR = b.COD_EMPR AND e.PAI_EMPR = 6 "
                            "JOIN " +
                            std::string(ProcessDates) +
                            " p ON p.COD_EMPR = b.COD_EMPR AND b.FEC_DEJA = p.FEC_PROC ";
    const std::string lines = "JOIN NM_PRENO l ON l.COD_EMPR = b.COD_EMPR AND l.COD_EMPL = b.COD_EMPL AND "
                              "l.NRO_CONT = b.NRO_CONT AND l.FEC_ACUM = p.FEC_PROC AND l.TIP_NOMI = 'D' ";
    EXPECT_EQ(database.Count("SELECT COUNT(*) " + due + "WHERE b.TIP_CONT = 'S'"), 1);
    EXPECT_EQ(database.Count("SELECT COUNT(*) " + due + lines +
                             "JOIN NM_PARCO r ON r.COD_EMPR = b.COD_EMPR AND l.COD_CONC IN (r.COD_PENS, "
                             "r.COD_FONS, r.COD_CSCG, r.COD_COMI) WHERE b.TIP_CONT = 'S'"),
              0);
    EXPECT_EQ(database.Count("SELECT COUNT(*) " + due + lines +
                             "JOIN NM_PARCO r ON r.COD_EMPR = b.COD_EMPR JOIN NM_CONCE c ON c.COD_EMPR = "
                             "b.COD_EMPR AND c.COD_CONC = r.COD_RETE AND l.COD_CONC = c.DIA_CONT"),
              1);
    EXPECT_EQ(database.Count("SELECT COUNT(*) " + due + lines +
                             "JOIN NM_PARCO r ON r.COD_EMPR = b.COD_EMPR AND l.COD_CONC = r.COD_FONS"),
              1);
    // The pending period is a whole year before the running one.
    EXPECT_EQ(
        database.Count("SELECT COUNT(*) " + due +
                       "JOIN NM_VACAC v ON v.COD_EMPR = b.COD_EMPR AND v.COD_EMPL = b.COD_EMPL AND "
                       "v.NRO_CONT = b.NRO_CONT AND v.FEC_PAGO = p.FEC_PROC AND v.FEC_CAU2 < p.FEC_PROC "
                       "AND v.DIA_ACUM = 30"),
        1);
}

// The files of the demo world's server: the Peru representative's signature picture, and the settings
// that name it for the Peru documents; a second writing keeps what the clerk changed.
TEST(DemoFiles, TheSettingsNameTheSignaturePictureUnderTheFileRoot)
{
    QTemporaryDir root;
    db::WriteDemoFiles(root.path());
    const rtl::TIniFile settings(QDir(root.path()).filePath(QStringLiteral("VNmFespo.ini")));
    const QString path = settings.ReadString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"), QString());
    ASSERT_EQ(path, QStringLiteral("firmas\\representante_peru.bmp"));
    QFile picture(QDir(root.path()).filePath(QString(path).replace(u'\\', u'/')));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();
    ASSERT_GT(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), static_cast<quint32>(bytes.size()));

    rtl::TIniFile changed(settings);
    changed.WriteString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"),
                        QStringLiteral("firmas\\otra.png"));
    changed.UpdateFile();
    db::WriteDemoFiles(root.path());
    EXPECT_EQ(rtl::TIniFile(QDir(root.path()).filePath(QStringLiteral("VNmFespo.ini")))
                  .ReadString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"), QString()),
              QStringLiteral("firmas\\otra.png"));
}

// The prose customer's contracts due tell every fact its documents can show, each settled with the payroll
// of the process date.
TEST_F(DemoDatabase, TheProseCustomerHasEveryFactOfItsDocuments)
{
    const TDatabase database(World(10));
    const std::string due =
        "FROM NM_CONTR k JOIN GN_VCONF v ON v.COD_EMPR = k.COD_EMPR AND v.COD_VARI = 'V0000224' AND "
        "v.VAL_VARI = 'S' JOIN " +
        std::string(ProcessDates) +
        " p ON p.COD_EMPR = k.COD_EMPR AND k.FEC_DEJA > date(p.FEC_PROC, '-7 days') AND "
        "k.FEC_DEJA <= p.FEC_PROC WHERE ";
    const auto line = [](const char* code) {
        return "EXISTS (SELECT 1 FROM " + std::string(Lines) +
               " l WHERE l.COD_EMPR = k.COD_EMPR AND l.COD_EMPL = k.COD_EMPL AND l.NRO_CONT = k.NRO_CONT AND "
               "l.TIP_NOMI = 'D' AND l.FEC_ACUM = p.FEC_PROC AND l.COD_CONC = " +
               code + ")";
    };
    const auto bonusRegister = [](const char* code) {
        return "EXISTS (SELECT 1 FROM NM_PRIMA r WHERE r.COD_EMPR = k.COD_EMPR AND r.COD_EMPL = k.COD_EMPL "
               "AND "
               "r.NRO_CONT = k.NRO_CONT AND r.TIP_LPRI = 'D' AND r.FEC_PAGO = p.FEC_PROC AND r.COD_CONC = " +
               std::string(code) + ")";
    };
    const std::string severanceRegister =
        "EXISTS (SELECT 1 FROM NM_CESAN c WHERE c.COD_EMPR = k.COD_EMPR AND c.COD_EMPL = k.COD_EMPL AND "
        "c.NRO_CONT = k.NRO_CONT AND c.TIP_CESA = 'D' AND c.FEC_CESA = p.FEC_PROC AND c.FEC_HAST = "
        "k.FEC_DEJA)";
    struct Case {
        const char* Fact;
        std::string Condition;
    };
    const std::vector<Case> cases{
        {"Christmas bonus", line("14") + " AND " + bonusRegister("14")},
        {"extra-legal vacation bonus register", line("19") + " AND " + bonusRegister("19")},
        {"technical bonus register", line("21") + " AND " + bonusRegister("21")},
        {"indemnity with its bases on the leaving date",
         line("17") +
             " AND EXISTS (SELECT 1 FROM NM_BASES b WHERE b.COD_EMPR = k.COD_EMPR AND b.COD_EMPL = "
             "k.COD_EMPL AND b.NRO_CONT = k.NRO_CONT AND b.PRO_CESO = 'I' AND b.FEC_LIQU = k.FEC_DEJA)"},
        {"absences", "EXISTS (SELECT 1 FROM NM_AUSEN a WHERE a.COD_EMPR = k.COD_EMPR AND a.COD_EMPL = "
                     "k.COD_EMPL AND a.NRO_CONT = k.NRO_CONT)"},
        {"left on a Friday or a Saturday, settled on the process date",
         "strftime('%w', k.FEC_DEJA) IN ('5', '6') AND " + line("1") + " AND " + severanceRegister},
        {"annualised severance", "k.REG_CESA = 'C' AND " + severanceRegister},
        {"retroactive severance", "k.REG_CESA = 'T' AND " + severanceRegister},
        {"passport holder", "EXISTS (SELECT 1 FROM BI_EMPLE e WHERE e.COD_EMPR = k.COD_EMPR AND e.COD_EMPL = "
                            "k.COD_EMPL AND e.TIP_DOCU = 'P' AND e.REL_EMPL LIKE 'PA%') AND " +
                                line("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fact);
        EXPECT_GE(database.Count("SELECT COUNT(*) " + due + c.Condition), 1);
    }

    // Two garnished employees: each garnishment line is the sum of its shares of the concepts it names,
    // each share rounded to whole pesos with halves to even, so that no balancing row is needed.
    int matching = 0;
    for (const auto& garnishment : database.Rows(
             "SELECT g.COD_EMPR, g.COD_EMPL, g.NRO_CONT, g.SEC_CONC, g.VAL_ACUM FROM NM_PRENO g JOIN "
             "(SELECT k.COD_EMPR, k.COD_EMPL, k.NRO_CONT, p.FEC_PROC " +
             due +
             "1 = 1) k ON g.COD_EMPR = k.COD_EMPR AND g.COD_EMPL = k.COD_EMPL AND g.NRO_CONT = k.NRO_CONT "
             "AND g.COD_CONC = 55 AND g.FEC_ACUM = k.FEC_PROC AND g.OBS_ERVA NOT LIKE 'RELIQUIDACION%'")) {
        const std::string contract = "COD_EMPR = " + garnishment[0] + " AND COD_EMPL = " + garnishment[1] +
                                     " AND NRO_CONT = '" + garnishment[2] + "'";
        double shares = 0;
        for (const auto& share : database.Rows("SELECT COD_CONC, POR_CONC FROM NM_CONEM WHERE COD_EMPR = " +
                                               garnishment[0] + " AND RMT_EMBA = " + garnishment[3]))
            for (const std::string& amount :
                 database.Column("SELECT VAL_ACUM FROM NM_PRENO WHERE " + contract +
                                 " AND COD_CONC = " + share[0] + " AND TIP_NOMI = 'D'"))
                shares += std::nearbyint(std::stod(amount) * std::stod(share[1]) / 100);
        if (shares > 0 && shares == std::stod(garnishment[4]))
            ++matching;
    }
    EXPECT_EQ(matching, 2);
}

TEST_F(DemoDatabase, UsersPasswordsVerify)
{
    const TDatabase database(World(10));
    const auto users = database.Rows("SELECT COD_USUA, TIP_USUA, SAL_CLAV, HAS_CLAV, COD_EMPL FROM GN_USUAR "
                                     "ORDER BY COD_USUA");
    ASSERT_FALSE(users.empty());
    std::map<std::string, std::string> types;
    for (const auto& user : users) {
        SCOPED_TRACE(user[0]);
        types[user[0]] = user[1];
        const QString salt = QString::fromStdString(user[2]);
        const QString hash = QString::fromStdString(user[3]);
        EXPECT_TRUE(appserver::PasswordMatches(Password, salt, hash));
        // Shows that the stored hash really depends on the password: a comparison that accepted
        // anything would pass the line above but not this one.
        EXPECT_FALSE(appserver::PasswordMatches(Password + QStringLiteral("x"), salt, hash));
    }
    // Looking up a missing user adds an empty type, so an absent user fails here as well as one of
    // the wrong type.
    EXPECT_EQ(types["ADMIN"], "A");
    EXPECT_EQ(types["NOMINA"], "U");
    // Every user with an employee code reviews contracts of a company that reviews its settlements.
    EXPECT_EQ(database.Count("SELECT COUNT(*) FROM GN_USUAR u WHERE u.COD_EMPL IS NOT NULL AND NOT EXISTS "
                             "(SELECT 1 FROM NM_MREVI r JOIN NM_PADEF d ON d.COD_EMPR = r.COD_EMPR AND "
                             "d.ACT_REVI = 'S' JOIN NM_DMREV m ON m.COD_EMPR = r.COD_EMPR AND m.COD_EMPL = "
                             "r.COD_EMPL AND m.NRO_CONT = r.NRO_CONT AND m.SEC_UENC = r.SEC_UENC "
                             "WHERE r.COD_EMPL = u.COD_EMPL)"),
              0);
}

// Finds the date columns from the schema itself, so a new column declared exactly DATE is covered
// without touching this test.
TEST_F(DemoDatabase, EveryDateColumnHoldsMidnight)
{
    const TDatabase database(World(1000));
    long long dates = 0;
    for (const std::string& table : database.Tables())
        for (const auto& column :
             database.Rows("SELECT name FROM pragma_table_info('" + table + "') WHERE type = 'DATE'")) {
            SCOPED_TRACE(table + "." + column[0]);
            const std::string name = column[0];
            // Accepts 2025-03-31 00:00:00 and rejects both 2025-03-31 and a value with another
            // time. The pattern checks shape only, not whether the day exists in the calendar.
            // Nulls are allowed.
            EXPECT_EQ(database.Count("SELECT COUNT(*) FROM " + table + " WHERE " + name +
                                     " IS NOT NULL AND " + name +
                                     " NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] 00:00:00'"),
                      0);
            dates += database.Count("SELECT COUNT(" + name + ") FROM " + table);
        }
    // Guards against a schema whose columns no longer match the type filter, or are nearly empty,
    // in which case the loop would find no violations either.
    EXPECT_GT(dates, 10000);
}

struct TRefusal {
    const char* Name;
    // Runs before the folder is listed, so a file it creates belongs to the expected state.
    std::function<QString(const QDir&)> Target; // prepares the folder and answers the target path
    db::TDemoOptions Options;
    // A fragment of the expected text, not the whole message. It is decoded as UTF-8 because one
    // fragment contains a non-ASCII letter.
    const char* Message;
};

// Every text fits the length its column declares (a longer one is cut where a document prints it).
TEST_F(DemoDatabase, TextsFitTheirColumns)
{
    const TDatabase database(World(1000));
    for (const std::string& table : database.Tables())
        for (const auto& column :
             database.Rows("SELECT name, type FROM pragma_table_info('" + table + "')")) {
            const std::string& type = column[1];
            const auto open = type.find('(');
            if (open == std::string::npos || (type.rfind("VARCHAR", 0) != 0 && type.rfind("CHAR", 0) != 0))
                continue;
            const int length = std::stoi(type.substr(open + 1));
            SCOPED_TRACE(table + "." + column[0]);
            EXPECT_EQ(database.Column("SELECT " + column[0] + " FROM " + table + " WHERE LENGTH(" +
                                      column[0] + ") > " + std::to_string(length) + " LIMIT 3"),
                      std::vector<std::string>());
        }
}

// The mail addresses a server run sends the documents to: made from the employee's name, the
// institutional one at the company's own domain, valid for the relay, and some people without one of
// them or without both.
TEST_F(DemoDatabase, EmployeesHaveMailAddressesMadeFromTheirNamesAndSomeHaveNone)
{
    struct Fact {
        const char* Name;
        std::string Where;
        bool Some; // true: at least one employee; false: none
    };
    const std::vector<Fact> facts = {
        {"both addresses", "COR_PERS IS NOT NULL AND COR_INST IS NOT NULL", true},
        {"only the institutional one", "COR_PERS IS NULL AND COR_INST IS NOT NULL", true},
        {"only the personal one", "COR_PERS IS NOT NULL AND COR_INST IS NULL", true},
        {"neither, in company 1", "COD_EMPR = 1 AND COR_PERS IS NULL AND COR_INST IS NULL", true},
        {"a personal one not made from the first name and surname",
         "COR_PERS NOT LIKE SUBSTR(NOM_EMPL, 1, 1) || '%.%@%.example'", false},
        {"an institutional one not made from the initial",
         "COR_INST NOT LIKE SUBSTR(NOM_EMPL, 1, 1) || '%@%.example'", false},
        {"an empty or blank address", "TRIM(COR_PERS) = '' OR TRIM(COR_INST) = ''", false},
    };
    const TDatabase database(World(200));
    for (const Fact& fact : facts) {
        SCOPED_TRACE(fact.Name);
        const long long count = database.Count("SELECT COUNT(*) FROM BI_EMPLE WHERE " + fact.Where);
        if (fact.Some)
            EXPECT_GT(count, 0);
        else
            EXPECT_EQ(count, 0);
    }
    // Each company's staff share one institutional domain, and no two people share an address there.
    EXPECT_EQ(database.Count("SELECT COUNT(DISTINCT COD_EMPR) FROM BI_EMPLE WHERE COR_INST IS NOT NULL"),
              database.Count("SELECT COUNT(DISTINCT COD_EMPR || SUBSTR(COR_INST, INSTR(COR_INST, '@'))) FROM "
                             "BI_EMPLE WHERE COR_INST IS NOT NULL"));
    EXPECT_EQ(
        database.Count("SELECT COUNT(*) FROM (SELECT COD_EMPR, COR_INST FROM BI_EMPLE WHERE COR_INST IS NOT "
                       "NULL GROUP BY COD_EMPR, COR_INST HAVING COUNT(*) > 1)"),
        0);
    for (const std::string& address :
         database.Column("SELECT COR_PERS FROM BI_EMPLE WHERE COR_PERS IS NOT NULL UNION "
                         "SELECT COR_INST FROM BI_EMPLE WHERE COR_INST IS NOT NULL")) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(appserver::IsEnvelopeAddress(QString::fromStdString(address)));
    }
}

// The labour rules of country 1 as an auditor checks them on the demo rows: a definitive settlement closes
// the severance account, an apprentice is owed no indemnity, the solidarity fund's rate follows the
// contribution base, and each contract type has its own sub-types.
TEST_F(DemoDatabase, SettlementsOfCountryOneFollowTheLabourRules)
{
    const std::string countryOne = " JOIN GN_EMPRE e ON e.COD_EMPR = x.COD_EMPR AND e.PAI_EMPR = 1 ";
    // The fund's share of a contribution base of so many minimum wages.
    const auto solidarity = [](double wages) {
        const std::vector<std::pair<double, double>> steps{{16, 1}, {17, 1.2}, {18, 1.4}, {19, 1.6}};
        if (wages < 4)
            return 0.0;
        if (wages >= 20)
            return 2.0;
        for (const auto& [upTo, percent] : steps)
            if (wages <= upTo)
                return percent;
        return 1.8;
    };
    const std::map<std::string, double> minimumWages{{"2023", 1160000}, {"2024", 1300000}, {"2025", 1423500}};
    int aboveSixteen = 0;
    for (const auto& [employees, seed] : CheckedWorlds) {
        SCOPED_TRACE(std::to_string(employees) + " employees, seed " + std::to_string(seed));
        const TDatabase database(World(employees, seed));

        // Definitive and re-settlement rows: accrued base x days / 360, nothing left as a balance.
        const auto registers = database.Rows(
            "SELECT x.COD_EMPL, x.NRO_CONT, x.VAL_CESA, x.BAS_LIQU * x.DIA_TRAB / 360.0, x.VAL_SCES, "
            "x.VAL_SINT, x.VAL_SALD FROM NM_CESAN x" +
            countryOne + "WHERE x.TIP_CESA IN ('D', 'R')");
        ASSERT_FALSE(registers.empty());
        for (const auto& row : registers) {
            SCOPED_TRACE(row[0] + " " + row[1]);
            EXPECT_NEAR(std::stod(row[2]), std::stod(row[3]), 1.0) << "accrued severance";
            EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.end()),
                      (std::vector<std::string>{"0.0", "0.0", "0.0"}))
                << "balances of severance, interest and both";
        }

        EXPECT_EQ(database.Count("SELECT COUNT(*) FROM NM_CONTR c JOIN " + std::string(Lines) +
                                 " l ON l.COD_EMPR = c.COD_EMPR AND l.COD_EMPL = c.COD_EMPL AND "
                                 "l.NRO_CONT = c.NRO_CONT AND l.COD_CONC = 17 WHERE c.TIP_CONT = 'S'"),
                  0)
            << "an apprentice's indemnity";

        // Each health contribution line beside the solidarity line of the same settlement, if any.
        const std::string contributions =
            "(SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, OBS_ERVA, "
            "CAN_ACUM, VAL_ACUM, VAL_TOTA FROM NM_PRENO UNION ALL SELECT COD_EMPR, "
            "COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, OBS_ERVA, CAN_ACUM, VAL_ACUM, "
            "VAL_TOTA FROM NM_ACUMU)";
        const auto lines = database.Rows(
            "SELECT x.COD_EMPL, x.NRO_CONT, x.VAL_TOTA, SUBSTR(x.FEC_ACUM, 1, 4), COALESCE(s.CAN_ACUM, 0), "
            "COALESCE(s.VAL_ACUM, 0) FROM " +
            contributions + " x" + countryOne + "LEFT JOIN " + contributions +
            " s ON s.COD_EMPR = x.COD_EMPR AND s.COD_EMPL = x.COD_EMPL AND s.NRO_CONT = x.NRO_CONT AND "
            "s.FEC_ACUM = x.FEC_ACUM AND COALESCE(s.OBS_ERVA, '') = COALESCE(x.OBS_ERVA, '') AND "
            "s.COD_CONC = 52 WHERE x.COD_CONC = 50");
        ASSERT_FALSE(lines.empty());
        for (const auto& line : lines) {
            SCOPED_TRACE(line[0] + " " + line[1] + " on " + line[3]);
            const double base = std::stod(line[2]);
            const double wages = base / minimumWages.at(line[3]);
            aboveSixteen += wages > 16;
            EXPECT_NEAR(std::stod(line[4]), solidarity(wages), 1e-9) << wages << " minimum wages";
            EXPECT_NEAR(std::stod(line[5]), base * solidarity(wages) / 100, 1.0);
        }

        EXPECT_EQ(database.Rows("SELECT DISTINCT TIP_CONT, COALESCE(TIP_CNFJ, '-') FROM NM_CONTR WHERE "
                                "TIP_CONT IN ('F', 'I') ORDER BY 1, 2"),
                  (std::vector<std::vector<std::string>>{{"F", "-"}, {"I", "-"}}))
            << "fixed-term and indefinite contracts of their plain kind";
    }
    EXPECT_GT(aboveSixteen, 0) << "some contribution bases above 16 minimum wages";
}

TEST_F(DemoDatabase, RefusesWhatItCannotWriteAndLeavesNothingBehind)
{
    const std::vector<TRefusal> cases = {
        {"existing file",
         [](const QDir& folder) {
             // The local QFile closes and flushes on return, so its content is on disk before the
             // generator meets the file.
             QFile file(folder.filePath(QStringLiteral("payroll.sqlite")));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("no tocar");
             return file.fileName();
         },
         {10, 1, Password},
         "ya existe"},
        {"missing folder",
         [](const QDir& folder) { return folder.filePath(QStringLiteral("no/hay/demo.sqlite")); },
         {10, 1, Password},
         "No existe la carpeta"},
        {"no password",
         [](const QDir& folder) { return folder.filePath(QStringLiteral("demo.sqlite")); },
         {10, 1, QString()},
         "contraseña"},
        {"no employees",
         [](const QDir& folder) { return folder.filePath(QStringLiteral("demo.sqlite")); },
         {0, 1, Password},
         "empleados"},
    };
    for (const TRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.Name);
        // A new folder for each case, so leftovers of one refusal cannot hide or cause a
        // difference in the next.
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        const QString target = refusal.Target(folder);
        // Includes hidden entries so that a temporary file or journal with a leading dot would
        // also be noticed. For the missing folder case, the same listing shows whether part of the
        // path was created.
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        try {
            db::GenerateDemoDatabase(target, refusal.Options);
            // Records the failure without leaving the test, so the folder is still compared. Only
            // rtl::Exception is caught; any other exception type fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(refusal.Message))) << error.what();
        }
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // Applies to the existing file case, where an unchanged listing is not enough: the name
        // would be the same after an overwrite, so the content is compared too.
        if (QFile::exists(target)) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("no tocar"));
        }
    }
}

} // namespace

namespace {

// The generator program, killed while it writes, and started again after a killed one.
class DemoGeneratorProgram : public ::testing::Test {
protected:
    QStringList Partials() const
    {
        return QDir(FFolder.path())
            .entryList({QStringLiteral(".payroll.sqlite.parcial-*")}, QDir::Files | QDir::Hidden);
    }
    QString Target() const { return FFolder.filePath(QStringLiteral("payroll.sqlite")); }

    static void Prepare(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORLIX_DEMO_PASSWORD"), Password);
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(VORLIX_DEMODB_PROGRAM));
        process.setArguments(arguments);
    }

    QTemporaryDir FFolder;
};

TEST_F(DemoGeneratorProgram, ASignalRemovesThePartialFilesAndTheNextStartThoseOfAKilledOne)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess generator;
        Prepare(generator,
                {QStringLiteral("--out"), Target(), QStringLiteral("--employees"), QStringLiteral("100000")});
        generator.start();
        ASSERT_TRUE(generator.waitForStarted(20000));
        for (int wait = 0; wait < 400 && Partials().isEmpty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(Partials().isEmpty());
        ::kill(static_cast<pid_t>(generator.processId()), signal);
        ASSERT_TRUE(generator.waitForFinished(20000));
        EXPECT_EQ(generator.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_TRUE(Partials().isEmpty()) << Partials().join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(Target()));
    }

    // What SIGKILL leaves, no handler can remove: the next start does, and keeps a live generator's files.
    const QString abandoned = FFolder.filePath(QStringLiteral(".payroll.sqlite.parcial-999999999"));
    const QString live = FFolder.filePath(
        QStringLiteral(".payroll.sqlite.parcial-%1").arg(QCoreApplication::applicationPid()));
    for (const QString& file : {abandoned, abandoned + QStringLiteral("-journal"), live}) {
        QFile partial(file);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    }
    QProcess generator;
    Prepare(generator,
            {QStringLiteral("--out"), Target(), QStringLiteral("--employees"), QStringLiteral("2")});
    generator.start();
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(Target()));
    EXPECT_EQ(Partials(), QStringList{QFileInfo(live).fileName()});
}

TEST_F(DemoGeneratorProgram, ANegativeCountHasItsOwnMessage)
{
    QProcess generator;
    Prepare(generator,
            {QStringLiteral("--out"), Target(), QStringLiteral("--employees"), QStringLiteral("-1")});
    generator.start();
    ASSERT_TRUE(generator.waitForFinished(20000));
    EXPECT_EQ(generator.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(generator.readAllStandardError()).trimmed(),
              QStringLiteral("vorlix-demodb: El valor '-1' de --employees es negativo; debe ser un número "
                             "entero de cero en adelante"));
}

} // namespace
