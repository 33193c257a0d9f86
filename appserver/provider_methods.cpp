#include "appserver/ServerSession.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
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
    // The fixed salary concepts of one salary-history record of a contract.
    {u"DtsPSueldo", u"SELECT RMT_HSUE, IND_CONC, FEC_NOVE, COD_CONC, NOM_CONC, VAL_CONC "
                    u"FROM NM_HSUEL "
                    u"WHERE (COD_EMPR = :COD_EMPR) AND (COD_EMPL = :COD_EMPL) AND (NRO_CONT = :NRO_CONT) "
                    u"AND (RMT_HSUE = :RMT_HSUE) "
                    u"ORDER BY IND_CONC"},
    // The positions of a company.
    {u"DtsPBiCargo",
     u"SELECT COD_EMPR, COD_CARG, NOM_CARG FROM BI_CARGO WHERE COD_EMPR = :PSM_COD_EMPR ORDER BY COD_CARG"},
    // The risk area of a contract.
    {u"DtsPSoAreas",
     u"SELECT COD_AREA, NOM_AREA "
     u"FROM SO_AREAS "
     u"WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_EMPL = :P_COD_EMPL) AND (NRO_CONT = :P_NRO_CONT)"},
    // The name of an identity-document type of a company.
    {u"DtsPGnDempr",
     u"SELECT NOM_TIDO FROM GN_DEMPR WHERE (COD_EMPR = :P_COD_EMPR) AND (TIP_DOCU = :P_TIP_DUCO)"},
    // The employee code of a user; user codes compare as the login does, trimmed and in any case.
    {u"DtsPGnUsuar2",
     u"SELECT COD_EMPL FROM GN_USUAR WHERE UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:P_COD_USUA))"},
    // The Peru configuration of a company: the prototype of the concepts some reports leave out.
    {u"DtsPPeConfi", u"SELECT COD_PROE FROM PE_CONFI WHERE COD_EMPR = :P_COD_EMPR"},
    // The adjustment concept and the day count of a concept.
    {u"DtsPQryPrimConce",
     u"SELECT DIA_CONT, CON_REAJ FROM NM_CONCE WHERE (COD_EMPR = :PCODEMPR) AND (COD_CONC = :PCODCONC)"},
    // A configuration variable of a country and company.
    {u"DtsPGnSelvanortef",
     u"SELECT VAL_VARI, TIP_DATO "
     u"FROM GN_VCONF "
     u"WHERE (UPPER(RTRIM(COD_VARI)) = UPPER(RTRIM(:P_COD_VARI))) AND (COD_PAIS = :P_COD_PAIS) "
     u"AND (COD_EMPR = :P_COD_EMPR)"},
    // The yearly severance sums of a contract over its register numbers up to the one given: the rows of
    // kind 'T' caused up to the cut date, and those of kind 'C' that start in the year.
    {u"DtsPSumCesan", u"SELECT COD_EMPL, NRO_CONT, SUM(VAL_CESA) AS SUM_CESA, SUM(VAL_INTE) AS SUM_INTE, "
                      u"SUM(VAL_PCES) AS SUM_PCES, SUM(VAL_PINT) AS SUM_PINT "
                      u"FROM NM_CESAN "
                      u"WHERE (COD_EMPR = :CODEMPR1) AND (TIP_REGI = 'T') AND (FEC_CESA <= :FECHAST) "
                      u"AND (COD_EMPL = :CODEMPL1) AND (NRO_CONT = :NROCONT1) AND (RMT_CESA <= :RMTCESA1) "
                      u"GROUP BY COD_EMPL, NRO_CONT "
                      u"UNION "
                      u"SELECT COD_EMPL, NRO_CONT, SUM(VAL_CESA) AS SUM_CESA, SUM(VAL_INTE) AS SUM_INTE, "
                      u"SUM(VAL_PCES) AS SUM_PCES, SUM(VAL_PINT) AS SUM_PINT "
                      u"FROM NM_CESAN "
                      u"WHERE (COD_EMPR = :CODEMPR2) AND (TIP_REGI = 'C') AND (FEC_DESD >= :FECINIC) "
                      u"AND (FEC_DESD <= :FECFINA) AND (COD_EMPL = :CODEMPL2) AND (NRO_CONT = :NROCONT2) "
                      u"AND (RMT_CESA <= :RMTCESA2) "
                      u"GROUP BY COD_EMPL, NRO_CONT"},
    // The contracts with definitive pre-payroll lines that a reviewer has not decided on yet.
    {u"DtsPNmPrenoRevi",
     u"SELECT DISTINCT p.COD_EMPL, p.NRO_CONT "
     u"FROM NM_PRENO p "
     u"WHERE (p.COD_EMPR = :P_COD_EMPR) AND (p.TIP_NOMI = 'D') "
     u"AND EXISTS (SELECT 1 FROM NM_MREVI m "
     u"LEFT JOIN NM_DMREV d ON d.COD_EMPR = m.COD_EMPR AND d.COD_EMPL = m.COD_EMPL "
     u"AND d.NRO_CONT = m.NRO_CONT AND d.SEC_UENC = m.SEC_UENC AND d.COD_REMP = m.COD_REMP "
     u"AND d.NRO_RCON = m.NRO_RCON "
     u"WHERE (m.COD_EMPR = p.COD_EMPR) AND (m.COD_REMP = p.COD_EMPL) AND (m.NRO_RCON = p.NRO_CONT) "
     u"AND (d.EST_APRO IS NULL)) "
     u"ORDER BY p.COD_EMPL, p.NRO_CONT"},
    // The assignments of a reviewer: COD_EMPL and NRO_CONT are the reviewer's contract, COD_REMP and
    // NRO_RCON the contract reviewed.
    {u"DtsPNmMrevi", u"SELECT COD_EMPL, NRO_CONT, SEC_UENC, COD_REMP, NRO_RCON "
                     u"FROM NM_MREVI "
                     u"WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_EMPL = :P_COD_EMPL) "
                     u"ORDER BY NRO_CONT, SEC_UENC"},
};

const QString ProviderPrefix = QStringLiteral("DtsP");

// A command text comes from the client, so it reads nothing of the users' credentials (the password
// hashes and salts of the users' table) and calls only the SQL functions the module's queries use;
// anything else that SQLite offers (fts3_tokenizer, which answers a pointer into the library,
// load_extension, the sqlite_ functions) stays out of reach.
bool MayRead(const QString& table, const QString& column)
{
    static const QStringList credentials = {QStringLiteral("HAS_CLAV"), QStringLiteral("SAL_CLAV")};
    return table.compare(QStringLiteral("GN_USUAR"), Qt::CaseInsensitive) != 0 ||
           !credentials.contains(column, Qt::CaseInsensitive);
}

bool MayCall(const QString& function)
{
    static const QStringList allowed = {
        QStringLiteral("CHR"),       QStringLiteral("COALESCE"), QStringLiteral("COUNT"),
        QStringLiteral("JULIANDAY"), QStringLiteral("LIKE"),     QStringLiteral("LOWER"),
        QStringLiteral("LTRIM"),     QStringLiteral("MAX"),      QStringLiteral("MIN"),
        QStringLiteral("RTRIM"),     QStringLiteral("SUBSTR"),   QStringLiteral("SUM"),
        QStringLiteral("TRIM"),      QStringLiteral("UPPER")};
    return allowed.contains(function, Qt::CaseInsensitive);
}

const data::TReadRestriction& ClientTextRestriction()
{
    static const data::TReadRestriction restriction{&MayRead, &MayCall};
    return restriction;
}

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
    const bool ownQuery = commandText.trimmed().isEmpty();
    const QString sql = ownQuery ? ServerQuery(provider) : ResolveDialect(commandText);
    const data::TDataPacket rows = Database().Query(
        sql, [&](const QString& name) { return byName.value(name.toUpper(), rtl::Variant::Null()); },
        ownQuery ? nullptr : &ClientTextRestriction());
    arguments[4] = data::PacketToBinary(rows);
    return 0;
}

} // namespace appserver
