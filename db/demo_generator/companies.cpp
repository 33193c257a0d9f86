// Per-company tables: the company row and its configuration variables, organisation, staff catalogues,
// concepts, prototypes, groups and periods, settlement parameters, program texts, entities and annexes.

#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"

#include <tuple>
#include <utility>

namespace db::demo {

// Fills the per-company tables of the demo database with fixed reference rows, before any contract
// is written. WriteCompanies goes through Companies(), adds a TCompanyState to the world for each
// and calls one writer per group of tables; the writers hand their rows to world.Writer in the
// column order of a TTable. No row here draws from world.Random, so this part is the same for
// every seed and changing it does not shift the random numbers of later groups. Differences
// between companies come from the switches in TCompanySpec and from the country code. The codes
// written here are the ones positions, contracts and settlements refer to later.
int PayPeriodOfGroup(int group)
{
    // Only group 2 is paid by fortnight; any other number, the directive group 3 included, falls
    // back to the monthly period.
    return group == 2 ? 2 : 1;
}

// Country 1 uses the commercial calendar for both pay periods, other countries only for the
// monthly one. Country 6 with pay period 2 gives 'A', so its fortnights count actual days, while
// with pay period 1 it gives 'C' and a full February counts as 30 days.
QChar CalendarOf(const TCountry& country, int payPeriod)
{
    return country.Code == 1 || payPeriod == 1 ? u'C' : u'A';
}

namespace {

// Writes the company's single GN_EMPRE row. The words for its currency are looked up by country,
// not by the Currency code, so a company paying in a foreign currency would still get the words of
// its country.
void WriteCompanyRow(TWorld& world, const TCompanySpec& company)
{
    // TWriter keeps its prepared statements in a map keyed by the table's address. The table is
    // therefore static here and in the other writers: a plain local would have no lasting address,
    // and another table could later take the same one and meet the wrong statement.
    static const TTable empre{"GN_EMPRE",
                              {"COD_EMPR", "PAI_EMPR", "NOM_EMPR", "NIT_EMPR", "BMP_REPO", "COD_MONE",
                               "DIR_EMPR", "IDE_ALNU", "UNI_DADE", "UNI_DADS", "CEN_TAVO", "TER_MINA",
                               "FOR_CTVO"}};
    // The pointers refer to string literals, which live as long as the program, so the rows own
    // nothing.
    struct TWords {
        int Country;
        const char16_t *Unit, *Units, *Cents, *Closing, *CentsFormat;
    };
    static const std::vector<TWords> words = {
        {1, u"PESO", u"PESOS", u"CENTAVOS", u"MCTE", u"$U"},
        {2, u"DOLAR", u"DOLARES", u"CENTAVOS", u"USD", u"U/100"},
        // The Peru company kept the suite's closing word, which its own settlement document leaves out.
        {6, u"SOL", u"SOLES", u"CENTIMOS", u"MCTE", u"U/100"},
        {11, u"BOLIVIANO", u"BOLIVIANOS", u"CENTAVOS", u"", u"U/100"},
        {12, u"PESO", u"PESOS", u"CENTAVOS", u"M.N.", u"$U"},
    };
    // A country without an entry keeps the words of the first one, country 1. A new country needs
    // its own line in the list, or it silently gets pesos.
    const TWords* chosen = &words.front();
    for (const TWords& entry : words)
        if (entry.Country == company.Country)
            chosen = &entry;
    // When this is false all five word columns become null together. The TValue around each word
    // is needed because the two branches of the conditional must share a type that nullptr also
    // converts to.
    const bool written = company.CurrencyWords;
    // Peruvian identity documents keep their leading zeros, so the company names its employees by text.
    world.Writer.Insert(
        empre,
        {company.Code, company.Country, company.Name, company.Nit, nullptr, company.Currency, company.Address,
         Flag(company.Country == 6), written ? TValue(chosen->Unit) : nullptr,
         written ? TValue(chosen->Units) : nullptr, written ? TValue(chosen->Cents) : nullptr,
         written ? TValue(chosen->Closing) : nullptr, written ? TValue(chosen->CentsFormat) : nullptr});
}

// Writes the five configuration variables as rows, not columns: each carries the variable's code
// together with country and company, so the same variable can hold another value in each company.
void WriteConfiguration(TWorld& world, const TCompanySpec& company)
{
    static const TTable vconf{"GN_VCONF", {"COD_VARI", "COD_PAIS", "COD_EMPR", "VAL_VARI", "TIP_DATO"}};
    // Catches company and world by reference and is only called inside this function. The value is
    // passed as TValue, so a flag literal and a QString both fit the one VAL_VARI column.
    const auto write = [&](const char16_t* variable, const TValue& value, const char16_t* type) {
        world.Writer.Insert(vconf, {variable, company.Country, company.Code, value, type});
    };
    write(u"V0000224", Flag(company.Tarvo), u"C");
    write(u"V0000144", Flag(company.Brelda), u"C");
    write(u"V0000404", Flag(company.Quelvar), u"C");
    write(u"V0000273", Flag(company.LinesByFinalDate), u"C");
    // The concept code is written as text, like the flags above, and only TIP_DATO "N" marks it as
    // a number. A code of 0 is stored as the text "0", not as null.
    write(u"V0000437", QString::number(company.IntegralFixedConcept), u"N");
}

// Builds a five-level tree with fixed node numbers: 1 is the root, 2 to 4 are level two, 5 to 7
// level three and 8 to 10 level four. The leaves bring their own numbers from
// OrganisationLeaves(), which must stay clear of 1 to 10.
void WriteOrganisation(TWorld& world, const TCompanySpec& company)
{
    static const TTable anive{
        "GN_ANIVE",
        {"COD_EMPR", "COD_ARBO", "IDE_ARBO", "RMT_ANIV", "RMT_ANTE", "NUM_NIVE", "COD_NIVE", "IDE_NIVE"}};
    static const TTable nivel{
        "GN_NIVEL", {"COD_EMPR", "COD_ARBO", "IDE_ARBO", "NUM_NIVE", "COD_NIVE", "IDE_NIVE", "NOM_NIVE"}};
    static const TTable infsc{"GN_INFSC",
                              {"COD_EMPR", "COD_ARBO", "IDE_ARBO", "NUM_NIVE", "COD_NIVE", "SEC_FIRM"}};
    static const std::vector<const char16_t*> levelTwo = {
        u"VICEPRESIDENCIA ADMINISTRATIVA", u"VICEPRESIDENCIA COMERCIAL", u"VICEPRESIDENCIA DE OPERACIONES"};
    static const std::vector<const char16_t*> levelThree = {
        u"DIRECCION FINANCIERA", u"DIRECCION DE MERCADEO Y VENTAS", u"DIRECCION DE PRODUCCION"};
    static const std::vector<const char16_t*> levelFour = {
        u"DEPARTAMENTO DE CONTABILIDAD", u"DEPARTAMENTO COMERCIAL", u"DEPARTAMENTO DE PLANTA"};
    // Has to hold a name for each leaf, in the order of OrganisationLeaves(). The loop over the
    // leaves indexes this list without a check, so a seventh leaf without a seventh name would
    // read past its end.
    static const std::vector<const char16_t*> levelFive = {
        u"SECCION DE NOMINA",   u"SECCION DE TESORERIA",
        u"SECCION DE VENTAS",   u"SECCION DE SERVICIO AL CLIENTE",
        u"SECCION DE ENSAMBLE", u"SECCION DE MANTENIMIENTO"};

    // Writes a node twice, once as a place in the tree with its parent and once as a code with its
    // name, so that a node cannot end up without a name. The level identifier is derived from the
    // level: level 3 gives "N3".
    const auto node = [&](int number, int parent, int level, const QString& code, const char16_t* name) {
        const QString levelId = QStringLiteral("N%1").arg(level);
        world.Writer.Insert(anive, {company.Code, 1, u"BI", number, parent, level, code, levelId});
        world.Writer.Insert(nivel, {company.Code, 1, u"BI", level, code, levelId, name});
    };
    const std::vector<TOrganisationLeaf>& leaves = OrganisationLeaves();
    // The root has parent 0, a number no node uses. Its code is taken from the first leaf, so the
    // leaves are expected to agree on their level-one code.
    node(1, 0, 1, leaves.front().Codes[0], u"GERENCIA GENERAL");
    for (std::size_t branch = 0; branch < levelTwo.size(); ++branch) {
        // Leaves come in pairs, 0 and 1, 2 and 3, 4 and 5, one pair per branch. The codes of
        // levels two to four are read from the first leaf of a pair, so the second must repeat
        // them or its codes would name nodes that are not in the tree.
        const TOrganisationLeaf& first = leaves[branch * 2];
        const int number = static_cast<int>(branch);
        // Each level is offset by three, the number of branches. Branch 1 gives node 3 under 1,
        // node 6 under 3 and node 9 under 6; a fourth branch would make the number ranges overlap.
        node(2 + number, 1, 2, first.Codes[1], levelTwo[branch]);
        node(5 + number, 2 + number, 3, first.Codes[2], levelThree[branch]);
        node(8 + number, 5 + number, 4, first.Codes[3], levelFour[branch]);
    }
    for (std::size_t index = 0; index < leaves.size(); ++index) {
        const TOrganisationLeaf& leaf = leaves[index];
        // Integer division sends both leaves of a pair to the same level-four parent: leaves 2 and
        // 3 give 8 + 1 = 9, the department of branch 1.
        node(leaf.Node, 8 + static_cast<int>(index / 2), 5, leaf.Codes[4], levelFive[index]);
        // The signature file is named after the leaf's code, so a code "501" would give
        // "firma_501.png". The row is written for every company; whether signatures are switched
        // on is decided by FIR_DIGI in WriteProgramTexts.
        world.Writer.Insert(infsc, {company.Code, 1, u"BI", 5, leaf.Codes[4],
                                    QStringLiteral("firma_%1.png").arg(leaf.Codes[4])});
    }
}

// Writes three types and the cost centres below them. TPosition::CostCentre refers to these centre
// codes, so a code removed here must also go from Positions().
void WriteCostCentres(TWorld& world, const TCompanySpec& company)
{
    static const TTable tipcc{"GN_TIPCC", {"COD_EMPR", "COD_TIPO", "NOM_TIPO"}};
    static const TTable ccost{"GN_CCOST", {"COD_EMPR", "COD_CCOS", "NOM_CCOS", "COD_TIPO"}};
    for (const auto& [type, name] : std::vector<std::pair<int, const char16_t*>>{
             {1, u"UNIDAD ADMINISTRATIVA"}, {2, u"UNIDAD COMERCIAL"}, {3, u"UNIDAD DE OPERACIONES"}})
        world.Writer.Insert(tipcc, {company.Code, type, name});
    // The type is the hundreds digit of the centre: 303 / 100 gives 3, the operations unit. A new
    // centre must be numbered within the hundred of an existing type.
    for (const auto& [centre, name] :
         std::vector<std::pair<int, const char16_t*>>{{101, u"GERENCIA"},
                                                      {102, u"CONTABILIDAD Y FINANZAS"},
                                                      {103, u"TALENTO HUMANO"},
                                                      {201, u"VENTAS"},
                                                      {202, u"MERCADEO"},
                                                      {301, u"PRODUCCION"},
                                                      {302, u"MANTENIMIENTO"},
                                                      {303, u"LOGISTICA Y TRANSPORTE"}})
        world.Writer.Insert(ccost, {company.Code, centre, name, centre / 100});
}

// Writes the catalogues that contracts point to by code. The codes are the same in every company;
// only an apprentice position's name and the item values depend on the country.
void WriteStaffCatalogues(TWorld& world, const TCompanySpec& company)
{
    static const TTable cargo{"BI_CARGO", {"COD_EMPR", "COD_CARG", "NOM_CARG"}};
    static const TTable carel{"NM_CAREL", {"COD_EMPR", "COD_CARE", "NOM_CARE"}};
    static const TTable mdeja{"NM_MDEJA", {"COD_EMPR", "COD_MDEJ", "NOM_MDEJ"}};
    static const TTable escar{"NM_ESCAR", {"COD_EMPR", "COD_ESCA", "NOM_ESCA"}};
    static const TTable centp{"NM_CENTP", {"COD_EMPR", "COD_CENP", "NOM_CENP"}};
    static const TTable dempr{"GN_DEMPR", {"COD_EMPR", "TIP_DOCU", "NOM_TIDO"}};
    static const TTable prend{"BI_PREND", {"COD_EMPR", "COD_PREN", "NOM_PREN", "VAL_PREN"}};
    using TPair = std::pair<const char16_t*, const char16_t*>;

    // Outside country 1 an apprentice position takes the trainee's name but keeps its code, so the
    // contracts drawn from Positions() need no case of their own.
    for (const TPosition& position : Positions())
        world.Writer.Insert(cargo,
                            {company.Code, position.Code,
                             position.Apprentice && company.Country != 1 ? u"PRACTICANTE" : position.Name});
    for (const auto& [code, name] : std::vector<TPair>{{u"CR01", u"PROFESIONAL UNIVERSITARIO"},
                                                       {u"CR02", u"TECNICO OPERATIVO"},
                                                       {u"CR03", u"DIRECTIVO"}})
        world.Writer.Insert(carel, {company.Code, code, name});
    // The codes come from LeavingReasons(), the list contracts take their reason from, so each
    // reason drawn there also has a name in this company's catalogue.
    for (const TLeavingReason& reason : LeavingReasons())
        world.Writer.Insert(mdeja, {company.Code, reason.Code, reason.Name});
    for (const auto& [code, name] : std::vector<TPair>{{u"01", u"EN PROPIEDAD"},
                                                       {u"02", u"PROVISIONAL"},
                                                       {u"03", u"EN ENCARGO"},
                                                       {u"04", u"PERIODO DE PRUEBA"}})
        world.Writer.Insert(escar, {company.Code, code, name});
    for (const auto& [code, name] : std::vector<std::pair<int, const char16_t*>>{
             {1, u"SEDE PRINCIPAL"}, {2, u"PLANTA DE PRODUCCION"}, {3, u"CENTRO DE DISTRIBUCION"}})
        world.Writer.Insert(centp, {company.Code, code, name});
    for (const auto& [code, name] : std::vector<TPair>{{u"C", u"CEDULA DE CIUDADANIA"},
                                                       {u"E", u"CEDULA DE EXTRANJERIA"},
                                                       {u"P", u"PASAPORTE"},
                                                       {u"T", u"TARJETA DE IDENTIDAD"},
                                                       {u"D", u"DOCUMENTO NACIONAL DE IDENTIDAD"}})
        world.Writer.Insert(dempr, {company.Code, code, name});
    // Item values in thousandths of the minimum wage.
    const double wage = CountryOf(company.Country).MinimumWage[2];
    // Taken from the country and not from the company's currency, in the same way as the wage it
    // goes with.
    const int decimals = CountryOf(company.Country).Decimals;
    // With a minimum wage of 1,000,000 the laptop's 2500 gives 2,500,000 and the card's 20 gives
    // 20,000. Dividing by 1000.0 keeps the calculation in floating point until RoundAmount cuts it
    // to the country's decimals.
    for (const auto& [code, name, share] :
         std::vector<std::tuple<int, const char16_t*, int>>{{1, u"UNIFORME CORPORATIVO", 130},
                                                            {2, u"CARNET DE IDENTIFICACION", 20},
                                                            {3, u"COMPUTADOR PORTATIL", 2500},
                                                            {4, u"TELEFONO CELULAR", 800},
                                                            {5, u"BOTAS DE SEGURIDAD", 100}})
        world.Writer.Insert(prend, {company.Code, code, name, RoundAmount(wage * share / 1000.0, decimals)});
}

// The code names of country 1 and the names other countries give the same concepts.
void WriteConcepts(TWorld& world, const TCompanySpec& company)
{
    using namespace concepts;
    static const TTable conce{"NM_CONCE",
                              {"COD_EMPR", "COD_CONC", "NOM_CONC", "TIP_CONC", "CON_REAJ", "DIA_CONT",
                               "BAS_UNIC", "COD_PROT", "COD_ACUM"}};
    // One row of the list shared by all companies. What differs between companies is worked out in
    // the loop below and never stored here.
    struct TConcept {
        int Code;
        // "I" for what is paid to the employee, "E" for what is taken off. A tax refund is
        // therefore "I" although it shares accumulator 4 with the tax itself.
        const char16_t* Kind;
        const char16_t* Name;
        int Accumulator; // 1 salary, 2 benefits, 3 deductions, 4 taxes, 5 pension
    };
    // Has one entry for every constant of the concepts namespace. A constant added there needs a
    // line here too, or prototypes and settlement lines would use a code without a name.
    static const std::vector<TConcept> concepts = {
        {Sueldo, u"I", u"SUELDO BASICO", 1},
        {Transporte, u"I", u"AUXILIO DE TRANSPORTE", 1},
        {HorasExtras, u"I", u"HORAS EXTRAS DIURNAS", 1},
        {RecargoNocturno, u"I", u"RECARGO NOCTURNO", 1},
        {Comisiones, u"I", u"COMISIONES POR VENTAS", 1},
        {Cesantias, u"I", u"CESANTIAS DEFINITIVAS", 2},
        {Intereses, u"I", u"INTERESES SOBRE CESANTIAS", 2},
        {CesantiasParciales, u"I", u"CESANTIAS", 2},
        {Prima, u"I", u"PRIMA DE SERVICIOS", 2},
        {SegundaPrima, u"I", u"PRIMA DE NAVIDAD", 2},
        {Vacaciones, u"I", u"VACACIONES COMPENSADAS EN DINERO", 2},
        {VacacionesDisfrutadas, u"I", u"VACACIONES DISFRUTADAS", 2},
        {Indemnizacion, u"I", u"INDEMNIZACION DESPIDO SIN JUSTA CAUSA", 2},
        {BonificacionServicios, u"I", u"BONIFICACION POR SERVICIOS PRESTADOS", 1},
        {PrimaVacaciones, u"I", u"PRIMA DE VACACIONES", 2},
        {BonificacionRecreacion, u"I", u"BONIFICACION ESPECIAL DE RECREACION", 2},
        {PrimaTecnica, u"I", u"PRIMA TECNICA", 1},
        {PrimaAntiguedad, u"I", u"PRIMA DE ANTIGUEDAD", 1},
        {RemuneracionPromedio, u"I", u"REMUNERACION PROMEDIO MENSUAL", 1},
        {CesantiasCongeladas, u"I", u"CESANTIAS CONGELADAS", 2},
        {DevolucionRetencion, u"I", u"DEVOLUCION RETENCION EN LA FUENTE", 4},
        {VacacionesPendientes, u"I", u"VACACIONES PENDIENTES", 2},
        {ReajustePrima, u"I", u"REAJUSTE PRIMA DE SERVICIOS", 2},
        {Alimentacion, u"I", u"AUXILIO DE ALIMENTACION", 1},
        {BonificacionFija, u"I", u"BONIFICACION FIJA MENSUAL", 1},
        {Vivienda, u"I", u"AUXILIO DE VIVIENDA", 1},
        {Salud, u"E", u"APORTE SALUD EMPLEADO", 3},
        {Pension, u"E", u"APORTE PENSION EMPLEADO", 5},
        {Solidaridad, u"E", u"FONDO DE SOLIDARIDAD PENSIONAL", 5},
        {Retencion, u"E", u"RETENCION EN LA FUENTE", 4},
        {Prestamo, u"E", u"PRESTAMO EMPRESA", 3},
        {Embargo, u"E", u"EMBARGO JUDICIAL", 3},
        {Anticipo, u"E", u"ANTICIPO DE SALARIO", 3},
        {ComisionAfp, u"E", u"COMISION AFP", 5},
        {SeguroAfp, u"E", u"PRIMA DE SEGURO AFP", 5},
        {Licencia, u"E", u"LICENCIA NO REMUNERADA", 3},
    };
    struct TRename {
        int Country;
        int Code;
        const char16_t* Name;
    };
    // Holds only the names that differ from the list above, by country and code. A pair that is
    // absent keeps the common name: country 11 has no entry for SegundaPrima, so it stays PRIMA DE
    // NAVIDAD there.
    static const std::vector<TRename> renames = {
        {2, Cesantias, u"BONIFICACION POR DESAHUCIO"},
        {2, Prima, u"DECIMO TERCER SUELDO"},
        {2, SegundaPrima, u"DECIMO CUARTO SUELDO"},
        {2, Vacaciones, u"VACACIONES NO GOZADAS"},
        {2, Indemnizacion, u"INDEMNIZACION POR DESPIDO INTEMPESTIVO"},
        {2, Pension, u"APORTE PERSONAL IESS"},
        {2, Retencion, u"IMPUESTO A LA RENTA"},
        {6, Cesantias, u"COMPENSACION POR TIEMPO DE SERVICIOS"},
        {6, Prima, u"GRATIFICACION TRUNCA"},
        {6, SegundaPrima, u"BONIFICACION EXTRAORDINARIA"},
        {6, Vacaciones, u"VACACIONES TRUNCAS"},
        {6, Indemnizacion, u"INDEMNIZACION POR DESPIDO ARBITRARIO"},
        {6, Pension, u"APORTE OBLIGATORIO AFP"},
        {6, ComisionAfp, u"COMISION SOBRE REMUNERACION AFP"},
        {6, Retencion, u"RENTA DE QUINTA CATEGORIA"},
        {6, DevolucionRetencion, u"DEVOLUCION RENTA DE QUINTA CATEGORIA"},
        {6, Alimentacion, u"ASIGNACION FAMILIAR"},
        {11, Cesantias, u"INDEMNIZACION POR TIEMPO DE SERVICIOS"},
        {11, Prima, u"AGUINALDO DE NAVIDAD"},
        {11, Pension, u"APORTE LABORAL AFP"},
        {11, Retencion, u"RC-IVA DEPENDIENTES"},
        {12, Cesantias, u"INDEMNIZACION POR TIEMPO SERVIDO"},
        {12, Prima, u"BONIFICACION ANUAL"},
        {12, SegundaPrima, u"AGUINALDO"},
        {12, Salud, u"CUOTA LABORAL SEGURIDAD SOCIAL"},
        {12, Retencion, u"RETENCION IMPUESTO SOBRE LA RENTA"},
    };
    for (const TConcept& item : concepts) {
        const char16_t* name = item.Name;
        // The scan goes on after a match, so if a country and code were listed twice the last
        // entry would win. For Prima, country 6 gives GRATIFICACION TRUNCA and country 1 keeps
        // PRIMA DE SERVICIOS.
        for (const TRename& rename : renames)
            if (rename.Country == company.Country && rename.Code == item.Code)
                name = rename.Name;
        // Ties the single-base flag and the base prototype together: the indemnity concept gets
        // "S" and prototype 10, every other concept "N" and null.
        const bool indemnity = item.Code == Indemnizacion;
        // Two concepts point to a partner in this same table: Prima (13) to its readjustment 27,
        // and Retencion (53) to its refund 25. In other rows those columns are null. Prototype 10,
        // named by the indemnity, is written afterwards by WritePrototypes.
        world.Writer.Insert(conce,
                            {company.Code, item.Code, name, item.Kind,
                             item.Code == Prima ? TValue(ReajustePrima) : nullptr,
                             item.Code == Retencion ? TValue(DevolucionRetencion) : nullptr, Flag(indemnity),
                             indemnity ? TValue(prototype::BaseIndemnizacion) : nullptr, item.Accumulator});
    }
}

// Writes the concept lists that other tables name by a single code. Each gives one header row in
// NM_TPROT and one NM_PROTO row per concept.
void WritePrototypes(TWorld& world, const TCompanySpec& company)
{
    using namespace concepts;
    static const TTable tprot{"NM_TPROT", {"COD_EMPR", "COD_PROT", "NOM_PROT"}};
    static const TTable proto{"NM_PROTO", {"COD_EMPR", "COD_PROT", "COD_CONC", "POR_PROM"}};
    struct TPrototype {
        int Code;
        const char16_t* Name;
        std::vector<int> Concepts;
    };
    // A concept may stand in several lists: Prima is in PagoDominical and Gratificaciones, Sueldo
    // in BaseSalarial and BaseIndemnizacion. Changing one list leaves the others as they are, so a
    // concept meant for several must be added to each.
    static const std::vector<TPrototype> prototypes = {
        {prototype::BaseSalarial,
         u"BASE SALARIAL DE LIQUIDACION",
         {Sueldo, Transporte, HorasExtras, RecargoNocturno, Comisiones}},
        {prototype::PagoDominical, u"CONCEPTOS CON PAGO DOMINICAL", {Cesantias, Prima, Vacaciones}},
        {prototype::HorasExtras, u"HORAS EXTRAS Y RECARGOS", {HorasExtras, RecargoNocturno}},
        {prototype::Comisiones, u"COMISIONES", {Comisiones}},
        {prototype::Bonificaciones,
         u"BONIFICACIONES",
         {BonificacionServicios, PrimaTecnica, PrimaAntiguedad}},
        {prototype::Embargos, u"DESCUENTOS POR EMBARGO JUDICIAL", {Embargo}},
        {prototype::PrimasExtralegales, u"PRIMAS TECNICAS Y EXTRALEGALES", {PrimaTecnica, PrimaVacaciones}},
        {prototype::Protegidos, u"CONCEPTOS PROTEGIDOS", {DevolucionRetencion}},
        {prototype::Gratificaciones, u"GRATIFICACION Y BONIFICACION", {Prima, SegundaPrima}},
        {prototype::BaseIndemnizacion, u"BASE DE INDEMNIZACION", {Sueldo, HorasExtras, Comisiones}},
    };
    for (const TPrototype& item : prototypes) {
        world.Writer.Insert(tprot, {company.Code, item.Code, item.Name});
        // Every concept counts in full. The 100.0 is written as a double so that the value is
        // stored as a real number, not as an integer.
        for (const int code : item.Concepts)
            world.Writer.Insert(proto, {company.Code, item.Code, code, 100.0});
    }
}

// Writes the pay periods and their calendar of dates, then the prototype groups that use them. A
// group reaches its period dates through the COD_PARE it gets from PayPeriodOfGroup.
void WriteGroupsAndPeriods(TWorld& world, const TCompanySpec& company)
{
    using namespace concepts;
    static const TTable pares{
        "NM_PARES", {"COD_EMPR", "COD_PARE", "NOM_PARE", "DIA_TOMA", "NUM_PERI", "TIP_PAGO", "DIA_PERI"}};
    static const TTable perio{"NM_PERIO", {"COD_EMPR", "COD_PARE", "FEC_DESD", "FEC_HAST"}};
    static const TTable gprot{"NM_GPROT", {"COD_EMPR", "COD_GPRO", "NOM_GPRO", "COD_PARE"}};
    static const TTable dprol{"NM_DPROL", {"COD_EMPR", "COD_GPRO", "COD_PROT", "PRI_PROT"}};
    static const TTable pavac{"NM_PAVAC", {"COD_EMPR", "COD_GPRO", "CON_PRI1", "CON_PRI2"}};
    static const TTable parab{"NM_PARAB", {"COD_EMPR", "COD_GPRO", "PRO_CESO", "QUI_NQUE"}};
    static const TTable benes{"NM_BENES", {"COD_EMPR", "COD_GPRO", "COD_CONC", "COD_PROT"}};
    static const TTable prold{"NM_PROLD", {"COD_EMPR", "COD_GPRO", "COD_PREX"}};
    const TCountry& country = CountryOf(company.Country);

    // The calendar letter is wrapped in a QString because TValue has no constructor for a single
    // QChar. The 12 periods of 30 days make the 360-day year of the commercial calendar.
    world.Writer.Insert(pares,
                        {company.Code, 1, u"MENSUAL", QString(CalendarOf(country, 1)), 12, u"MES", 30});
    // 24 periods of 15 days give the same 360 days. Outside country 1 the letter here is 'A', so
    // the nominal 15 can differ from the days counted in a second fortnight.
    world.Writer.Insert(pares,
                        {company.Code, 2, u"QUINCENAL", QString(CalendarOf(country, 2)), 24, u"QUI", 15});
    // Adds one monthly and two fortnight rows per month. FirstPeriodStart() must be the first of a
    // month, since each step uses the date itself as the start of the period. The last month is
    // written whole, up to its real end, even if the process date falls inside it.
    for (QDate month = FirstPeriodStart(); month <= DemoProcessDate(); month = month.addMonths(1)) {
        const QDate end = MonthEnd(month.year(), month.month());
        world.Writer.Insert(perio, {company.Code, 1, month, end});
        // The first fortnight is always the 1st to the 15th, and the second takes what is left.
        // February 2025 gives 1 to 15 and 16 to 28, a month of 31 days 16 to 31, so the two
        // neither overlap nor leave a gap.
        world.Writer.Insert(perio, {company.Code, 2, month, month.addDays(14)});
        world.Writer.Insert(perio, {company.Code, 2, month.addDays(15), end});
    }
    for (const auto& [group, name] : std::vector<std::pair<int, const char16_t*>>{
             {1, u"PERSONAL ADMINISTRATIVO"}, {2, u"PERSONAL OPERATIVO"}, {3, u"PERSONAL DIRECTIVO"}}) {
        // Uses the same function that later code can ask for a group's period, so the table and
        // the contracts cannot disagree: group 2 gets period 2, groups 1 and 3 period 1.
        world.Writer.Insert(gprot, {company.Code, group, name, PayPeriodOfGroup(group)});
        world.Writer.Insert(dprol, {company.Code, group, prototype::PrimasExtralegales, 1});
        world.Writer.Insert(dprol, {company.Code, group, prototype::BaseSalarial, 2});
        world.Writer.Insert(pavac, {company.Code, group, PrimaVacaciones, BonificacionRecreacion});
        // BonificacionServicios appears twice in a group, under PRO_CESO 1 and 5, so a lookup by
        // concept alone finds two rows; PRO_CESO is needed to tell them apart.
        world.Writer.Insert(parab, {company.Code, group, 1, BonificacionServicios});
        world.Writer.Insert(parab, {company.Code, group, 2, PrimaAntiguedad});
        world.Writer.Insert(parab, {company.Code, group, 5, BonificacionServicios});
        // Repeats the link between the indemnity and its base that WriteConcepts puts in
        // NM_CONCE.COD_PROT. If the base prototype changes, both places have to change together.
        world.Writer.Insert(benes, {company.Code, group, Indemnizacion, prototype::BaseIndemnizacion});
        // Only country 6 gets this row. The list it names holds Prima and SegundaPrima, which
        // WriteConcepts renames there to GRATIFICACION TRUNCA and BONIFICACION EXTRAORDINARIA.
        if (company.Country == 6)
            world.Writer.Insert(prold, {company.Code, group, prototype::Gratificaciones});
    }
}

// Tells the application which concept or prototype code plays each part in a settlement. Most
// tables get one row per company, and the rest differ by country or by the customer switches.
void WriteParameters(TWorld& world, const TCompanySpec& company)
{
    using namespace concepts;
    static const TTable parco{
        "NM_PARCO", {"COD_EMPR", "COD_CSCG", "COD_SALU", "COD_PENS", "COD_VACD", "COD_PRI1", "COD_PRI2",
                     "COD_VACR", "COD_CESD", "COD_SUEL", "COD_TRAN", "COD_RETE", "COD_FONS", "COD_INDE",
                     "COD_VACT", "COD_RTPL", "COD_CESA", "COD_RMPL", "COD_RPOI", "COD_COMI", "COD_INTC",
                     "COD_VACP", "COD_INMV", "COD_CON1", "COD_CON2", "COD_CON3"}};
    static const TTable padef{
        "NM_PADEF",
        {"COD_EMPR", "RLD_LEBA", "IND_FINI", "ACT_REVI", "PAG_DOMP", "PAG_DOMI", "COD_PAGD", "CON_LIDF"}};
    // This table and NM_DERAN get nothing but the company code. Columns not named in an insert
    // take the defaults of the schema, so what counts here is that the row exists.
    static const TTable plipr{"NM_PLIPR", {"COD_EMPR"}};
    static const TTable pcesa{"NM_PCESA", {"COD_EMPR", "COD_CONC", "COD_CCFA", "MAN_CCFA"}};
    static const TTable pabon{"NM_PABON", {"COD_EMPR", "CON_ANTD"}};
    static const TTable varig{"NM_VARIG", {"COD_EMPR", "COD_VARI", "VAL_VARI"}};
    static const TTable paemb{"NM_PAEMB", {"COD_EMPR", "COD_PROT"}};
    static const TTable rango{"NM_RANGO", {"COD_EMPR", "INC_LIMI", "INC_LIMS"}};
    static const TTable deran{"NM_DERAN", {"COD_EMPR"}};
    static const TTable confi{"PE_CONFI", {"COD_EMPR", "COD_PROE"}};

    // In Peru the frozen-severance code slot holds the AFP insurance deduction.
    const int frozen = company.Country == 6 ? SeguroAfp : CesantiasCongeladas;
    // The Tarvo customer settles overtime apart from the other earnings.
    const TValue overtimeList = company.Tarvo ? TValue(QString::number(HorasExtras)) : nullptr;
    // Values and columns are matched by position only, and nearly all are plain integers, so a
    // swapped pair would compile and give a concept the wrong role. VacacionesDisfrutadas is there
    // twice on purpose of the columns: it fills both COD_VACD and COD_VACT. The overtime slot
    // takes text or null, unlike its neighbours.
    world.Writer.Insert(parco, {company.Code,
                                frozen,
                                Salud,
                                Pension,
                                VacacionesDisfrutadas,
                                Prima,
                                SegundaPrima,
                                Vacaciones,
                                Cesantias,
                                Sueldo,
                                Transporte,
                                Retencion,
                                Solidaridad,
                                Indemnizacion,
                                VacacionesDisfrutadas,
                                overtimeList,
                                CesantiasParciales,
                                RemuneracionPromedio,
                                BonificacionServicios,
                                ComisionAfp,
                                Intereses,
                                VacacionesPendientes,
                                nullptr,
                                Alimentacion,
                                BonificacionFija,
                                Vivienda});
    // COD_PAGD names the PagoDominical prototype in every company, while PAG_DOMP is "S" only with
    // the Quelvar switch; the flag, not the code, tells the companies apart. RLD_LEBA is "S" for
    // company 1 as well as for Quelvar.
    world.Writer.Insert(padef, {company.Code, Flag(company.Code == 1 || company.Quelvar), Flag(company.Tarvo),
                                Flag(company.Reviews), Flag(company.Quelvar), u"N", prototype::PagoDominical,
                                Flag(company.ShowsSequence)});
    world.Writer.Insert(plipr, {company.Code});
    // The definitive and the frozen severance both point to CesantiasParciales, with "S" for the
    // first and "N" for the second in MAN_CCFA.
    world.Writer.Insert(pcesa, {company.Code, Cesantias, CesantiasParciales, u"S"});
    world.Writer.Insert(pcesa, {company.Code, CesantiasCongeladas, CesantiasParciales, u"N"});
    world.Writer.Insert(pabon, {company.Code, PrimaAntiguedad});
    // The value is text, as VAL_VARI holds prototype codes and numbers alike; a reader has to
    // convert it before calculating.
    world.Writer.Insert(varig, {company.Code, u"HOR_MESS", company.Country == 1 ? u"220" : u"240"});
    if (company.Tarvo)
        world.Writer.Insert(varig, {company.Code, u"REP_ETarvo", QString::number(prototype::BaseSalarial)});
    world.Writer.Insert(paemb, {company.Code, prototype::Embargos});
    world.Writer.Insert(rango, {company.Code, u"S", u"N"});
    world.Writer.Insert(deran, {company.Code});
    // Outside country 6 the Protegidos prototype still exists, written by WritePrototypes, but no
    // PE_CONFI row refers to it.
    if (company.Country == 6)
        world.Writer.Insert(confi, {company.Code, prototype::Protegidos});
}

// The benefit providers defined under company 1 serve every company.
void WriteBenefitProviders(TWorld& world)
{
    static const TTable bepro{"NM_BEPRO", {"COD_EMPR", "IND_PROV", "TIP_PAGO", "NOM_PROV", "POR_PROV"}};
    world.Writer.Insert(bepro, {1, u"A", u"UNI", u"ENTIDAD PRESTADORA DE SALUD PACIFICO", 2.25});
    world.Writer.Insert(bepro, {1, u"A", u"CCF", u"CAJA DE COMPENSACION FAMILIAR COMFAMILIAR", 4.0});
    // Company 1 thus has two "CCF" rows with the same percentage, told apart by IND_PROV: "A" for
    // the first, "I" for this one. A query by TIP_PAGO alone would return both.
    world.Writer.Insert(bepro, {1, u"I", u"CCF", u"CAJA DE COMPENSACION DEL SUR (LIQUIDADA)", 4.0});
}

// Writes five numbered texts per company for the settlement program. Number 1 is the closing
// statement, built from parts because its wording depends on the country; the others are the same
// everywhere.
void WriteProgramTexts(TWorld& world, const TCompanySpec& company)
{
    static const TTable texpr{"GN_TEXPR",
                              {"COD_EMPR", "COD_PROG", "SEC_CUEN", "MAN_TICO", "TEX_PROG", "TEX_PROF",
                               "TEX_PROS", "FIR_DIGI", "DIR_IMAG", "SEC_FIRM"}};
    const QString benefits = company.Country == 1 ? QStringLiteral("salarios y prestaciones sociales")
                                                  : QStringLiteral("remuneraciones y beneficios sociales");
    // Ends at "derivado" without a full stop, leaving the sentence open for words that follow it.
    // The apprentice text and numbers 4 and 5 end in the same way, while 2 and 3 are complete
    // sentences.
    const QString closing = QStringLiteral("El trabajador declara recibir a entera satisfacción el valor "
                                           "neto de esta liquidación y que con él "
                                           "quedan pagados todos los %1 causados a su favor, por lo cual "
                                           "declara a la empresa a paz y salvo por "
                                           "todo concepto derivado")
                                .arg(benefits);
    // Puts a clause before the closing text and lowers its first letter, so "El trabajador
    // declara" becomes "..., el trabajador declara" in mid-sentence. A change to the closing text
    // carries over to this one.
    const QString fixedTerm =
        QStringLiteral("Por vencimiento del plazo pactado, o por su terminación anticipada, ") +
        closing.left(1).toLower() + closing.mid(1);
    const QString apprentice = QStringLiteral(
        "El aprendiz declara recibir el apoyo de sostenimiento causado hasta la fecha y da por "
        "terminada la relación de aprendizaje, derivada");
    struct TText {
        int Number;
        QString Text;
    };
    // Not static, unlike the lists in the other writers: text 1 contains the country's wording,
    // and a static list would keep the first company's version for all.
    const std::vector<TText> texts = {
        {1, closing},
        {2,
         QStringLiteral("Se autoriza el pago parcial de cesantías solicitado por el trabajador, con destino "
                        "debidamente acreditado, el cual se descontará del saldo acumulado a su favor.")},
        {3, QStringLiteral(
                "El valor de las cesantías liquidadas a 31 de diciembre ha sido consignado en el fondo "
                "de cesantías elegido por el trabajador, dentro del plazo legal.")},
        {4, QStringLiteral("Con ocasión de la sustitución patronal, el nuevo empleador asume sin solución de "
                           "continuidad las obligaciones laborales causadas hasta la fecha, derivadas")},
        {5, QStringLiteral(
                "Con ocasión de la cesión del contrato de trabajo, el cesionario reconoce la antigüedad "
                "del trabajador y las obligaciones laborales pendientes, derivadas")},
    };
    // Company 1 and the Tarvo customers have a separate text for each contract type; the others
    // use the one closing text for all contracts.
    const bool byType = company.Code == 1 || company.Tarvo;
    for (const TText& text : texts) {
        const bool definitive = text.Number == 1;
        // The flag and the two extra texts go together: only text 1 of a company with texts by
        // type has "S" and both variants, otherwise "N" and nulls. The signature columns do not
        // depend on the text and are repeated on all five rows, with the image folder null when
        // signatures are off.
        world.Writer.Insert(
            texpr, {company.Code, u"VNmFespo", text.Number, Flag(definitive && byType), text.Text,
                    definitive && byType ? TValue(fixedTerm) : nullptr,
                    definitive && byType ? TValue(apprentice) : nullptr, Flag(company.DigitalSignature),
                    company.DigitalSignature ? TValue(u"firmas") : nullptr, Flag(company.DigitalSignature)});
    }
}

// Writes each entity twice, as an NM_ENTID row under its type and code and as a third party in
// GN_TERCE under its tax number, so it can be found either way.
void WriteEntities(TWorld& world, const TCompanySpec& company)
{
    static const TTable entid{"NM_ENTID",
                              {"COD_EMPR", "TIP_ENTI", "COD_ENTI", "COD_SUCU", "NIT_ENTI", "NOM_ENTI"}};
    static const TTable terce{"GN_TERCE", {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"}};
    for (const TEntity& entity : Entities()) {
        world.Writer.Insert(entid, {company.Code, entity.Type, entity.Code, 0, entity.Nit, entity.Name});
        // Compares the text through QStringView because == on two char16_t pointers would compare
        // addresses. Only banks have branches; their numbers start at 1, since 0 is the main
        // office written just before.
        if (QStringView(entity.Type) == u"BAN")
            for (std::size_t branch = 0; branch < BankBranches().size(); ++branch)
                world.Writer.Insert(entid, {company.Code, entity.Type, entity.Code,
                                            static_cast<int>(branch) + 1, entity.Nit,
                                            QString::fromUtf16(entity.Name) + QStringLiteral(" - ") +
                                                QString::fromUtf16(BankBranches()[branch])});
        const QString nit = QString::fromUtf16(entity.Nit);
        world.Writer.Insert(terce, {company.Code, nit.section(u'-', 0, 0).toDouble(), entity.Name, u""});
    }
}

// Annex pages of the prose-style settlement. Their texts cite the labour law of country 1, where every
// company keeps them; the Tarvo customer prints them.
void WriteAnnexes(TWorld& world, const TCompanySpec& company)
{
    static const TTable aneps{
        "NM_ANEPS",
        {"COD_EMPR", "SEC_ANEP", "TIT_ANEX", "PRI_TITU", "SEG_TITU", "TER_TITU", "CUA_TITU", "OBS_ERVA"}};
    static const TTable dangp{"NM_DANGP", {"COD_EMPR", "SEC_ANEP", "COD_GPRO"}};
    static const TTable danpe{
        "NM_DANPE", {"COD_EMPR", "SEC_ANEP", "SEC_REGI", "PRI_DESC", "SEG_DESC", "TER_DESC", "CUA_DESC"}};
    world.Writer.Insert(aneps, {company.Code, 1, u"ANEXO 1. FUNDAMENTO DE LOS CONCEPTOS LIQUIDADOS",
                                u"CONCEPTO", u"NORMA", u"BASE", u"OBSERVACION",
                                u"Los valores se liquidan con el último salario devengado."});
    world.Writer.Insert(aneps,
                        {company.Code, 2, u"ANEXO 2. RECURSOS CONTRA LA LIQUIDACION", u"RECURSO", u"PLAZO",
                         u"ANTE QUIEN", u"REQUISITO", u"Contra este acto procede el recurso de reposición."});
    // Each row needs exactly the four cells of the annex's columns, because the loop reads row[0]
    // to row[3] without checking the size.
    const std::vector<std::vector<const char16_t*>> first = {
        {u"Cesantías", u"Ley 50 de 1990", u"Salario promedio", u"Un mes por año de servicio"},
        {u"Intereses sobre cesantías", u"Ley 52 de 1975", u"Cesantías del año", u"Doce por ciento anual"},
        {u"Prima de servicios", u"Código Sustantivo del Trabajo", u"Salario promedio del semestre",
         u"Quince días por semestre"},
        {u"Vacaciones", u"Código Sustantivo del Trabajo", u"Último salario", u"Quince días hábiles por año"},
    };
    const std::vector<std::vector<const char16_t*>> second = {
        {u"Reposición", u"Diez días hábiles", u"Jefe de Talento Humano", u"Por escrito y motivado"},
        {u"Apelación", u"Diez días hábiles", u"Gerente General", u"Subsidiario de la reposición"},
    };
    int line = 0;
    for (const auto& row : first)
        world.Writer.Insert(danpe, {company.Code, 1, ++line, row[0], row[1], row[2], row[3]});
    // Starts the count again so that the lines of the second annex are numbered from 1; SEC_REGI
    // counts within an annex, not across the company.
    line = 0;
    for (const auto& row : second)
        world.Writer.Insert(danpe, {company.Code, 2, ++line, row[0], row[1], row[2], row[3]});
    // The first annex goes to all three prototype groups, the second only to group 3, the
    // directive staff.
    for (const int group : {1, 2, 3})
        world.Writer.Insert(dangp, {company.Code, 1, group});
    world.Writer.Insert(dangp, {company.Code, 2, 3});
}

} // namespace

// Fills world.Companies in the order of Companies() along with the tables, so it has to run before
// the steps that work from those states, and only once per world: a second call would add every
// company again.
void WriteCompanies(TWorld& world)
{
    for (const TCompanySpec& company : Companies()) {
        TCompanyState state;
        // Points into the list returned by Companies(), not to a copy. The loop variable has to
        // stay a reference; with a copy per turn the pointer would be left dangling after the
        // iteration.
        state.Spec = &company;
        // The state is stored with its counters at 1 and its contract lists empty, so numbering
        // starts afresh in each company.
        world.Companies.push_back(state);
        WriteCompanyRow(world, company);
        WriteConfiguration(world, company);
        WriteOrganisation(world, company);
        WriteCostCentres(world, company);
        WriteStaffCatalogues(world, company);
        WriteConcepts(world, company);
        WritePrototypes(world, company);
        WriteGroupsAndPeriods(world, company);
        WriteParameters(world, company);
        WriteProgramTexts(world, company);
        WriteEntities(world, company);
        if (company.Country == 1)
            WriteAnnexes(world, company);
    }
    // Stands outside the loop because its rows carry the fixed company code 1; inside, they would
    // be inserted once per company.
    WriteBenefitProviders(world);
}

} // namespace db::demo
