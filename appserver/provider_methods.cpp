#include "appserver/ServerSession.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace appserver {
namespace {

// The server's own queries: a dataset of one of these providers that sends no command text gets this
// one. Each takes the parameter names its callers send; a parameter they leave without a value binds
// NULL, and a NULL or empty program or user means any.
struct TServerQuery {
    QStringView Provider;
    QStringView Sql;
};

constexpr TServerQuery ServerQueries[] = {
    // The progress row of a company and session, the latest written first.
    {u"DtsPGnRgpro",
     u"SELECT RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, RES_RGPR, DES_RGPR, "
     u"FEC_RGPR, NUM_RGPR "
     u"FROM GN_RGPRO "
     u"WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_IPRO = :PIN_RMT_IPRO) "
     u"AND (COALESCE(:PST_COD_PROG, '') = '' OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
     u"AND (COALESCE(:PST_COD_USUA, '') = '' OR UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))) "
     u"ORDER BY FEC_RGPR DESC, NRO_REGI DESC"},
    // The run error log of a company and session, in the order it was written.
    {u"DtsPGnDloge",
     u"SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO "
     u"FROM GN_DLOGE "
     u"WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_LOGP = :PIN_RMT_LOGP) "
     u"AND (COALESCE(:PST_COD_PROG, '') = '' OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
     u"ORDER BY RMT_ERRO"},
};

const QString ProviderPrefix = QStringLiteral("DtsP");

QString ServerQuery(const QString& provider)
{
    const auto* found =
        std::find_if(std::begin(ServerQueries), std::end(ServerQueries), [&](const TServerQuery& query) {
            return query.Provider.compare(provider, Qt::CaseInsensitive) == 0;
        });
    if (found == std::end(ServerQueries))
        throw rtl::Exception(QStringLiteral("El proveedor %1 no tiene consulta").arg(provider));
    return found->Sql.toString();
}

// Keeps the sections of this database's dialect: the embedded database answers as "ORA", so the text of
// "{IF ORACLE}...{FI}" stays, without its marks, and a section of any other dialect goes. Sections do not
// nest.
QString ResolveDialect(const QString& sql)
{
    static const QRegularExpression mark(QStringLiteral("\\{\\s*(?:IF\\s+(\\w+)|FI)\\s*\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString resolved;
    qsizetype position = 0;
    QString section; // the dialect of the open section, empty outside one
    for (auto marks = mark.globalMatch(sql); marks.hasNext();) {
        const QRegularExpressionMatch found = marks.next();
        if (section.isEmpty() || section.compare(u"ORACLE", Qt::CaseInsensitive) == 0)
            resolved += QStringView(sql).mid(position, found.capturedStart() - position);
        const QString dialect = found.captured(1);
        if (dialect.isEmpty() && section.isEmpty())
            throw rtl::Exception(QStringLiteral("La consulta tiene un {FI} sin su {IF ...}"));
        if (!dialect.isEmpty() && !section.isEmpty())
            throw rtl::Exception(
                QStringLiteral("La consulta abre la sección {IF %1} dentro de la sección {IF %2}")
                    .arg(dialect, section));
        section = dialect;
        position = found.capturedEnd();
    }
    if (!section.isEmpty())
        throw rtl::Exception(
            QStringLiteral("La sección {IF %1} de la consulta no se cierra con {FI}").arg(section));
    resolved += QStringView(sql).mid(position);
    return resolved;
}

} // namespace

// [0] provider name, [1] command text, [2] parameter names, [3] their values, [4] out: the rows as a
// binary data packet. Values bind by name, ignoring case, so every occurrence of a name takes its value;
// a name without a value binds NULL. Only one read-only SELECT runs (data::TSqliteDatabase::Query refuses the
// rest); an empty command text asks for the provider's own query.
std::int32_t TServerSession::AbrirProveedor(TArguments& arguments)
{
    const QString method = QStringLiteral("AbrirProveedor");
    CheckArgumentCount(method, arguments, 5);
    const QString provider = TextArgument(method, arguments[0], QStringLiteral("el nombre del proveedor"));
    const QString commandText = TextArgument(method, arguments[1], QStringLiteral("el texto de la consulta"));
    const std::vector<rtl::Variant>& names =
        ArrayArgument(method, arguments[2], QStringLiteral("los parámetros"));
    const std::vector<rtl::Variant>& values =
        ArrayArgument(method, arguments[3], QStringLiteral("los valores"));
    if (names.size() != values.size())
        throw rtl::Exception(QStringLiteral("El método %1 recibió %2 parámetros y %3 valores")
                                 .arg(method)
                                 .arg(names.size())
                                 .arg(values.size()));
    if (!provider.startsWith(ProviderPrefix, Qt::CaseInsensitive) || provider.size() == ProviderPrefix.size())
        throw rtl::Exception(
            QStringLiteral("El servidor de aplicaciones no tiene el proveedor '%1'").arg(provider));

    QHash<QString, rtl::Variant> byName;
    for (std::size_t i = 0; i < names.size(); ++i)
        byName.insert(TextArgument(method, names[i], QStringLiteral("los parámetros")).toUpper(), values[i]);
    const QString sql = commandText.trimmed().isEmpty() ? ServerQuery(provider) : ResolveDialect(commandText);
    const data::TDataPacket rows = Database().Query(
        sql, [&](const QString& name) { return byName.value(name.toUpper(), rtl::Variant::Null()); });
    arguments[4] = data::PacketToBinary(rows);
    return 0;
}

} // namespace appserver
