/*
 * Checks when a prepared engine attaches itself to the shared catalogue queries and what its
 * employee handler reopens as the cursor moves. The handlers live in the catalogue and outlast a
 * single engine, so the tests put back or clear what they attach before their local objects go.
 */
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateTime.h"
#include "report/DNmReporte.h"
#include "report/engine_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::EngineTest;

TEST_F(EngineTest, EveryRunButTheProseReportFollowsTheEmployeeQuery)
{
    OpenEmployees(1);
    SClientDataSet& employees = Catalogue().QryEmpleado;
    struct TCase {
        std::int32_t Kind;
        std::int32_t Format;
        const char16_t* Tarvo;
        bool Follows;
    };
    // The first case is the prose report. The next three each change one of its three values, and
    // each change alone is enough to make the engine follow.
    const std::vector<TCase> cases{
        {0, 2, u"S", false}, {0, 2, u"N", true}, {0, 0, u"S", true}, {1, 2, u"S", true}, {2, 1, u"N", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        SCOPED_TRACE(c.Format);
        SCOPED_TRACE(QString::fromUtf16(c.Tarvo).toStdString());
        int earlierDetail = 0;
        // Stands for a handler left by someone else; preparing must replace or remove it, so its
        // counter has to stay at zero.
        Catalogue().QryDeven.AfterScroll = [&](data::TDataSet&) { ++earlierDetail; };
        // Closed beforehand, so that finding it active later proves the handler opened it.
        Catalogue().QryObservaciones.Close();
        const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
        engine->gInTipCesa = c.Kind;
        engine->gInReporte = c.Format;
        engine->gStTarvo = QString::fromUtf16(c.Tarvo);
        TDtmNmReporteProbe::PrepararQuerys(*engine);

        EXPECT_EQ(static_cast<bool>(employees.AfterScroll), c.Follows);
        EXPECT_EQ(static_cast<bool>(Catalogue().QryDeven.AfterScroll), c.Follows);
        if (c.Follows) {
            Catalogue().QryDeven.AfterScroll(Catalogue().QryDeven);
            EXPECT_EQ(earlierDetail, 0);
            employees.Last();
            const data::TParams& observations = Catalogue().QryObservaciones.Params();
            EXPECT_TRUE(Catalogue().QryObservaciones.Active());
            EXPECT_EQ(observations[1].Value(), employees.FieldByName(QStringLiteral("cod_empl")).Value());
            EXPECT_EQ(observations[2].Value(), employees.FieldByName(QStringLiteral("nro_cont")).Value());
        }
        // Done while this pass's engine still exists, so that no handler is left pointing at a
        // destroyed one.
        RestoreScrollHandlers();
    }
}

TEST_F(EngineTest, FormatBReopensTheSeveranceRegisterOnlyForAnotherContract)
{
    OpenEmployees(1);
    SClientDataSet& employees = Catalogue().QryEmpleado;
    Engine().gInTipCesa = 1;
    Engine().gInReporte = 1;
    Engine().gDtFecProc = rtl::EncodeDate(2025, 6, 30);
    Engine().gDtFecFina = Engine().gDtFecProc;
    Preparar();
    int opened = 0;
    // Counts real openings of the register, which its parameters alone would not show.
    Catalogue().QryRegLiqu.AfterOpen = [&](data::TDataSet&) { ++opened; };

    employees.First();
    // Called by hand, so the handler runs even if the cursor was already on the first row.
    employees.AfterScroll(employees);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Catalogue().QryBasesCes.Active());
    EXPECT_TRUE(Catalogue().QryNmBaseSik.Active());
    employees.Next();
    EXPECT_EQ(opened, 2);
    // Same row again: the contract and date are unchanged, so the count stays at 2.
    employees.AfterScroll(employees);
    EXPECT_EQ(opened, 2);
    const data::TParams& severance = Catalogue().QryRegLiqu.Params();
    EXPECT_EQ(severance.ParamByName(QStringLiteral("codempl")).Value(),
              employees.FieldByName(QStringLiteral("cod_empl")).Value());
    EXPECT_EQ(severance.ParamByName(QStringLiteral("codempr")).Value(), rtl::Variant(std::int16_t{1}));
    // The handler refers to the local counter and must not outlive this test.
    Catalogue().QryRegLiqu.AfterOpen = nullptr;
}

} // namespace
