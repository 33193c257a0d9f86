// The payroll methods of the dispatch interface. Each takes [input, var out, var Error]: on success it
// answers 0 with out filled and Error empty; any failure of its input or of the database answers 1 with
// the Spanish message in Error and out untouched.

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/server_files.h"
#include "library/UGnLibre.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace appserver {
namespace {

constexpr rtl::TDateTime MaxDateTime = 2958465.0; // 31 December 9999

template <typename Body> std::int32_t AnswerThroughOut(TArguments& arguments, Body body)
{
    try {
        arguments[1] = body(arguments[0]);
        arguments[2] = QString();
        return 0;
    } catch (const rtl::Exception& e) {
        arguments[2] = e.Message();
        return 1;
    }
}

const std::vector<rtl::Variant>& InputArray(const rtl::Variant& input, int minimum, const QString& expected)
{
    if (!input.IsArray() || input.ArrayLength() < minimum)
        throw rtl::Exception(expected);
    return input.Elements();
}

rtl::TDateTime DateValue(const rtl::Variant& value, const QString& what)
{
    if (value.IsEmpty() || value.IsNull())
        throw rtl::Exception(QStringLiteral("La %1 está vacía").arg(what));
    rtl::TDateTime date = 0;
    try {
        date = value.ToDateTime();
    } catch (const rtl::EConvertError&) {
        throw rtl::Exception(QStringLiteral("La %1 no es una fecha válida: %2").arg(what, value.ToString()));
    }
    if (!std::isfinite(date) || date < rtl::MinDateTime || date >= MaxDateTime + 1)
        throw rtl::Exception(QStringLiteral("La %1 está fuera del calendario").arg(what));
    return rtl::DateOf(date);
}

std::int32_t IntegerValue(const rtl::Variant& value, const QString& what)
{
    try {
        if (value.IsEmpty() || value.IsNull())
            throw rtl::EConvertError(QStringLiteral("no tiene valor"));
        return value.ToInteger();
    } catch (const rtl::EConvertError& e) {
        throw rtl::Exception(QStringLiteral("El dato %1 no es un número entero: %2").arg(what, e.Message()));
    }
}

using TNamedValues = QHash<QString, rtl::Variant>;

data::TDataPacket Query(data::TSqliteDatabase& database, const QString& sql, const TNamedValues& values)
{
    return database.Query(sql, [&](const QString& name) { return values.value(name); });
}

// ---- days worked ---------------------------------------------------------------------------------------

struct TDaysRequest {
    std::int32_t Company = 0;
    double Employee = 0;
    QString Contract;
    rtl::TDateTime Start = 0;
    rtl::TDateTime End = 0;
    QString Calendar;
};

TDaysRequest DaysRequest(const rtl::Variant& input)
{
    const auto& values =
        InputArray(input, 6,
                   QStringLiteral("DiasTrabajados espera el arreglo [empresa, empleado, contrato, "
                                  "fecha inicial, fecha final, calendario, ...]"));
    TDaysRequest request;
    request.Company = IntegerValue(values[0], QStringLiteral("empresa"));
    try {
        request.Employee = values[1].ToDouble();
    } catch (const rtl::EConvertError& e) {
        throw rtl::Exception(QStringLiteral("El código de empleado no es un número: %1").arg(e.Message()));
    }
    request.Contract = values[2].ToString();
    request.Start = DateValue(values[3], QStringLiteral("fecha inicial"));
    request.End = DateValue(values[4], QStringLiteral("fecha final"));
    request.Calendar = values[5].ToString();
    if (request.Calendar != QStringLiteral("A") && request.Calendar != QStringLiteral("C"))
        throw rtl::Exception(QStringLiteral("El calendario '%1' no es válido: se espera A (días reales) o C "
                                            "(comercial, meses de 30 días)")
                                 .arg(request.Calendar));
    if (request.End < request.Start)
        throw rtl::Exception(QStringLiteral("La fecha final %1 es anterior a la fecha inicial %2")
                                 .arg(rtl::DateToStr(request.End), rtl::DateToStr(request.Start)));
    return request;
}

// Days worked of a contract between two dates, in a calendar:
//   1. the period runs from the later of the start date and the contract's hire date (NM_CONTR.FEC_INGR)
//      to the earlier of the end date and its leaving date (FEC_DEJA), where the contract has them;
//   2. its days are TDtmGnLibre::DiasEntre in the calendar ("A" actual days, "C" commercial 30-day
//      months), both ends included; a contract that does not reach into the dates has none;
//   3. the days not worked are the days of the contract's absences (NM_AUSEN: unpaid leaves,
//      suspensions, unjustified absences) that fall inside the period, counted the same way;
//   4. the days worked are the period's days less the days not worked.
// The two flags the module sends after the calendar ("N", "S") do not change the count.
// Answers [days worked, days not worked].
rtl::Variant DaysWorked(data::TSqliteDatabase& database, const rtl::Variant& input)
{
    const TDaysRequest request = DaysRequest(input);
    const data::TDataPacket contract =
        Query(database,
              QStringLiteral(
                  "SELECT FEC_INGR, FEC_DEJA FROM NM_CONTR "
                  "WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PDO_COD_EMPL AND NRO_CONT = :PST_NRO_CONT"),
              {{QStringLiteral("PSM_COD_EMPR"), request.Company},
               {QStringLiteral("PDO_COD_EMPL"), request.Employee},
               {QStringLiteral("PST_NRO_CONT"), request.Contract}});
    if (contract.Rows.empty())
        throw rtl::Exception(QStringLiteral("No existe el contrato %1 del empleado %2 en la empresa %3")
                                 .arg(request.Contract, QString::number(request.Employee, 'f', 0))
                                 .arg(request.Company));
    const rtl::Variant& hired = contract.Rows.front()[0];
    const rtl::Variant& left = contract.Rows.front()[1];
    const rtl::TDateTime from =
        hired.IsNull() ? request.Start : std::max(request.Start, rtl::DateOf(hired.ToDateTime()));
    const rtl::TDateTime to =
        left.IsNull() ? request.End : std::min(request.End, rtl::DateOf(left.ToDateTime()));
    if (from > to)
        return rtl::Variant::ArrayOf({0.0, 0.0});
    const data::TDataPacket absences =
        Query(database,
              QStringLiteral(
                  "SELECT FEC_INIC, FEC_FINA FROM NM_AUSEN "
                  "WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PDO_COD_EMPL AND NRO_CONT = :PST_NRO_CONT "
                  "AND FEC_INIC <= :PDT_HASTA AND FEC_FINA >= :PDT_DESDE AND FEC_FINA >= FEC_INIC"),
              {{QStringLiteral("PSM_COD_EMPR"), request.Company},
               {QStringLiteral("PDO_COD_EMPL"), request.Employee},
               {QStringLiteral("PST_NRO_CONT"), request.Contract},
               {QStringLiteral("PDT_DESDE"), rtl::Variant::FromDate(from)},
               {QStringLiteral("PDT_HASTA"), rtl::Variant::FromDate(to)}});
    double notWorked = 0;
    for (const data::TRecordValues& absence : absences.Rows)
        notWorked += TDtmGnLibre::DiasEntre(std::max(from, absence[0].ToDateTime()),
                                            std::min(to, absence[1].ToDateTime()), request.Calendar);
    const double days = TDtmGnLibre::DiasEntre(from, to, request.Calendar);
    return rtl::Variant::ArrayOf({std::max(days - notWorked, 0.0), notWorked});
}

// ---- political division --------------------------------------------------------------------------------

// The names of a place's levels, from the keys [country, department, municipality, locality]; trailing
// keys may be left out or 0. Departments are stored with municipality 0, municipalities with locality 0.
rtl::Variant PlaceNames(data::TSqliteDatabase& database, const rtl::Variant& input)
{
    const auto& keys = InputArray(
        input, 2, QStringLiteral("DiviPol espera el arreglo [país, departamento, municipio, localidad]"));
    static const QStringList what = {QStringLiteral("país"), QStringLiteral("departamento"),
                                     QStringLiteral("municipio"), QStringLiteral("localidad")};
    std::int32_t codes[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < std::min<std::size_t>(keys.size(), 4); ++i)
        codes[i] = IntegerValue(keys[i], what[static_cast<qsizetype>(i)]);
    std::vector<rtl::Variant> names;
    for (int level = 1; level < 4; ++level) {
        if (level > 1 && codes[level] == 0)
            break;
        const std::int32_t municipality = level >= 2 ? codes[2] : 0;
        const std::int32_t locality = level >= 3 ? codes[3] : 0;
        const data::TDataPacket place = Query(
            database,
            QStringLiteral(
                "SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :PSM_COD_PAIS AND COD_DPTO = :PSM_COD_DPTO "
                "AND COD_MPIO = :PSM_COD_MPIO AND COD_LOCA = :PSM_COD_LOCA"),
            {{QStringLiteral("PSM_COD_PAIS"), codes[0]},
             {QStringLiteral("PSM_COD_DPTO"), codes[1]},
             {QStringLiteral("PSM_COD_MPIO"), municipality},
             {QStringLiteral("PSM_COD_LOCA"), locality}});
        if (place.Rows.empty())
            throw rtl::Exception(QStringLiteral("No existe la división política %1-%2-%3-%4 (%5)")
                                     .arg(codes[0])
                                     .arg(codes[1])
                                     .arg(municipality)
                                     .arg(locality)
                                     .arg(what[level]));
        names.push_back(place.Rows.front()[0]);
    }
    return rtl::Variant(std::move(names));
}

} // namespace

std::int32_t TServerSession::DiasTrabajados(TArguments& arguments)
{
    CheckArgumentCount(QStringLiteral("DiasTrabajados"), arguments, 3);
    return AnswerThroughOut(arguments,
                            [&](const rtl::Variant& input) { return DaysWorked(Database(), input); });
}

// 0 when the picture of a program text's signature may be fetched: a BMP, JPEG, PNG or GIF file below
// the file root. The text sequence names the text in the message.
std::int32_t TServerSession::ValidarImgGnTexpr(TArguments& arguments)
{
    CheckArgumentCount(QStringLiteral("ValidarImgGnTexpr"), arguments, 3);
    return AnswerThroughOut(arguments, [&](const rtl::Variant& input) {
        const auto& values =
            InputArray(input, 2,
                       QStringLiteral("ValidarImgGnTexpr espera el arreglo [ruta de la imagen, "
                                      "secuencia del texto]"));
        const std::int32_t sequence = IntegerValue(values[1], QStringLiteral("secuencia del texto"));
        try {
            TFileRoot(FServer.Options().FileRoot).ExistingImage(values[0].ToString());
        } catch (const rtl::Exception& e) {
            throw rtl::Exception(
                QStringLiteral("Imagen de firma del texto %1: %2").arg(sequence).arg(e.Message()));
        }
        return rtl::Variant(std::vector<rtl::Variant>{});
    });
}

std::int32_t TServerSession::DiviPol(TArguments& arguments)
{
    CheckArgumentCount(QStringLiteral("DiviPol"), arguments, 3);
    return AnswerThroughOut(arguments,
                            [&](const rtl::Variant& input) { return PlaceNames(Database(), input); });
}

} // namespace appserver
