/*
 * Checks how preparing a run's queries wires the engine: which dataset each report wrapper ends up
 * reading, and which lent dataset references stay null. The first test walks a table of settlement
 * kind, format, country and switch, prepares a fresh engine for each row and compares a
 * name-to-name map of its bindings with the expected one. The second runs the engine with the
 * Tarvo switch off and on and checks each lent reference against the field it comes from. Both set
 * the engine's fields before preparing it, because the preparation reads them.
 */
#include "report/DNmReporte.h"
#include "report/engine_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using engine_testing::EngineTest;

// What each report dataset reads after the run is prepared: the dataset's name, an engine dataset's
// name with "engine." before it; the report datasets left out stay unbound.
using TBindings = std::map<QString, QString>;

// Collects the bindings as plain names, so a failed comparison prints something readable. Unbound
// wrappers get no entry, which lets a test detect a binding too many as well as one missing. A
// wrapper has to be in the list below to be seen at all.
TBindings Bound(TDtmNmReporte& engine)
{
    // The engine's own datasets are recognised by address, not by name, so a different dataset
    // that happened to be called QryLocal would not pass for the engine's.
    const std::map<const data::TDataSet*, QString> own{
        {&engine.QryLocal, QStringLiteral("engine.QryLocal")},
        {&engine.cDsBasesPeru, QStringLiteral("engine.cDsBasesPeru")},
        {&engine.cDsAfpPeru, QStringLiteral("engine.cDsAfpPeru")}};
    TBindings bound;
    for (const reporting::TReportDataSet* wrapper :
         {&engine.fDtsEmpleado,       &engine.fDtsSueldo,        &engine.fDtsQryDeven,
          &engine.fDtsQryDeduc,       &engine.fDtsObservaciones, &engine.fDtsLocal,
          &engine.fNmVacac,           &engine.fNmPrimaEcu,       &engine.frxQryGnEmpre,
          &engine.frxDBDQryGnEmpre,   &engine.frxQryGnTexpr,     &engine.frxQryRegLiqu,
          &engine.frxQrySumCesanParc, &engine.frxBasesCes,       &engine.frxDBFondos,
          &engine.frxPrenoIngYEgr,    &engine.frxDBConcParco1,   &engine.frxDBConcParco2,
          &engine.frxDBConcParco3,    &engine.frxDBOtrasDeduc,   &engine.frxDBOtrasDeven,
          &engine.frxDBBasesPeru,     &engine.frxDBAfpPeru,      &engine.frxDtsNmClide,
          &engine.FDBNmParco,         &engine.frxNmBaseSik,      &engine.frxQNmBasePri,
          &engine.frxNmBasesTarvo,    &engine.frxDBNmDangp,      &engine.frxDBNmDanpe}) {
        const data::TDataSet* dataSet = wrapper->DataSet();
        if (dataSet != nullptr)
            bound[wrapper->UserName()] = own.contains(dataSet) ? own.at(dataSet) : dataSet->Name();
    }
    return bound;
}

TEST_F(EngineTest, ReportDatasetsAreBoundByKindFormatAndCountry)
{
    // The cases fill these fields by position: Kind 0 is definitive and any other value severance,
    // and Format 0, 1 and 2 are the A, B and C of the descriptions.
    struct TCase {
        const char* What;
        std::int32_t Kind;
        std::int32_t Format;
        std::int16_t Country;
        const char16_t* Tarvo;
        std::int16_t Reporte;
        TBindings Expected;
    };
    const auto q = [](const char* name) { return QString::fromUtf8(name); };
    // The seven bindings of the format 1 list plus QryNmClide, which a definitive run adds for any
    // format. Three cases expect exactly this map.
    const TBindings formatB{{q("EMPLE"), q("QryEmpleado")},     {q("QryNmBaseSik"), q("QryNmBaseSik")},
                            {q("QNmBasePri"), q("QNmBasePri")}, {q("DEVEN"), q("QryDeven")},
                            {q("DEDUC"), q("QryDeduc")},        {q("QryGnEmpre"), q("QryGnEmpre")},
                            {q("QryGnTexpr"), q("QryGnTexpr")}, {q("QryNmClide"), q("QryNmClide")}};
    TBindings peruB = formatB;
    // Peru contributes eleven pairs, but EMPLE and QryGnEmpre are already in formatB, so nine are
    // new and the map ends with 17 entries.
    peruB.insert({{q("LOCAL"), q("engine.QryLocal")},
                  {q("QryConcParco1"), q("QryConcParco1")},
                  {q("QryConcParco2"), q("QryConcParco2")},
                  {q("QryConcParco3"), q("QryConcParco3")},
                  {q("VACAC"), q("QryNmVacac")},
                  {q("QryOtrasDeduc"), q("QryOtrasDeduc")},
                  {q("QryOtrasDeven"), q("QryOtrasDeven")},
                  {q("Bases"), q("engine.cDsBasesPeru")},
                  {q("AfpDeducciones"), q("engine.cDsAfpPeru")}});
    // Some rows carry values that must not matter: the consigned case has country 6 and the switch
    // on, yet expects the plain severance list. The last row expects an empty map, without even
    // QryNmClide.
    const std::vector<TCase> cases{
        {"partial severance, format B",
         1,
         1,
         1,
         u"N",
         0,
         {{q("EMPLE"), q("QryEmpleado")},
          {q("QryGnEmpre"), q("QryGnEmpre")},
          {q("QryGnTexpr"), q("QryGnTexpr")},
          {q("QryRegLiqu"), q("QryRegLiqu")},
          {q("QrySumCesanParc"), q("QrySumCesanParc")},
          {q("QryBasesCes"), q("QryBasesCes")}}},
        {"consigned severance, format A",
         2,
         0,
         6,
         u"S",
         0,
         {{q("EMPLE"), q("QryEmpleado")},
          {q("QryFondos"), q("QryFondos")},
          {q("QryGnEmpre"), q("QryGnEmpre")},
          {q("LOCAL"), q("engine.QryLocal")},
          {q("QryPrenoIngYEgr"), q("QryPrenoIngYEgr")},
          {q("QryRegLiqu"), q("QryRegLiqu")},
          {q("QrySumCesanParc"), q("QrySumCesanParc")}}},
        {"definitive, format A",
         0,
         0,
         2,
         u"N",
         0,
         {{q("EMPLE"), q("QryEmpleado")},
          {q("SUELD"), q("QrySueldo")},
          {q("DEVEN"), q("QryDeven")},
          {q("DEDUC"), q("QryDeduc")},
          {q("VACAC"), q("QryNmVacac")},
          {q("OBSER"), q("QryObservaciones")},
          {q("PrimaEcu"), q("QryNmBaseEcu")},
          {q("QryEmpresa"), q("QryGnEmpre")},
          {q("QryNmParco"), q("QryNmParco")},
          {q("QryNmClide"), q("QryNmClide")}}},
        {"definitive, format B", 0, 1, 1, u"S", 0, formatB},
        {"definitive, format B, Peru", 0, 1, 6, u"N", 0, peruB},
        {"definitive, format C, country 12", 0, 2, 12, u"N", 0, formatB},
        {"definitive, format C, country 12 before the Tarvo switch", 0, 2, 12, u"S", 0, formatB},
        {"definitive, format C, Tarvo",
         0,
         2,
         1,
         u"S",
         0,
         {{q("QryGnEmpre"), q("QryGnEmpre")},
          {q("QryPrenoIngYEgr"), q("QryPrenoIngYEgr")},
          {q("QryNmBasesTarvo"), q("QryNmBasesTarvo")},
          {q("QryNmDangp"), q("QryNmDangp")},
          {q("QryNmDanpe"), q("QryNmDanpe")},
          {q("QryNmClide"), q("QryNmClide")}}},
        {"definitive, format C, neither", 0, 2, 1, u"N", 0, {{q("QryNmClide"), q("QryNmClide")}}},
        {"definitive, report other than 0", 0, 0, 1, u"N", 1, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A new engine for each case, since wrappers that a run does not list are not reset and
        // would carry over the previous case's bindings.
        const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
        engine->gInTipCesa = c.Kind;
        engine->gInReporte = c.Format;
        engine->gSmPaisEmpr = c.Country;
        engine->gStTarvo = QString::fromUtf16(c.Tarvo);
        engine->gSmReporte = c.Reporte;
        // Plants a leftover binding. If the preparation did not clear it, runs that do not list
        // this wrapper would show an extra entry reading engine.QryLocal.
        engine->frxPrenoIngYEgr.SetDataSet(&engine->QryLocal);
        TDtmNmReporteProbe::PrepararQuerys(*engine);
        RestoreScrollHandlers();
        EXPECT_EQ(Bound(*engine), c.Expected);
    }
}

// With the switch off, references marked Tarvo must be null and the rest must equal the engine's
// field; with it on, all those checked must equal it.
TEST_F(EngineTest, TheTarvoReferencesStayEmptyWithoutTheSwitch)
{
    for (const char16_t* tarvo : {u"N", u"S"}) {
        SCOPED_TRACE(QString::fromUtf16(tarvo).toStdString());
        const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
        engine->gStTarvo = QString::fromUtf16(tarvo);
        TDtmNmReporteProbe::PrepararQuerys(*engine);
        RestoreScrollHandlers();
        int tarvoGroup = 0;
        for (const TDtmNmReporte::TLentDataSet& lent : TDtmNmReporte::LentDataSets()) {
            SCOPED_TRACE(lent.Name.toStdString());
            // Skipped before the count as well, so it is not part of the 23 below.
            if (lent.Name == QStringLiteral("QryFecPeriodos"))
                continue;
            // For a Tarvo entry this is true only in the "S" pass; for the others it is true in
            // both.
            const bool kept = !lent.Tarvo || engine->gStTarvo == QStringLiteral("S");
            EXPECT_EQ(TDtmNmReporteProbe::Privado(*engine, lent.Name),
                      kept ? (*engine).*lent.Field : nullptr);
            tarvoGroup += lent.Tarvo ? 1 : 0;
        }
        // Pins the size of the group: if no entry were marked Tarvo, the checks in the loop could
        // pass without ever expecting a null.
        EXPECT_EQ(tarvoGroup, 23);
    }
}

} // namespace
