#pragma once

// Internal pieces of the demo-data generator, shared by its table groups.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <random>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::demo {

// ------------------------------------------------------------------------------------------------------
// Random numbers and values
// ------------------------------------------------------------------------------------------------------

// Raw numbers of one seeded engine, mapped by hand: the standard distributions may give other numbers
// with another library version, and the same seed must give the same world everywhere.
class TRandom {
public:
    explicit TRandom(quint64 seed) : FEngine(seed) {}

    quint64 Next() { return FEngine(); }
    // 0 .. count - 1.
    int Below(int count);
    // low .. high, both included.
    int Between(int low, int high);
    bool Percent(int percent) { return Below(100) < percent; }
    // A number of count decimal digits that does not start with 0.
    QString Digits(int count);

    template <typename T> const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 FEngine;
};

// One value of an inserted row. Dates are written in the database's only form, a pure date at midnight.
class TValue {
public:
    enum class TKind { Null, Integer, Real, Text };

    TValue(std::nullptr_t) {}
    TValue(int value) : FKind(TKind::Integer), FInteger(value) {}
    TValue(qint64 value) : FKind(TKind::Integer), FInteger(value) {}
    TValue(double value) : FKind(TKind::Real), FReal(value) {}
    TValue(const QString& text) : FKind(TKind::Text), FText(text.toUtf8()) {}
    TValue(const char16_t* text) : TValue(QString::fromUtf16(text)) {}
    TValue(const QDate& date);
    TValue(const QDateTime& dateTime);

    TKind Kind() const { return FKind; }
    qint64 Integer() const { return FInteger; }
    double Real() const { return FReal; }
    const QByteArray& Utf8() const { return FText; }

private:
    TKind FKind = TKind::Null;
    qint64 FInteger = 0;
    double FReal = 0;
    QByteArray FText;
};

// A "S"/"N" flag.
inline const char16_t* Flag(bool on)
{
    return on ? u"S" : u"N";
}

// ------------------------------------------------------------------------------------------------------
// Writing rows
// ------------------------------------------------------------------------------------------------------

// The columns a group writes into one table, in the order its rows give the values.
struct TTable {
    const char* Name;
    std::vector<const char*> Columns;
};

// Inserts rows through one prepared statement per table, reused for the whole generation: the world
// holds hundreds of thousands of rows and preparing each would cost more than writing it.
class TWriter {
public:
    explicit TWriter(sqlite3* handle) : FHandle(handle) {}
    ~TWriter();
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    void Insert(const TTable& table, std::initializer_list<TValue> values);

private:
    sqlite3_stmt* Statement(const TTable& table);
    [[noreturn]] void Fail(const TTable& table) const;

    sqlite3* FHandle;
    std::map<const TTable*, sqlite3_stmt*> FStatements;
};

// ------------------------------------------------------------------------------------------------------
// Calendar and amounts
// ------------------------------------------------------------------------------------------------------

// Days from first to last, both included: 'C' the commercial calendar (30-day months, a 360-day year,
// the end of February counting as the 30th), any other letter the actual calendar.
int DaysBetween(QChar calendar, const QDate& first, const QDate& last);
QDate MonthEnd(int year, int month);
// A time of day between the two hours, to the second.
QTime DrawTime(TRandom& random, int firstHour, int lastHour);
// An amount rounded to the decimals of its currency.
double RoundAmount(double amount, int decimals);

// ------------------------------------------------------------------------------------------------------
// Fixed reference rows
// ------------------------------------------------------------------------------------------------------

// Concept codes, the same in every company; their names depend on the country.
namespace concepts {
constexpr int Sueldo = 1;
constexpr int Transporte = 2;
constexpr int HorasExtras = 3;
constexpr int RecargoNocturno = 4;
constexpr int Comisiones = 5;
constexpr int Cesantias = 10;
constexpr int Intereses = 11;
constexpr int CesantiasParciales = 12;
constexpr int Prima = 13;
constexpr int SegundaPrima = 14;
constexpr int Vacaciones = 15;
constexpr int VacacionesDisfrutadas = 16;
constexpr int Indemnizacion = 17;
constexpr int BonificacionServicios = 18;
constexpr int PrimaVacaciones = 19;
constexpr int BonificacionRecreacion = 20;
constexpr int PrimaTecnica = 21;
constexpr int PrimaAntiguedad = 22;
constexpr int RemuneracionPromedio = 23;
constexpr int CesantiasCongeladas = 24;
constexpr int DevolucionRetencion = 25;
constexpr int VacacionesPendientes = 26;
constexpr int ReajustePrima = 27;
constexpr int Alimentacion = 30;
constexpr int BonificacionFija = 31;
constexpr int Vivienda = 32;
constexpr int Salud = 50;
constexpr int Pension = 51;
constexpr int Solidaridad = 52;
constexpr int Retencion = 53;
constexpr int Prestamo = 54;
constexpr int Embargo = 55;
constexpr int Anticipo = 56;
constexpr int ComisionAfp = 57;
constexpr int SeguroAfp = 58;
constexpr int Licencia = 59;
} // namespace concepts

// Prototype (concept list) codes, the same in every company.
namespace prototype {
constexpr int BaseSalarial = 1;
constexpr int PagoDominical = 2;
constexpr int HorasExtras = 3;
constexpr int Comisiones = 4;
constexpr int Bonificaciones = 5;
constexpr int Embargos = 6;
constexpr int PrimasExtralegales = 7;
constexpr int Protegidos = 8;
constexpr int Gratificaciones = 9;
constexpr int BaseIndemnizacion = 10;
} // namespace prototype

// A bonus the country pays per period: its concept, the first day of the period (month and day, in the
// year of the process date or the year before when that day is later) and its days of pay per year.
struct TBonusRule {
    int Concept;
    int StartMonth;
    int StartDay;
    int DaysPerYear;
    bool OnMinimumWage; // paid on the minimum wage instead of the employee's base
};

// Labour rules and money of a country, as far as the demo amounts need them.
struct TCountry {
    int Code;
    double MinimumWage[3]; // 2023, 2024, 2025
    double TransportAid;   // 2025; 0 where there is none
    int Decimals;
    double SalaryStep; // salaries are multiples of it
    double HealthPercent;
    double PensionPercent;
    bool SeveranceInterest;
    int SeveranceStartMonth; // severance accrues from the 1st of this month (a later one: of the year
                             // before); 0 from the hiring date, over the whole service
    double SeveranceShare;   // monthly salaries of severance per year of service
    int VacationDaysPerYear;
    std::vector<TBonusRule> Bonuses;
    qint64 IdentityBase; // first identity number of the country's employees
    int IdentityDigits;  // the written identification, zero-padded
};

// A company of the demo world and the switches and parameters that make it what it is.
struct TCompanySpec {
    int Code;
    int Country;
    const char16_t* Name;
    const char16_t* Nit;
    const char16_t* Address;
    int Currency;
    bool CurrencyWords; // false: the currency-word columns are null and the defaults apply
    bool Tarvo;
    bool Brelda;
    bool Quelvar;
    bool LinesByFinalDate;    // V0000273: the settlement queries read FEC_FINA as the lines' date
    int IntegralFixedConcept; // V0000437
    bool Reviews;             // NM_PADEF.ACT_REVI
    bool ShowsSequence;       // NM_PADEF.CON_LIDF
    bool DigitalSignature;    // GN_TEXPR.FIR_DIGI, by organisation unit
    int Weight;               // share of the employees
};

const std::vector<TCountry>& Countries();
const TCountry& CountryOf(int code);
const std::vector<TCompanySpec>& Companies();

// A position of the companies' staff and what comes with it.
struct TPosition {
    const char16_t* Code;
    const char16_t* Name;
    int Group;    // NM_GPROT: 1 administrative, 2 operative, 3 directive
    int LowWages; // salary range in tenths of the minimum wage
    int HighWages;
    int CostCentre;   // GN_CCOST
    int Unit;         // index of the organisation leaf
    bool Commissions; // variable salary
    bool Apprentice;
    int Weight;
};
const std::vector<TPosition>& Positions();

// A leaving reason and how often it ends a contract.
struct TLeavingReason {
    const char16_t* Code;
    const char16_t* Name;
    int Weight;
};
const std::vector<TLeavingReason>& LeavingReasons();
// The reason code of a dismissal without just cause, which gives an indemnity.
inline const char16_t* DismissalReason()
{
    return u"DSJ";
}
inline const char16_t* ExpiryReason()
{
    return u"TC";
}

// Names for people: first names and surnames of both sexes.
const std::vector<const char16_t*>& FirstNames();
const std::vector<const char16_t*>& Surnames();
// Two surnames, drawn one after the other.
QString DrawSurnames(TRandom& random);

// Entities every company works with: banks, a cooperative, severance funds, pension funds, health.
struct TEntity {
    const char16_t* Type;
    int Code;
    const char16_t* Name;
    const char16_t* Nit;
};
const std::vector<TEntity>& Entities();
// The branches of each bank besides its main office (branch 0).
const std::vector<const char16_t*>& BankBranches();

// The leaves of every company's organisation tree: unit codes of levels 1 to 5 and the leaf's node.
struct TOrganisationLeaf {
    QString Codes[5];
    int Node;
};
const std::vector<TOrganisationLeaf>& OrganisationLeaves();

// The pay period of a prototype group (1 monthly, 2 by fortnight) and its calendar letter.
int PayPeriodOfGroup(int group);
QChar CalendarOf(const TCountry& country, int payPeriod);

// ------------------------------------------------------------------------------------------------------
// The world being written
// ------------------------------------------------------------------------------------------------------

// A contract due for settlement, as the reviews need it.
struct TContractKey {
    double Employee;
    QString Contract;
};

// What the generation keeps per company while it writes.
struct TCompanyState {
    const TCompanySpec* Spec = nullptr;
    int NextContract = 1;
    int NextGarnishment = 1;
    int NextSequence = 1; // settlement sequence of NM_CLIDE
    int NextInternalCode = 1;
    std::vector<TContractKey> DueContracts;
    std::vector<QString> ReviewerContracts; // in the order of Reviewers()
};

// The reviewers of the companies that review their settlements: the same two people in each.
struct TReviewer {
    double Employee;
    const char16_t* FirstNames;
    const char16_t* Surnames;
    const char16_t* User;
};
const std::vector<TReviewer>& Reviewers();

struct TWorld {
    TWorld(quint64 seed, sqlite3* handle) : Random(seed), Writer(handle) {}

    TRandom Random;
    TWriter Writer;
    std::vector<TCompanyState> Companies;
};

// Lends the world a generator of its own for as long as it lives. Rows added to the world draw from it,
// so that the rows the seed gave before, and every row after, stay exactly as they were.
class TOwnStream {
public:
    TOwnStream(TWorld& world, quint64 seed) : FWorld(world), FKept(seed) { std::swap(FWorld.Random, FKept); }
    ~TOwnStream() { std::swap(FWorld.Random, FKept); }
    TOwnStream(const TOwnStream&) = delete;
    TOwnStream& operator=(const TOwnStream&) = delete;

private:
    TWorld& FWorld;
    TRandom FKept;
};

// The seed of a stream of one contract's own: the same contract gets the same stream in every run, and
// salt tells the streams of one contract apart.
quint64 ContractSeed(int company, double employee, const QString& contract, int salt);

// The dates of the world: the periods run monthly and by fortnight from the first period to the
// process date; partial severance was settled on one date of the year.
QDate FirstPeriodStart();
QDate PartialSeveranceDate();
QDate YearEndSeveranceDate();

// ------------------------------------------------------------------------------------------------------
// Contracts and their settlement
// ------------------------------------------------------------------------------------------------------

// One contract with everything its settlement is computed from; drawn once, so that a re-settlement
// computes again from the same facts.
struct TContract {
    const TCompanySpec* Company = nullptr;
    const TCountry* Country = nullptr;
    const TPosition* Position = nullptr;
    double Employee = 0;
    QString Number;
    QChar Type;         // TIP_CONT: I indefinite, F fixed term, S apprentice, C professor
    QChar SalaryType;   // TIP_SALA: F fixed, V variable, I integral
    QChar Remuneration; // TIP_REMU: C full time, M half time, H hourly
    QChar Regime;       // REG_CESA: C annualised, T retroactive
    QChar Calendar;     // DIA_TOMA of the pay period: C commercial, A actual
    int PayPeriod = 1;  // NM_PARES: 1 monthly, 2 by fortnight
    QDate Hired;
    QDate Seniority;
    QDate Left;
    QDate Expiry;
    QString Reason;
    double Salary = 0;         // monthly, at the leaving date
    double PreviousSalary = 0; // before the last raise, 0 when there was none
    QDate SalaryDate;
    double Transport = 0; // monthly transport aid, 0 when none is due
    double Variable = 0;  // monthly average of commissions or overtime
    double FixedConcepts[3] = {0, 0, 0};
    int UnpaidLeaveDays = 0; // in the settled year, from LeaveStart on
    QDate LeaveStart;
    int PendingPeriods = 0; // whole vacation periods not taken
    int AdvancePercent = 0; // share of the year's severance withdrawn as partial severance, 0 when none
    int Garnishment = 0;    // NM_EMBAR.RMT_EMBA, 0 when none
    double GarnishmentPercent = 0;
    double Loan = 0;          // balance of a company loan
    bool Frozen = false;      // CES_CONG: frozen severance paid by instalments
    int Resettlements = 0;    // settled again this many times, as re-settlements 01, 02, ...
    bool Accumulated = false; // the settlement lines are accumulated (NM_ACUMU), not pending (NM_PRENO)
    bool Due = true;          // ends on the process date; false for a contract that ended before
    bool Showcase = false;    // the company's first contract due, which carries every fact its documents
                              // can show: substitution, acting assignment, garnishment, a loan balance,
                              // property to return, a re-settlement
    QDate PeriodStart;        // first day of the payroll period that ends on the leaving date
    QChar PaymentForm;        // FOR_PAGO: C deposit, Q cheque, E cash
    int SeveranceFund = 0;    // NM_ENTID code of the severance fund (AFC), 0 when none
    int Substitute = 0;       // company that took the employer's place (NM_SUSPG), 0 when none
    // Facts of the prose customer's documents, given only to the people written for them.
    bool GarnishmentShares = false; // the garnishment line is the sum of its shares of the concepts it names
    bool ChristmasBonus = false;    // a public servant's Christmas bonus, with its register row
    bool BonusRegisters = false;    // register rows of the vacation and technical bonuses
};

// Integral salaries already include the social benefits, and an apprentice's support payment earns none.
inline bool EarnsBenefits(const TContract& contract)
{
    return contract.SalaryType != u'I' && contract.Type != u'S';
}

// Writes the settlement of a contract ending on its leaving date, paid with the payroll of the process date
// when it is due: lines, registers of severance, bonuses,
// vacations and bases, and what comes with them (requests, garnishments, news, sequences).
void WriteSettlement(TWorld& world, TCompanyState& company, const TContract& contract);

// ------------------------------------------------------------------------------------------------------
// Table groups, in the order the generation writes them
// ------------------------------------------------------------------------------------------------------

// Countries, political division, currencies, programs.
void WriteGeneralTables(TWorld& world);
// Companies with their configuration variables, organisation, catalogues, concepts, prototypes,
// groups, periods, parameters, program texts, entities and annexes.
void WriteCompanies(TWorld& world);
// Employees with their contracts, salaries, accounts and settlements.
void WriteEmployees(TWorld& world, int employees);
// Reviewers with their review rows, and the application's users.
void WriteReviewsAndUsers(TWorld& world, const QString& password);

} // namespace db::demo
