// The catalogue's query definitions: the table itself, the dataset set-up, and every stored text run
// against a demo payroll database through the application server in this process.

#include "catalog/query_definitions.h"
#include "catalog/query_setup.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/DemoServer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// What a demo value is read from: the columns of a contract due on the process date, with its company.
using TContractValues = QHash<QString, Variant>;
// Values that replace the generic demo values, by parameter column ("CODCONC").
using TOverrides = QHash<QString, Variant>;

// A dataset whose callers give other values than the generic ones: the contract they run for, in company
// 1 or in the public-services company, and the concept they read from a dataset of the company's
// parameters. QryNmPrimaTarvo and QryNmMboni2 serve only runs of the public-services company, and only it
// pays the bonuses NM_EXVAC and NM_MBONI register, so the lines that lead to them exist only there.
struct TCaller {
    const char* Query;
    bool PublicServices;
    const char* Source; // the dataset the concept is read from, opened with demo values
    const char* Field;  // its concept column
    int Process;        // PRO_CESO of NM_PARAB, 5 services bonus or 2 seniority bonus; 0 none
};

const std::vector<TCaller>& Callers()
{
    static const std::vector<TCaller> callers{
        {"QryNmPrimaEcuador", false, "QryNmParco", "cod_pri1", 0},
        {"QryNmPrima2", false, "QryNmParco", "cod_pri1", 0},
        {"QryNmPrimaTarvo", true, "QryNmParco", "cod_pri1", 0},
        {"QryNmExvac", true, "QryNmPavac", "CON_PRI1", 0},
        {"QryNmMboni", true, "QryNmParab", "QUI_NQUE", 5},
        {"QryNmMboni2", true, "QryNmParab", "QUI_NQUE", 2},
    };
    return callers;
}

const TCaller* CallerOf(const QString& query)
{
    for (const TCaller& caller : Callers())
        if (query == QString::fromUtf8(caller.Query))
            return &caller;
    return nullptr;
}

// The demo payroll world behind the application server of this process, logged in for company 1.
class DemoCatalog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDemo = std::make_unique<testing_support::DemoServer>();
        ReadDueContract(QStringLiteral("1"), FContract);
        ReadDueContract(QStringLiteral("(SELECT v.COD_EMPR FROM GN_VCONF v JOIN GN_EMPRE e ON e.COD_EMPR = "
                                       "v.COD_EMPR AND e.PAI_EMPR = v.COD_PAIS WHERE v.COD_VARI = 'V0000224' "
                                       "AND v.VAL_VARI = 'S')"),
                        FPublicContract);
    }
    static void TearDownTestSuite() { FDemo.reset(); }

    // The first contract of a company that leaves on the process date: the one the settlement queries and
    // the demo documents are about.
    static void ReadDueContract(const QString& company, TContractValues& values)
    {
        SClientDataSet contract;
        contract.SetRemoteServer(&FDemo->Connection());
        contract.SetProviderName(QStringLiteral("DtsPTemporal"));
        contract.SetCommandText(
            QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_GPRO, RMT_NIVE, COD_ARBO, COD_NIV2, "
                           "COD_CARE FROM NM_CONTR WHERE COD_EMPR = %1 AND FEC_DEJA = :FEC ORDER BY COD_EMPL")
                .arg(company));
        contract.Params().ParamByName(QStringLiteral("FEC")).SetAsDate(ProcessDate());
        contract.Open();
        ASSERT_FALSE(contract.IsEmpty())
            << "the demo company " << company.toStdString() << " has no contract due for settlement";
        for (int i = 0; i < contract.FieldCount(); ++i)
            values.insert(contract.Fields(i).FieldName().toUpper(), contract.Fields(i).Value());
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

    // A plausible value from the demo data for a parameter, about the given contract.
    static Variant DemoValue(const QString& parameter, TFieldType type, const TContractValues& contract)
    {
        const QString column = ColumnOf(parameter);
        if (column.startsWith(QStringLiteral("FEC")))
            return Variant::FromDate(column == QStringLiteral("FECINIC") ? rtl::EncodeDate(2025, 1, 1)
                                                                         : ProcessDate());
        if (column == QStringLiteral("PROCESO"))
            return type == TFieldType::ftString ? Variant(QStringLiteral("C")) : Variant(1);
        const QHash<QString, Variant> values{
            {QStringLiteral("CODEMPR"), contract.value(QStringLiteral("COD_EMPR"))},
            {QStringLiteral("CODINTE"), 1},
            {QStringLiteral("CODEMPL"), contract.value(QStringLiteral("COD_EMPL"))},
            {QStringLiteral("NROCONT"), contract.value(QStringLiteral("NRO_CONT"))},
            {QStringLiteral("NROCONTR"), contract.value(QStringLiteral("NRO_CONT"))},
            {QStringLiteral("CODGPRO"), contract.value(QStringLiteral("COD_GPRO"))},
            {QStringLiteral("RMTNIVE"), contract.value(QStringLiteral("RMT_NIVE"))},
            {QStringLiteral("RMTANIV"), contract.value(QStringLiteral("RMT_NIVE"))},
            {QStringLiteral("CODARBO"), contract.value(QStringLiteral("COD_ARBO"))},
            {QStringLiteral("CODNIVE"), contract.value(QStringLiteral("COD_NIV2"))},
            {QStringLiteral("CODCARE"), contract.value(QStringLiteral("COD_CARE"))},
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

    // The dataset of a definition, opened about a contract with demo values and the overrides.
    static std::unique_ptr<SClientDataSet> Open(const TQueryDefinition& definition,
                                                const TContractValues& contract,
                                                const TOverrides& overrides = {})
    {
        auto dataSet = std::make_unique<SClientDataSet>();
        catalog::SetUpQuery(*dataSet, definition);
        dataSet->SetRemoteServer(&FDemo->Connection());
        data::TParams& params = dataSet->Params();
        for (int i = 0; i < params.Count(); ++i) {
            const QString column = ColumnOf(params[i].Name());
            const Variant value = overrides.contains(column)
                                      ? overrides.value(column)
                                      : DemoValue(params[i].Name(), params[i].DataType(), contract);
            EXPECT_FALSE(value.IsNull()) << "no demo value for " << params[i].Name().toStdString();
            params[i].SetValue(value);
        }
        dataSet->Open();
        return dataSet;
    }

    // The dataset of a definition opened the way its callers open it: about their contract, with the
    // concept they read from the company's parameters.
    static std::unique_ptr<SClientDataSet> OpenWithDemoValues(const TQueryDefinition& definition)
    {
        const TCaller* caller = CallerOf(definition.Name);
        if (caller == nullptr)
            return Open(definition, FContract);
        const TContractValues& contract = caller->PublicServices ? FPublicContract : FContract;
        TOverrides sourceValues;
        if (caller->Process != 0)
            sourceValues.insert(QStringLiteral("PROCESO"), caller->Process);
        const auto source =
            Open(*catalog::FindQueryDefinition(QString::fromUtf8(caller->Source)), contract, sourceValues);
        const Variant code = source->FieldByName(QString::fromUtf8(caller->Field)).Value();
        EXPECT_FALSE(code.IsNull()) << caller->Source << "." << caller->Field << " gives no concept";
        return Open(definition, contract, {{QStringLiteral("CODCONC"), code}});
    }

    static inline std::unique_ptr<testing_support::DemoServer> FDemo;
    static inline TContractValues FContract;       // company 1
    static inline TContractValues FPublicContract; // the public-services company
};

TEST_F(DemoCatalog, EveryStoredTextReturnsRowsOnTheDemoDatabase)
{
    QStringList empty;
    for (const TQueryDefinition& definition : catalog::QueryDefinitions()) {
        if (definition.Kind != TQueryKind::Stored)
            continue;
        SCOPED_TRACE(definition.Name.toStdString());
        try {
            if (OpenWithDemoValues(definition)->IsEmpty())
                empty << definition.Name;
        } catch (const rtl::Exception& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
    EXPECT_TRUE(empty.isEmpty()) << "nothing found in the demo database by "
                                 << empty.join(u' ').toStdString();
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
