#include "appserver/ServerSession.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <iterator>

namespace appserver {
namespace {

// The only writes the module sends, and so the only statements EjecutarSQL runs. A statement matches
// when it is the same text after collapsing white space, ignoring case. A row belongs to the session
// that wrote it: where OwnSession or OwnUser name a parameter, its value must be this session's id or
// this session's user code. A review row belongs to its reviewer: where OwnCompany and OwnEmployee name
// parameters, their values must be the session's company and its user's employee code.
struct TAllowedStatement {
    QStringView Sql;
    QStringView OwnSession;
    QStringView OwnUser;
    QStringView OwnCompany = {};
    QStringView OwnEmployee = {};
};

constexpr TAllowedStatement AllowedStatements[] = {
    // Clean-up of the session's earlier run error log, detail and header.
    {u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
     u"(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
     u"UPPER(RTRIM(:PST_COD_PROG))) ",
     u"PIN_RMT_LOGP", u"PST_COD_USUA"},
    {u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
     u"(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
     u"UPPER(RTRIM(:PST_COD_PROG))) ",
     u"PIN_RMT_LOGP", u"PST_COD_USUA"},
    // Clean-up of the session's progress and total rows.
    {u" DELETE FROM GN_RGPRO  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))    AND (UPPER(COD_USUA) = "
     u"UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)    AND (COD_EMPR = :PSM_COD_EMPR) ",
     u"PIN_RMT_IPRO", u"PST_COD_USUA"},
    {u" DELETE FROM GN_TOTRG  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))    AND (UPPER(COD_USUA) = "
     u"UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)    AND (COD_EMPR = :PSM_COD_EMPR) ",
     u"PIN_RMT_IPRO", u"PST_COD_USUA"},
    // A reviewer's decision on one review row, recorded by the session's user. The reviews form sends this
    // text (white space and case aside) with its twelve values in the order of the parameters.
    {u"UPDATE NM_DMREV SET EST_APRO = :PST_EST_APRO, OBS_ERVA = :PST_OBS_ERVA, FEC_APRO = :PDT_FEC_APRO, "
     u"ACT_USUA = :PST_ACT_USUA, ACT_ESTA = :PST_ACT_ESTA, ACT_HORA = :PDT_ACT_HORA "
     u"WHERE (COD_EMPR = :PSM_COD_EMPR) AND (COD_EMPL = :PFL_COD_EMPL) AND (NRO_CONT = :PST_NRO_CONT) "
     u"AND (SEC_UENC = :PIN_SEC_UENC) AND (COD_REMP = :PFL_COD_REMP) AND (NRO_RCON = :PST_NRO_RCON)",
     {},
     u"PST_ACT_USUA",
     u"PSM_COD_EMPR",
     u"PFL_COD_EMPL"},
};

const QString NotAllowed = QStringLiteral("Sentencia no permitida por el servidor de aplicaciones");

const TAllowedStatement* FindAllowed(const QString& sql)
{
    const QString given = sql.simplified();
    const auto* found = std::find_if(
        std::begin(AllowedStatements), std::end(AllowedStatements), [&](const TAllowedStatement& allowed) {
            return allowed.Sql.toString().simplified().compare(given, Qt::CaseInsensitive) == 0;
        });
    return found == std::end(AllowedStatements) ? nullptr : found;
}

// The statement's parameter names, upper-cased, once each in the order of their first appearance: the
// order in which the caller sends the values.
QStringList ParameterOrder(QStringView sql)
{
    QStringList names;
    for (const QString& name : data::TParams::ParseSQL(sql.toString()))
        if (!names.contains(name.toUpper()))
            names << name.toUpper();
    return names;
}

bool IsSession(const rtl::Variant& value, std::int64_t sessionId)
{
    return value.IsNumeric() && value.ToDouble() == static_cast<double>(sessionId);
}

bool IsNumber(const rtl::Variant& value, const rtl::Variant& expected)
{
    return value.IsNumeric() && expected.IsNumeric() && value.ToDouble() == expected.ToDouble();
}

bool IsUser(const rtl::Variant& value, const QString& userCode)
{
    return value.IsText() && value.ToString().trimmed().compare(userCode.trimmed(), Qt::CaseInsensitive) == 0;
}

std::int32_t Refuse(TArguments& arguments, const QString& reason)
{
    arguments[2] = reason;
    return 1;
}

} // namespace

// [0] the statement text followed by its values in the order its parameters first appear, [1] out: the
// number of rows changed, [2] error text. Answers 1 with the error text when the statement is not one
// the module sends, when it would touch another session's rows, and when the database fails; a refused
// statement changes nothing.
std::int32_t TServerSession::EjecutarSQL(TArguments& arguments)
{
    const QString method = QStringLiteral("EjecutarSQL");
    CheckArgumentCount(method, arguments, 3);
    const std::vector<rtl::Variant>& request =
        ArrayArgument(method, arguments[0], QStringLiteral("la sentencia y sus valores"));
    if (request.empty())
        throw rtl::Exception(QStringLiteral("El método %1 no recibió la sentencia").arg(method));
    const TAllowedStatement* allowed =
        FindAllowed(TextArgument(method, request[0], QStringLiteral("la sentencia")));
    if (!allowed)
        return Refuse(arguments, NotAllowed);

    const QStringList names = ParameterOrder(allowed->Sql);
    const qsizetype valueCount = static_cast<qsizetype>(request.size()) - 1;
    if (valueCount != names.size())
        return Refuse(arguments, QStringLiteral("%1: la sentencia lleva %2 valores y llegaron %3")
                                     .arg(NotAllowed)
                                     .arg(names.size())
                                     .arg(valueCount));
    QHash<QString, rtl::Variant> values;
    for (qsizetype i = 0; i < names.size(); ++i)
        values.insert(names[i], request[static_cast<std::size_t>(i) + 1]);
    if (!allowed->OwnSession.isEmpty() && !IsSession(values.value(allowed->OwnSession.toString()), FId))
        return Refuse(arguments,
                      QStringLiteral("%1: solo se admiten las filas de la propia sesión").arg(NotAllowed));
    if (!allowed->OwnUser.isEmpty() && !IsUser(values.value(allowed->OwnUser.toString()), FUserCode))
        return Refuse(arguments,
                      QStringLiteral("%1: solo se admiten las filas del propio usuario").arg(NotAllowed));
    if (!allowed->OwnEmployee.isEmpty() &&
        (!IsNumber(values.value(allowed->OwnCompany.toString()), FCompany) ||
         !IsNumber(values.value(allowed->OwnEmployee.toString()), FEmployee)))
        return Refuse(arguments,
                      QStringLiteral("%1: solo se admiten las revisiones asignadas al propio usuario en la "
                                     "empresa de la sesión")
                          .arg(NotAllowed));

    try {
        arguments[1] = Database().Execute(allowed->Sql.toString(),
                                          [&](const QString& name) { return values.value(name.toUpper()); });
    } catch (const rtl::Exception& e) {
        return Refuse(arguments, e.Message());
    }
    arguments[2] = QString();
    return 0;
}

} // namespace appserver
