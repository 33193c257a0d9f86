#include "catalog/DNmFespo.h"

#include "catalog/query_definitions.h"
#include "catalog/query_setup.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "process/run_context.h"

#include <functional>
#include <utility>

TDtmNmFespo* DtmNmFespo = nullptr;

namespace {

using data::TFieldType;

// The form's query-by-example button carries Tag 1, which says that the employee query's text ends with
// its own where clause, so the company condition joins it with AND. The base form has no such button
// yet: its Tag is kept here.
constexpr int SelectionButtonTag = 1;

// The tables of the employee query, by the letter its text gives each.
const std::pair<QChar, const char16_t*> EmployeeQueryTables[] = {
    {u'a', u"BI_EMPLE"}, {u'b', u"NM_CONTR"}, {u'c', u"NM_GPROT"}, {u'd', u"NM_PARES"}};

const QString HostSelectionPrefix = QStringLiteral("P_HOST_");

void AddFields(data::TDataSet& dataSet,
               const std::vector<std::pair<data::TFieldDef, const char16_t*>>& fields)
{
    for (const auto& [def, label] : fields) {
        data::TField& field = dataSet.AddField(def);
        if (*label != u'\0')
            field.SetDisplayLabel(QString::fromUtf16(label));
    }
}

data::TFieldDef Def(const char16_t* name, TFieldType type, int size = 0)
{
    return {QString::fromUtf16(name), type, size};
}

// The display text of a code: the first character of the stored value, read with a blank appended so
// that an empty value reads as a blank; empty while the dataset is closed.
template <class TTextOf> QString CodeText(const data::TField& field, TTextOf textOf)
{
    if (!field.DataSet().Active())
        return {};
    return textOf((field.AsString() + u' ').at(0));
}

} // namespace

std::vector<std::unique_ptr<SClientDataSet>> TDtmNmFespo::BuildQueries()
{
    std::vector<std::unique_ptr<SClientDataSet>> queries;
    for (const catalog::TQueryDefinition& definition : catalog::QueryDefinitions()) {
        auto query = std::make_unique<SClientDataSet>();
        catalog::SetUpQuery(*query, definition);
        queries.push_back(std::move(query));
    }
    return queries;
}

TDtmNmFespo::TDtmNmFespo()
    : ui::TDataModule(QStringLiteral("DtmNmFespo")), QryLocal(QStringLiteral("QryLocal")),
      cdsRevisiones(QStringLiteral("cdsRevisiones")), cdsWord(QStringLiteral("cdsWord"))
{
    FScratch.SetProviderName(QStringLiteral("DtsPTemporal"));
    // The lookup fields look into other datasets of the catalogue.
    for (const catalog::TQueryDefinition& definition : catalog::QueryDefinitions())
        for (const catalog::TFieldSpec& field : definition.Fields)
            if (!field.LookupDataSet.isEmpty())
                Query(definition.Name).FieldByName(field.Name).LookupDataSet = &Query(field.LookupDataSet);

    AddFields(QryLocal, {{Def(u"RMT_EMPL", TFieldType::ftFloat), u""},
                         {Def(u"COD_EMPL", TFieldType::ftFloat), u""},
                         {Def(u"NRO_CONT", TFieldType::ftString, 12), u""},
                         {Def(u"NOM_EMPL", TFieldType::ftString, 25), u""},
                         {Def(u"APE_EMPL", TFieldType::ftString, 25), u""}});
    AddFields(cdsRevisiones, {{Def(u"COD_EMPR", TFieldType::ftSmallint), u""},
                              {Def(u"COD_EMPL", TFieldType::ftFloat), u""},
                              {Def(u"NRO_CONT", TFieldType::ftString, 12), u""},
                              {Def(u"SEC_CUEN", TFieldType::ftInteger), u"Secuencial"},
                              {Def(u"COD_REMP", TFieldType::ftFloat), u"Identificación"},
                              {Def(u"NRO_RCON", TFieldType::ftString, 12), u"Contrato"},
                              {Def(u"NOM_EMPL", TFieldType::ftString, 40), u"Nombres"},
                              {Def(u"APE_EMPL", TFieldType::ftString, 40), u"Apellidos"},
                              {Def(u"COD_USUA", TFieldType::ftString, 8), u"Usuario Liquidación"},
                              {Def(u"ESTA_APRO", TFieldType::ftString, 1), u"Estado"},
                              {Def(u"OBS_ERVA", TFieldType::ftString, 150), u"Observaciones"}});
    cdsRevisiones.CreateDataSet();
    AddFields(cdsWord, {{Def(u"ARC_ANEX", TFieldType::ftMemo), u""}});
    cdsWord.CreateDataSet();

    using namespace std::placeholders;
    QryEmpleado.FieldByName(QStringLiteral("tip_cont")).OnGetText =
        std::bind(&TDtmNmFespo::QryEmpleadotip_contGetText, this, _1, _2, _3);
    QryEmpleado.FieldByName(QStringLiteral("tip_docu")).OnGetText =
        std::bind(&TDtmNmFespo::QryEmpleadotip_docuGetText, this, _1, _2, _3);
    QryRegLiqu.FieldByName(QStringLiteral("tip_cesa")).OnGetText =
        std::bind(&TDtmNmFespo::QryRegLiqutip_cesaGetText, this, _1, _2, _3);
    RestaurarManejadoresScroll();
    QryEmpleado.OnCalcFields = std::bind(&TDtmNmFespo::QryEmpleadoCalcFields, this, _1);
    QryEmpleado.BeforeOpen = std::bind(&TDtmNmFespo::QryEmpleadoBeforeOpen, this, _1);
    QryNmVacac.OnCalcFields = std::bind(&TDtmNmFespo::QryNmVacacCalcFields, this, _1);
    DtsEmpleado.OnDataChange = std::bind(&TDtmNmFespo::DtsEmpleadoDataChange, this, _1, _2);
    QryLocal.AfterScroll = std::bind(&TDtmNmFespo::QryLocalAfterScroll, this, _1);
}

void TDtmNmFespo::RestaurarManejadoresScroll()
{
    QryEmpleado.AfterScroll = [this](data::TDataSet& DataSet) { QryEmpleadoAfterScroll(DataSet); };
    QryDeven.AfterScroll = nullptr;
}

TDtmNmFespo::~TDtmNmFespo()
{
    DataModuleDestroy();
}

void TDtmNmFespo::DtmNmFespoCreate()
{
    // The value of the company property items an employee holds, shown by the form.
    QryBiEntpr.FieldByName(QStringLiteral("val_pren"))
        .SetDisplayFormat(rtl::FormatSettings().CurrencyString + QStringLiteral(" #,##0.00"));
    SetNivelBuscado(-1);
}

void TDtmNmFespo::DataModuleDestroy()
{
    QryLocal.Close();
}

void TDtmNmFespo::Connect(SDCOMConnection& connection, const TzrContextoCorrida& context)
{
    FContext = &context;
    for (const std::unique_ptr<SClientDataSet>& query : FQueries)
        query->SetRemoteServer(&connection);
    QryLocal.SetRemoteServer(&connection);
    FScratch.SetRemoteServer(&connection);
}

SClientDataSet& TDtmNmFespo::Query(const QString& name) const
{
    for (const std::unique_ptr<SClientDataSet>& query : FQueries)
        if (query->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *query;
    throw rtl::Exception(QStringLiteral("El catálogo no tiene la consulta %1").arg(name));
}

data::TClientDataSet& TDtmNmFespo::Dataset(const QString& name)
{
    for (data::TClientDataSet* dataSet :
         {static_cast<data::TClientDataSet*>(&QryLocal), &cdsRevisiones, &cdsWord})
        if (dataSet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *dataSet;
    return Query(name);
}

const TzrContextoCorrida& TDtmNmFespo::Context() const
{
    if (!FContext)
        throw rtl::Exception(QStringLiteral("El catálogo de consultas aún no está conectado al servidor"));
    return *FContext;
}

std::int32_t TDtmNmFespo::Company() const
{
    return Context().Empresa();
}

std::int32_t TDtmNmFespo::CompanyCountry() const
{
    return Context().PaisEmpresa();
}

void TDtmNmFespo::OpenText(data::TClientDataSet& dataSet, const QString& sql,
                           const std::vector<rtl::Variant>& values)
{
    dataSet.Close();
    dataSet.SetCommandText(sql);
    dataSet.Params().SetParamValues(values);
    dataSet.Open();
}

std::vector<catalog::TConditionTable> TDtmNmFespo::EmployeeTables()
{
    SClientDataSet& scratch = FScratch;
    std::vector<catalog::TConditionTable> tables;
    for (const auto& [letter, table] : EmployeeQueryTables) {
        OpenText(scratch, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QString::fromUtf16(table)), {});
        QStringList columns;
        for (int i = 0; i < scratch.FieldCount(); ++i)
            columns << scratch.Fields(i).FieldName();
        tables.push_back({letter, columns});
    }
    scratch.Close();
    return tables;
}

void TDtmNmFespo::pAbrirQuery(int pInEmpresa)
{
    const int company = pInEmpresa;
    // The host's selection is applied at the first company change of a load only.
    const QString hostSelection = std::exchange(gStSeleccionHost, QString());
    if (!hostSelection.isEmpty() && company >= 0 && OpenHostSelection(hostSelection, company))
        return;
    QString sql = QryEmpleado.CommandText();
    // Empty until the user searches with the selection button, which adds its own conditions.
    if (company >= 0)
        sql += (SelectionButtonTag == 0 ? QStringLiteral(" WHERE a.cod_empr = ")
                                        : QStringLiteral(" AND a.cod_empr = ")) +
               rtl::IntToStr(company) + QStringLiteral(" AND a.cod_empl = -1 ");
    QryEmpleado.Close();
    QryEmpleado.SetCommandText(sql);
    QryEmpleado.Open();
}

// The first entry of the process parameters, without its first three characters when it holds "SQL",
// is the host's condition followed by the parenthesis that closes the group opened for it here. It is
// written back from its parse with its values as parameters, so nothing of the host's text but known
// columns and operators reaches the SQL text; a text that does not parse is dropped.
bool TDtmNmFespo::OpenHostSelection(QString selection, int company)
{
    if (selection.contains(QStringLiteral("SQL")))
        selection.remove(0, 3);
    catalog::TParsedCondition condition;
    try {
        condition = catalog::ParseHostSelection(selection, EmployeeTables(), HostSelectionPrefix);
    } catch (const rtl::EConvertError&) {
        return false;
    }
    QryEmpleado.Close();
    QryEmpleado.SetCommandText(QryEmpleado.CommandText() + QStringLiteral(" AND (") + condition.Sql +
                               QStringLiteral(") AND a.cod_empr = ") + rtl::IntToStr(company));
    for (const auto& [name, value] : condition.Values)
        QryEmpleado.Params().ParamByName(name).SetValue(value);
    QryEmpleado.Open();
    return true;
}

void TDtmNmFespo::QryEmpleadotip_contGetText(data::TField& Sender, QString& Text, bool)
{
    Text = CodeText(Sender, [this](QChar code) {
        switch (code.unicode()) {
        case u'F':
            return QStringLiteral("Fijo");
        case u'I':
            return QStringLiteral("Indefinido");
        case u'S':
            return CompanyCountry() == 1 ? QStringLiteral("SENA") : QStringLiteral("Practicante");
        default:
            return QString();
        }
    });
}

void TDtmNmFespo::QryRegLiqutip_cesaGetText(data::TField& Sender, QString& Text, bool)
{
    Text = CodeText(Sender, [](QChar code) {
        switch (code.unicode()) {
        case u'D':
            return QStringLiteral("Definitiva");
        case u'F':
            return QStringLiteral("Fin de año");
        case u'P':
            return QStringLiteral("Parcial");
        default:
            return QString();
        }
    });
}

// Sets no text: the document type always shows empty.
void TDtmNmFespo::QryEmpleadotip_docuGetText(data::TField&, QString&, bool) {}

void TDtmNmFespo::SetNivelBuscado(int value)
{
    // Values outside 1 to 6 were to become -1, but the value given is stored right after that, so every
    // value is kept: the run request stores the index of the form's level list (0 to 7) and the
    // organisation walk climbs to that level number, -1 being the employee's own unit.
    FNivelBuscado = value;
}
