#pragma once

// The engine's tests: an engine created as a run creates it, over the catalogue of a process form logged
// in to the demo payroll world of this process, with every catalogue dataset lent to it.

#include "catalog/catalogue_fixture.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/reporting/Layout.h"
#include "platform/rtl/DateTime.h"
#include "report/DNmReporte.h"

#include <gtest/gtest.h>
#include <memory>

// Reaches the engine's private wiring for the tests.
class TDtmNmReporteProbe {
public:
    static void PrepararQuerys(TDtmNmReporte& engine) { engine.PrepararQuerys(); }
    static void PrepararFormatoB(TDtmNmReporte& engine) { engine.PrepararFormatoB(); }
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

// Writes rows of one contract of company 1 into a table of the demo database: its keys come first, then
// the columns named, one row per list of values.
inline void InsertarFilasContrato(data::TSqliteDatabase& db, const QString& tabla, double empleado,
                                  const QString& contrato, const std::vector<const char16_t*>& columnas,
                                  const std::vector<std::vector<rtl::Variant>>& filas)
{
    QStringList nombres{QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")};
    for (const char16_t* columna : columnas)
        nombres << QString::fromUtf16(columna);
    QStringList marcas;
    for (const QString& nombre : nombres)
        marcas << QStringLiteral(":") + nombre;
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    for (const std::vector<rtl::Variant>& fila : filas)
        db.Execute(sql, [&](const QString& nombre) -> rtl::Variant {
            if (nombre == QStringLiteral("COD_EMPR"))
                return std::int16_t{1};
            if (nombre == QStringLiteral("COD_EMPL"))
                return empleado;
            if (nombre == QStringLiteral("NRO_CONT"))
                return contrato;
            return fila.at(static_cast<std::size_t>(nombres.indexOf(nombre) - 3));
        });
}

// The demo world's process date.
const rtl::TDateTime FechaProceso = rtl::EncodeDate(2025, 6, 30);

// One contract of an employee list a test writes itself.
struct TContratoPrueba {
    double Codigo = 1001;
    QString Contrato = QStringLiteral("C1");
    QString Tipo = QStringLiteral("I");
    rtl::TDateTime Ingreso = rtl::EncodeDate(2020, 1, 1);
    rtl::TDateTime Antiguedad = rtl::EncodeDate(2020, 1, 1);
    QString Sustitucion = QStringLiteral("N");
    QString DiaToma = QStringLiteral("C");
    rtl::Variant Retiro = rtl::Variant::FromDate(FechaProceso);
};

// An employee list of company 1 with the contracts, to lend the engine in place of the catalogue's.
inline void LlenarEmpleados(data::TClientDataSet& empleados, const std::vector<TContratoPrueba>& contratos)
{
    using data::TFieldType;
    empleados.FieldDefs() = {{QStringLiteral("cod_empr"), TFieldType::ftSmallint},
                             {QStringLiteral("cod_empl"), TFieldType::ftFloat},
                             {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
                             {QStringLiteral("nom_empl"), TFieldType::ftString, 25},
                             {QStringLiteral("ape_empl"), TFieldType::ftString, 25},
                             {QStringLiteral("tip_cont"), TFieldType::ftString, 1},
                             {QStringLiteral("fec_ingr"), TFieldType::ftDateTime},
                             {QStringLiteral("fec_anti"), TFieldType::ftDateTime},
                             {QStringLiteral("sus_patr"), TFieldType::ftString, 1},
                             {QStringLiteral("dia_toma"), TFieldType::ftString, 1},
                             {QStringLiteral("fec_deja"), TFieldType::ftDateTime}};
    empleados.CreateDataSet();
    for (const TContratoPrueba& c : contratos) {
        empleados.Append();
        const auto poner = [&](const char16_t* campo, const rtl::Variant& valor) {
            empleados.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
        };
        poner(u"cod_empr", std::int16_t{1});
        poner(u"cod_empl", c.Codigo);
        poner(u"nro_cont", c.Contrato);
        poner(u"nom_empl", QStringLiteral("ANA"));
        poner(u"ape_empl", QStringLiteral("PRUEBA"));
        poner(u"tip_cont", c.Tipo);
        poner(u"fec_ingr", rtl::Variant::FromDate(c.Ingreso));
        poner(u"fec_anti", rtl::Variant::FromDate(c.Antiguedad));
        poner(u"sus_patr", c.Sustitucion);
        poner(u"dia_toma", c.DiaToma);
        poner(u"fec_deja", c.Retiro);
        empleados.Post();
    }
}

// A layout of one data band over the report dataset, one memo of the text per row.
inline reporting::TLayout LayoutDeUnaLinea(const QString& nombre, const QString& datos, const QString& texto)
{
    reporting::TLayoutObject memo;
    memo.Name = QStringLiteral("Linea");
    memo.BoundsMm = QRectF(0, 0, 180, 6);
    memo.Text = texto;
    reporting::TBand band;
    band.Name = QStringLiteral("Filas");
    band.DataSet = datos;
    band.HeightMm = 8;
    band.Objects.push_back(memo);
    reporting::TLayoutPage page;
    page.Name = QStringLiteral("Page1");
    page.Bands.push_back(band);
    reporting::TLayout layout;
    layout.Name = nombre;
    layout.DataSets << datos;
    layout.Pages.push_back(page);
    return layout;
}

class EngineTest : public catalogue_testing::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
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
    static void RestoreScrollHandlers() { Catalogue().RestaurarManejadoresScroll(); }

    // A fresh engine for another run: the former one freed first and the catalogue's handlers back, as
    // the form does between runs.
    void NuevoMotor()
    {
        FEngine.reset();
        RestoreScrollHandlers();
        FEngine = NewEngine();
    }

    // A created engine with every catalogue dataset lent, the Tarvo group too, so that what the engine
    // keeps depends on its own switch alone.
    static std::unique_ptr<TDtmNmReporte> NewEngine()
    {
        auto engine = std::make_unique<TDtmNmReporte>();
        engine->AfterConstruction();
        engine->PrestarCatalogo(Catalogue(), true);
        engine->gSmCodEmpr = 1;
        return engine;
    }

    // The values of a definitive run of company 1 whose lines lie between the two dates, the process date
    // the second; the engine wired for it with the company's datasets.
    void PrepararDefinitivaEmpresa1(rtl::TDateTime inicio, rtl::TDateTime fin)
    {
        OpenEmployees(1);
        TDtmNmReporte& engine = Engine();
        engine.DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        engine.gStDriver = QStringLiteral("ORA");
        engine.gStTipCesa = QStringLiteral("D");
        engine.gStTiposDeNominaSelec = QStringLiteral("'D'");
        engine.gStCampoFec = QStringLiteral("FEC_ACUM");
        engine.gDtFecInic = inicio;
        engine.gDtFecFina = fin;
        engine.gDtFecProc = fin;
        Preparar();
        for (const char* name : {"QryEmpresa", "QryNmParco", "QryPeConfi"})
            TDtmGnLibre::ReConsultar(Catalogue().Query(QString::fromLatin1(name)), {1}, true);
    }

    // Lends the engine an employee list of company 1 with the contracts in place of the catalogue's, wires
    // the run and puts the list on its first row.
    void PrestarContratos(const std::vector<TContratoPrueba>& contratos)
    {
        ChooseCompany(1);
        LlenarEmpleados(FContratos, contratos);
        Engine().pQrEmpleado = &FContratos;
        Preparar();
        FContratos.First();
    }

    TDtmNmReporte& Engine() { return *FEngine; }
    void Preparar() { TDtmNmReporteProbe::PrepararQuerys(Engine()); }
    SClientDataSet* Privado(const QString& name) { return TDtmNmReporteProbe::Privado(Engine(), name); }

    // The employee query of the company, every contract listed; at least `least` of them.
    static void OpenEmployees(int company, int least = 2)
    {
        ChooseCompany(company);
        TDtmGnLibre::ReConsultar(Catalogue().QryNmPadef, {company});
        ReopenEmployees(company);
        ASSERT_GE(Catalogue().QryEmpleado.RecordCount(), least);
    }

    // The employee query of the company, with a further condition or an order after its own text.
    static void ReopenEmployees(int company, const QString& tail = {})
    {
        SClientDataSet& employees = Catalogue().QryEmpleado;
        employees.Close();
        employees.SetCommandText(catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql +
                                 QStringLiteral(" AND a.cod_empr = ") + QString::number(company) + tail);
        employees.Open();
    }

    std::unique_ptr<TDtmNmReporte> FEngine;
    // The employee list PrestarContratos lends.
    SClientDataSet FContratos{QStringLiteral("QryEmpleado")};

private:
};

} // namespace engine_testing
