// The catalogue's query definitions: the table itself, the dataset set-up, and every stored text run
// against a demo payroll database through the application server in this process.

#include "catalog/query_definitions.h"
#include "testing/DemoServer.h"
#include "catalog/query_setup.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using catalog::TQueryDefinition;
using catalog::TQueryKind;
using data::TFieldType;
using rtl::Variant;

QStringList DeclaredNames(const TQueryDefinition& definition)
{
    QStringList names;
    for (const catalog::TParamDef& param : definition.Params)
        names << param.Name;
    return names;
}

QStringList FirstOccurrences(const QStringList& names)
{
    QStringList unique;
    for (const QString& name : names)
        if (!unique.contains(name, Qt::CaseInsensitive))
            unique << name;
    return unique;
}

TEST(QueryDefinitions, ListEveryDatasetOnce)
{
    const auto& definitions = catalog::QueryDefinitions();
    EXPECT_EQ(definitions.size(), 118u) << "117 remote query datasets and the client dataset QryNmNosld";
    QSet<QString> names;
    int server = 0;
    int scratch = 0;
    for (const TQueryDefinition& definition : definitions) {
        EXPECT_FALSE(names.contains(definition.Name.toLower())) << definition.Name.toStdString();
        names.insert(definition.Name.toLower());
        server += definition.Kind == TQueryKind::Server;
        scratch += definition.Kind == TQueryKind::Scratch;
        EXPECT_EQ(definition.Sql.isEmpty(), definition.Kind != TQueryKind::Stored)
            << definition.Name.toStdString();
    }
    EXPECT_EQ(server, 11);
    EXPECT_EQ(server + scratch, 14) << "datasets without a stored text";
    ASSERT_NE(catalog::FindQueryDefinition(QStringLiteral("qryempleado")), nullptr);
    EXPECT_EQ(catalog::FindQueryDefinition(QStringLiteral("qryempleado"))->Name,
              QStringLiteral("QryEmpleado"));
    EXPECT_EQ(catalog::FindQueryDefinition(QStringLiteral("QryNoExiste")), nullptr);
}

// Callers fill parameters by position, so the declarations must follow the text: one per occurrence, or,
// for the seven datasets that declare each name once, one per name in order of first use.
TEST(QueryDefinitions, ParametersFollowTheirText)
{
    const QSet<QString> declaredOnce{QStringLiteral("QrySumCesanParc"),  QStringLiteral("QryValBases"),
                                     QStringLiteral("QryValBasesInde"),  QStringLiteral("QryNmCesanParTarvo"),
                                     QStringLiteral("QryIndemnizacion"), QStringLiteral("QryNmBasesTarvo"),
                                     QStringLiteral("QryDescCesan")};
    for (const TQueryDefinition& definition : catalog::QueryDefinitions()) {
        if (definition.Kind != TQueryKind::Stored)
            continue;
        SCOPED_TRACE(definition.Name.toStdString());
        const QStringList used = data::TParams::ParseSQL(definition.Sql);
        const QStringList expected = declaredOnce.contains(definition.Name) ? FirstOccurrences(used) : used;
        EXPECT_EQ(DeclaredNames(definition), expected);
    }
}

TEST(QueryDefinitions, DialectSectionsAndFilters)
{
    const QString parc = catalog::FindQueryDefinition(QStringLiteral("QrySumCesanParc"))->Sql;
    EXPECT_TRUE(parc.contains(
        QStringLiteral("{IF ORACLE}CAST(nro_cont AS VARCHAR2(12)) nro_cont{FI} {IF MSSQL}nro_cont{FI}")));
    const QString pavac = catalog::FindQueryDefinition(QStringLiteral("QryNmPavac"))->Sql;
    EXPECT_TRUE(pavac.contains(QStringLiteral("{IF MSSQL}CAST(CON_PRI1 AS SMALLINT) AS CON_PRI1")));

    struct Case {
        const char* Name;
        const char* Filter;
        bool Filtered;
    };
    const std::vector<Case> cases{{"QryEmpleado", "cod_empl > 0", false},
                                  {"QrySumCesan", "cod_empl > 0", false},
                                  {"QryPrenoIngYEgr", "cod_empl > 0", true},
                                  {"QrySumCesanParc", "cod_empl > 0", false},
                                  {"QryBiEntpr", "cod_empl > 0", true},
                                  {"QryDeven", "cod_empl > 0", false},
                                  {"QryDeduc", "cod_empl > 0", false},
                                  {"QryNmMdeja", "cod_empr > 0", false},
                                  {"QryRegLiqu", "cod_empr > 0", false},
                                  {"QryEmpresa", "cod_empr > 0", false},
                                  {"QryBiCargo", "cod_empr > 0", false},
                                  {"QryNmParco", "COD_EMPR > 0", false},
                                  {"QryNmPadef", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TQueryDefinition* definition = catalog::FindQueryDefinition(QString::fromUtf8(c.Name));
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->Filter, QString::fromUtf8(c.Filter));
        EXPECT_EQ(definition->Filtered, c.Filtered);
    }
}

TEST(ProviderNameFor, PrefixRuleAndItsExceptions)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"QryEmpleado", "DtsPEmpleado"},      {"qryNmParco", "DtsPNmParco"},
        {"QRYTemporal", "DtsPTemporal"},      {"QryNmNosld", "DtsPNmNosld"},
        {"QryPrimConce", "DtsPQryPrimConce"}, {"QryGnUsuar", "DtsPGnUsuar2"},
        {"QNmBasePri", "DtsPNmBasePri"},
    };
    for (const auto& [dataSet, provider] : cases)
        EXPECT_EQ(catalog::ProviderNameFor(QString::fromUtf8(dataSet)), QString::fromUtf8(provider))
            << dataSet;
}

TEST(SetUpQuery, PreparesTheDatasetFromItsDefinition)
{
    SClientDataSet employees;
    catalog::SetUpQuery(employees, *catalog::FindQueryDefinition(QStringLiteral("QryEmpleado")));
    EXPECT_EQ(employees.Name(), QStringLiteral("QryEmpleado"));
    EXPECT_EQ(employees.ProviderName(), QStringLiteral("DtsPEmpleado"));
    EXPECT_TRUE(employees.CommandText().endsWith(QStringLiteral("c.cod_pare = d.cod_pare")));
    EXPECT_EQ(employees.Params().Count(), 0);
    EXPECT_EQ(employees.Filter(), QStringLiteral("cod_empl > 0"));
    EXPECT_FALSE(employees.Filtered());
    EXPECT_EQ(employees.FieldByName(QStringLiteral("cod_empl")).DisplayLabel(),
              QStringLiteral("Identificación"));
    const data::TField& name = employees.FieldByName(QStringLiteral("nom_empl"));
    EXPECT_EQ(name.Size(), 25);
    EXPECT_EQ(name.DataType(), TFieldType::ftString);
    const data::TField& position = employees.FieldByName(QStringLiteral("DtfNombCargo"));
    EXPECT_EQ(position.FieldKind(), data::TFieldKind::fkLookup);
    EXPECT_EQ(position.DisplayLabel(), QStringLiteral("Nombre Cargo"));
    EXPECT_EQ(position.KeyFields, QStringLiteral("cod_carg"));
    EXPECT_EQ(position.LookupResultField, QStringLiteral("nom_carg"));
    EXPECT_EQ(position.LookupDataSet, nullptr);
    EXPECT_EQ(employees.FieldByName(QStringLiteral("DtfSecUenc")).FieldKind(),
              data::TFieldKind::fkCalculated);

    // A name declared twice keeps both declarations, which share one value.
    SClientDataSet settlements;
    catalog::SetUpQuery(settlements, *catalog::FindQueryDefinition(QStringLiteral("QryRegLiqu")));
    ASSERT_EQ(settlements.Params().Count(), 5);
    EXPECT_EQ(settlements.Params()[1].DataType(), TFieldType::ftFloat);
    EXPECT_EQ(settlements.Params()[3].DataType(), TFieldType::ftDate);
    settlements.Params()[4].SetAsDate(rtl::EncodeDate(2025, 6, 30));
    EXPECT_EQ(settlements.Params()[3].AsDateTime(), rtl::EncodeDate(2025, 6, 30));

    EXPECT_THROW(
        catalog::SetUpQuery(settlements, *catalog::FindQueryDefinition(QStringLiteral("QryNmPrima"))),
        rtl::Exception);
}

// The demo payroll world behind the application server of this process, logged in for company 1.
class DemoCatalog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDemo = std::make_unique<testing_support::DemoServer>();
        ReadDemoContract();
    }
    static void TearDownTestSuite() { FDemo.reset(); }

    // A contract of company 1 that leaves on the process date: the one the settlement queries are about.
    static void ReadDemoContract()
    {
        SClientDataSet contract;
        contract.SetRemoteServer(&FDemo->Connection());
        contract.SetProviderName(QStringLiteral("DtsPTemporal"));
        contract.SetCommandText(
            QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_GPRO, RMT_NIVE, COD_ARBO, COD_NIV2, COD_CARE "
                           "FROM NM_CONTR WHERE COD_EMPR = 1 AND FEC_DEJA = :FEC ORDER BY COD_EMPL"));
        contract.Params().ParamByName(QStringLiteral("FEC")).SetAsDate(ProcessDate());
        contract.Open();
        ASSERT_FALSE(contract.IsEmpty()) << "the demo database has no contract due for settlement";
        for (int i = 0; i < contract.FieldCount(); ++i)
            FContract.insert(contract.Fields(i).FieldName().toUpper(), contract.Fields(i).Value());
    }

    static rtl::TDateTime ProcessDate()
    {
        const QDate date = db::DemoProcessDate();
        return rtl::EncodeDate(date.year(), date.month(), date.day());
    }

    // A parameter's column, whatever its naming style: "P_COD_EMPR", "PSMCOD_EMPR2", "codempr" and
    // "CODEMPR1" all name COD_EMPR, written "CODEMPR".
    static QString ColumnOf(const QString& parameter)
    {
        static const QRegularExpression style(QStringLiteral("^(?:P_|P(?:SM|FL|ST|DT)|P(?=COD))"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression suffix(QStringLiteral("\\d+$"));
        QString column = parameter.toUpper();
        column.remove(style);
        column.remove(u'_');
        return column.remove(suffix);
    }

    // A plausible value from the demo data for a parameter.
    static Variant DemoValue(const QString& parameter, TFieldType type)
    {
        const QString column = ColumnOf(parameter);
        if (column.startsWith(QStringLiteral("FEC")))
            return Variant::FromDate(column == QStringLiteral("FECINIC") ? rtl::EncodeDate(2025, 1, 1)
                                                                         : ProcessDate());
        if (column == QStringLiteral("PROCESO"))
            return type == TFieldType::ftString ? Variant(QStringLiteral("C")) : Variant(1);
        const QHash<QString, Variant> values{
            {QStringLiteral("CODEMPR"), 1},
            {QStringLiteral("CODINTE"), 1},
            {QStringLiteral("CODEMPL"), FContract.value(QStringLiteral("COD_EMPL"))},
            {QStringLiteral("NROCONT"), FContract.value(QStringLiteral("NRO_CONT"))},
            {QStringLiteral("NROCONTR"), FContract.value(QStringLiteral("NRO_CONT"))},
            {QStringLiteral("CODGPRO"), FContract.value(QStringLiteral("COD_GPRO"))},
            {QStringLiteral("RMTNIVE"), FContract.value(QStringLiteral("RMT_NIVE"))},
            {QStringLiteral("RMTANIV"), FContract.value(QStringLiteral("RMT_NIVE"))},
            {QStringLiteral("CODARBO"), FContract.value(QStringLiteral("COD_ARBO"))},
            {QStringLiteral("CODNIVE"), FContract.value(QStringLiteral("COD_NIV2"))},
            {QStringLiteral("CODCARE"), FContract.value(QStringLiteral("COD_CARE"))},
            {QStringLiteral("NUMNIVE"), 2},
            {QStringLiteral("CODCONC"), 1},
            {QStringLiteral("CONLIQ"), 10},
            {QStringLiteral("CONLIQU"), 10},
            {QStringLiteral("CONREJ"), 13},
            {QStringLiteral("DIACON"), 15},
            {QStringLiteral("CODSUEL"), 1},
            {QStringLiteral("CODINDE"), 17},
            {QStringLiteral("CODPROT"), 1},
            {QStringLiteral("PRIPROT"), 1},
            {QStringLiteral("CODPARE"), 1},
            {QStringLiteral("CODACUM"), 1},
            {QStringLiteral("CODMONE"), 1},
            {QStringLiteral("CODPAIS"), 1},
            {QStringLiteral("CODVARI"), QStringLiteral("HOR_MESS")},
            {QStringLiteral("CODPROG"), QStringLiteral("vnmfespo")},
            {QStringLiteral("SECCUEN"), 1},
            {QStringLiteral("SECANEP"), 1},
            {QStringLiteral("RMTEMBA"), 1},
            {QStringLiteral("TIPENTI"), QStringLiteral("AFP")},
            {QStringLiteral("CODENTI"), 52},
            {QStringLiteral("CODSUCU"), 0},
            {QStringLiteral("TIPPAGO"), QStringLiteral("UNI")},
            {QStringLiteral("TIPLPRI"), QStringLiteral("D")},
            {QStringLiteral("AUTMINT"), QStringLiteral("LIQVAC")},
        };
        return values.value(column, Variant::Null());
    }

    // The dataset of a definition with demo values, opened.
    static std::unique_ptr<SClientDataSet> OpenWithDemoValues(const TQueryDefinition& definition)
    {
        auto dataSet = std::make_unique<SClientDataSet>();
        catalog::SetUpQuery(*dataSet, definition);
        dataSet->SetRemoteServer(&FDemo->Connection());
        data::TParams& params = dataSet->Params();
        for (int i = 0; i < params.Count(); ++i) {
            const Variant value = DemoValue(params[i].Name(), params[i].DataType());
            EXPECT_FALSE(value.IsNull()) << "no demo value for " << params[i].Name().toStdString();
            params[i].SetValue(value);
        }
        dataSet->Open();
        return dataSet;
    }

    static inline std::unique_ptr<testing_support::DemoServer> FDemo;
    static inline QHash<QString, Variant> FContract;
};

TEST_F(DemoCatalog, EveryStoredTextRunsOnTheDemoDatabase)
{
    QStringList withRows;
    QStringList empty;
    for (const TQueryDefinition& definition : catalog::QueryDefinitions()) {
        if (definition.Kind != TQueryKind::Stored)
            continue;
        SCOPED_TRACE(definition.Name.toStdString());
        try {
            const auto dataSet = OpenWithDemoValues(definition);
            (dataSet->IsEmpty() ? empty : withRows) << definition.Name;
        } catch (const rtl::Exception& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
    RecordProperty("QueriesWithRows", withRows.join(u' ').toStdString());
    RecordProperty("QueriesWithoutRows", empty.join(u' ').toStdString());
    std::printf("[ catalogue ] %lld with rows: %s\n[ catalogue ] %lld without rows: %s\n",
                static_cast<long long>(withRows.size()), qPrintable(withRows.join(u' ')),
                static_cast<long long>(empty.size()), qPrintable(empty.join(u' ')));
}

TEST_F(DemoCatalog, CompanyIndependentAndCaseInsensitiveLookups)
{
    // The providers of company 1 answer a run of any company.
    const auto providers = OpenWithDemoValues(*catalog::FindQueryDefinition(QStringLiteral("QryNmBepro")));
    ASSERT_EQ(providers->RecordCount(), 1);
    EXPECT_EQ(providers->FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 1);

    // Given a company code, the country row is that of the company's country.
    SClientDataSet country;
    catalog::SetUpQuery(country, *catalog::FindQueryDefinition(QStringLiteral("QryGnPapai")));
    country.SetRemoteServer(&FDemo->Connection());
    country.Params()[0].SetAsSmallInt(5);
    country.Open();
    ASSERT_EQ(country.RecordCount(), 1);
    EXPECT_EQ(country.FieldByName(QStringLiteral("COD_INTE")).AsInteger(), 12);

    // The program code matches whatever its case: the demo stores "VNmFespo", the value is "vnmfespo".
    const auto texts = OpenWithDemoValues(*catalog::FindQueryDefinition(QStringLiteral("QryGnTexpr")));
    EXPECT_EQ(texts->RecordCount(), 1);

    // A leaving date before the first salary change finds no change.
    SClientDataSet salary;
    catalog::SetUpQuery(salary, *catalog::FindQueryDefinition(QStringLiteral("QryHsuel")));
    salary.SetRemoteServer(&FDemo->Connection());
    salary.Params().SetParamValues({Variant(1), FContract.value(QStringLiteral("COD_EMPL")),
                                    FContract.value(QStringLiteral("NRO_CONT")),
                                    Variant::FromDate(rtl::EncodeDate(1990, 1, 1))});
    salary.Open();
    ASSERT_EQ(salary.RecordCount(), 1);
    EXPECT_TRUE(salary.FieldByName(QStringLiteral("RMT_HSUE")).IsNull());
}

} // namespace
