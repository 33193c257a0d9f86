// The catalogue's server queries: datasets that send no command text, answered by the application server's
// own query of their provider, run against a demo payroll database through the server of this process.

#include "catalog/query_definitions.h"
#include "catalog/query_setup.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/DemoServer.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using catalog::TQueryDefinition;
using catalog::TQueryKind;
using rtl::Variant;

// The demo payroll world behind the application server of this process, logged in for company 1, with
// one of its contracts due for settlement on the process date.
class ServerQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDemo = std::make_unique<testing_support::DemoServer>();
        ReadDemoContract();
    }
    static void TearDownTestSuite() { FDemo.reset(); }

    // The due contract with what the server queries take from it: its employee's document type and
    // country, its last salary-history and severance register numbers, and a concept of its company.
    static void ReadDemoContract()
    {
        const auto contract = OpenText(
            QStringLiteral(
                "SELECT c.COD_EMPL, c.NRO_CONT, e.TIP_DOCU, g.PAI_EMPR, "
                "(SELECT MAX(h.RMT_HSUE) FROM NM_HSUEL h WHERE h.COD_EMPR = c.COD_EMPR "
                "AND h.COD_EMPL = c.COD_EMPL AND h.NRO_CONT = c.NRO_CONT) AS RMT_HSUE, "
                "(SELECT MAX(s.RMT_CESA) FROM NM_CESAN s WHERE s.COD_EMPR = c.COD_EMPR "
                "AND s.COD_EMPL = c.COD_EMPL AND s.NRO_CONT = c.NRO_CONT) AS RMT_CESA, "
                "(SELECT MIN(k.COD_CONC) FROM NM_CONCE k WHERE k.COD_EMPR = c.COD_EMPR) AS COD_CONC "
                "FROM NM_CONTR c JOIN BI_EMPLE e ON e.COD_EMPR = c.COD_EMPR AND e.COD_EMPL = c.COD_EMPL "
                "JOIN GN_EMPRE g ON g.COD_EMPR = c.COD_EMPR "
                "WHERE c.COD_EMPR = 1 AND c.FEC_DEJA = :FEC ORDER BY c.COD_EMPL"),
            {Variant::FromDate(ProcessDate())});
        ASSERT_FALSE(contract->IsEmpty()) << "the demo database has no contract due for settlement";
        for (int i = 0; i < contract->FieldCount(); ++i)
            FContract.insert(contract->Fields(i).FieldName().toUpper(), contract->Fields(i).Value());
    }

    static rtl::TDateTime ProcessDate()
    {
        const QDate date = db::DemoProcessDate();
        return rtl::EncodeDate(date.year(), date.month(), date.day());
    }

    static Variant Contract(const char* column) { return FContract.value(QString::fromUtf8(column)); }

    // A text of the generic provider, opened with its parameters in order.
    static std::unique_ptr<SClientDataSet> OpenText(const QString& sql, const std::vector<Variant>& values)
    {
        auto dataSet = std::make_unique<SClientDataSet>();
        dataSet->SetRemoteServer(&FDemo->Connection());
        dataSet->SetProviderName(QStringLiteral("DtsPTemporal"));
        dataSet->SetCommandText(sql);
        dataSet->Params().SetParamValues(values);
        dataSet->Open();
        return dataSet;
    }

    // The catalogue dataset of that name, prepared from its definition and opened with the values in the
    // order of its parameters.
    static std::unique_ptr<SClientDataSet> OpenQuery(const QString& name, const std::vector<Variant>& values)
    {
        const TQueryDefinition* definition = catalog::FindQueryDefinition(name);
        if (definition == nullptr)
            throw rtl::Exception(QStringLiteral("El catálogo no tiene el conjunto %1").arg(name));
        auto dataSet = std::make_unique<SClientDataSet>();
        catalog::SetUpQuery(*dataSet, *definition);
        dataSet->SetRemoteServer(&FDemo->Connection());
        dataSet->Params().SetParamValues(values);
        dataSet->Open();
        return dataSet;
    }

    static inline std::unique_ptr<testing_support::DemoServer> FDemo;
    static inline QHash<QString, Variant> FContract;
};

// Every server query of the catalogue answers with at least the columns its persistent fields name; the
// dataset refuses to open otherwise.
TEST_F(ServerQueries, EveryServerQueryReturnsItsDeclaredFields)
{
    const Variant company(1);
    const Variant employee = Contract("COD_EMPL");
    const Variant contract = Contract("NRO_CONT");
    const Variant yearStart = Variant::FromDate(rtl::EncodeDate(db::DemoProcessDate().year(), 1, 1));
    const Variant processDate = Variant::FromDate(ProcessDate());
    struct Case {
        const char* Name;
        std::vector<Variant> Values;
    };
    const std::vector<Case> cases{
        {"QrySueldo", {company, employee, contract, Contract("RMT_HSUE")}},
        {"QryBiCargo", {company}},
        {"QrySoAreas", {company, employee, contract}},
        {"QryGnDempr", {company, Contract("TIP_DOCU")}},
        {"QryGnUsuar", {QStringLiteral("revisor1")}},
        // Peru keeps its own configuration: company 3 of the demo world.
        {"QryPeConfi", {Variant(3)}},
        {"QryPrimConce", {company, Contract("COD_CONC")}},
        {"QryGnSelvanortef", {QStringLiteral("V0000273"), Contract("PAI_EMPR"), company}},
        {"QrySumCesan",
         {company, processDate, employee, contract, Contract("RMT_CESA"), company, yearStart, processDate,
          employee, contract, Contract("RMT_CESA")}},
        {"QryNmPrenoRevi", {company}},
        {"QryNmMrevi", {company, 79456123.0}},
    };

    QSet<QString> covered;
    QStringList withRows;
    QStringList empty;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.Name);
        SCOPED_TRACE(c.Name);
        covered.insert(name.toLower());
        try {
            const auto dataSet = OpenQuery(name, c.Values);
            for (const catalog::TFieldSpec& field : catalog::FindQueryDefinition(name)->Fields)
                EXPECT_NE(dataSet->FindField(field.Name), nullptr) << field.Name.toStdString();
            (dataSet->IsEmpty() ? empty : withRows) << name;
        } catch (const rtl::Exception& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
    for (const TQueryDefinition& definition : catalog::QueryDefinitions()) {
        if (definition.Kind == TQueryKind::Server) {
            EXPECT_TRUE(covered.contains(definition.Name.toLower())) << definition.Name.toStdString();
        }
    }
    std::printf("[ server    ] %lld with rows: %s\n[ server    ] %lld without rows: %s\n",
                static_cast<long long>(withRows.size()), qPrintable(withRows.join(u' ')),
                static_cast<long long>(empty.size()), qPrintable(empty.join(u' ')));
}

// The review chain of a run: the user's employee code, then that reviewer's assignments, each naming the
// reviewed contract apart from the reviewer's own.
TEST_F(ServerQueries, ReviewerFindsTheContractsAssignedToIt)
{
    const auto user = OpenQuery(QStringLiteral("QryGnUsuar"), {QStringLiteral("Revisor1  ")});
    ASSERT_EQ(user->RecordCount(), 1) << "user codes compare trimmed and in any case";
    const double reviewer = user->FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
    EXPECT_EQ(reviewer, 79456123.0);
    EXPECT_EQ(OpenQuery(QStringLiteral("QryGnUsuar"), {QStringLiteral("ADMIN")})->RecordCount(), 1);
    EXPECT_TRUE(OpenQuery(QStringLiteral("QryGnUsuar"), {QStringLiteral("NADIE")})->IsEmpty());

    const auto companies =
        OpenText(QStringLiteral("SELECT DISTINCT COD_EMPR FROM NM_MREVI WHERE COD_EMPL = :E"), {reviewer});
    ASSERT_FALSE(companies->IsEmpty()) << "the demo reviewer has no assignments";
    for (; !companies->Eof(); companies->Next()) {
        const int company = companies->FieldByName(QStringLiteral("COD_EMPR")).AsInteger();
        SCOPED_TRACE(company);
        const auto assignments = OpenQuery(QStringLiteral("QryNmMrevi"), {company, reviewer});
        ASSERT_FALSE(assignments->IsEmpty());
        for (; !assignments->Eof(); assignments->Next()) {
            EXPECT_EQ(assignments->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), reviewer);
            EXPECT_NE(assignments->FieldByName(QStringLiteral("COD_REMP")).AsFloat(), reviewer);
        }
        // Every contract awaiting review has an assignment.
        const auto pending = OpenQuery(QStringLiteral("QryNmPrenoRevi"), {company});
        for (; !pending->Eof(); pending->Next()) {
            const auto assigned = OpenText(
                QStringLiteral("SELECT COUNT(*) AS N FROM NM_MREVI WHERE COD_EMPR = :C AND COD_REMP = :E "
                               "AND NRO_RCON = :K"),
                {company, pending->FieldByName(QStringLiteral("COD_EMPL")).Value(),
                 pending->FieldByName(QStringLiteral("NRO_CONT")).Value()});
            EXPECT_GT(assigned->FieldByName(QStringLiteral("N")).AsInteger(), 0);
        }
    }
}

// The severance sums take only the register numbers up to the one given, and both kinds of register row.
TEST_F(ServerQueries, SeveranceSumsStopAtTheRegisterNumber)
{
    const Variant employee = Contract("COD_EMPL");
    const Variant contract = Contract("NRO_CONT");
    const Variant yearStart = Variant::FromDate(rtl::EncodeDate(db::DemoProcessDate().year(), 1, 1));
    const Variant processDate = Variant::FromDate(ProcessDate());
    const auto sums = [&](const Variant& upTo) {
        return OpenQuery(QStringLiteral("QrySumCesan"), {1, processDate, employee, contract, upTo, 1,
                                                         yearStart, processDate, employee, contract, upTo});
    };
    EXPECT_TRUE(sums(0)->IsEmpty()) << "no register number is below 1";
    const auto all = sums(1.0e9);
    const auto expected = OpenText(
        QStringLiteral("SELECT COUNT(DISTINCT TIP_REGI) AS N FROM NM_CESAN WHERE COD_EMPR = 1 "
                       "AND COD_EMPL = :E AND NRO_CONT = :K AND ((TIP_REGI = 'T' AND FEC_CESA <= :H) "
                       "OR (TIP_REGI = 'C' AND FEC_DESD BETWEEN :I AND :F))"),
        {employee, contract, processDate, yearStart, processDate});
    EXPECT_EQ(all->RecordCount(), expected->FieldByName(QStringLiteral("N")).AsInteger());
}

} // namespace
