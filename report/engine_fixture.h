#pragma once

// The engine's tests: an engine created as a run creates it, over the catalogue of a process form logged
// in to the demo payroll world of this process, with every catalogue dataset lent to it.

#include "catalog/catalogue_fixture.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "report/DNmReporte.h"

#include <gtest/gtest.h>
#include <memory>

// Reaches the engine's private wiring for the tests.
class TDtmNmReporteProbe {
public:
    static void PrepararQuerys(TDtmNmReporte& engine) { engine.PrepararQuerys(); }
    // The private reference of a lent dataset, by the catalogue's name; null when it has none.
    static SClientDataSet* Privado(TDtmNmReporte& engine, const QString& name)
    {
        for (const TDtmNmReporte::TPrivateLent& entry : TDtmNmReporte::PrivateLent())
            if (QString::fromUtf16(entry.Name) == name)
                return entry.Private == nullptr ? nullptr : engine.*entry.Private;
        ADD_FAILURE() << "no lent dataset " << name.toStdString();
        return nullptr;
    }
};

namespace engine_testing {

class EngineTest : public catalogue_testing::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        FCatalogueScroll = Catalogue().QryEmpleado.AfterScroll;
        // As the company change points it for a country other than Peru.
        Catalogue().QryNmBasesPrimasP = &Catalogue().QryNmBasesPrimas;
        FEngine = NewEngine();
    }
    void TearDown() override
    {
        FEngine.reset();
        RestoreScrollHandlers();
        CatalogueTest::TearDown();
    }

    // What the run's caller does once an engine is gone.
    void RestoreScrollHandlers()
    {
        Catalogue().QryEmpleado.AfterScroll = FCatalogueScroll;
        Catalogue().QryDeven.AfterScroll = nullptr;
    }

    // A created engine with every catalogue dataset lent, the Tarvo group too, so that what the engine
    // keeps depends on its own switch alone.
    static std::unique_ptr<TDtmNmReporte> NewEngine()
    {
        auto engine = std::make_unique<TDtmNmReporte>();
        engine->AfterConstruction();
        for (const TDtmNmReporte::TLentDataSet& lent : TDtmNmReporte::LentDataSets())
            (*engine).*lent.Field = lent.Name == QStringLiteral("QryNmBasesPrimas")
                                        ? Catalogue().QryNmBasesPrimasP
                                        : &Catalogue().Query(lent.Name);
        engine->pCdsRevisiones = &Catalogue().cdsRevisiones;
        engine->gSmCodEmpr = 1;
        return engine;
    }

    TDtmNmReporte& Engine() { return *FEngine; }
    void Preparar() { TDtmNmReporteProbe::PrepararQuerys(Engine()); }
    SClientDataSet* Privado(const QString& name) { return TDtmNmReporteProbe::Privado(Engine(), name); }

    // The employee query of the company, every contract listed.
    static void OpenEmployees(int company)
    {
        ChooseCompany(company);
        TDtmGnLibre::ReConsultar(Catalogue().QryNmPadef, {company});
        SClientDataSet& employees = Catalogue().QryEmpleado;
        employees.Close();
        employees.SetCommandText(catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql +
                                 QStringLiteral(" AND a.cod_empr = ") + QString::number(company));
        employees.Open();
        ASSERT_GT(employees.RecordCount(), 1);
    }

    std::unique_ptr<TDtmNmReporte> FEngine;

private:
    data::TDataSet::TDataSetNotify FCatalogueScroll;
};

} // namespace engine_testing
