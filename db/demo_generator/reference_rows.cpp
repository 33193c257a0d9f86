// The fixed rows of the demo world: countries and their rules, companies, positions, reasons, names,
// entities, the organisation tree, and the general tables every company shares.

#include "db/demo_generator/DemoWorld.h"

namespace db::demo {

// Built on the first call and shared by reference afterwards, so callers can keep pointers to its
// rows, as TContract does with its Country. The rows are filled by position, so a member inserted
// in the middle of TCountry shifts the values of all five. MinimumWage() picks one of the three
// wages as the leaving year minus 2023. The factor before the vacation days is the severance
// share: with 0.25, a base of 1000 over 360 days gives 250. A bonus rule starting in month 12
// accrues from December of the year before.
const std::vector<TCountry>& Countries()
{
    using namespace concepts;
    // Minimum wages and transport aid are those of the years the world covers; the other countries'
    // figures are of the same order as their real ones.
    static const std::vector<TCountry> countries = {
        {1,
         {1160000, 1300000, 1423500},
         200000,
         0,
         1000,
         4,
         4,
         true,
         1,
         1.0,
         15,
         {{Prima, 1, 1, 30, false}},
         1010000000,
         10},
        {2,
         {450, 460, 470},
         0,
         2,
         1,
         0,
         9.45,
         false,
         0,
         0.25,
         15,
         {{Prima, 12, 1, 30, false}, {SegundaPrima, 8, 1, 30, true}},
         1700000000,
         10},
        {6,
         {1025, 1025, 1130},
         0,
         2,
         10,
         0,
         10,
         false,
         11,
         1.0,
         30,
         {{Prima, 1, 1, 60, false}, {SegundaPrima, 1, 1, 5, false}},
         4000000,
         8},
        {11,
         {2362, 2500, 2750},
         0,
         2,
         10,
         0,
         12.71,
         false,
         0,
         1.0,
         15,
         {{Prima, 1, 1, 30, false}},
         3000000,
         7},
        {12,
         {3200, 3450, 3700},
         0,
         2,
         10,
         4.83,
         0,
         false,
         0,
         1.0,
         15,
         {{Prima, 7, 1, 30, false}, {SegundaPrima, 12, 1, 30, false}},
         2500000000,
         10},
    };
    return countries;
}

// Finds the rules of a country by its code, scanning the rows in order; with five of them no index
// is kept.
const TCountry& CountryOf(int code)
{
    for (const TCountry& country : Countries())
        if (country.Code == code)
            return country;
    // An unknown code does not fail: it gets the first row, country 1, and so that country's
    // wages, decimals and bonus rules. A new country needs its row in the table before anything
    // refers to its code.
    return Countries().front();
}

// The second column must hold a code of Countries() and the currency one of those
// WriteCurrencies() writes. Two companies, 1 and 6, have both the review and the sequence flag
// set, so they alone get review rows and settlement numbers. Company 6 alone has Tarvo, which adds
// the public bonuses and their registers. The weights add up to 100, so each reads as a
// percentage: company 1 stands for 30.
const std::vector<TCompanySpec>& Companies()
{
    // Code, country, name, tax id, address, currency, words, Tarvo, Brelda, Quelvar, V0000273, V0000437,
    // reviews, sequence, signature by unit, weight.
    static const std::vector<TCompanySpec> companies = {
        {1, 1, u"INDUSTRIAS ANDINAS DEL CAFE S.A.S.", u"900123456-7", u"CALLE 50 No. 45-23 MEDELLIN", 1, true,
         false, false, false, false, 1, true, true, false, 30},
        {2, 2, u"COMERCIALIZADORA PACIFICO CIA. LTDA.", u"1791234567001", u"AV. AMAZONAS N34-120 QUITO", 2,
         true, false, false, false, false, 1, false, false, false, 10},
        {3, 6, u"AGROEXPORTADORA LOS ANDES S.A.C.", u"20512345678", u"AV. JAVIER PRADO ESTE 1230 LIMA", 3,
         true, false, false, false, false, 1, false, false, false, 10},
        {4, 11, u"SERVICIOS MINEROS DEL ALTIPLANO S.R.L.", u"1023456021", u"AV. 6 DE AGOSTO 2170 LA PAZ", 4,
         true, false, false, false, false, 1, false, false, false, 8},
        {5, 12, u"DISTRIBUIDORA CENTROAMERICANA S.A.", u"4567890-1", u"6A AVENIDA 12-45 ZONA 9", 1, true,
         false, false, false, false, 1, false, false, false, 8},
        {6, 1, u"EMPRESA DE SERVICIOS PUBLICOS DEL ORIENTE E.S.P.", u"890201234-5",
         u"CARRERA 27 No. 36-14 BUCARAMANGA", 1, true, true, false, false, false, 2, true, true, false, 14},
        {7, 1, u"FINANCIERA COOPERATIVA DEL VALLE", u"805012345-2", u"AVENIDA 6N No. 23-45 CALI", 1, false,
         false, true, false, true, 1, false, false, false, 10},
        {8, 1, u"CLINICA SANTA MARIA DE LOS ANGELES S.A.", u"860012345-9", u"CALLE 127 No. 19-50 BOGOTA D.C.",
         1, true, false, false, true, false, 3, false, false, true, 10},
    };
    return companies;
}

// A range of 140 to 200 means 14 to 20 minimum wages, and 10 to 10 pins the salary to exactly one.
// The leaf column runs from 0 to 5, as many values as OrganisationLeaves() has entries, so
// removing a leaf there calls for a change here. Group 3 is also what entitles a position to the
// technical bonus in AddPublicBonuses(). The weights add up to 95, so they are relative: 20 is
// about 21 per cent of the whole.
const std::vector<TPosition>& Positions()
{
    // Code, name, group, salary range in tenths of the minimum wage, cost centre, organisation leaf,
    // commissions, apprentice, weight.
    static const std::vector<TPosition> positions = {
        {u"GER001", u"GERENTE GENERAL", 3, 140, 200, 101, 0, false, false, 1},
        {u"DIR001", u"DIRECTOR FINANCIERO", 3, 80, 140, 102, 0, false, false, 2},
        {u"DIR002", u"DIRECTOR COMERCIAL", 3, 80, 140, 201, 2, true, false, 2},
        {u"JEF001", u"JEFE DE TALENTO HUMANO", 3, 45, 80, 103, 1, false, false, 2},
        {u"CON001", u"CONTADOR", 1, 30, 55, 102, 1, false, false, 3},
        {u"ANA001", u"ANALISTA DE NOMINA", 1, 18, 32, 103, 0, false, false, 5},
        {u"AUX001", u"AUXILIAR CONTABLE", 1, 10, 16, 102, 1, false, false, 8},
        {u"AUX002", u"AUXILIAR ADMINISTRATIVO", 1, 10, 14, 101, 0, false, false, 8},
        {u"ASE001", u"ASESOR COMERCIAL", 1, 11, 20, 201, 2, true, false, 10},
        {u"VEN001", u"VENDEDOR", 2, 10, 15, 202, 3, true, false, 10},
        {u"OPE001", u"OPERARIO DE PRODUCCION", 2, 10, 13, 301, 4, false, false, 20},
        {u"OPE002", u"OPERARIO DE MANTENIMIENTO", 2, 10, 15, 302, 5, false, false, 10},
        {u"CON002", u"CONDUCTOR", 2, 10, 14, 303, 5, false, false, 6},
        {u"VIG001", u"VIGILANTE", 2, 10, 12, 303, 4, false, false, 5},
        {u"APR001", u"APRENDIZ", 2, 10, 10, 301, 4, false, true, 3},
    };
    return positions;
}

const std::vector<TLeavingReason>& LeavingReasons()
{
    // The last column adds up to 86, with zero for TC and CR, which leaves those two no share in a
    // draw by weight while their texts stay available.
    static const std::vector<TLeavingReason> reasons = {
        {u"RV", u"RENUNCIA VOLUNTARIA", 45},
        {u"TC", u"TERMINACION DEL CONTRATO A TERMINO FIJO", 0},
        {u"DSJ", u"DESPIDO SIN JUSTA CAUSA", 18},
        {u"DCJ", u"DESPIDO CON JUSTA CAUSA", 6},
        {u"MA", u"TERMINACION POR MUTUO ACUERDO", 12},
        {u"PJ", u"RECONOCIMIENTO DE PENSION DE JUBILACION", 4},
        {u"CR", u"RETIRO CON CESANTIAS RETROACTIVAS", 0},
        {u"FA", u"FALLECIMIENTO DEL TRABAJADOR", 1},
    };
    return reasons;
}

const std::vector<const char16_t*>& FirstNames()
{
    // The order and number of the entries are part of the seeded output: adding or moving a name
    // changes what the same seed draws. The pointers refer to string literals, so they stay valid
    // for the whole run.
    static const std::vector<const char16_t*> names = {
        u"JUAN CARLOS",      u"MARIA FERNANDA", u"LUIS ALBERTO",     u"ANA MARIA",      u"JOSE DAVID",
        u"CLAUDIA PATRICIA", u"CARLOS ANDRES",  u"LUZ MARINA",       u"JORGE ENRIQUE",  u"DIANA MARCELA",
        u"ANDRES FELIPE",    u"PAOLA ANDREA",   u"SANTIAGO",         u"VALENTINA",      u"MIGUEL ANGEL",
        u"LAURA CAMILA",     u"HECTOR FABIO",   u"SANDRA MILENA",    u"OSCAR IVAN",     u"ADRIANA LUCIA",
        u"JULIAN DAVID",     u"NATALIA",        u"FRANCISCO JAVIER", u"GLORIA INES",    u"PEDRO PABLO",
        u"MONICA ALEJANDRA", u"RICARDO",        u"ISABEL CRISTINA",  u"ALEJANDRO",      u"CAROLINA",
        u"FERNANDO",         u"BEATRIZ ELENA",  u"DANIEL ESTEBAN",   u"LUISA FERNANDA", u"MAURICIO",
        u"YOLANDA",          u"SEBASTIAN",      u"MARTHA CECILIA",   u"EDUARDO",        u"XIMENA",
    };
    return names;
}

const std::vector<const char16_t*>& Surnames()
{
    // Forty entries, drawn twice per person, give 1600 ordered pairs. Some contain Ñ, so the
    // compiler must read this source in the encoding it is saved in; the literals are UTF-16 and
    // QString::fromUtf16 takes them over unchanged.
    static const std::vector<const char16_t*> names = {
        u"GOMEZ",    u"RODRIGUEZ", u"MARTINEZ", u"GARCIA",   u"LOPEZ",   u"GONZALEZ", u"HERNANDEZ",
        u"PEREZ",    u"SANCHEZ",   u"RAMIREZ",  u"TORRES",   u"DIAZ",    u"VARGAS",   u"MORENO",
        u"ROJAS",    u"JIMENEZ",   u"CASTRO",   u"RUIZ",     u"ORTIZ",   u"SUAREZ",   u"RESTREPO",
        u"OSORIO",   u"MEJIA",     u"CARDONA",  u"QUINTERO", u"ARANGO",  u"ZAPATA",   u"HENAO",
        u"VALENCIA", u"BETANCUR",  u"MUÑOZ",    u"PEÑA",     u"SALAZAR", u"CARDENAS", u"MENDOZA",
        u"GUERRERO", u"CASTAÑO",   u"AGUILAR",  u"CORDOBA",  u"RIVERA",
    };
    return names;
}

QString DrawSurnames(TRandom& random)
{
    // The first surname is drawn in a statement of its own because C++ leaves open which operand
    // of a + is evaluated first. With both draws in one expression, two compilers could turn the
    // same seed into different names. Nothing stops the two draws from being equal, so a doubled
    // surname can occur.
    const QString first = QString::fromUtf16(random.Pick(Surnames()));
    return first + u' ' + QString::fromUtf16(random.Pick(Surnames()));
}

const std::vector<TEntity>& Entities()
{
    // Codes must be unique across all the kinds, not just within one: WriteSeveranceRow() looks a
    // fund up by code alone. It also turns the part of the tax number before the dash into a
    // number, 800138188-1 becoming 800138188, so that part must consist of digits without dots.
    static const std::vector<TEntity> entities = {
        {u"BAN", 7, u"BANCO ANDINO", u"860002964-4"},
        {u"BAN", 13, u"BANCO DE LA SABANA", u"860034313-7"},
        {u"BAN", 23, u"BANCO AGROPECUARIO DEL SUR", u"890300279-4"},
        {u"COR", 31, u"COOPERATIVA DE AHORRO Y CREDITO LA UNION", u"890981395-1"},
        {u"AFC", 41, u"FONDO DE CESANTIAS HORIZONTE", u"800138188-1"},
        {u"AFC", 42, u"FONDO DE CESANTIAS ESPERANZA", u"800224808-8"},
        {u"AFP", 51, u"FONDO DE PENSIONES FUTURO", u"800229739-0"},
        {u"AFP", 52, u"FONDO DE PENSIONES CONFIANZA", u"830125132-2"},
        {u"EPS", 61, u"EPS SALUD VITAL", u"800251440-6"},
        {u"EPS", 62, u"EPS BIENESTAR", u"830003564-7"},
    };
    return entities;
}

const std::vector<const char16_t*>& BankBranches()
{
    static const std::vector<const char16_t*> branches = {u"SUCURSAL CENTRO", u"SUCURSAL NORTE"};
    return branches;
}

const std::vector<TOrganisationLeaf>& OrganisationLeaves()
{
    // Level 1 is the general management, level 2 the three vice-presidencies, levels 3 and 4 one
    // direction and one department each, level 5 two sections per department. Nodes are numbered level
    // by level: 1 the root, 2-4, 5-7, 8-10, 11-16 the sections.
    static const std::vector<TOrganisationLeaf> leaves = [] {
        // Two sections for each of three branches give six leaves, with the sections of a branch
        // side by side: the leaf at index 3 is branch 1, section 1.
        std::vector<TOrganisationLeaf> result;
        for (int branch = 0; branch < 3; ++branch)
            for (int section = 0; section < 2; ++section) {
                TOrganisationLeaf leaf;
                leaf.Codes[0] = QStringLiteral("01");
                // Each code is its parent's code plus two digits, so a node's ancestors can be
                // read from its prefix. Branch 1 gives 01, 0102, 010202 and 01020202, and its
                // first section 0102020201. The fixed leading zero keeps the parts two digits wide
                // only up to nine siblings.
                for (int level = 1; level < 4; ++level)
                    leaf.Codes[level] = leaf.Codes[level - 1] + QStringLiteral("0%1").arg(branch + 1);
                leaf.Codes[4] = leaf.Codes[3] + QStringLiteral("0%1").arg(section + 1);
                // The sections are the last level of the numbering, after ten nodes above them.
                // Branch 1, section 0 gives 11 + 2 + 0 = 13, and the six leaves take 11 to 16
                // without gaps.
                leaf.Node = 11 + branch * 2 + section;
                result.push_back(leaf);
            }
        return result;
    }();
    return leaves;
}

const std::vector<TReviewer>& Reviewers()
{
    // The position in this list matters: WriteReviews() uses it to choose each company's reviewer
    // contract and gives the first reviewer all due contracts, the second half of them. A third
    // reviewer therefore needs a third entry in ReviewerContracts. The user codes become logins in
    // WriteUsers().
    static const std::vector<TReviewer> reviewers = {
        {79456123, u"MARTHA LUCIA", u"RAMIREZ OSORIO", u"REVISOR1"},
        {71234987, u"GUSTAVO ADOLFO", u"CASTRO MEJIA", u"REVISOR2"},
    };
    return reviewers;
}

namespace {

void WriteCountries(TWorld& world)
{
    // A TTable fixes the table name and the column order once; the values given to Insert must
    // follow that same order.
    static const TTable paise{"GN_PAISE", {"COD_PAIS"}};
    static const TTable papai{"GN_PAPAI", {"COD_INTE"}};
    for (const TCountry& country : Countries()) {
        world.Writer.Insert(paise, {country.Code});
        world.Writer.Insert(papai, {country.Code});
    }
}

void WriteDivisions(TWorld& world)
{
    static const TTable divip{"GN_DIVIP", {"COD_PAIS", "COD_DPTO", "COD_MPIO", "COD_LOCA", "NOM_MPIO"}};
    // One row of a three-level tree kept flat: a zero means the row stands for the level above. So
    // 11, 0, 0 is a department, 11, 1, 0 its municipality and 11, 1, 1 a locality within it.
    struct TDivision {
        int Department, Municipality, Locality;
        const char16_t* Name;
    };
    static const std::vector<TDivision> divisions = {
        {5, 0, 0, u"ANTIOQUIA"},    {5, 1, 0, u"MEDELLIN"},         {5, 88, 0, u"BELLO"},
        {11, 0, 0, u"BOGOTA D.C."}, {11, 1, 0, u"BOGOTA D.C."},     {11, 1, 1, u"USAQUEN"},
        {11, 1, 2, u"CHAPINERO"},   {11, 1, 3, u"SANTA FE"},        {68, 0, 0, u"SANTANDER"},
        {68, 1, 0, u"BUCARAMANGA"}, {76, 0, 0, u"VALLE DEL CAUCA"}, {76, 1, 0, u"CALI"},
    };
    // All the divisions belong to country 1, whose code is written as a constant; the other
    // countries get none.
    for (const TDivision& division : divisions)
        world.Writer.Insert(
            divip, {1, division.Department, division.Municipality, division.Locality, division.Name});
}

void WriteCurrencies(TWorld& world)
{
    // These are the four codes the currency column of Companies() uses; a company with a new
    // currency needs its row here too.
    static const TTable moned{"GN_MONED", {"COD_MONE", "SIM_MONE"}};
    static const std::vector<std::pair<int, const char16_t*>> currencies = {
        {1, u"$"}, {2, u"US$"}, {3, u"S/"}, {4, u"Bs"}};
    for (const auto& [code, symbol] : currencies)
        world.Writer.Insert(moned, {code, symbol});
}

void WritePrograms(TWorld& world)
{
    static const TTable progr{"GN_PROGR", {"COD_PROG"}};
    for (const char16_t* program :
         {u"VNmFespo", u"VNmLiqui", u"VNmCesan", u"VNmPreno", u"VNmAcumu", u"VGnUsuar"})
        world.Writer.Insert(progr, {program});
}

} // namespace

// Writes the rows that carry no company code, so one call serves the whole world. None of the four
// steps draws from world.Random, so adding rows to them leaves the drawn data of the companies as
// it was.
void WriteGeneralTables(TWorld& world)
{
    WriteCountries(world);
    WriteDivisions(world);
    WriteCurrencies(world);
    WritePrograms(world);
}

} // namespace db::demo
