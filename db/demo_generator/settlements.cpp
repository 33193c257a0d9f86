// The definitive settlement of a contract, computed from its facts the way the payroll run would have
// computed it, and written where the module reads it: the lines (NM_PRENO or NM_ACUMU) and the
// registers of severance (NM_CESAN, NM_CESPA), bonuses (NM_PRIMA), vacations (NM_VACAC) and bases
// (NM_BASES), with the garnishments, news, sequences and bonus registers that go with them.

#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace db::demo {
namespace {

using namespace concepts;

// Must equal the payroll user that WriteUsers() creates, since it is written as the author of the
// settlement rows.
const QString& ClerkUser()
{
    static const QString user = QStringLiteral("NOMINA");
    return user;
}

// "RELIQUIDACION DEFINITIVA 01" marks the rows of re-settlement 01, "... 02" those of 02.
QString ResettlementMarker(int number)
{
    return QStringLiteral("RELIQUIDACION DEFINITIVA %1").arg(number, 2, 10, QLatin1Char('0'));
}

// One payroll line, filled by position, so new members belong at the end with a default, like the
// last two. WriteLines() stores zero Days and a zero Sequence as null, so a line that does not
// count days simply passes 0.
struct TLine {
    int Concept;
    QDate First;
    QDate Last;
    double Quantity;
    double Amount;
    double Base; // VAL_TOTA: the daily rate or base of an earning, the contribution base of a deduction
    double Days;
    int Sequence = 0; // SEC_CONC: the garnishment of its deduction line
    QString Observation = QString();
};

// A bonus as NM_PRIMA needs it. Its payment is also a line of TSettlement::Earnings, and
// AddBonuses() fills both from the same values so that register and line agree.
struct TBonus {
    int Concept;
    QDate First;
    int Days;
    double Base;
    double Amount;
};

// First and Last are both part of the period. Days is the leave earned in it, not its length: a
// full year holds 15 or 30, depending on the country.
struct TVacationPeriod {
    QDate First;
    QDate Last;
    double Days;
    double Amount;
};

// One component of a base, such as the salary within the severance base. WriteRegisters() turns
// each into a row of NM_BASES dated on the leaving day.
struct TBase {
    QChar Process; // C severance, V vacations, P bonus, I indemnity
    int Settled;   // CON_LIQU
    int Concept;
    double Value;
    int Prototype;
};

// Everything the run computed for one contract.
struct TSettlement {
    // Stays invalid when AddSeverance() is not called; WriteRegisters() takes that as the sign to
    // write no severance row.
    QDate SeveranceStart;
    int SeveranceDays = 0; // worked days of the severance period
    double Base = 0;       // salary + transport + variable: the base of severance and bonuses
    double Severance = 0;
    double Interest = 0;
    // What was already paid on the partial severance date. It is taken off the severance line but
    // not off Severance, which keeps the full amount as the base of the interest.
    double Advance = 0;
    double AdvanceAccrued = 0;
    int AdvanceDays = 0;
    // The salary line must stay the first one: AddDeductions() takes it from the front.
    std::vector<TLine> Earnings;
    std::vector<TLine> Deductions;
    std::vector<TBonus> Bonuses;
    std::vector<TVacationPeriod> Vacations;
    QDate AccrualStart; // start of the vacation year running at the leaving date
    std::vector<TBase> Bases;
};

// Rounds to the decimals of the contract's country. Lines are rounded one by one, so a total is
// the sum of the amounts actually stored.
double Amount(const TContract& contract, double value)
{
    return RoundAmount(value, contract.Country->Decimals);
}

double MinimumWage(const TContract& contract)
{
    // The clamp maps leaving years outside 2023 to 2025 to the nearest known wage: 2022 uses the
    // first, 2026 the third. A further year needs a longer table and a higher limit here.
    return contract.Country->MinimumWage[std::clamp(contract.Left.year() - 2023, 0, 2)];
}

// A contract due is paid with the payroll of the process date, also when it left a day or two before it;
// one that ended before was paid on its leaving date.
QDate PayDate(const TContract& contract)
{
    return contract.Due ? DemoProcessDate() : contract.Left;
}

int ServiceDays(const TContract& contract)
{
    // Counts from the seniority date, which can lie before the hiring date, so earlier recognised
    // service counts towards the indemnity.
    return DaysBetween(contract.Calendar, contract.Seniority, contract.Left);
}

QDate LastAnniversary(const TContract& contract)
{
    // Dividing by 365 ignores leap days and can come out one year too high. From 10 January 2005
    // to 8 January 2025 there are 7303 days, which gives 20 years and an anniversary two days
    // after leaving; the loop then steps back to 10 January 2024.
    const int years = static_cast<int>(contract.Seniority.daysTo(contract.Left) / 365);
    QDate anniversary = contract.Seniority.addYears(years);
    while (anniversary > contract.Left)
        anniversary = anniversary.addYears(-1);
    return anniversary;
}

// Whole years from first to last, both days included.
int WholeYears(const QDate& first, const QDate& last)
{
    // The year is complete on the day before the anniversary: 1 March 2020 to 28 February 2025
    // counts as five years, and ending one day earlier as four.
    int years = last.year() - first.year();
    if (first.addYears(years).addDays(-1) > last)
        --years;
    return years;
}

// The earnings of the last payroll period: salary, transport aid, variable pay and fixed concepts.
void AddPeriodEarnings(const TContract& c, TSettlement& s, int days)
{
    // A month counts as 30 days whatever its length, so 15 days of a salary of 3000000 pay
    // 1500000.
    const double daily = c.Salary / 30;
    // The amount comes from the unrounded daily rate, so it can differ slightly from rate times
    // days: 1000000 over 10 days without decimals pays 333333, while the stored rate is 33333.
    s.Earnings.push_back({Sueldo, c.PeriodStart, c.Left, static_cast<double>(days), Amount(c, daily * days),
                          Amount(c, daily), static_cast<double>(days)});
    if (c.Transport > 0)
        s.Earnings.push_back({Transporte, c.PeriodStart, c.Left, static_cast<double>(days),
                              Amount(c, c.Transport / 30 * days), Amount(c, c.Transport / 30),
                              static_cast<double>(days)});
    if (c.Variable > 0) {
        // Variable pay is a monthly figure, reduced to the days of the period. It becomes
        // commissions for salary type V and overtime for the others.
        const double variable = Amount(c, c.Variable * days / 30);
        if (c.SalaryType == u'V') {
            s.Earnings.push_back({Comisiones, c.PeriodStart, c.Left, 1, variable, variable, 0});
        } else {
            // The hours are worked back from the amount, not the other way round. In country 1 a
            // salary of 2200000 gives 2200000 / 220 * 1.25 = 12500 an hour, so 250000 of variable
            // pay shows as 20 hours. The hours are rounded to whole ones, so hours times rate only
            // approximates the amount.
            const double rate = c.Salary / (c.Country->Code == 1 ? 220 : 240) * 1.25;
            s.Earnings.push_back({HorasExtras, c.PeriodStart, c.Left, std::round(variable / rate), variable,
                                  Amount(c, rate), 0});
        }
    }
    // The second fixed concept is the hourly rate of hourly staff, not a payment of its own.
    for (const auto& [code, monthly] :
         {std::pair{Alimentacion, c.FixedConcepts[0]}, std::pair{Vivienda, c.FixedConcepts[2]}})
        if (monthly > 0)
            s.Earnings.push_back({code, c.PeriodStart, c.Left, static_cast<double>(days),
                                  Amount(c, monthly * days / 30), monthly, static_cast<double>(days)});
}

// Computes severance, the advance already paid on it and its interest, and records the components
// of the base. s.Base must be set beforehand. By default the period runs from the seniority date;
// regime C in a country with a severance start month counts just the running severance year.
void AddSeverance(const TContract& c, TSettlement& s)
{
    const TCountry& country = *c.Country;
    QDate start = c.Seniority;
    if (c.Regime == u'C' && country.SeveranceStartMonth > 0) {
        // The year starts in the leaving year or, if that day is still to come, one year earlier.
        // With start month 11, leaving on 15 March 2025 gives 1 November 2024, and leaving on 10
        // December 2025 gives 1 November 2025.
        start = QDate(c.Left.year(), country.SeveranceStartMonth, 1);
        if (start > c.Left)
            start = start.addYears(-1);
        // Someone hired during the severance year accrues from the hiring day, not from the start
        // of the year.
        start = std::max(start, c.Hired);
    }
    s.SeveranceStart = start;
    // Unpaid leave does not accrue severance. The lower limit keeps a leave longer than the period
    // from producing a negative payment.
    s.SeveranceDays = std::max(0, DaysBetween(c.Calendar, start, c.Left) - c.UnpaidLeaveDays);
    // A base of 1800000 over 180 days gives 900000 with a share of 1, and 225000 with a share of
    // 0.25.
    s.Severance = Amount(c, s.Base * country.SeveranceShare * s.SeveranceDays / 360);
    if (c.AdvancePercent > 0) {
        // The advance repeats the severance formula up to the partial severance date and then
        // takes the agreed percentage of it: 1000000 accrued at 50 per cent gives 500000. If the
        // period starts after that date the days stop at zero, the advance is zero and
        // WritePartialSeverance() writes nothing.
        s.AdvanceDays = std::max(0, DaysBetween(c.Calendar, start, PartialSeveranceDate()));
        s.AdvanceAccrued = Amount(c, s.Base * country.SeveranceShare * s.AdvanceDays / 360);
        s.Advance = Amount(c, s.AdvanceAccrued * c.AdvancePercent / 100);
    }
    // The line pays what is left after the advance, while its days and base still describe the
    // whole period.
    s.Earnings.push_back({Cesantias, start, c.Left, static_cast<double>(s.SeveranceDays),
                          s.Severance - s.Advance, s.Base, static_cast<double>(s.SeveranceDays)});
    if (country.SeveranceInterest) {
        // Interest is 12 per cent a year in proportion to the days, with at most one year counted:
        // 900000 over 180 days gives 54000. The cap matters when the period runs from the
        // seniority date and spans several years.
        const int yearDays = std::min(s.SeveranceDays, 360);
        s.Interest = Amount(c, s.Severance * yearDays / 360 * 0.12);
        s.Earnings.push_back({Intereses, start, c.Left, static_cast<double>(yearDays), s.Interest,
                              s.Severance, static_cast<double>(yearDays)});
    }
    // These components add up to s.Base, and those at zero are left out. The code for variable pay
    // follows the same salary type test as the payroll line.
    for (const auto& [code, value] :
         std::vector<std::pair<int, double>>{{Sueldo, c.Salary},
                                             {Transporte, c.Transport},
                                             {c.SalaryType == u'V' ? Comisiones : HorasExtras, c.Variable}})
        if (value > 0)
            s.Bases.push_back({u'C', Cesantias, code, value, prototype::BaseSalarial});
    // The leave days are recorded at their salary value beside the components; this row is not
    // part of s.Base.
    if (c.UnpaidLeaveDays > 0)
        s.Bases.push_back({u'C', Cesantias, Licencia, Amount(c, c.Salary / 30 * c.UnpaidLeaveDays),
                           prototype::BaseSalarial});
}

// Settles each bonus rule of the country on its own period, so a country with two rules gets two
// lines and two register entries.
void AddBonuses(const TContract& c, TSettlement& s)
{
    for (const TBonusRule& rule : c.Country->Bonuses) {
        QDate start(c.Left.year(), rule.StartMonth, rule.StartDay);
        // A start day later than the leaving date belongs to the next bonus year. With a rule
        // starting on 1 December, leaving on 20 May 2025 accrues from 1 December 2024.
        if (start > c.Left)
            start = start.addYears(-1);
        start = std::max(start, c.Hired);
        const int days = std::max(0, DaysBetween(c.Calendar, start, c.Left) - c.UnpaidLeaveDays);
        // A bonus on the minimum wage is the same for all salaries, so neither pay nor transport
        // enters its base.
        const double base = rule.OnMinimumWage ? MinimumWage(c) : s.Base;
        // DaysPerYear is what a full year earns in days of pay, 30 being one month. A base of 3000
        // over 120 days gives 1000 at 30 days, 2000 at 60 and 166.67 at 5.
        const double amount = Amount(c, base * days / 360 * rule.DaysPerYear / 30);
        s.Bonuses.push_back({rule.Concept, start, days, base, amount});
        s.Earnings.push_back({rule.Concept, start, c.Left, static_cast<double>(days), amount, base,
                              static_cast<double>(days)});
        // For a minimum wage bonus the wage itself is recorded as the salary component and the
        // other two become zero, which drops them.
        for (const auto& [code, value] : std::vector<std::pair<int, double>>{
                 {Sueldo, rule.OnMinimumWage ? base : c.Salary},
                 {Transporte, rule.OnMinimumWage ? 0 : c.Transport},
                 {Comisiones, rule.OnMinimumWage || c.SalaryType != u'V' ? 0 : c.Variable}})
            if (value > 0)
                s.Bases.push_back({u'P', rule.Concept, code, value, prototype::BaseSalarial});
    }
}

// Whole vacation periods not taken and the running one, paid in money on the vacation base.
void AddVacations(const TContract& c, TSettlement& s)
{
    const int perYear = c.Country->VacationDaysPerYear;
    // Transport aid is left out here, unlike in s.Base: it does not count towards vacation pay.
    const double base = c.Salary + c.Variable;
    const QDate anniversary = LastAnniversary(c);
    s.AccrualStart = anniversary;
    // Goes from the oldest pending period to the newest, so the front of the list is where the
    // payment line starts. With an anniversary on 10 March 2025 and two pending periods, they are
    // 10 March 2023 to 9 March 2024 and 10 March 2024 to 9 March 2025.
    for (int period = c.PendingPeriods; period >= 1; --period) {
        const QDate first = anniversary.addYears(-period);
        // The anniversary follows the seniority date, so counting back can reach before the hiring
        // day; such periods are not paid.
        if (first < c.Hired)
            continue;
        s.Vacations.push_back({first, anniversary.addYears(1 - period).addDays(-1),
                               static_cast<double>(perYear), Amount(c, base / 30 * perYear)});
    }
    // Dividing by 3.6 and then by 100 is dividing by 360 with the result rounded to two decimals:
    // 100 days at 15 a year give 416.67, rounded to 417, so 4.17 days.
    const double running = std::round(DaysBetween(c.Calendar, anniversary, c.Left) * perYear / 3.6) / 100;
    // The running period is added even when it earned next to nothing, so the list is never empty
    // when its front is read below.
    s.Vacations.push_back({anniversary, c.Left, running, Amount(c, base / 30 * running)});
    double days = 0;
    double amount = 0;
    for (const TVacationPeriod& period : s.Vacations) {
        days += period.Days;
        amount += period.Amount;
    }
    // The periods become a single line, the sum of their rounded amounts, so it matches the
    // NM_VACAC rows to the last decimal.
    s.Earnings.push_back({Vacaciones, s.Vacations.front().First, c.Left, days, amount, base, days});
    s.Bases.push_back({u'V', Vacaciones, Sueldo, c.Salary, prototype::BaseSalarial});
    if (c.Variable > 0)
        s.Bases.push_back({u'V', Vacaciones, c.SalaryType == u'V' ? Comisiones : HorasExtras, c.Variable,
                           prototype::BaseSalarial});
}

// A dismissal without just cause: the rest of a fixed term, or days by years of service.
void AddIndemnity(const TContract& c, TSettlement& s)
{
    // An apprenticeship is no labour contract: ending it early owes no indemnity.
    if (c.Reason != QStringView(DismissalReason()) || c.Type == u'S')
        return;
    double days = 0;
    if (c.Type == u'F' && c.Expiry > c.Left) {
        days = std::max(15, DaysBetween(u'C', c.Left.addDays(1), c.Expiry));
    } else {
        const double years = ServiceDays(c) / 360.0;
        const bool high = c.Country->Code == 1 && c.Salary >= 10 * MinimumWage(c);
        const double first = c.Country->Code == 1 ? (high ? 20 : 30) : 30;
        const double further = c.Country->Code == 1 ? (high ? 15 : 20) : 30;
        days = first + further * std::max(0.0, years - 1);
    }
    days = std::round(days * 100) / 100;
    const double daily = (c.Salary + c.Variable) / 30;
    s.Earnings.push_back(
        {Indemnizacion, c.Hired, c.Left, days, Amount(c, daily * days), Amount(c, daily), days});
    s.Bases.push_back({u'I', Indemnizacion, Sueldo, c.Salary, prototype::BaseIndemnizacion});
    if (c.Variable > 0)
        s.Bases.push_back({u'I', Indemnizacion, c.SalaryType == u'V' ? Comisiones : HorasExtras, c.Variable,
                           prototype::BaseIndemnizacion});
}

// The bonuses of the public-services customer: vacation and recreation bonuses, the bonus for services
// rendered, the seniority bonus and the technical bonus of its managers.
void AddPublicBonuses(const TContract& c, TSettlement& s)
{
    const double daily = c.Salary / 30;
    // Reads the start of the vacation year that AddVacations() stored, so it has to run after it.
    const int accrual = DaysBetween(c.Calendar, s.AccrualStart, c.Left);
    // Fifteen days of salary for a full year, in proportion: 180 accrued days give 7.5 days. The
    // recreation bonus works the same way with two days.
    s.Earnings.push_back({PrimaVacaciones, s.AccrualStart, c.Left, 15.0 * accrual / 360,
                          Amount(c, daily * 15 * accrual / 360), Amount(c, daily), 0});
    s.Earnings.push_back({BonificacionRecreacion, s.AccrualStart, c.Left, 2.0 * accrual / 360,
                          Amount(c, daily * 2 * accrual / 360), Amount(c, daily), 0});
    // Thirty-five per cent of a monthly salary for a full year: 3600000 over 180 days gives
    // 630000.
    s.Earnings.push_back({BonificacionServicios, s.AccrualStart, c.Left, static_cast<double>(accrual),
                          Amount(c, c.Salary * 0.35 * accrual / 360), c.Salary,
                          static_cast<double>(accrual)});
    // Needs five completed years of seniority; one day short gives nothing. The amount is half a
    // salary however many years there are beyond the fifth.
    if (WholeYears(c.Seniority, c.Left) >= 5)
        s.Earnings.push_back(
            {PrimaAntiguedad, c.Seniority, c.Left, 1, Amount(c, c.Salary * 0.5), c.Salary, 0});
    if (c.Position->Group == 3)
        s.Earnings.push_back(
            {PrimaTecnica, c.PeriodStart, c.Left, 1, Amount(c, c.Salary * 0.2), c.Salary, 0});
}

// The public servant's Christmas bonus: a month's salary a year, in proportion to the days of the year
// worked.
void AddChristmasBonus(const TContract& c, TSettlement& s)
{
    const QDate start = std::max(c.Hired, QDate(c.Left.year(), 1, 1));
    const int days = std::max(0, DaysBetween(c.Calendar, start, c.Left) - c.UnpaidLeaveDays);
    const double amount = Amount(c, c.Salary * days / 360);
    s.Bonuses.push_back({SegundaPrima, start, days, c.Salary, amount});
    s.Earnings.push_back({SegundaPrima, start, c.Left, static_cast<double>(days), amount, c.Salary,
                          static_cast<double>(days)});
    s.Bases.push_back({u'P', SegundaPrima, Sueldo, c.Salary, prototype::BaseSalarial});
}

double Total(const std::vector<TLine>& lines)
{
    double total = 0;
    for (const TLine& line : lines)
        total += line.Amount;
    return total;
}

// The solidarity fund's share of a contribution base of this many minimum wages: none below 4, 1 % up to
// 16, 0.2 points more for each further wage begun, 2 % from 20 up.
double SolidarityPercent(double wages)
{
    if (wages < 4)
        return 0;
    if (wages >= 20)
        return 2;
    if (wages <= 16)
        return 1;
    return 1 + 0.2 * std::ceil(wages - 16);
}

// The concepts a garnishment takes its share of.
const std::vector<int>& GarnishedConcepts()
{
    static const std::vector<int> codes = {Sueldo, Vacaciones, Prima};
    return codes;
}

// The earnings a garnishment takes its shares of and what the shares add up to, each share rounded to
// whole units with halves to even, as the garnishment detail of the prose report takes them.
std::pair<double, double> GarnishedShares(const TContract& c, const TSettlement& s)
{
    double garnished = 0;
    double withheld = 0;
    for (const TLine& line : s.Earnings)
        if (std::find(GarnishedConcepts().begin(), GarnishedConcepts().end(), line.Concept) !=
            GarnishedConcepts().end()) {
            garnished += line.Amount;
            withheld += std::nearbyint(line.Amount * c.GarnishmentPercent / 100);
        }
    return {garnished, withheld};
}

void AddDeductions(const TContract& c, TSettlement& s)
{
    const TCountry& country = *c.Country;
    const TLine& salary = s.Earnings.front();
    double contributionBase = salary.Amount;
    for (const TLine& line : s.Earnings)
        if (line.Concept == Comisiones || line.Concept == HorasExtras)
            contributionBase += line.Amount;
    if (c.SalaryType == u'I')
        contributionBase = Amount(c, contributionBase * 0.7);
    const auto contribution = [&](int code, double percent) {
        if (percent > 0)
            s.Deductions.push_back({code, c.PeriodStart, c.Left, percent,
                                    Amount(c, contributionBase * percent / 100), contributionBase,
                                    salary.Days});
    };
    // The apprentice's support payment bears no employee contributions.
    if (c.Type != u'S') {
        contribution(Salud, country.HealthPercent);
        contribution(Pension, country.PensionPercent);
        if (country.Code == 6) {
            contribution(SeguroAfp, 1.37);
            contribution(ComisionAfp, 1.55);
        }
        if (country.Code == 1)
            contribution(Solidaridad, SolidarityPercent(contributionBase / MinimumWage(c)));
    }
    const double wage = MinimumWage(c);
    const double threshold = country.Code == 1 ? 5 * wage : 8 * wage;
    if (contributionBase > threshold)
        s.Deductions.push_back({Retencion, c.PeriodStart, c.Left, 1,
                                Amount(c, (contributionBase - threshold) * (country.Code == 1 ? 0.10 : 0.08)),
                                contributionBase, 0});
    if (c.Garnishment > 0) {
        const bool support = c.GarnishmentPercent >= 50;
        double seizable = support ? salary.Amount : std::max(0.0, salary.Amount - wage * salary.Days / 30);
        double value = Amount(c, seizable * c.GarnishmentPercent / 100);
        if (c.GarnishmentShares)
            std::tie(seizable, value) = GarnishedShares(c, s);
        if (value > 0)
            s.Deductions.push_back(
                {Embargo, c.PeriodStart, c.Left, c.GarnishmentPercent, value, seizable, 0, c.Garnishment,
                 support ? QStringLiteral("PROCESO DE ALIMENTOS JUZGADO 3 DE FAMILIA")
                         : QStringLiteral("PROCESO EJECUTIVO JUZGADO 12 CIVIL MUNICIPAL")});
    }
    if (c.Loan > 0) {
        // A loan takes at most a third of what is left to pay.
        const double room = (Total(s.Earnings) - Total(s.Deductions)) / 3;
        const double value = Amount(c, std::min(c.Loan, room));
        if (value > 0)
            s.Deductions.push_back({Prestamo, c.PeriodStart, c.Left, 1, value, c.Loan, 0});
    }
}

TSettlement Compute(const TContract& c)
{
    TSettlement s;
    s.Base = c.Salary + c.Transport + c.Variable;
    const int periodDays =
        std::min(DaysBetween(c.Calendar, c.PeriodStart, c.Left), c.PayPeriod == 1 ? 30 : 15);
    AddPeriodEarnings(c, s, periodDays);
    if (EarnsBenefits(c)) {
        AddSeverance(c, s);
        AddBonuses(c, s);
    }
    if (c.Type != u'S')
        AddVacations(c, s);
    AddIndemnity(c, s);
    if (c.Company->Tarvo && EarnsBenefits(c))
        AddPublicBonuses(c, s);
    if (c.ChristmasBonus && EarnsBenefits(c))
        AddChristmasBonus(c, s);
    AddDeductions(c, s);
    return s;
}

// ------------------------------------------------------------------------------------------------------
// Writing
// ------------------------------------------------------------------------------------------------------

void WriteLines(TWorld& world, const TContract& c, const std::vector<TLine>& lines, const QString& marker,
                const QDate& date, const char16_t* payroll)
{
    // The two tables take the same values in the same order, except that NM_PRENO ends with a
    // status column. A column added to one list usually needs its value in both inserts below.
    static const TTable preno{"NM_PRENO",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CONC", "TIP_NOMI", "FEC_ACUM",
                               "FEC_INIC", "FEC_FINA", "CAN_ACUM", "VAL_ACUM", "VAL_TOTA", "NUM_DIAS",
                               "IND_PRO8", "OBS_ERVA", "SEC_CONC", "ACT_USUA", "ACT_ESTA"}};
    static const TTable acumu{"NM_ACUMU",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CONC", "TIP_NOMI", "FEC_ACUM",
                               "FEC_INIC", "FEC_FINA", "CAN_ACUM", "VAL_ACUM", "VAL_TOTA", "NUM_DIAS",
                               "IND_PRO8", "OBS_ERVA", "SEC_CONC", "ACT_USUA"}};
    for (const TLine& line : lines) {
        // A marker replaces the line's own observation, so the garnishment texts appear on first
        // settlements but not on re-settled ones, whose rows are recognised by the marker.
        const QString observation = !marker.isEmpty() ? marker : line.Observation;
        const TValue note = observation.isEmpty() ? nullptr : TValue(observation);
        // Both an empty and an 'N' flag take the line: the payroll closing writes the 'N'.
        const TValue excluded = c.Accumulated ? TValue(u"N") : nullptr;
        const TValue sequence = line.Sequence > 0 ? TValue(line.Sequence) : nullptr;
        const TValue days = line.Days > 0 ? TValue(line.Days) : nullptr;
        // A closed payroll has moved its lines to NM_ACUMU; an open one still keeps them in
        // NM_PRENO. A call writes all its lines to one of the two.
        if (c.Accumulated)
            world.Writer.Insert(acumu, {c.Company->Code, c.Employee, c.Number, line.Concept, payroll, date,
                                        line.First, line.Last, line.Quantity, line.Amount, line.Base, days,
                                        excluded, note, sequence, ClerkUser()});
        else
            world.Writer.Insert(preno, {c.Company->Code, c.Employee, c.Number, line.Concept, payroll, date,
                                        line.First, line.Last, line.Quantity, line.Amount, line.Base, days,
                                        excluded, note, sequence, ClerkUser(), u"A"});
    }
}

// The values that differ between the severance rows of a contract. Kind is F for the year-end
// consignment, P for a partial payment, D for the definitive settlement and R for a re-settlement.
struct TSeveranceRow {
    QChar Kind; // TIP_CESA
    QDate First;
    QDate Last;
    QDate Paid; // FEC_CESA
    int Days;
    int NotWorked;
    double Base;
    double Severance;
    double Interest;
    // Compared with Severance it gives the balance of the row: 900000 accrued and 600000 paid
    // leave 300000 open.
    double PaidSeverance;
    double PaidInterest;
    QString Observation;
};

void WriteSeveranceRow(TWorld& world, const TContract& c, int number, const TSeveranceRow& row)
{
    static const TTable cesan{
        "NM_CESAN", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "RMT_CESA", "SEC_EMPL", "PER_LIQU", "NRO_RESO",
                     "FEC_RESO", "FEC_DESD", "FEC_HAST", "DIA_TRAB", "DIA_NOTR", "FEC_CESA", "FEC_INTE",
                     "SUE_BASI", "SAL_VARI", "BAS_LIQU", "VAL_CESA", "VAL_INTE", "POR_INTE", "VAL_PCES",
                     "VAL_PINT", "VAL_CUOT", "VAL_TOTA", "VAL_PAGA", "VAL_SCES", "VAL_SINT", "VAL_SALD",
                     "TIP_CESA", "TIP_REGI", "NRO_AUTO", "FEC_AUTO", "COD_MCES", "COD_ENTI", "COD_SUCU",
                     "NUM_CHEQ", "ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_TERC", "OBS_ERVA"}};
    TRandom& random = world.Random;
    const bool partial = row.Kind == u'P';
    const bool definitive = row.Kind == u'D' || row.Kind == u'R';
    const double paid = row.PaidSeverance + row.PaidInterest;
    // A definitive settlement closes the account: what was advanced before is no balance left to pay.
    const double severanceBalance = definitive ? 0 : row.Severance - row.PaidSeverance;
    const double interestBalance = definitive ? 0 : row.Interest - row.PaidInterest;
    const TValue resolution =
        c.Company->Tarvo && definitive
            ? TValue(QStringLiteral("RES-%1-%2").arg(row.Paid.year()).arg(random.Between(100, 999)))
            : nullptr;
    const TValue fund = c.SeveranceFund != 0 ? TValue(c.SeveranceFund) : nullptr;
    double fundThirdParty = 0;
    for (const TEntity& entity : Entities())
        if (entity.Code == c.SeveranceFund)
            fundThirdParty = QString::fromUtf16(entity.Nit).section(u'-', 0, 0).toDouble();
    const QDateTime changed(row.Paid, DrawTime(random, 8, 18));
    world.Writer.Insert(cesan, {c.Company->Code,
                                c.Employee,
                                c.Number,
                                number,
                                nullptr,
                                QString::number(row.Last.year()),
                                resolution,
                                c.Company->Tarvo && definitive ? TValue(row.Paid) : nullptr,
                                row.First,
                                row.Last,
                                row.Days,
                                c.UnpaidLeaveDays,
                                row.Paid,
                                row.Interest > 0 ? TValue(row.Paid) : nullptr,
                                c.Salary,
                                c.Variable,
                                row.Base,
                                row.Severance,
                                row.Interest,
                                c.Country->SeveranceInterest ? 12.0 : 0.0,
                                row.PaidSeverance,
                                row.PaidInterest,
                                nullptr,
                                paid,
                                paid,
                                severanceBalance,
                                interestBalance,
                                severanceBalance + interestBalance,
                                QString(row.Kind),
                                QString(c.Regime),
                                partial ? TValue(QStringLiteral("AUT-") + random.Digits(6)) : nullptr,
                                partial ? TValue(row.Paid.addDays(-5)) : nullptr,
                                partial ? TValue(QString(QChar(u"VEHCR"[random.Below(5)]))) : nullptr,
                                fund,
                                c.SeveranceFund != 0 ? TValue(0) : nullptr,
                                c.PaymentForm == u'Q' && definitive ? TValue(random.Digits(8)) : nullptr,
                                ClerkUser(),
                                changed,
                                u"A",
                                fundThirdParty > 0 ? TValue(fundThirdParty) : nullptr,
                                row.Observation.isEmpty() ? nullptr : TValue(row.Observation)});
}

// Requests to withdraw severance: partial ones while the contract runs, the final one on leaving.
const TTable SeveranceRequests{
    "NM_CESPA",
    {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_PLIQ", "COD_RETI", "VAL_PCES", "COD_MCES", "TIP_SOLI"}};

// The severance consigned to the fund at the end of last year, with its severance payroll lines and bases.
void WriteYearEndSeverance(TWorld& world, const TContract& c, int& number)
{
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    const QDate end = YearEndSeveranceDate();
    if (!EarnsBenefits(c) || c.Regime != u'C' || c.Country->Code != 1 || c.Hired > end || c.Left <= end)
        return;
    const QDate first = std::max(c.Hired, QDate(end.year(), 1, 1));
    const int days = DaysBetween(c.Calendar, first, end);
    const double salary = c.PreviousSalary > 0 ? c.PreviousSalary : c.Salary;
    const double base = salary + (c.Transport > 0 ? 162000 : 0) + c.Variable;
    const double severance = Amount(c, base * days / 360);
    const double interest = Amount(c, severance * days / 360 * 0.12);
    WriteSeveranceRow(
        world, c, ++number,
        {u'F', first, end, end, days, 0, base, severance, interest, severance, interest, QString()});
    const std::vector<TLine> lines = {
        {CesantiasParciales, first, end, static_cast<double>(days), severance, base,
         static_cast<double>(days)},
        {Intereses, first, end, static_cast<double>(days), interest, severance, static_cast<double>(days)}};
    TContract closed = c;
    closed.Accumulated = true;
    WriteLines(world, closed, lines, QString(), end, u"C");
    world.Writer.Insert(bases, {c.Company->Code, c.Employee, c.Number, u"C", CesantiasParciales, Sueldo, end,
                                end, salary, prototype::BaseSalarial, u"CONSIGNACION ANUAL DE CESANTIAS"});
    // On leaving, the employer authorises the fund to release what it consigned: a final request.
    if (c.Due && c.SeveranceFund != 0)
        world.Writer.Insert(SeveranceRequests, {c.Company->Code, c.Employee, c.Number, PayDate(c), u"RD",
                                                severance, u"T", u"F"});
}

void WritePartialSeverance(TWorld& world, const TContract& c, const TSettlement& s, int& number)
{
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    // Without an advance there was no partial payment, and no request, register row or payroll
    // line is written.
    if (s.Advance <= 0)
        return;
    const QDate date = PartialSeveranceDate();
    world.Writer.Insert(SeveranceRequests, {c.Company->Code, c.Employee, c.Number, date, u"PC", s.Advance,
                                            QString(QChar(u"EVLCHRGIDO"[world.Random.Below(10)])), u"P"});
    // The row accrues the whole severance up to that date but pays only the advance, so the rest
    // shows as its balance. No interest is paid with it.
    WriteSeveranceRow(world, c, ++number,
                      {u'P', s.SeveranceStart, date, date, s.AdvanceDays, 0, s.Base, s.AdvanceAccrued, 0,
                       s.Advance, 0, QString()});
    // As with the year-end consignment, the payment belongs to a payroll already closed, whatever
    // the state of the settlement.
    TContract closed = c;
    closed.Accumulated = true;
    WriteLines(world, closed,
               {{CesantiasParciales, s.SeveranceStart, date, static_cast<double>(s.AdvanceDays), s.Advance,
                 s.Base, static_cast<double>(s.AdvanceDays)}},
               QString(), date, u"C");
    world.Writer.Insert(bases,
                        {c.Company->Code, c.Employee, c.Number, u"C", CesantiasParciales, Sueldo, date, date,
                         c.Salary, prototype::BaseSalarial, u"LIQUIDACION PARCIAL DE CESANTIAS"});
}

// The cooperative pays partial severance to many of its contracts: besides the advance of March, one a
// month earlier with its interest, through a severance payroll that also pays frozen severance and takes a
// loan instalment; and the Bolivian company consigns or advances the indemnity for time of service. These
// rows came later to the world: each contract draws them from a stream of its own, and numbers them 0 (and
// -1), below the registers it had, so that everything the seed gave before stays as it was.
constexpr int PartialSeveranceCompany = 7;

void WriteLaterSeveranceRows(TWorld& world, const TContract& c, const TSettlement& s)
{
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    const QDate earlier = PartialSeveranceDate().addMonths(-1);
    const bool cooperative = c.Company->Code == PartialSeveranceCompany;
    const bool bolivia = c.Country->Code == 11;
    if (!(cooperative || bolivia) || !EarnsBenefits(c) || !c.Due || !s.SeveranceStart.isValid() ||
        c.Hired > earlier.addDays(-60) || s.SeveranceStart >= earlier)
        return;
    const TOwnStream own(world, ContractSeed(c.Company->Code, c.Employee, c.Number, 23));
    TRandom& random = world.Random;
    TContract closed = c;
    closed.Accumulated = true;
    const QDate end = YearEndSeveranceDate();
    if (bolivia && c.Hired < end) {
        // Last year's indemnity, consigned at its end: numbered before this year's advance.
        const QDate first = std::max(c.Hired, QDate(end.year(), 1, 1));
        const int days = DaysBetween(c.Calendar, first, end);
        const double severance = Amount(c, s.Base * days / 360);
        WriteSeveranceRow(world, c, -1,
                          {u'F', first, end, end, days, 0, s.Base, severance, 0, severance, 0, QString()});
    }
    const int days = DaysBetween(c.Calendar, s.SeveranceStart, earlier);
    const double accrued = Amount(c, s.Base * days / 360);
    // Interest runs on this year's days only, also for a retroactive severance counted from the hiring.
    const int yearDays =
        DaysBetween(c.Calendar, std::max(s.SeveranceStart, QDate(earlier.year(), 1, 1)), earlier);
    const double interest = c.Country->SeveranceInterest ? Amount(c, accrued * yearDays / 360 * 0.12) : 0;
    const double paid = Amount(c, accrued * random.Between(30, 60) / 100);
    world.Writer.Insert(SeveranceRequests, {c.Company->Code, c.Employee, c.Number, earlier, u"PC", paid,
                                            QString(QChar(u"EVLCHRGIDO"[random.Below(10)])), u"P"});
    WriteSeveranceRow(world, c, 0,
                      {u'P', s.SeveranceStart, earlier, earlier, days, 0, s.Base, accrued, interest, paid,
                       interest, QString()});
    std::vector<TLine> lines{{CesantiasParciales, s.SeveranceStart, earlier, static_cast<double>(days), paid,
                              s.Base, static_cast<double>(days)}};
    if (interest > 0)
        lines.push_back({Intereses, s.SeveranceStart, earlier, static_cast<double>(days), interest, accrued,
                         static_cast<double>(days)});
    // A contract that moved to the annualised regime is still paid the severance frozen under the
    // retroactive one, by instalments; every cooperative contract repays a loan instalment from it.
    if (cooperative && c.Regime == u'C')
        lines.push_back({CesantiasCongeladas, s.SeveranceStart, earlier, 1, Amount(c, c.Salary * 0.5), 0, 0});
    if (cooperative)
        lines.push_back({Prestamo, earlier, earlier, 1, Amount(c, paid * 0.1), 0, 0});
    WriteLines(world, closed, lines, QString(), earlier, u"C");
    world.Writer.Insert(bases,
                        {c.Company->Code, c.Employee, c.Number, u"C", CesantiasParciales, Sueldo, earlier,
                         earlier, c.Salary, prototype::BaseSalarial, u"LIQUIDACION PARCIAL DE CESANTIAS"});
}

void WriteRegisters(TWorld& world, const TContract& c, const TSettlement& s, const QString& marker,
                    int& number)
{
    static const TTable prima{"NM_PRIMA",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_LPRI", "FEC_DESD", "FEC_HAST",
                               "DIA_LABO", "DIA_NOTR", "FEC_PAGO", "BAS_LIQU", "COD_CONC", "VAL_PRIM",
                               "OBS_ERVA"}};
    static const TTable vacac{"NM_VACAC",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_PAGO", "FEC_CAU1", "FEC_CAU2",
                               "ULT_SUEL", "PRO_VARI", "OBS_ERVA", "TIP_LIQU", "AUT_MINT", "TIP_VACA",
                               "DIA_PAGD", "COM_DINE", "DIA_ACUM", "DIA_TOMD", "DIA_TOMT"}};
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    const bool again = !marker.isEmpty();
    const TValue note = again ? TValue(marker) : nullptr;
    if (s.SeveranceStart.isValid())
        WriteSeveranceRow(world, c, ++number,
                          {again ? u'R' : u'D', s.SeveranceStart, c.Left, PayDate(c), s.SeveranceDays,
                           c.UnpaidLeaveDays, s.Base, s.Severance, s.Interest, s.Severance - s.Advance,
                           s.Interest, marker});
    for (const TBonus& bonus : s.Bonuses)
        world.Writer.Insert(prima, {c.Company->Code, c.Employee, c.Number, again ? u"R" : u"D", bonus.First,
                                    c.Left, bonus.Days, c.UnpaidLeaveDays, PayDate(c), bonus.Base,
                                    bonus.Concept, bonus.Amount, note});
    for (const TVacationPeriod& period : s.Vacations)
        world.Writer.Insert(vacac,
                            {c.Company->Code, c.Employee, c.Number, PayDate(c), period.First, period.Last,
                             c.Salary, c.Variable, note, u"D", again ? u"RELVAC" : u"LIQVAC", u"D",
                             period.Days, period.Amount, period.Days, 0.0, 0.0});
    const TValue observation = again ? TValue(marker) : TValue(u"LIQUIDACION DEFINITIVA");
    // The indemnity is settled on the day the contract ended, the other bases with the payroll.
    for (const TBase& base : s.Bases)
        world.Writer.Insert(bases, {c.Company->Code, c.Employee, c.Number, QString(base.Process),
                                    base.Settled, base.Concept, base.Process == u'I' ? c.Left : PayDate(c),
                                    c.Left, base.Value, base.Prototype, observation});
}

// The bonus paid with the ordinary payroll of December, which the settlement leaves out.
void WriteOrdinaryBonus(TWorld& world, const TContract& c, const TSettlement& s)
{
    static const TTable prima{"NM_PRIMA",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_LPRI", "FEC_DESD", "FEC_HAST",
                               "DIA_LABO", "DIA_NOTR", "FEC_PAGO", "BAS_LIQU", "COD_CONC", "VAL_PRIM",
                               "OBS_ERVA"}};
    // The bonus covers the second half of 2024, or the time since hiring within it.
    const QDate first = std::max(c.Hired, QDate(2024, 7, 1));
    // Leaves out other countries, contracts without benefits, anyone hired after 1 December 2024
    // and anyone who had left by the year end.
    if (c.Country->Code != 1 || s.Bonuses.empty() || first > QDate(2024, 12, 1) ||
        c.Left <= YearEndSeveranceDate())
        return;
    // A base of 2000000 over 180 days gives 1000000. The row has type N, which tells it apart from
    // the D and R rows of settlements.
    const int days = DaysBetween(c.Calendar, first, YearEndSeveranceDate());
    const double base = s.Bonuses.front().Base;
    world.Writer.Insert(prima,
                        {c.Company->Code, c.Employee, c.Number, u"N", first, YearEndSeveranceDate(), days, 0,
                         QDate(2024, 12, 20), base, Prima, Amount(c, base * days / 360), nullptr});
}

// Country 12 reads a year of monthly bases of the average remuneration, six months of vacation bases and
// the year-end bonus base; the settlement itself wrote the bases of the leaving month.
void WriteMonthlyBases(TWorld& world, const TContract& c)
{
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    if (c.Country->Code != 12)
        return;
    // Goes from the oldest month to the leaving one. For a contract ending on 15 March 2025 the
    // first date is 30 April 2024, and the last is the leaving day itself, not the end of March.
    for (int back = 11; back >= 0; --back) {
        const QDate month = QDate(c.Left.year(), c.Left.month(), 1).addMonths(-back);
        const QDate date = back == 0 ? c.Left : MonthEnd(month.year(), month.month());
        // Months that ended before the hiring day are skipped, so a short contract has fewer than
        // twelve.
        if (date < c.Hired)
            continue;
        // Months before the last raise show the earlier salary, so the average differs from the
        // current pay.
        const double salary = date < c.SalaryDate && c.PreviousSalary > 0 ? c.PreviousSalary : c.Salary;
        const auto write = [&](const char16_t* process, int settled, int code, double value) {
            world.Writer.Insert(bases, {c.Company->Code, c.Employee, c.Number, process, settled, code, date,
                                        date, value, prototype::BaseSalarial, u"LIQUIDACION DEFINITIVA"});
        };
        // The variable part swings between 80 and 100 per cent of its usual value by month,
        // following a fixed pattern of five steps. It is computed rather than drawn and so takes
        // nothing from the random stream.
        write(u"P", RemuneracionPromedio, Sueldo, salary);
        if (c.Variable > 0)
            write(u"P", RemuneracionPromedio, HorasExtras, Amount(c, c.Variable * (0.8 + 0.05 * (back % 5))));
        // Five earlier months are written here; the leaving month is left out because
        // AddVacations() already recorded its base, and a second row would repeat it.
        if (back > 0 && back < 6)
            write(u"V", Vacaciones, Sueldo, salary);
    }
}

void WriteGarnishment(TWorld& world, const TContract& c)
{
    static const TTable embar{"NM_EMBAR",
                              {"COD_EMPR", "RMT_EMBA", "POR_DESC", "CED_DEMA", "NOM_DEMA", "APE_DEMA"}};
    static const TTable conem{"NM_CONEM", {"COD_EMPR", "RMT_EMBA", "COD_CONC", "VAL_CONC", "POR_CONC"}};
    if (c.Garnishment == 0)
        return;
    TRandom& random = world.Random;
    world.Writer.Insert(embar, {c.Company->Code, c.Garnishment, c.GarnishmentPercent, random.Digits(8),
                                random.Pick(FirstNames()), DrawSurnames(random)});
    for (const int code : GarnishedConcepts())
        world.Writer.Insert(conem, {c.Company->Code, c.Garnishment, code, 0.0, c.GarnishmentPercent});
}

// Frozen severance is paid by instalments recorded as news of the company's frozen-severance code.
void WriteFrozenSeverance(TWorld& world, const TContract& c)
{
    static const TTable noved{"NM_NOVED",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CONC", "FEC_PAGO", "VAL_CUOT",
                               "CAN_NOVE", "VAL_TOTA", "ACT_USUA"}};
    if (!c.Frozen || c.Country->Code == 6)
        return;
    const double years = std::max(1.0, c.Hired.daysTo(QDate(1990, 12, 31)) / 365.0);
    const double total = Amount(c, c.Salary * years);
    world.Writer.Insert(noved, {c.Company->Code, c.Employee, c.Number, CesantiasCongeladas, PayDate(c),
                                Amount(c, total / 4), 1.0, total, ClerkUser()});
}

void WriteSequence(TWorld& world, TCompanyState& company, const TContract& c)
{
    static const TTable clide{"NM_CLIDE",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "SEC_DEFI", "FEC_PAGO", "FEC_DEJA"}};
    if (company.Spec->ShowsSequence && c.Due)
        world.Writer.Insert(
            clide, {c.Company->Code, c.Employee, c.Number, company.NextSequence++, PayDate(c), c.Left});
}

// The loan balance the settlement could not withhold stays as a news item not settled.
void WriteUnappliedNews(TWorld& world, const TContract& c, const TSettlement& s)
{
    static const TTable nosld{"NM_NOSLD",
                              {"COD_EMPR", "FEC_PAGO", "COD_EMPL", "NRO_CONT", "COD_CONC", "VAL_NOVE"}};
    if (!c.Due)
        return;
    double loanApplied = 0;
    for (const TLine& line : s.Deductions)
        if (line.Concept == Prestamo)
            loanApplied += line.Amount;
    if (c.Loan > loanApplied)
        world.Writer.Insert(nosld, {c.Company->Code, PayDate(c), c.Employee, c.Number, Prestamo,
                                    Amount(c, c.Loan - loanApplied)});
}

// The registers behind the public-services customer's bonuses.
void WritePublicRegisters(TWorld& world, const TContract& c, const TSettlement& s)
{
    static const TTable exvac{"NM_EXVAC",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "RMT_EXVA", "COD_CONC", "FEC_PAGO",
                               "FEC_DESD", "FEC_HAST", "DIA_LIQU", "BAS_LIQU", "VAL_CONC"}};
    static const TTable mboni{"NM_MBONI",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CONC", "FEC_PAGO", "FEC_INIC",
                               "FEC_FINA", "FEC_RECO", "CAN_PAGA", "DIA_TRAB", "VAL_PAGA", "EST_SOLI"}};
    if (!c.Company->Tarvo || !c.Due)
        return;
    int sequence = 0;
    for (const TLine& line : s.Earnings) {
        if (line.Concept == PrimaVacaciones || line.Concept == BonificacionRecreacion)
            world.Writer.Insert(exvac,
                                {c.Company->Code, c.Employee, c.Number, ++sequence, line.Concept, PayDate(c),
                                 line.First, line.Last, line.Quantity, line.Base, line.Amount});
        // The request row keeps the period the bonus is paid for and the day its right was recognised:
        // the running year of the services bonus, recognised on completing it, and the running
        // quinquennium of the seniority bonus, whose right came with the last completed one.
        const auto request = [&](const QDate& first, const QDate& last, const QDate& recognised) {
            world.Writer.Insert(mboni, {c.Company->Code, c.Employee, c.Number, line.Concept, PayDate(c),
                                        first, last, recognised, 1.0,
                                        DaysBetween(c.Calendar, line.First, line.Last), line.Amount, u"L"});
        };
        if (line.Concept == BonificacionServicios)
            request(line.First, line.Last, line.First.addYears(1));
        if (line.Concept == PrimaAntiguedad) {
            const QDate running = line.First.addYears(WholeYears(line.First, line.Last) / 5 * 5);
            request(running, line.Last, running.addDays(-1));
        }
    }
}

// The register rows of the public bonuses a contract is paid besides the legal one: the vacation bonus
// and the technical bonus, each over the period of its line.
void WriteBonusRegisters(TWorld& world, const TContract& c, const TSettlement& s)
{
    static const TTable prima{"NM_PRIMA",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_LPRI", "FEC_DESD", "FEC_HAST",
                               "DIA_LABO", "DIA_NOTR", "FEC_PAGO", "BAS_LIQU", "COD_CONC", "VAL_PRIM",
                               "OBS_ERVA"}};
    if (!c.BonusRegisters)
        return;
    for (const TLine& line : s.Earnings)
        if (line.Concept == PrimaVacaciones || line.Concept == PrimaTecnica)
            world.Writer.Insert(prima, {c.Company->Code, c.Employee, c.Number, u"D", line.First, line.Last,
                                        DaysBetween(c.Calendar, line.First, line.Last), c.UnpaidLeaveDays,
                                        PayDate(c), line.Base, line.Concept, line.Amount, nullptr});
}

// Each round left out part of a raise: it is settled again on a salary two, three, four... per cent
// higher than the first settlement's. Every round but the last was paid and closed; the last one stands as
// the contract's own settlement would. The rounds after the first came later to the world and draw from a
// stream of their own, so that the rows after them stay as the seed gives them.
void WriteResettlement(TWorld& world, TCompanyState& company, const TContract& contract, int round,
                       int& registerNumber)
{
    std::optional<TOwnStream> own;
    if (round > 1)
        own.emplace(world, ContractSeed(contract.Company->Code, contract.Employee, contract.Number, round));
    TContract again = contract;
    again.Salary = RoundAmount(contract.Salary * (1.0 + (round + 1) / 100.0), contract.Country->Decimals);
    again.Accumulated = contract.Accumulated || round < contract.Resettlements;
    const TSettlement corrected = Compute(again);
    const QString marker = ResettlementMarker(round);
    WriteLines(world, again, corrected.Earnings, marker, PayDate(again), u"D");
    WriteLines(world, again, corrected.Deductions, marker, PayDate(again), u"D");
    WriteRegisters(world, again, corrected, marker, registerNumber);
    WriteSequence(world, company, again);
}

} // namespace

void WriteSettlement(TWorld& world, TCompanyState& company, const TContract& contract)
{
    const TSettlement settlement = Compute(contract);
    int registerNumber = 0;
    WriteYearEndSeverance(world, contract, registerNumber);
    WritePartialSeverance(world, contract, settlement, registerNumber);
    WriteLaterSeveranceRows(world, contract, settlement);
    // The first settlement of a re-settled contract was paid and closed with its payroll.
    TContract first = contract;
    first.Accumulated = contract.Accumulated || contract.Resettlements > 0;
    WriteLines(world, first, settlement.Earnings, QString(), PayDate(contract), u"D");
    WriteLines(world, first, settlement.Deductions, QString(), PayDate(contract), u"D");
    WriteRegisters(world, contract, settlement, QString(), registerNumber);
    WriteOrdinaryBonus(world, contract, settlement);
    WriteMonthlyBases(world, contract);
    WriteGarnishment(world, contract);
    WriteFrozenSeverance(world, contract);
    WriteSequence(world, company, contract);
    WriteUnappliedNews(world, contract, settlement);
    WritePublicRegisters(world, contract, settlement);
    WriteBonusRegisters(world, contract, settlement);
    for (int round = 1; round <= contract.Resettlements; ++round)
        WriteResettlement(world, company, contract, round, registerNumber);
}

} // namespace db::demo
