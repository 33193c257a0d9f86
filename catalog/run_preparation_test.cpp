// The catalogue prepared for a run without a display: what the company decides, and the employee list of
// exactly the run's contracts, against the demo payroll world of this process.

#include "catalog/catalogue_fixture.h"
#include "catalog/run_preparation.h"
#include "platform/data/Field.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using catalog::TContratoCorrida;
using catalogue_testing::CatalogueTest;
using catalogue_testing::ProbeForm;

// Prepares the catalogue as a run without a display does, then compares it with the demo tables,
// which are read by separate queries.
class RunPreparation : public CatalogueTest {
protected:
    // Level 3 and re-settlement number 2 differ from the defaults of -1, so finding them in the
    // catalogue shows that they were passed on. Each call builds a new context, whose country
    // starts at 0 until the preparation sets it.
    catalog::TEmpresaCorrida Prepare(int company, const std::vector<TContratoCorrida>& contracts)
    {
        FContext =
            std::make_unique<catalog::TContextoFijo>(company, QStringLiteral("ADMIN"), QStringLiteral("ORA"));
        return catalog::PrepararCatalogo(Catalogue(), ProbeForm->DCOMCnction, *FContext,
                                         {rtl::EncodeDate(2025, 6, 30), 3, std::int16_t{2}}, contracts);
    }

    // The contracts of the employee list, in its order.
    static std::vector<TContratoCorrida> Listed()
    {
        // Walking the list leaves its cursor at the end.
        std::vector<TContratoCorrida> listed;
        SClientDataSet& employees = Catalogue().QryEmpleado;
        for (employees.First(); !employees.Eof(); employees.Next())
            listed.emplace_back(employees.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                employees.FieldByName(QStringLiteral("nro_cont")).AsString());
        return listed;
    }

    // Reads the contract table directly, so the expected keys do not depend on the employee query
    // under test. Ordering by employee and then contract follows the way the pairs compare, which
    // lets a sorted list be checked against the first entries.
    static std::vector<TContratoCorrida> CompanyContracts(int company)
    {
        const auto rows =
            OpenText(QStringLiteral("SELECT cod_empl, nro_cont FROM NM_CONTR WHERE cod_empr = :E "
                                    "ORDER BY cod_empl, nro_cont"),
                     {company});
        std::vector<TContratoCorrida> contracts;
        for (rows->First(); !rows->Eof(); rows->Next())
            contracts.emplace_back(rows->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                   rows->FieldByName(QStringLiteral("nro_cont")).AsString());
        return contracts;
    }

    // Held by the fixture so that the context is still there for the checks made after Prepare
    // returns.
    std::unique_ptr<catalog::TContextoFijo> FContext;
};

TEST_F(RunPreparation, TheCompanyDecidesCountrySwitchesAndBonusBases)
{
    struct TCase {
        int Company;
        std::int16_t Country;
        bool Tarvo;
        const char* BonusBases;
    };
    // Company 3 is the one with country 6. Company 6 comes after it with country 1, so the bonus
    // pointer has to move back from the Peru query to the general one.
    for (const TCase& c : {TCase{1, 1, false, "QryNmBasesPrimas"}, TCase{3, 6, false, "QryNmBasesPrimasPeru"},
                           TCase{6, 1, true, "QryNmBasesPrimas"}}) {
        SCOPED_TRACE(c.Company);
        const catalog::TEmpresaCorrida company = Prepare(c.Company, {});
        EXPECT_EQ(company.Pais, c.Country);
        EXPECT_EQ(FContext->PaisEmpresa(), c.Country);
        EXPECT_EQ(company.Tarvo == QStringLiteral("S"), c.Tarvo);
        EXPECT_EQ(Catalogue().gStTarvo, company.Tarvo);
        // Compares addresses: the pointer must lead to the catalogue's own dataset of that name.
        EXPECT_EQ(Catalogue().QryNmBasesPrimasP, &Catalogue().Query(QString::fromLatin1(c.BonusBases)));
        EXPECT_EQ(Catalogue().QryGnEmpre.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), c.Company);
        EXPECT_EQ(Catalogue().gSmNroReli, 2);
        EXPECT_EQ(Catalogue().NivelBuscado(), 3);
        EXPECT_TRUE(Catalogue().QryEmpleado.IsEmpty()) << "no contract asked for, none listed";
    }
}

TEST_F(RunPreparation, TheListHoldsTheRunsContractsOfItsCompanyOnlyWithTheirKeysAsParameters)
{
    const std::vector<TContratoCorrida> own = CompanyContracts(1);
    const std::vector<TContratoCorrida> other = CompanyContracts(2);
    // Both lists are indexed below, so the test stops here if the demo data is too small.
    ASSERT_GE(own.size(), 2U);
    ASSERT_FALSE(other.empty());
    // If this number were pasted into the text, its quotes would change the condition; bound as a
    // value, it is just a contract number that matches nothing.
    const TContratoCorrida injected{own[0].first, QStringLiteral("X' OR '1' = '1")};

    // Five keys go in and two should come back: the other company's contract, the quoted number
    // and the unknown number drop out. The company's own two are given in reverse order.
    Prepare(1, {own[1], other[0], injected, own[0], {own[0].first, QStringLiteral("NO-EXISTE")}});

    std::vector<TContratoCorrida> listed = Listed();
    // Sorted because the test checks which contracts are listed, not the order the query gives
    // them.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<TContratoCorrida>{own[0], own[1]}));
    const QString text = Catalogue().QryEmpleado.CommandText();
    // The employee code is formatted without exponent or decimals, as 79456123 and not
    // 7.94561e+07, so the search looks for the digits a pasted key would show.
    for (const QString& literal : {own[1].second, injected.second, QString::number(own[0].first, 'f', 0)})
        EXPECT_FALSE(text.contains(literal)) << text.toStdString();
}

} // namespace
