// Employees and their contracts: personnel rows, contracts, salary history, accounts, risk areas,
// property delivered, employer substitution, acting assignments; then each contract's settlement.

#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace db::demo {
namespace {

struct TPerson {
    double Code = 0;
    QString FirstNames;
    QString Surnames;
    QChar Document;
    QString Written;          // REL_EMPL
    bool WithoutMail = false; // neither a personal nor an institutional address
};

// The first employees go one to each company, so that every company has someone to settle; the rest
// follow the companies' weights.
TCompanyState& PickCompany(TWorld& world, int index)
{
    // These first employees consume no draw for their company; only later ones reach the weighted
    // choice.
    if (index < static_cast<int>(world.Companies.size()))
        return world.Companies[static_cast<std::size_t>(index)];
    int total = 0;
    for (const TCompanyState& company : world.Companies)
        total += company.Spec->Weight;
    // The draw walks down the weights until it falls below zero. With weights 5, 3 and 2 the total
    // is 10; a draw of 6 leaves 1 after the first company and -2 after the second, so the second
    // is chosen.
    int draw = world.Random.Below(total);
    for (TCompanyState& company : world.Companies) {
        draw -= company.Spec->Weight;
        if (draw < 0)
            return company;
    }
    // A draw below the total has already returned inside the loop, so this only gives the function
    // a result on every path.
    return world.Companies.back();
}

// Same walk down the weights as PickCompany, for any item type with a Weight. The result refers to
// an element of the list, and DrawContract keeps its address, so the list must outlive the
// contracts. The list must not be empty, since the fallback takes its last element.
template <typename T> const T& PickWeighted(TRandom& random, const std::vector<T>& items)
{
    int total = 0;
    for (const T& item : items)
        total += item.Weight;
    int draw = random.Below(total);
    for (const T& item : items) {
        draw -= item.Weight;
        if (draw < 0)
            return item;
    }
    return items.back();
}

// Draws one person for a country. The index must be different for each employee, because the
// identity number gets its uniqueness from it and not from the random part.
TPerson DrawPerson(TWorld& world, const TCountry& country, int index)
{
    TPerson person;
    // Identity numbers are spaced out so that every employee gets a different one.
    constexpr int spacing = 613;
    // Each index owns a block of 613 numbers: index 2 starts at the base plus 1226 and index 3 at
    // the base plus 1839, so two employees of one country cannot meet. The index is widened to 64
    // bits before multiplying, so the product does not overflow an int.
    person.Code = static_cast<double>(country.IdentityBase + static_cast<qint64>(index) * spacing +
                                      world.Random.Below(spacing));
    person.FirstNames = QString::fromUtf16(world.Random.Pick(FirstNames()));
    person.Surnames = DrawSurnames(world.Random);
    // Short numbers are padded with zeros on the left to the country's width; longer ones are not
    // cut.
    const QString number = QStringLiteral("%1").arg(static_cast<qint64>(person.Code), country.IdentityDigits,
                                                    10, QLatin1Char('0'));
    // Drawn for every country, even where the branch below ignores it, so each person uses this
    // draw.
    const int kind = world.Random.Below(100);
    if (country.Code == 6) {
        person.Document = u'D';
        person.Written = number;
    } else if (country.Code == 1 && kind < 4) {
        // In country 1, values 0 to 3 give this document and 4 to 6 the next one, that is 4 and 3
        // people in 100. Their written number is drawn apart and does not repeat Code, which
        // remains the key of the rows.
        person.Document = u'E';
        person.Written = QStringLiteral("E") + world.Random.Digits(7);
    } else if (country.Code == 1 && kind < 7) {
        person.Document = u'P';
        person.Written = QStringLiteral("PA") + world.Random.Digits(7);
    } else {
        person.Document = u'C';
        person.Written = number;
    }
    return person;
}

// Rounds to the nearest multiple of the country's salary step, and never below one step, so a
// small amount cannot become zero. With a step of 1000, 1234567 gives 1235000 and 300 gives 1000.
double RoundSalary(double amount, const TCountry& country)
{
    return std::max(country.SalaryStep, std::round(amount / country.SalaryStep) * country.SalaryStep);
}

// Employees hired before the annualised regime keep the retroactive one.
QDate DrawRetroactiveHireDate(TRandom& random)
{
    // The offset runs from 0 to 1049 days, so the latest date is 16 December 1990.
    return QDate(1988, 2, 1).addDays(random.Below(1050));
}

// Draws a hiring date counted back from the process date and sets the regime through the last
// parameter. It knows nothing of the leaving date, so a contract that ended earlier must bring its
// own hiring date, as WriteEmployees does.
QDate DrawHireDate(TRandom& random, const TCountry& country, const TPosition& position, QChar& regime)
{
    const QDate process = DemoProcessDate();
    regime = u'C';
    if (position.Apprentice)
        return process.addDays(-random.Between(60, 600));
    // Of 100 contracts, 25 have under a year, 25 up to three years, 30 up to eight and the rest up
    // to twenty. In country 1 the values 97 to 99 go instead to the retroactive regime.
    const int tenure = random.Below(100);
    if (tenure < 25)
        return process.addDays(-random.Between(60, 360));
    if (tenure < 50)
        return process.addDays(-random.Between(361, 3 * 365));
    if (tenure < 80)
        return process.addDays(-random.Between(3 * 365, 8 * 365));
    if (tenure < 97 || country.Code != 1)
        return process.addDays(-random.Between(8 * 365, 20 * 365));
    regime = u'T';
    return DrawRetroactiveHireDate(random);
}

// Chooses the reason for leaving and, for a fixed term, the expiry date. Hired, Left, Type and
// Regime must already be set.
void DrawLeaving(TRandom& random, TContract& contract)
{
    const QDate left = contract.Left;
    // Years of 365 days, without leap days: close enough for the threshold of 15 years below.
    const int tenureYears = static_cast<int>(contract.Hired.daysTo(left) / 365);
    if (contract.Type == u'F') {
        const bool expires = random.Percent(55);
        // A fixed term either runs out on the leaving date itself, and then the reason is expiry,
        // or is cut short 30 to 300 days before its end and takes a reason from the weighted list.
        contract.Expiry = expires ? left : left.addDays(random.Between(30, 300));
        if (expires) {
            contract.Reason = QString::fromUtf16(ExpiryReason());
            return;
        }
    }
    contract.Reason = QString::fromUtf16(PickWeighted(random, LeavingReasons()).Code);
    // This reason needs 15 years of service; a shorter contract that drew it gets another one.
    if (contract.Reason == u"PJ" && tenureYears < 15)
        contract.Reason = QStringLiteral("RV");
    // Replaces whatever reason was chosen above. The regime is tested first, so contracts of the
    // other regime spend no draw here.
    if (contract.Regime == u'T' && random.Percent(30))
        contract.Reason = QStringLiteral("CR");
}

// Sets salary, kind of remuneration, salary type, variable pay, transport aid and fixed concepts,
// in that order, since the later ones are derived from the salary. Country and Position must be
// set, and the year must lie between 2023 and 2025, because it indexes tables that start in 2023.
void DrawPay(TRandom& random, TContract& contract, int year)
{
    const TCountry& country = *contract.Country;
    const TPosition& position = *contract.Position;
    const double wage = country.MinimumWage[year - 2023];
    // The wage range of a position is in tenths of the minimum wage: a draw of 25 pays 2.5 minimum
    // wages. Where the minimum itself is paid it is copied without rounding, so that DrawContract
    // can later recognise it by comparing for equality.
    if (position.Apprentice)
        contract.Salary = RoundSalary(wage * 0.75, country);
    else if (position.LowWages == 10 && random.Percent(55))
        contract.Salary = wage;
    else
        contract.Salary =
            RoundSalary(wage * random.Between(position.LowWages, position.HighWages) / 10.0, country);
    contract.Remuneration = u'C';
    // This kind halves the salary, and the tests below work with the halved amount. The other kind
    // keeps the salary and gets its hourly value as a fixed concept further down.
    if (!position.Apprentice && position.Group != 3 && random.Percent(5)) {
        contract.Remuneration = u'M';
        contract.Salary = RoundSalary(contract.Salary / 2, country);
    } else if (position.Group == 2 && !position.Apprentice && random.Percent(3)) {
        contract.Remuneration = u'H';
    }
    contract.SalaryType = u'F';
    // From 13 minimum wages in country 1 the salary type is I, even if the position earns
    // commissions. WriteSecondDueContract relies on this limit when it rejects positions that
    // reach 130 tenths.
    if (country.Code == 1 && contract.Salary >= 13 * wage)
        contract.SalaryType = u'I';
    else if (position.Commissions)
        contract.SalaryType = u'V';

    const double hourly = contract.Salary / (country.Code == 1 ? 220 : 240);
    // Type V adds 10 to 40 percent of the salary. Otherwise some of group 2 get hours at 1.25
    // times the hourly value: a salary of 2200000 in country 1 gives 10000 an hour, and 10 hours
    // add 125000.
    if (contract.SalaryType == u'V')
        contract.Variable = RoundAmount(contract.Salary * random.Between(10, 40) / 100.0, country.Decimals);
    else if (position.Group == 2 && random.Percent(35))
        contract.Variable = RoundAmount(hourly * 1.25 * random.Between(6, 24), country.Decimals);
    // One amount per year from 2023; the last is the country's own figure.
    const double transport[3] = {140606, 162000, country.TransportAid};
    // The test on the country's amount comes first because the table holds figures for the earlier
    // years whatever the country. The limit of two minimum wages looks at the salary alone,
    // without the variable part.
    if (country.TransportAid > 0 && contract.Salary <= 2 * wage && contract.SalaryType != u'I' &&
        !position.Apprentice)
        contract.Transport = transport[year - 2023];
    // Slot 0 is the concept that WriteSalaryHistory repeats beside each salary: a family allowance
    // in country 6, food aid elsewhere. Its amount depends on the minimum wage and not on the
    // employee's salary.
    if (random.Percent(country.Code == 6 ? 40 : 20))
        contract.FixedConcepts[0] = country.Code == 6
                                        ? RoundAmount(wage * 0.10, country.Decimals)
                                        : RoundSalary(wage * random.Between(10, 18) / 100.0, country);
    if (contract.Remuneration == u'H')
        contract.FixedConcepts[1] = RoundAmount(hourly, country.Decimals);
    if (position.Group == 3 && random.Percent(25))
        contract.FixedConcepts[2] = RoundSalary(contract.Salary * 0.10, country);
}

// What happened to a leaving contract in its last year: leave, vacations not taken, partial severance,
// garnishment, a loan, and whether its settlement is still pending.
void DrawSettlementFacts(TRandom& random, TCompanyState& company, TContract& contract)
{
    const QDate& end = contract.Left;
    // Gates the unpaid leave and the partial severance below. The loan is sized from the salary,
    // so DrawPay must have run before this function.
    const bool benefits = EarnsBenefits(contract);
    // An unpaid leave of a few days early in the settled year, inside one month.
    if (benefits && contract.Hired < QDate(end.year(), 1, 1) && random.Percent(10)) {
        // The start is at most day 20 and the leave at most 5 days long, so it ends by day 24 and
        // stays in its month, even in February.
        contract.UnpaidLeaveDays = random.Between(1, 5);
        const int month = random.Between(2, 4);
        contract.LeaveStart = QDate(end.year(), month, random.Between(1, 20));
    }
    const qint64 service = contract.Hired.daysTo(end);
    // A contract of more than two years that misses this draw still takes the next one, so about
    // 10 percent have two periods pending and 27 percent have one.
    if (service > 2 * 365 && random.Percent(10))
        contract.PendingPeriods = 2;
    else if (service > 365 && random.Percent(30))
        contract.PendingPeriods = 1;
    // Partial severance is withdrawn where the severance is the employee's own fund: in country 1.
    if (benefits && contract.Due && contract.Country->Code == 1 &&
        contract.Hired < PartialSeveranceDate().addDays(-60) && random.Percent(8))
        contract.AdvancePercent = random.Between(40, 80);
    if (!contract.Position->Apprentice && (contract.Showcase || random.Percent(6))) {
        // Numbers run per company, so two garnishments of one company never share one. Zero means
        // no garnishment, which is what WriteContractRow tests.
        contract.Garnishment = company.NextGarnishment++;
        contract.GarnishmentPercent = random.Percent(50) ? 50 : 20;
    }
    // The showcase owes a housing loan larger than the third of the settlement a loan may take.
    if (contract.Showcase)
        contract.Loan = RoundSalary(contract.Salary * random.Between(400, 600) / 100.0, *contract.Country);
    else if (random.Percent(12))
        contract.Loan = RoundSalary(contract.Salary * random.Between(20, 150) / 100.0, *contract.Country);
    // Settlements of earlier contracts were closed long ago; pending ones await review where there is one.
    // The showcase's re-settlement is pending.
    contract.Accumulated =
        !contract.Due || (!contract.Showcase && !company.Spec->Reviews && random.Percent(50));
}

// A contract of the company's current staff or one that ended before; Left is its leaving date, an
// invalid date for staff who stay.
TContract DrawContract(TWorld& world, TCompanyState& company, const TPerson& person, const QDate& hired,
                       const QDate& left, const TPosition* position = nullptr)
{
    TRandom& random = world.Random;
    TContract contract;
    // Company, Country and Position are kept as pointers, so the tables behind them must live as
    // long as the contract.
    contract.Company = company.Spec;
    contract.Country = &CountryOf(company.Spec->Country);
    // Staff who stay have an invalid leaving date, which does not equal the process date, so they
    // are never due and never the showcase.
    contract.Due = left == DemoProcessDate();
    // The first due contract of a company is its showcase. WriteEmployees adds to DueContracts
    // only after writing a contract, so the list is still empty here exactly once per company that
    // has someone due.
    contract.Showcase = contract.Due && company.DueContracts.empty();
    // A returning employee brings the earlier position, unless the loop below has to replace an
    // apprentice's.
    contract.Position = position ? position : &PickWeighted(random, Positions());
    // An apprentice earns no benefits, so the showcase contract is somebody else's.
    while (contract.Showcase && contract.Position->Apprentice)
        contract.Position = &PickWeighted(random, Positions());
    contract.Employee = person.Code;
    // Six digits with leading zeros, from a counter of the company that earlier, due and
    // reviewers' contracts share: 42 becomes 000042.
    contract.Number = QStringLiteral("%1").arg(company.NextContract++, 6, 10, QLatin1Char('0'));
    contract.PayPeriod = PayPeriodOfGroup(contract.Position->Group);
    contract.Calendar = CalendarOf(*contract.Country, contract.PayPeriod);
    // DrawHireDate changes this only when it draws the date. A caller that passes a retroactive
    // hiring date must set the regime itself afterwards.
    contract.Regime = u'C';
    contract.Hired = hired.isValid()
                         ? hired
                         : DrawHireDate(random, *contract.Country, *contract.Position, contract.Regime);
    contract.Seniority = contract.Hired;
    contract.Left = left;
    contract.Type = contract.Position->Apprentice ? u'S' : random.Percent(62) ? u'I' : u'F';
    // Staff who stay are paid as of the process date.
    const QDate end = left.isValid() ? left : DemoProcessDate();
    DrawPay(random, contract, std::max(2023, end.year()));
    // Leaving contracts get their expiry in DrawLeaving, which ties it to the leaving date.
    if (contract.Type == u'F' && !left.isValid())
        contract.Expiry = QDate(end.year(), 12, 31);
    if (left.isValid()) {
        DrawLeaving(random, contract);
        DrawSettlementFacts(random, company, contract);
    }
    // The current salary dates from 1 January of the last year, or from the hiring if that is
    // later. Hired on 10 May 2021 and left on 30 April 2024 gives 1 January 2024.
    contract.SalaryDate = std::max(contract.Hired, QDate(end.year(), 1, 1));
    // Only a contract older than that January has an earlier salary. Minimum wage earners get the
    // minimum of the year before, so the last year must be 2024 or later; others get the salary
    // without a 7 percent raise, so 2140000 comes from 2000000.
    if (contract.Hired < contract.SalaryDate)
        contract.PreviousSalary = contract.Salary == contract.Country->MinimumWage[end.year() - 2023]
                                      ? contract.Country->MinimumWage[end.year() - 2024]
                                      : RoundSalary(contract.Salary / 1.07, *contract.Country);
    // Of 100 contracts, 85 are paid by form C, 10 by Q and 5 by E. Only C leads WriteAccounts to
    // write an account for the pay.
    const int form = random.Below(100);
    contract.PaymentForm = form < 85 ? u'C' : form < 95 ? u'Q' : u'E';
    // Zero stays as the mark of no fund, and WriteAccounts then writes no such affiliation.
    if (contract.Country->Code == 1 && EarnsBenefits(contract))
        contract.SeveranceFund = random.Percent(60) ? 41 : 42;
    contract.Frozen = contract.Regime == u'T' && random.Percent(50);
    // An employer substitution: another company of the country took the employer's place, and the
    // seniority runs from the first employer's hiring.
    if (contract.Country->Code == 1 &&
        (contract.Showcase || (contract.Hired.daysTo(end) > 365 && random.Percent(3)))) {
        // Only the seniority moves back; Hired stays as the start with the present employer, so
        // the two dates differ from here on.
        contract.Seniority = contract.Hired.addDays(-random.Between(365, 1800));
        // The pick below needs at least one candidate, so a world whose showcase is in country 1
        // must hold a second company there.
        std::vector<int> others;
        for (const TCompanyState& other : world.Companies)
            if (other.Spec->Country == 1 && other.Spec != company.Spec)
                others.push_back(other.Spec->Code);
        // Holds the other company's code. Later code reads any value but zero as a substitution.
        contract.Substitute = random.Pick(others);
        // The public-services customer's showcase has served a quinquennium, which its seniority bonus
        // needs. No draw is added, so the rest of the world stays as the seed gives it.
        if (contract.Showcase && company.Spec->Tarvo && contract.Seniority > end.addYears(-5))
            contract.Seniority = contract.Seniority.addYears(-5);
    }
    // With pay period 1 the last period starts on day 1. Otherwise the month splits after day 15:
    // leaving on day 20 gives day 16, and on day 12 gives day 1. An employee hired on day 18 and
    // leaving on day 20 starts on day 18.
    const QDate periodStart = contract.PayPeriod == 1 || end.day() <= 15 ? QDate(end.year(), end.month(), 1)
                                                                         : QDate(end.year(), end.month(), 16);
    contract.PeriodStart = std::max(periodStart, contract.Hired);
    return contract;
}

// The first word of a name as it goes into a mail address: lower case, without accents.
QString MailWord(const QString& name)
{
    QString word;
    for (const QChar ch :
         name.section(u' ', 0, 0, QString::SectionSkipEmpty).normalized(QString::NormalizationForm_D))
        if (ch.isLetter() && ch.unicode() < 0x80)
            word += ch.toLower();
    return word;
}

QString InstitutionalDomain(int company)
{
    static const std::map<int, QString> domains = {
        {1, QStringLiteral("andinasdelcafe.example")},      {2, QStringLiteral("comercialpacifico.example")},
        {3, QStringLiteral("agroandes.example")},           {4, QStringLiteral("minerosaltiplano.example")},
        {5, QStringLiteral("distcentroamericana.example")}, {6, QStringLiteral("esporiente.example")},
        {7, QStringLiteral("cooperativavalle.example")},    {8, QStringLiteral("clinicasantamaria.example")},
    };
    const auto found = domains.find(company);
    return found != domains.end() ? found->second : QStringLiteral("empresa%1.example").arg(company);
}

struct TMailAddresses {
    TValue Personal = nullptr;
    TValue Institutional = nullptr;
};

// Addresses made from the person's name. Some people lack one of them and a few both. They draw from a
// stream of the person's own, so that every other row stays as the seed gives it.
TMailAddresses DrawMailAddresses(const TCompanyState& company, const TPerson& person, int internalCode)
{
    if (person.WithoutMail)
        return {};
    TRandom random(ContractSeed(company.Spec->Code, person.Code, QString(), 31));
    static const std::vector<QString> personalDomains = {
        QStringLiteral("correo.example"), QStringLiteral("buzon.example"), QStringLiteral("mimail.example")};
    const QString first = MailWord(person.FirstNames);
    const QString surname = MailWord(person.Surnames);
    const int kind = random.Below(100);
    TMailAddresses addresses;
    if (kind >= 12) {
        const QString number = random.Percent(40) ? QString::number(random.Between(1, 99)) : QString();
        addresses.Personal = first + u'.' + surname + number + u'@' + random.Pick(personalDomains);
    }
    if (kind < 6 || kind >= 18)
        addresses.Institutional = first.left(1) + surname + QString::number(internalCode) + u'@' +
                                  InstitutionalDomain(company.Spec->Code);
    return addresses;
}

void WritePerson(TWorld& world, TCompanyState& company, const TPerson& person)
{
    static const TTable emple{"BI_EMPLE",
                              {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "TIP_DOCU", "COD_INTE",
                               "REL_EMPL", "COR_PERS", "COR_INST"}};
    const int internalCode = company.NextInternalCode++;
    const TMailAddresses mail = DrawMailAddresses(company, person, internalCode);
    world.Writer.Insert(emple, {company.Spec->Code, person.Code, person.FirstNames, person.Surnames,
                                QString(person.Document),
                                QStringLiteral("%1").arg(internalCode, 5, 10, QLatin1Char('0')),
                                person.Written, mail.Personal, mail.Institutional});
}

// Turns zero, the mark of no amount in a contract, into a null column instead of a stored 0.
TValue OptionalAmount(double amount)
{
    return amount > 0 ? TValue(amount) : nullptr;
}

// A null character becomes a null column, not a text holding a null character.
TValue OptionalChar(QChar value)
{
    return value.isNull() ? nullptr : TValue(QString(value));
}

void WriteContractRow(TWorld& world, const TContract& contract)
{
    static const TTable contr{
        "NM_CONTR",
        {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_CONT", "TIP_CNFJ", "COD_CENP", "COD_CCOS", "FOR_PAGO",
         "COD_TNOM", "COD_GPRO", "RMT_NIVE", "SUE_BASI", "FEC_SUEL", "SUE_ANTE", "REG_CESA", "FEC_INGR",
         "TIP_SALA", "FEC_VENC", "COD_CARG", "FEC_DEJA", "COD_MDEJ", "COD_ARBO", "IDE_ARBO", "COD_NIV1",
         "COD_NIV2", "COD_NIV3", "COD_NIV4", "COD_NIV5", "COD_NIV6", "COD_NIV7", "FEC_CESA", "IND_ACTI",
         "FEC_ANTI", "COD_ESCA", "CON_FIJ1", "CON_FIJ2", "CON_FIJ3", "COD_CARE", "FEC_REVI", "SUS_PATR",
         "TIP_REMU", "GAS_PERS", "CES_CONG", "OBS_ERV2", "FOL_CONT", "VAL_COMP"}};
    TRandom& random = world.Random;
    const TPosition& position = *contract.Position;
    const TOrganisationLeaf& leaf = OrganisationLeaves()[static_cast<std::size_t>(position.Unit)];
    const int group = position.Group;
    // Fixed-term and indefinite contracts are of their plain kind; some apprentices are university
    // interns.
    QChar subType;
    if (contract.Type == u'S' && random.Percent(30))
        subType = u'U';
    const QDate end = contract.Left.isValid() ? contract.Left : DemoProcessDate();
    const bool consigned = EarnsBenefits(contract) && contract.Regime == u'C' &&
                           contract.Hired <= YearEndSeveranceDate() && end > YearEndSeveranceDate();
    QString note;
    if (contract.Garnishment > 0)
        note = QStringLiteral("Trabajador con embargo judicial vigente.");
    else if (contract.Loan > 0)
        note = QStringLiteral("Tiene saldo pendiente de préstamo con la empresa.");
    else if (random.Percent(15))
        note = QStringLiteral("Entregó carné y dotación el último día laborado.");
    const char16_t* state = contract.Position->Apprentice ? u"04" : random.Percent(80) ? u"01" : u"02";
    const char16_t* related = group == 1 ? u"CR01" : group == 2 ? u"CR02" : u"CR03";
    const TValue publicKind = contract.Company->Tarvo ? TValue(group == 2 ? u"T" : u"P") : nullptr;
    world.Writer.Insert(
        contr,
        {contract.Company->Code,
         contract.Employee,
         contract.Number,
         QString(contract.Type),
         OptionalChar(subType),
         group == 2 ? 2 + random.Below(2) : 1,
         position.CostCentre,
         QString(contract.PaymentForm),
         1,
         group,
         leaf.Node,
         contract.Salary,
         contract.SalaryDate,
         OptionalAmount(contract.PreviousSalary),
         QString(contract.Regime),
         contract.Hired,
         QString(contract.SalaryType),
         contract.Expiry,
         position.Code,
         contract.Left,
         contract.Reason.isEmpty() ? nullptr : TValue(contract.Reason),
         1,
         u"BI",
         leaf.Codes[0],
         leaf.Codes[1],
         leaf.Codes[2],
         leaf.Codes[3],
         leaf.Codes[4],
         nullptr,
         nullptr,
         consigned ? TValue(YearEndSeveranceDate()) : nullptr,
         Flag(end == DemoProcessDate()),
         contract.Seniority,
         state,
         OptionalAmount(contract.FixedConcepts[0]),
         OptionalAmount(contract.FixedConcepts[1]),
         OptionalAmount(contract.FixedConcepts[2]),
         related,
         nullptr,
         Flag(contract.Substitute != 0),
         QString(contract.Remuneration),
         publicKind,
         Flag(contract.Frozen),
         note.isEmpty() ? nullptr : TValue(note),
         QStringLiteral("LIBRO %1 FOLIO %2").arg(contract.Hired.year() % 10 + 1).arg(random.Between(1, 400)),
         nullptr});
}

// The salary changes of a contract: its hiring salary and the raises of each January up to the last.
void WriteSalaryHistory(TWorld& world, const TContract& contract)
{
    static const TTable hsuel{"NM_HSUEL",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "RMT_HSUE", "IND_CONC", "FEC_NOVE",
                               "COD_CONC", "NOM_CONC", "VAL_CONC"}};
    struct TChange {
        QDate Date;
        double Salary;
    };
    // Kept oldest first, because the position in this list becomes the number of the change. There
    // are at most three: the hiring, the January before the last and the current one.
    std::vector<TChange> changes;
    if (contract.PreviousSalary > 0) {
        // For a salary dated 1 January 2024 this is 1 January 2023. An employee hired in 2021 with
        // a previous salary of 2000000 also gets a hiring row of about 1834862, rounded to the
        // salary step; one hired during 2023 has the previous salary dated on the hiring.
        const QDate before(contract.SalaryDate.year() - 1, 1, 1);
        if (contract.Hired < before)
            changes.push_back(
                {contract.Hired, RoundSalary(contract.PreviousSalary / 1.09, *contract.Country)});
        changes.push_back({std::max(contract.Hired, before), contract.PreviousSalary});
    }
    changes.push_back({contract.SalaryDate, contract.Salary});
    const auto write = [&](int number, int index, const QDate& date, int code, const char16_t* name,
                           double value) {
        world.Writer.Insert(hsuel, {contract.Company->Code, contract.Employee, contract.Number, number, index,
                                    date, code, name, value});
    };
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        write(number, 0, changes[index].Date, concepts::Sueldo, u"SUELDO BASICO", changes[index].Salary);
        if (contract.FixedConcepts[0] > 0)
            write(number, 1, changes[index].Date, concepts::Alimentacion,
                  contract.Country->Code == 6 ? u"ASIGNACION FAMILIAR" : u"AUXILIO DE ALIMENTACION",
                  contract.FixedConcepts[0]);
    }
}

// Writes the pay account and the affiliations of a contract. WriteEmployees calls it for the due
// contract but not for one that ended earlier.
void WriteAccounts(TWorld& world, const TContract& contract)
{
    static const TTable cuent{"NM_CUENT",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_ENTI", "COD_ENTI", "COD_SUCU",
                               "NRO_CUEN", "CLA_CUEN", "POR_PRIM", "VAL_TOPR", "POR_APOR"}};
    static const TTable hcuen{
        "NM_HCUEN", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_ENTI", "FEC_MOVI", "COD_ENTI", "NRO_CUEN"}};
    TRandom& random = world.Random;
    // Writes the current account and its history together, so that both name the same entity and
    // number. The history starts on the hiring date.
    const auto write = [&](const char16_t* type, int entity, int branch, const QString& number,
                           const TValue& accountClass) {
        world.Writer.Insert(cuent, {contract.Company->Code, contract.Employee, contract.Number, type, entity,
                                    branch, number, accountClass, nullptr, nullptr, nullptr});
        world.Writer.Insert(hcuen, {contract.Company->Code, contract.Employee, contract.Number, type,
                                    contract.Hired, entity, number});
        // Leaving closes the affiliation: the history keeps the account as it stood on the leaving date.
        if (contract.Left.isValid())
            world.Writer.Insert(hcuen, {contract.Company->Code, contract.Employee, contract.Number, type,
                                        contract.Left, entity, number});
    };
    if (contract.PaymentForm == u'C') {
        // The cooperative customer pays most of its staff through cooperative accounts.
        const bool cooperative = random.Percent(contract.Company->Brelda ? 55 : 8);
        static const std::vector<int> banks = {7, 13, 23};
        // Drawn before the branch, so both kinds of account take the class from the same draw.
        const TValue accountClass = random.Percent(80) ? TValue(u"AHORROS") : TValue(u"CORRIENTE");
        if (cooperative) {
            write(u"COR", 31, 0, random.Digits(9), accountClass);
        } else {
            const int bank = random.Pick(banks);
            const int branch = random.Below(3);
            write(u"BAN", bank, branch, random.Digits(11), accountClass);
        }
    }
    // Converted to an integer first: the default text of a double keeps six significant digits and
    // would turn a long identity number into exponent form.
    const QString identity = QString::number(static_cast<qint64>(contract.Employee));
    if (contract.SeveranceFund != 0)
        write(u"AFC", contract.SeveranceFund, 0, identity, nullptr);
    if (!contract.Position->Apprentice)
        write(u"AFP", random.Percent(50) ? 51 : 52, 0, identity, nullptr);
    if (contract.Country->Code == 1)
        write(u"EPS", random.Percent(50) ? 61 : 62, 0, identity, nullptr);
}

void WriteContractExtras(TWorld& world, const TContract& contract)
{
    static const TTable areas{"SO_AREAS", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_AREA", "NOM_AREA"}};
    static const TTable suspg{"NM_SUSPG", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_EMDE"}};
    static const TTable encar{"NM_ENCAR", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_INIC", "FEC_FINA"}};
    static const TTable pesun{"NM_PESUN", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "EPS_AFIL"}};
    static const TTable ausen{"NM_AUSEN",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_INIC", "FEC_FINA", "TIP_AUSE"}};
    static const std::vector<const char16_t*> areaNames = {
        u"RIESGO I - ADMINISTRATIVO", u"RIESGO II - COMERCIAL", u"RIESGO III - OPERATIVO",
        u"RIESGO IV - MANTENIMIENTO"};
    TRandom& random = world.Random;
    const TContract& c = contract;
    const int group = c.Position->Group;
    // Group 2 has area 4 in cost centre 302 and area 3 elsewhere; group 1 has area 2 with
    // commissions; everyone else has area 1. The name is found at the area minus one.
    const int area = group == 2 ? (c.Position->CostCentre == 302 ? 4 : 3)
                                : (group == 1 && c.Position->Commissions ? 2 : 1);
    world.Writer.Insert(
        areas, {c.Company->Code, c.Employee, c.Number, area, areaNames[static_cast<std::size_t>(area - 1)]});
    if (c.Substitute != 0)
        world.Writer.Insert(suspg, {c.Company->Code, c.Employee, c.Number, c.Substitute});
    // Both dates are inclusive, hence the minus one: three days from the 10th end on the 12th.
    if (c.UnpaidLeaveDays > 0)
        world.Writer.Insert(ausen, {c.Company->Code, c.Employee, c.Number, c.LeaveStart,
                                    c.LeaveStart.addDays(c.UnpaidLeaveDays - 1), u"L"});
    // Acting assignments of the public-services customer: two chained ones up to the leaving date.
    if (c.Company->Tarvo && c.Due && c.Hired.daysTo(c.Left) > 400 && random.Percent(15)) {
        // The first assignment ends the day before the second starts, so they chain without a gap
        // or overlap. Together they reach back at most 200 days, well inside the 400 required
        // above. A showcase that misses the draw still gets the single assignment of the next
        // branch.
        const QDate second = c.Left.addDays(-random.Between(45, 80));
        world.Writer.Insert(encar, {c.Company->Code, c.Employee, c.Number,
                                    second.addDays(-random.Between(60, 120)), second.addDays(-1)});
        world.Writer.Insert(encar, {c.Company->Code, c.Employee, c.Number, second, c.Left});
    } else if (c.Showcase) {
        // The showcase covered a vacant position for a few months, up to some weeks before leaving.
        const QDate last = c.Left.addDays(-random.Between(20, 40));
        // The start is held at the hiring date. If the hiring falls on or after the end of the
        // cover, no row is written.
        const QDate first = std::max(c.Hired, last.addDays(-random.Between(60, 150)));
        if (first < last)
            world.Writer.Insert(encar, {c.Company->Code, c.Employee, c.Number, first, last});
    }
    if (c.Country->Code == 6)
        world.Writer.Insert(pesun, {c.Company->Code, c.Employee, c.Number, Flag(random.Percent(30))});
}

void WriteProperty(TWorld& world, const TCompanyState& company, const TPerson& person,
                   const TContract& contract)
{
    static const TTable entpr{
        "BI_ENTPR",
        {"COD_EMPR", "COD_EMPL", "COD_PREN", "FEC_ENTR", "CAN_ENTR", "COL_PREN", "EST_ENTR", "PRE_DEVO"}};
    static const std::vector<const char16_t*> descriptions = {u"AZUL OSCURO", u"NEGRO", u"TALLA M",
                                                              u"SERIAL 5CG1234XYZ"};
    TRandom& random = world.Random;
    // The showcase is tested first, so it takes property without spending this draw.
    if (!contract.Showcase && !random.Percent(35))
        return;
    // The showcase's first item is the uniform, which is returned on leaving.
    const int first = contract.Showcase ? 1 : random.Between(1, 5);
    const int count = random.Between(1, 2);
    // Items go up to 5, so starting at 5 with a count of two delivers just one. Item 1 is handed
    // over in two units, and item 2 is the only one not flagged in the last column.
    for (int item = first; item < first + count && item <= 5; ++item)
        world.Writer.Insert(entpr, {company.Spec->Code, person.Code, item,
                                    contract.Hired.addDays(random.Between(0, 30)), item == 1 ? 2 : 1,
                                    random.Pick(descriptions), u"S", Flag(item != 2)});
}

// Writes what every contract has. Accounts, property and the settlement are left to the callers,
// because not all contracts get them.
void WriteContract(TWorld& world, const TContract& contract)
{
    WriteContractRow(world, contract);
    WriteSalaryHistory(world, contract);
    WriteContractExtras(world, contract);
}

// The reviewers work in every company that reviews its settlements, with the same identity.
void WriteReviewerStaff(TWorld& world)
{
    static const QDate hired(2016, 3, 1);
    for (TCompanyState& company : world.Companies) {
        if (!company.Spec->Reviews)
            continue;
        for (const TReviewer& reviewer : Reviewers()) {
            TPerson person{reviewer.Employee, QString::fromUtf16(reviewer.FirstNames),
                           QString::fromUtf16(reviewer.Surnames), u'C',
                           QString::number(static_cast<qint64>(reviewer.Employee))};
            WritePerson(world, company, person);
            // The invalid leaving date makes this current staff: no reason for leaving, no
            // settlement facts, never the showcase. The position is taken by its place in the
            // table, so reordering Positions changes the reviewers' post.
            const TContract contract =
                DrawContract(world, company, person, hired, QDate(), &Positions()[3]); // JEF001
            WriteContract(world, contract);
            WriteAccounts(world, contract);
            // Added once per reviewer in the order of Reviewers, so both lists run in parallel.
            company.ReviewerContracts.push_back(contract.Number);
        }
    }
}

// The last employee due of the first company of country 1 that does not review its settlements holds a
// second contract due, from before the annualised regime, with frozen severance, whose settlement was
// paid and closed and then settled again three times, the last re-settlement still pending. It is written
// after everybody else from a stream of its own, and goes where no review is drawn for it, so that the
// world the seed gives stays as it was.
void WriteSecondDueContract(TWorld& world)
{
    for (TCompanyState& company : world.Companies) {
        if (company.Spec->Country != 1 || company.Spec->Reviews || company.DueContracts.empty())
            continue;
        const TContractKey holder = company.DueContracts.back();
        // The seed comes from the company, the employee and the first contract, so the result is
        // repeatable. The object must keep its name: a temporary would be destroyed at once, while
        // the draws below need it until the function returns.
        const TOwnStream own(world, ContractSeed(company.Spec->Code, holder.Employee, holder.Contract, 0));
        // Only the code is filled in, which is all DrawContract reads; the holder's row in the
        // personnel table already exists.
        TPerson person;
        person.Code = holder.Employee;
        // A position that earns benefits whatever its salary: no apprentice, no integral salary.
        const TPosition* position = &PickWeighted(world.Random, Positions());
        // A top of 130 tenths could reach the 13 minimum wages at which DrawPay changes the salary
        // type. The table must hold at least one position that passes, or the loop would not end.
        while (position->Apprentice || position->HighWages >= 130)
            position = &PickWeighted(world.Random, Positions());
        TContract contract = DrawContract(world, company, person, DrawRetroactiveHireDate(world.Random),
                                          DemoProcessDate(), position);
        // DrawContract was given a hiring date and so left regime C. These values must be replaced
        // before the first row is written, because the contract row and the settlement read the
        // contract as it stands.
        contract.Regime = u'T';
        contract.Frozen = true;
        contract.Resettlements = 3;
        contract.Accumulated = false;
        WriteContract(world, contract);
        WriteAccounts(world, contract);
        WriteSettlement(world, company, contract);
        company.DueContracts.push_back({contract.Employee, contract.Number});
        // One such contract is enough for the whole world. If no company qualifies, the loop ends
        // and nothing is written.
        return;
    }
}

// The leave of a contract also takes its days out of the vacation and average-remuneration bases of its
// month, which the labour settlement of country 12 accumulates: rows of the leave's deduction concept.
void WriteLeaveBases(TWorld& world, const TContract& c)
{
    static const TTable bases{"NM_BASES",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU", "COD_CONC",
                               "FEC_LIQU", "FEC_BASE", "VAL_BASE", "COD_PROT", "OBS_ERVA"}};
    const QDate date = MonthEnd(c.LeaveStart.year(), c.LeaveStart.month());
    const double value = RoundAmount(c.Salary / 30 * c.UnpaidLeaveDays, c.Country->Decimals);
    world.Writer.Insert(bases, {c.Company->Code, c.Employee, c.Number, u"V", concepts::Vacaciones,
                                concepts::Licencia, date, date, value, prototype::BaseSalarial,
                                u"LIQUIDACION DEFINITIVA"});
    world.Writer.Insert(bases, {c.Company->Code, c.Employee, c.Number, u"P", concepts::RemuneracionPromedio,
                                concepts::Licencia, date, date, value, prototype::BaseSalarial,
                                u"LIQUIDACION DEFINITIVA"});
}

// The first company of country 12 that settles someone also settles a newcomer: hired seven months
// before the process date, so that the first months of the year of monthly bases are missing, and with
// an unpaid leave in March whose days leave the bases of that month. The newcomer is a person of the
// world's own, written after everybody else from a stream of its own, so that the rows the seed gives
// stay as they were.
void WriteLabourSettlementNewcomer(TWorld& world, int employees)
{
    for (TCompanyState& company : world.Companies) {
        if (company.Spec->Country != 12 || company.DueContracts.empty())
            continue;
        const TContractKey holder = company.DueContracts.front();
        const TOwnStream own(world, ContractSeed(company.Spec->Code, holder.Employee, holder.Contract, 12));
        const TPerson person = DrawPerson(world, CountryOf(company.Spec->Country), employees);
        WritePerson(world, company, person);
        const TPosition* position = &PickWeighted(world.Random, Positions());
        while (position->Apprentice)
            position = &PickWeighted(world.Random, Positions());
        TContract contract =
            DrawContract(world, company, person, DemoProcessDate().addMonths(-7).addDays(-12),
                         DemoProcessDate(), position);
        contract.UnpaidLeaveDays = 3;
        contract.LeaveStart = QDate(DemoProcessDate().year(), 3, 10);
        WriteContract(world, contract);
        WriteAccounts(world, contract);
        WriteSettlement(world, company, contract);
        WriteLeaveBases(world, contract);
        company.DueContracts.push_back({contract.Employee, contract.Number});
        return;
    }
}

// The customer company of country 1 with the Quelvar switch has a general manager leaving on the process
// date, whose salary is integral: its settlement pays no benefits and its bases have no severance. The
// person comes after everybody else and is drawn from a stream of its own, so that the world the seed
// gives stays as it was.
void WriteIntegralSalaryContract(TWorld& world, int employees)
{
    for (TCompanyState& company : world.Companies) {
        if (company.Spec->Country != 1 || !company.Spec->Quelvar)
            continue;
        const TOwnStream own(world, ContractSeed(company.Spec->Code, 0, QStringLiteral("INTEGRAL"), 0));
        const TPerson person = DrawPerson(world, CountryOf(company.Spec->Country), employees);
        WritePerson(world, company, person);
        // The general manager earns fourteen minimum wages or more, which makes the salary integral.
        const TContract contract =
            DrawContract(world, company, person, QDate(), DemoProcessDate(), &Positions()[0]);
        WriteContract(world, contract);
        WriteAccounts(world, contract);
        WriteSettlement(world, company, contract);
        company.DueContracts.push_back({contract.Employee, contract.Number});
        return;
    }
}

// The Peru company's documents show what its first contract does not have: a trainee, whose support
// payment earns no benefits, and a veteran with a vacation period still pending besides the running one,
// an income-tax refund and a solidarity-fund deduction. Both are people of the world's own, written after
// everybody else from streams of their own, so that the rows the seed gives stay as they were.
void WritePeruDocumentContracts(TWorld& world, int employees)
{
    using namespace concepts;
    static const TTable preno{"NM_PRENO",
                              {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CONC", "TIP_NOMI", "FEC_ACUM",
                               "FEC_INIC", "FEC_FINA", "CAN_ACUM", "VAL_ACUM", "VAL_TOTA", "ACT_ESTA"}};
    for (TCompanyState& company : world.Companies) {
        if (company.Spec->Country != 6 || company.DueContracts.empty())
            continue;
        const TContractKey holder = company.DueContracts.front();
        const TCountry& country = CountryOf(company.Spec->Country);
        const auto settle = [&](int salt, bool apprentice, const QDate& hired) {
            const TOwnStream own(world,
                                 ContractSeed(company.Spec->Code, holder.Employee, holder.Contract, salt));
            const TPerson person = DrawPerson(world, country, employees + salt);
            WritePerson(world, company, person);
            const TPosition* position = &PickWeighted(world.Random, Positions());
            while (position->Apprentice != apprentice || position->HighWages >= 130)
                position = &PickWeighted(world.Random, Positions());
            TContract contract = DrawContract(world, company, person, hired, DemoProcessDate(), position);
            contract.Accumulated = false;
            contract.Resettlements = 0;
            if (!apprentice)
                contract.PendingPeriods = 1;
            WriteContract(world, contract);
            WriteAccounts(world, contract);
            WriteSettlement(world, company, contract);
            company.DueContracts.push_back({contract.Employee, contract.Number});
            return contract;
        };
        settle(1, true, DemoProcessDate().addMonths(-10).addDays(1));
        const TContract veteran = settle(2, false, DemoProcessDate().addYears(-2).addMonths(-3).addDays(1));
        const auto line = [&](int code, double quantity, double amount, double base) {
            world.Writer.Insert(preno, {company.Spec->Code, veteran.Employee, veteran.Number, code, u"D",
                                        veteran.Left, veteran.PeriodStart, veteran.Left, quantity,
                                        RoundAmount(amount, country.Decimals), base, u"A"});
        };
        line(DevolucionRetencion, 1, veteran.Salary * 0.04, veteran.Salary);
        line(Solidaridad, 1, veteran.Salary * 0.01, veteran.Salary);
        return;
    }
}

// A position of the group whose salary earns benefits: no apprentice, no integral salary. The
// public-services customer's operative staff are official workers, the others public employees.
const TPosition& DrawPositionOfGroup(TRandom& random, int group)
{
    const TPosition* position = &PickWeighted(random, Positions());
    while (position->Apprentice || position->Group != group || position->HighWages >= 130)
        position = &PickWeighted(random, Positions());
    return *position;
}

// The public-services customer's documents tell facts its showcase does not: three more people leave in
// the week of the process date. An operative official worker on the retroactive regime and a directive
// public employee, who earns the technical bonus and is dismissed without just cause on the Friday before
// it, each garnished by shares of the concepts the garnishment names, with a Christmas bonus and the
// register rows of their public bonuses; the directive was on unpaid leave in March. An administrative
// public employee who identifies with a passport carries no garnishment. They come after everybody else, each
// from a stream of its own, and go where no review is drawn for them, so that the world the seed gives stays
// as it was.
void WriteProseCustomerStaff(TWorld& world, int employees)
{
    for (TCompanyState& company : world.Companies) {
        if (!company.Spec->Tarvo)
            continue;
        const TCountry& country = CountryOf(company.Spec->Country);
        const auto write = [&](int salt, int group, const std::function<void(TPerson&, TContract&)>& shape) {
            const TOwnStream own(world, ContractSeed(company.Spec->Code, 0, QStringLiteral("PROSA"), salt));
            TPerson person = DrawPerson(world, country, employees + salt);
            const TPosition& position = DrawPositionOfGroup(world.Random, group);
            const QDate hired = group == 2 ? DrawRetroactiveHireDate(world.Random) : QDate();
            // The Friday leaver is drawn as the process date's own, then moved to its Friday.
            TContract contract = DrawContract(world, company, person, hired, DemoProcessDate(), &position);
            contract.ChristmasBonus = true;
            contract.BonusRegisters = true;
            shape(person, contract);
            WritePerson(world, company, person);
            WriteContract(world, contract);
            WriteAccounts(world, contract);
            WriteSettlement(world, company, contract);
        };
        const auto garnish = [&](TContract& contract, double percent) {
            if (contract.Garnishment == 0)
                contract.Garnishment = company.NextGarnishment++;
            contract.GarnishmentPercent = percent;
            contract.GarnishmentShares = true;
        };
        write(1, 2, [&](TPerson&, TContract& contract) {
            contract.Regime = u'T';
            garnish(contract, 50);
        });
        write(2, 3, [&](TPerson&, TContract& contract) {
            QDate friday = DemoProcessDate();
            while (friday.dayOfWeek() != Qt::Friday)
                friday = friday.addDays(-1);
            contract.Left = friday;
            contract.Type = u'I';
            contract.Expiry = QDate();
            contract.Reason = QString::fromUtf16(DismissalReason());
            contract.UnpaidLeaveDays = 4;
            contract.LeaveStart = QDate(friday.year(), 3, 10);
            garnish(contract, 20);
        });
        write(3, 1, [&](TPerson& person, TContract& contract) {
            person.Document = u'P';
            person.Written = QStringLiteral("PA") + world.Random.Digits(7);
            contract.Garnishment = 0;
        });
        return;
    }
}

} // namespace

void WriteEmployees(TWorld& world, int employees)
{
    WriteReviewerStaff(world);
    for (int index = 0; index < employees; ++index) {
        TCompanyState& company = PickCompany(world, index);
        const TCountry& country = CountryOf(company.Spec->Country);
        TPerson person = DrawPerson(world, country, index);
        // The first company's first employee due can be reached by no mail, so that a mailed run of that
        // company always meets one.
        person.WithoutMail = index == 0;
        WritePerson(world, company, person);
        QDate hired;
        const TPosition* position = nullptr;
        // Some came back to their position after an earlier contract that ended and was settled last year.
        if (world.Random.Percent(12)) {
            const QDate left = MonthEnd(2024, world.Random.Between(1, 10));
            const QDate earlier = QDate(2015, 1, 1).addDays(world.Random.Below(8 * 365));
            const TContract ended = DrawContract(world, company, person, earlier, left);
            WriteContract(world, ended);
            WriteSettlement(world, company, ended);
            hired = left.addDays(world.Random.Between(15, 60));
            position = ended.Position;
        }
        TContract contract = DrawContract(world, company, person, hired, DemoProcessDate(), position);
        // A re-settlement that was paid and closed turned out wrong twice more.
        if ((index % 17 == 3 || contract.Showcase) && !contract.Position->Apprentice)
            contract.Resettlements = contract.Accumulated ? 3 : 1;
        WriteContract(world, contract);
        WriteAccounts(world, contract);
        WriteProperty(world, company, person, contract);
        WriteSettlement(world, company, contract);
        company.DueContracts.push_back({contract.Employee, contract.Number});
    }
    WriteSecondDueContract(world);
    WriteLabourSettlementNewcomer(world, employees);
    WriteIntegralSalaryContract(world, employees);
    WritePeruDocumentContracts(world, employees);
    WriteProseCustomerStaff(world, employees);
}

} // namespace db::demo
