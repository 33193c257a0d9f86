// The catalogue data module: its datasets, the employee list with and without the host's selection, the
// display texts of codes and the organisational level, against the demo payroll world of this process.

#include "catalog/DNmFespo.h"
#include "catalog/catalogue_fixture.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using catalogue_testing::CatalogueTest;
using catalogue_testing::ProbeForm;

// For company 1 without a selection, pAbrirQuery adds this to the base text. No employee row is
// expected to carry the code -1, so the query opens with its columns but no rows. The tests
// compare the whole text for equality, so the spaces at both ends count.
const QString EmptyListEnd = QStringLiteral(" AND a.cod_empr = 1 AND a.cod_empl = -1 ");

// Read afresh from the definitions, so the expected texts follow any change to the query. The
// result of the lookup is dereferenced unchecked, so the definition must exist.
QString BaseText()
{
    return catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql;
}

// The employee contracts of a dataset as "code/contract" texts.
QSet<QString> Contracts(data::TDataSet& dataSet)
{
    // A set makes comparisons independent of row order, and repeated rows collapse into one entry.
    QSet<QString> contracts;
    // The code is formatted with 'f' and no decimals because the default format turns a code such
    // as 1234567 into 1.23457e+06. The loop moves the dataset's own cursor and leaves it at the
    // end.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        contracts << QString::number(dataSet.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 'f', 0) +
                         u'/' + dataSet.FieldByName(QStringLiteral("nro_cont")).AsString();
    return contracts;
}

class EmployeeList : public CatalogueTest {
protected:
    // What the form does at each company change before it opens the list: the employee query gets its
    // text back, then pAbrirQuery runs.
    static void OpenList()
    {
        // The order matters: the text is replaced while the query is closed, and pAbrirQuery then
        // extends it. Without the reset, the conditions of the previous opening would still be in
        // the text.
        Catalogue().QryEmpleado.Close();
        Catalogue().QryEmpleado.SetCommandText(BaseText());
        Catalogue().pAbrirQuery(ProbeForm->EmpresaElegida());
    }

    // The entry lasts for one opening: the next OpenList uses it up, whether it is applied or
    // dropped.
    static void SelectFromHost(const QString& entry) { Catalogue().gStSeleccionHost = entry; }

    // Company 1's contracts that meet the condition.
    static QSet<QString> CompanyContracts(const QString& condition = QStringLiteral("1 = 1"))
    {
        // Reads the contract table through the generic provider, so the expected rows do not
        // depend on the catalogue query under test. The condition follows AND without brackets, so
        // a caller that passes an OR must bracket it to stay within company 1.
        auto rows = OpenText(
            QStringLiteral("SELECT cod_empl, nro_cont FROM NM_CONTR WHERE cod_empr = 1 AND ") + condition);
        return Contracts(*rows);
    }
};

TEST_F(CatalogueTest, EveryDefinitionIsADatasetOfItsNameServedThroughTheFormsConnection)
{
    const auto& definitions = catalog::QueryDefinitions();
    // The loop walks both lists by the same index, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(Catalogue().Queries().size(), definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        SCOPED_TRACE(definitions[i].Name.toStdString());
        SClientDataSet& query = *Catalogue().Queries()[i];
        // The name is looked up in upper case and the addresses are compared: the lookup must
        // ignore case and return the very object in the list, not an equal one.
        EXPECT_EQ(&Catalogue().Dataset(definitions[i].Name.toUpper()), &query);
        EXPECT_EQ(query.ProviderName(), catalog::ProviderNameFor(definitions[i].Name));
        EXPECT_EQ(query.RemoteServer(), &ProbeForm->DCOMCnction);
        EXPECT_FALSE(query.Active());
    }
    EXPECT_EQ(&Catalogue().QryEmpleado, &Catalogue().Dataset(QStringLiteral("qryempleado")));
    EXPECT_EQ(Catalogue().QryNmBasesPrimasP, &Catalogue().Dataset(QStringLiteral("QryNmBasesPrimasP")));
    EXPECT_EQ(Catalogue().QryEmpleado.FieldByName(QStringLiteral("DtfNombCargo")).LookupDataSet,
              &Catalogue().QryBiCargo);
    EXPECT_EQ(Catalogue().QryEmpleado.FieldByName(QStringLiteral("DtfNombMdeja")).LookupDataSet,
              &Catalogue().QryNmMdeja);
    // An unknown name raises an exception, so callers of Dataset get a reference without having to
    // test for null.
    EXPECT_THROW(Catalogue().Dataset(QStringLiteral("QryNoExiste")), rtl::Exception);

    // QryLocal is connected but stays closed, whereas cdsRevisiones and cdsWord are already open
    // once the module has been created and connected.
    EXPECT_FALSE(Catalogue().QryLocal.Active());
    EXPECT_EQ(&Catalogue().Dataset(QStringLiteral("QryLocal")), &Catalogue().QryLocal);
    EXPECT_EQ(Catalogue().QryLocal.RemoteServer(), &ProbeForm->DCOMCnction);
    EXPECT_TRUE(Catalogue().cdsRevisiones.Active());
    EXPECT_TRUE(Catalogue().cdsWord.Active());
    EXPECT_EQ(Catalogue().cdsRevisiones.FieldByName(QStringLiteral("COD_USUA")).DisplayLabel(),
              QStringLiteral("Usuario Liquidación"));
    EXPECT_EQ(Catalogue().NivelBuscado(), -1);
}

TEST_F(CatalogueTest, ThePropertyValuesShowInTheSessionsCurrency)
{
    // SetUp has already built a module under the default currency, so it is freed and built again
    // while the S/ symbol is in force. A module must exist again when the test ends, because
    // TearDown writes through DtmNmFespo before freeing it.
    App().FreeAndNil(DtmNmFespo);
    const rtl::CurrencySymbolScope sol(QStringLiteral("S/"));
    App().CreateForm(DtmNmFespo);
    EXPECT_EQ(Catalogue().QryBiEntpr.FieldByName(QStringLiteral("val_pren")).DisplayFormat(),
              QStringLiteral("S/ #,##0.00"));
}

TEST_F(EmployeeList, IsEmptyAfterACompanyChangeUntilTheUserSearches)
{
    OpenList();
    EXPECT_TRUE(Catalogue().QryEmpleado.Active());
    EXPECT_TRUE(Catalogue().QryEmpleado.IsEmpty());
    EXPECT_EQ(Catalogue().QryEmpleado.CommandText(), BaseText() + EmptyListEnd);

    // Without a chosen company the text stays as it is.
    ProbeForm->cmbEmpresa->SetItemIndex(-1);
    // Index -1 means no company, so pAbrirQuery adds neither the company condition nor the
    // impossible code, and the unchanged base text returns rows.
    OpenList();
    EXPECT_EQ(Catalogue().QryEmpleado.CommandText(), BaseText());
    EXPECT_FALSE(Catalogue().QryEmpleado.IsEmpty());
}

TEST_F(EmployeeList, TheHostsSelectionIsAppliedOncePerLoadWithItsValuesAsParameters)
{
    const QSet<QString> all = CompanyContracts();
    QStringList contracts(all.begin(), all.end());
    // The order of a QSet can differ between runs. Sorting makes the choice of the first two
    // contracts repeatable, though as texts: 10/1 comes before 2/1.
    contracts.sort();
    ASSERT_GE(contracts.size(), 2) << "the demo company 1 has fewer than two contracts";
    // Splits the key at the slash: 12/3 gives employee 12 here and contract number 3 below.
    const QString first = contracts[0].section(u'/', 0, 0);
    const QString second = contracts[1].section(u'/', 0, 0);
    const QString number = contracts[0].section(u'/', 1);
    struct TCase {
        const char* What;
        QString Entry;
        QSet<QString> Expected;
        QString Literal; // a value that must not be written into the text
    };
    // The entry's last bracket closes the one opened by " AND (". When SQL occurs anywhere in the
    // entry, its first three characters are cut off, whatever they are: the third case loses its
    // dashes, and its 'SQL' stays as a compared value. The second case expects the contract
    // number's rows alone, so it relies on company 1 having no employee named O'Brien.
    const std::vector<TCase> cases{
        {"an IN list", QStringLiteral("SQLa.cod_empl IN (%1, %2))").arg(first, second),
         CompanyContracts(QStringLiteral("cod_empl IN (%1, %2)").arg(first, second)), first},
        {"texts with quotes",
         QStringLiteral("SQL(b.nro_cont = '%1' OR a.nom_empl = 'O''Brien'))").arg(number),
         CompanyContracts(QStringLiteral("nro_cont = '%1'").arg(number)), QStringLiteral("'%1'").arg(number)},
        {"SQL further on in the entry", QStringLiteral("---b.nro_cont <> 'SQL')"), all,
         QStringLiteral("'SQL'")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Two empty sets would compare equal, so a case without expected rows would prove nothing.
        ASSERT_FALSE(c.Expected.isEmpty());
        SelectFromHost(c.Entry);
        OpenList();
        EXPECT_TRUE(Catalogue().gStSeleccionHost.isEmpty());
        EXPECT_EQ(Contracts(Catalogue().QryEmpleado), c.Expected);
        const QString text = Catalogue().QryEmpleado.CommandText();
        EXPECT_TRUE(text.startsWith(BaseText() + QStringLiteral(" AND (")));
        // The company condition stands after the closed bracket, so an OR inside the selection
        // cannot widen the list to other companies.
        EXPECT_TRUE(text.endsWith(QStringLiteral(") AND a.cod_empr = 1")));
        // The search covers the whole text, base query included. In the IN case the literal is a
        // bare employee code, so it must not occur there by chance; a code 1 would match the
        // closing a.cod_empr = 1.
        EXPECT_FALSE(text.contains(c.Literal)) << text.toStdString();

        // The next company change of the same load gives the empty list again.
        OpenList();
        EXPECT_EQ(Catalogue().QryEmpleado.CommandText(), BaseText() + EmptyListEnd);
    }
}

TEST_F(EmployeeList, AHostTextThatIsNotSuchAConditionIsDroppedAndTheListOpensEmpty)
{
    // Each entry fails differently. The early bracket would put the OR outside the group, and the
    // comment would hide the company condition that follows. With no SQL in it, the entry keeps
    // its first three letters, so the column reads abca.cod_empl, which is unknown.
    const std::vector<std::pair<const char*, QString>> cases{
        {"not a condition", QStringLiteral("SQLhola)")},
        {"unknown column", QStringLiteral("SQLb.sueldo > 0)")},
        {"the group closed early", QStringLiteral("SQLa.cod_empl > 0) OR (1 = 1")},
        {"a second statement", QStringLiteral("SQLa.cod_empl > 0); DELETE FROM NM_CONTR; --)")},
        {"a comment", QStringLiteral("SQLa.cod_empl > 0 --)")},
        {"without SQL nothing is dropped", QStringLiteral("abca.cod_empl > 0)")},
        {"nothing after SQL", QStringLiteral("SQL")},
    };
    for (const auto& [what, entry] : cases) {
        SCOPED_TRACE(what);
        SelectFromHost(entry);
        OpenList();
        // A rejected entry is cleared as well, so it is not tried again at the next company
        // change.
        EXPECT_TRUE(Catalogue().gStSeleccionHost.isEmpty());
        EXPECT_EQ(Catalogue().QryEmpleado.CommandText(), BaseText() + EmptyListEnd);
        EXPECT_TRUE(Catalogue().QryEmpleado.IsEmpty());
    }
}

TEST_F(CatalogueTest, CodesDisplayTheirTexts)
{
    // The handlers are called directly with fields of this small local dataset, so codes can be
    // tested that no demo row needs to contain.
    data::TClientDataSet rows;
    for (const char16_t* name : {u"tip_cont", u"tip_cesa", u"tip_docu"})
        rows.AddField({QString::fromUtf16(name), data::TFieldType::ftString, 1});
    rows.CreateDataSet();
    // The single row is edited again for every case below, so it has to exist before the loop.
    rows.Append();
    rows.Post();
    using THandler = void (TDtmNmFespo::*)(data::TField&, QString&, bool);
    struct TCase {
        int Company; // company 1 is of country 1, company 2 of country 2
        THandler Handler;
        const char16_t* Field;
        QString Code;
        QString Text;
    };
    const THandler contract = &TDtmNmFespo::QryEmpleadotip_contGetText;
    const THandler severance = &TDtmNmFespo::QryRegLiqutip_cesaGetText;
    const THandler document = &TDtmNmFespo::QryEmpleadotip_docuGetText;
    // The contract type S depends on the company's country: SENA for company 1, Practicante for
    // company 2, while F reads Fijo in both. Codes are case-sensitive, so f gives an empty text
    // just as the unknown X does. The document type gives no text even for a filled code.
    const std::vector<TCase> cases{
        {1, contract, u"tip_cont", QStringLiteral("F"), QStringLiteral("Fijo")},
        {1, contract, u"tip_cont", QStringLiteral("I"), QStringLiteral("Indefinido")},
        {1, contract, u"tip_cont", QStringLiteral("S"), QStringLiteral("SENA")},
        {2, contract, u"tip_cont", QStringLiteral("S"), QStringLiteral("Practicante")},
        {2, contract, u"tip_cont", QStringLiteral("F"), QStringLiteral("Fijo")},
        {1, contract, u"tip_cont", QString(), QString()},
        {1, contract, u"tip_cont", QStringLiteral("f"), QString()},
        {1, contract, u"tip_cont", QStringLiteral("X"), QString()},
        {1, severance, u"tip_cesa", QStringLiteral("D"), QStringLiteral("Definitiva")},
        {1, severance, u"tip_cesa", QStringLiteral("F"), QStringLiteral("Fin de año")},
        {1, severance, u"tip_cesa", QStringLiteral("P"), QStringLiteral("Parcial")},
        {1, severance, u"tip_cesa", QStringLiteral("R"), QString()},
        {1, severance, u"tip_cesa", QString(), QString()},
        {1, document, u"tip_docu", QStringLiteral("C"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 in company %3")
                         .arg(QString::fromUtf16(c.Field), c.Code, QString::number(c.Company))
                         .toStdString());
        // The contract handler's text depends on the chosen company, so the choice comes before
        // the call. A failed assertion inside this helper ends the helper but not the loop.
        ChooseCompany(c.Company);
        data::TField& field = rows.FieldByName(QString::fromUtf16(c.Field));
        rows.Edit();
        field.SetAsString(c.Code);
        rows.Post();
        QString text;
        (Catalogue().*c.Handler)(field, text, true);
        EXPECT_EQ(text, c.Text);
    }
    // Closing removes the row but keeps the field, so the handler can still be called with it.
    rows.Close();
    QString text;
    Catalogue().QryEmpleadotip_contGetText(rows.FieldByName(QStringLiteral("tip_cont")), text, true);
    EXPECT_TRUE(text.isEmpty()) << "a closed dataset shows nothing";
}

TEST_F(CatalogueTest, TheCatalogueShowsItsCodesWithTheirTexts)
{
    // With a company chosen and no selection the list would open empty, and the search for a
    // contract of type F would find nothing.
    ProbeForm->cmbEmpresa->SetItemIndex(-1);
    Catalogue().pAbrirQuery(ProbeForm->EmpresaElegida());
    SClientDataSet& employees = Catalogue().QryEmpleado;
    ASSERT_TRUE(employees.Locate(QStringLiteral("tip_cont"), QStringLiteral("F")));
    EXPECT_EQ(employees.FieldByName(QStringLiteral("tip_cont")).DisplayText(), QStringLiteral("Fijo"));
    // The stored code is checked first, so the empty display text below comes from the handler and
    // not from a missing value.
    EXPECT_FALSE(employees.FieldByName(QStringLiteral("tip_docu")).AsString().isEmpty());
    EXPECT_TRUE(employees.FieldByName(QStringLiteral("tip_docu")).DisplayText().isEmpty());

    // Finds a real definitive severance whose keys can feed the catalogue query. The ordering by
    // employee puts the lowest code first.
    const auto severance = OpenText(QStringLiteral(
        "SELECT cod_empl, nro_cont, fec_cesa FROM NM_CESAN WHERE cod_empr = 1 AND tip_cesa = 'D' "
        "AND val_cesa > 0 AND val_inte > 0 ORDER BY cod_empl"));
    ASSERT_FALSE(severance->IsEmpty()) << "the demo company 1 has no definitive severance row";
    const rtl::Variant paid =
        rtl::Variant::FromDate(severance->FieldByName(QStringLiteral("fec_cesa")).AsDateTime());
    // The values fill the query's parameters by position: company, employee and contract, then the
    // same date for both of the last two.
    TDtmGnLibre::ReConsultar(Catalogue().QryRegLiqu,
                             {1, severance->FieldByName(QStringLiteral("cod_empl")).Value(),
                              severance->FieldByName(QStringLiteral("nro_cont")).Value(), paid, paid});
    ASSERT_TRUE(Catalogue().QryRegLiqu.Locate(QStringLiteral("tip_cesa"), QStringLiteral("D")));
    EXPECT_EQ(Catalogue().QryRegLiqu.FieldByName(QStringLiteral("tip_cesa")).DisplayText(),
              QStringLiteral("Definitiva"));
}

TEST_F(CatalogueTest, TheLevelSoughtKeepsWhatItIsGiven)
{
    // Values are stored without a range check. The -1 comes after 7 because it is also the initial
    // value, so reading it back shows that it was really set.
    for (const int level : {0, 3, 7, -1, 42}) {
        Catalogue().SetNivelBuscado(level);
        EXPECT_EQ(Catalogue().NivelBuscado(), level);
    }
}

} // namespace
