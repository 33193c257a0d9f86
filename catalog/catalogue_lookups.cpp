// The catalogue's lookup routines: names of codes, configuration variables, generic single-value lookups,
// the organisation-tree walk and the helpers that the module keeps for its other programs.

#include "catalog/catalogue_lookups.h"

#include "catalog/DNmFespo.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "library/folder_file_helpers.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "process/run_context.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace catalog {

// Answers small questions about the payroll data, such as a code's name, a variable's value or a
// contract's sum, by reopening a member query with the caller's values and reading the row under
// its cursor. Several methods share QryTemporal, FScratch or QryTmp, so what one leaves there is
// gone once another runs; values needed later are copied first. While a run is on,
// FConsultasCorrida keeps the answers given through ConsultaDeLaCorrida, and outside a run the
// database is asked again. The period methods need the global dates set, and the contract's lines
// also need QryEmpleado placed on the employee. The text and calendar helpers touch no database.
const QString& OrganisationNodeSql()
{
    static const QString sql = QStringLiteral(
        "SELECT a.NOM_NIVE, b.RMT_ANIV, b.RMT_ANTE, b.NUM_NIVE "
        "FROM GN_ANIVE b, GN_NIVEL a "
        "WHERE a.COD_EMPR = b.COD_EMPR AND a.COD_ARBO = b.COD_ARBO AND a.IDE_ARBO = b.IDE_ARBO "
        "AND a.COD_NIVE = b.COD_NIVE AND a.NUM_NIVE = b.NUM_NIVE AND a.IDE_NIVE = b.IDE_NIVE "
        "AND b.COD_EMPR = :P_COD_EMPR AND b.COD_ARBO = :P_COD_ARBO AND b.IDE_ARBO = :P_IDE_ARBO "
        "AND b.RMT_ANIV = :P_RMT_ANIV "
        "ORDER BY b.RMT_ANIV, b.RMT_ANTE");
    return sql;
}

// Reaches the tree only through the callback, so the same walk serves database rows and a map held
// in memory.
QString OrganisationUnitName(std::int32_t startNode, int levelSought,
                             const std::function<TOrganisationNode(std::int32_t node)>& openNode)
{
    // Without this record a loop in the parent links would keep the walk going for good.
    std::set<std::int32_t> visited;
    QString startName;
    for (std::int32_t node = startNode;;) {
        const TOrganisationNode unit = openNode(node);
        // The set is empty only on the first pass, so the start node's name is kept once, for the
        // case where no ancestor has the level.
        if (visited.empty())
            startName = unit.Name;
        visited.insert(node);
        // Tested before the parent is looked at. A node that is not found has level 0, so a search
        // for level 0 that meets one returns its empty name.
        if (levelSought == -1 || unit.Level == levelSought)
            return unit.Name;
        node = unit.Parent;
        // A missing ancestor reads as parent 0, so a broken chain ends here like a root and the
        // start node's name is the answer.
        if (node == 0 || visited.count(node) > 0)
            return startName;
    }
}

} // namespace catalog

namespace {

using rtl::Variant;

// A key value as a lookup parameter takes it; a blank text or a value of any other kind is given as "0"
// and marks the lookup as failed.
Variant KeyValue(const Variant& value, bool& failed)
{
    // The type decides how the value travels: whole numbers as an integer, floating and currency
    // values as a double, dates untouched.
    switch (value.Type()) {
    case rtl::VarType::SmallInt:
    case rtl::VarType::Integer:
    case rtl::VarType::Byte:
        return value.ToInteger();
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
        return value.ToDouble();
    case rtl::VarType::Date:
        return value;
    case rtl::VarType::String:
        // Trimming serves the test alone; a text that passes goes on with the blanks it came with.
        if (!rtl::Trim(value.ToString()).isEmpty())
            return value;
        break;
    default:
        break;
    }
    // Null, blank text and kinds such as a boolean end here. The "0" still fills the parameter's
    // place, so the number of values matches the statement, and the flag lets the caller make the
    // condition false.
    failed = true;
    return QStringLiteral("0");
}

// An empty dataset gives null instead of a read of a row that is not there.
Variant FirstValue(const data::TDataSet& dataSet)
{
    return dataSet.IsEmpty() ? Variant::Null() : dataSet.Fields(0).Value();
}

// The emptiness test lets callers read a name straight after opening the query; a code without a
// row becomes an empty text.
QString TextOf(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.IsEmpty() ? QString() : dataSet.FieldByName(QString::fromUtf16(field)).AsString();
}

// No row gives 0.0, which the caller can't tell from a stored zero.
double FloatOf(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.IsEmpty() ? 0.0 : dataSet.FieldByName(QString::fromUtf16(field)).AsFloat();
}

// A plain text as a rich-text document: the RTF control characters escaped, other characters beyond
// ASCII as Unicode escapes, lines as paragraphs.
QByteArray PlainTextAsRtf(const QString& text)
{
    // RTF counts font sizes in half points, so fs20 is 10 points. The brace opened here is closed
    // by the return.
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 ");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            // These three characters are RTF syntax; unescaped, a brace in the text would open or
            // close a group and spoil the document.
            rtf += '\\';
            rtf += static_cast<char>(c.unicode());
        } else if (c == u'\n') {
            rtf += "\\par\n";
        } else if (c == u'\r') {
            // Dropping the carriage return makes a CR LF pair one paragraph, since the line feed
            // alone writes the mark.
            continue;
        } else if (c.unicode() < 0x80) {
            rtf += static_cast<char>(c.unicode());
        } else {
            // RTF takes the code as a signed 16-bit decimal: U+00ED gives 237, while U+FFFD,
            // 65533, gives -3. The question mark is what a reader without Unicode support shows
            // instead. A character beyond 16 bits is two QChar units and so becomes two escapes.
            rtf += "\\u" + QByteArray::number(static_cast<std::int16_t>(c.unicode())) + '?';
        }
    }
    return rtf + '}';
}

// Writes the annex as rich text into the work file. The word processor that converted any document is
// not part of this platform: a rich-text annex is taken as it is and a plain text (".txt") is written as
// rich text; any other document must be saved as rich text first.
void ConvertToRtf(const QString& annex, const QString& rtfFile)
{
    QFile source(annex);
    if (!source.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo abrir el anexo %1: %2").arg(annex, source.errorString()));
    const QByteArray content = source.readAll();
    QByteArray rtf;
    // Content is tested before the extension, so a ".txt" file that begins with the RTF signature
    // is copied as it is. The extension is compared without regard to case, and the plain text is
    // read as UTF-8.
    if (content.startsWith("{\\rtf"))
        rtf = content;
    else if (rtl::SameText(rtl::ExtractFileExt(annex), QStringLiteral(".txt")))
        rtf = PlainTextAsRtf(QString::fromUtf8(content));
    else
        throw rtl::Exception(
            QStringLiteral("El anexo %1 no es un documento RTF ni de texto: guárdelo como RTF").arg(annex));
    // QSaveFile writes to a temporary file and puts it in place at commit. A short write skips the
    // commit, so the target does not end up half written.
    QSaveFile target(rtfFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(rtf) != rtf.size() || !target.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(rtfFile, target.errorString()));
}

// A query-by-example condition may come joined to a where clause: its leading AND or WHERE goes.
QString WithoutLeadingJoin(const QString& condition)
{
    // The word boundary keeps a name that merely begins with these letters whole. Being anchored
    // at the start, the pattern takes one join: " AND b.nro_cont = 1" becomes " b.nro_cont = 1".
    static const QRegularExpression join(QStringLiteral("^\\s*(AND|WHERE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return QString(condition).remove(join);
}

// The re-settlement condition of the contract's lines: those of re-settlement n when n is 1 or more,
// otherwise the lines of no re-settlement; the number travels as a parameter.
QString ResettlementCondition(std::int16_t number)
{
    // The text names POBSERVA only in this case, and OpenContractLines fills it under the same
    // test; the two tests have to change together.
    if (number >= 1)
        return QStringLiteral("(A.OBS_ERVA LIKE :POBSERVA)");
    // The null test is needed because NOT LIKE on a null is unknown in SQL and would drop the row.
    // The outer parentheses keep the ORs together when the condition is joined with AND.
    return QStringLiteral("((A.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA %') OR ((A.OBS_ERVA = '') OR "
                          "(A.OBS_ERVA IS NULL)))");
}

} // namespace

// Returns "0" when the company's country has no row for the variable, but an empty text when the
// row exists with a blank value, so callers can meet both.
Variant TDtmNmFespo::VerSelvanorteFlags(const QString& pStCodVari)
{
    TDtmGnLibre::ReConsultar(QryGnSelvanortef, {pStCodVari, CompanyCountry(), Company()}, true);
    if (QryGnSelvanortef.IsEmpty())
        return QStringLiteral("0");
    return rtl::Trim(TextOf(QryGnSelvanortef, u"VAL_VARI"));
}

// Builds a one-value query from names and keys. With company 1, field nom_ccos, table gn_ccost and
// key cod_ccos, it asks for NOM_CCOS from GN_CCOST where COD_CCOS = :COD_CCOS AND COD_EMPR = 1 AND
// 1 = 1. The names become statement text, while the key values travel as parameters in the order
// of the keys.
void TDtmNmFespo::BuscarDato(const QString& pStCampos, const QString& pStTabla, const QStringList& pLlaves,
                             const std::vector<Variant>& pValores, Variant& pResultado)
{
    // Cleared before the count check, so that a caller who catches the exception finds null and
    // not an earlier answer.
    pResultado = Variant::Null();
    if (static_cast<std::size_t>(pLlaves.size()) != pValores.size())
        throw rtl::Exception(QStringLiteral("El número de campos es diferente al número de valores"));
    QString sql = QStringLiteral("SELECT ") +
                  rtl::UpperCase(pStCampos + QStringLiteral(" FROM ") + pStTabla + QStringLiteral(" WHERE "));
    for (const QString& key : pLlaves)
        sql += rtl::UpperCase(key + QStringLiteral(" = :") + key + QStringLiteral(" AND "));
    // The search is case-sensitive and works because the parts above were put in upper case. A
    // caller who gives COD_EMPR as a key chooses the company; otherwise the current one is added.
    if (!sql.contains(QStringLiteral("COD_EMPR")))
        sql += QStringLiteral(" COD_EMPR = ") + rtl::IntToStr(Company()) + QStringLiteral(" AND ");
    bool failed = false;
    std::vector<Variant> values;
    for (const Variant& value : pValores)
        values.push_back(KeyValue(value, failed));
    // Closes the trailing AND in both cases. With an unusable key, 1 = 0 leaves no row, so a plain
    // column answers null without an error.
    sql += failed ? QStringLiteral(" 1 = 0 ") : QStringLiteral(" 1 = 1 ");
    OpenText(FScratch, sql, values);
    pResultado = FirstValue(FScratch);
}

// Joins the query's name and its values into one text, for instance GN_CCOST|1|5. Order counts,
// and a null is spelt out so that it differs from an empty text.
QString TDtmNmFespo::ClaveDeLaCorrida(const QString& pStConsulta, const std::vector<Variant>& pValores)
{
    QString clave = pStConsulta;
    for (const Variant& valor : pValores)
        clave += u'|' + (valor.IsNull() ? QStringLiteral("<null>") : valor.ToString());
    return clave;
}

// The key must hold everything the answer depends on, since a later call with the same key gets
// the stored answer without running its own function.
Variant TDtmNmFespo::ConsultaDeLaCorrida(const QString& pStClave, const std::function<Variant()>& pPreguntar)
{
    if (!FConsultasCorrida)
        return pPreguntar();
    if (const auto guardada = FConsultasCorrida->constFind(pStClave);
        guardada != FConsultasCorrida->constEnd())
        return *guardada;
    // Asked before anything is stored: if the query throws, no entry remains and the next call
    // tries again. Empty answers are stored like others.
    const Variant respuesta = pPreguntar();
    FConsultasCorrida->insert(pStClave, respuesta);
    return respuesta;
}

// Asking also marks: within a run the first call with a key returns false and later ones true.
// Outside a run nothing is marked and the answer is false. Marks share the map with the stored
// answers, so a key must not serve both uses.
bool TDtmNmFespo::LeidoEnLaCorrida(const QString& pStClave)
{
    if (!FConsultasCorrida)
        return false;
    if (FConsultasCorrida->contains(pStClave))
        return true;
    // The mark is set before the caller has read anything, so a read that then fails still counts
    // as done for this run.
    FConsultasCorrida->insert(pStClave, true);
    return false;
}

// The company is part of the key, because the same cost centre code can stand for different names
// in two companies.
QString TDtmNmFespo::NombreCcost(std::int16_t pSmCodCcos)
{
    return ConsultaDeLaCorrida(
               ClaveDeLaCorrida(QStringLiteral("GN_CCOST"), {Company(), pSmCodCcos}),
               [&] {
                   OpenText(
                       FScratch,
                       QStringLiteral("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = %1 AND COD_CCOS = %2")
                           .arg(rtl::IntToStr(Company()), rtl::IntToStr(pSmCodCcos)),
                       {});
                   // An unknown code gives an empty name, and within a run that empty answer is
                   // kept too.
                   return Variant(rtl::Trim(TextOf(FScratch, u"NOM_CCOS")));
               })
        .ToString();
}

// Relies on someone having opened QryNmEscar for the company; while it is closed the answer is
// empty. A successful search leaves that query's cursor on the row found.
QString TDtmNmFespo::NombreEstadoCargo(const QString& pStCodigoEstadoCargo)
{
    if (!QryNmEscar.Active() || !QryNmEscar.Locate(QStringLiteral("COD_ESCA"), pStCodigoEstadoCargo))
        return {};
    return TextOf(QryNmEscar, u"NOM_ESCA");
}

// Reopens its query with the company and the code; the name comes back untrimmed, or empty for an
// unknown code.
QString TDtmNmFespo::CargoRelacionado(const QString& pStCodCare)
{
    TDtmGnLibre::ReConsultar(QryCare, {Company(), pStCodCare}, true);
    return TextOf(QryCare, u"NOM_CARE");
}

QString TDtmNmFespo::MotivoRetiro(const QString& pStCODMCES)
{
    static const std::pair<const char16_t*, const char16_t*> reasons[] = {
        {u"E", u"Educación"},
        {u"V", u"Adquisición de Vivienda"},
        {u"L", u"Adquisición de Lote"},
        {u"C", u"Adquisición de Casa - Lote"},
        {u"H", u"Cancelación Hipotecaria"},
        {u"R", u"Reparaciones Locativas"},
        {u"G", u"Gastos de Escrituración"},
        {u"I", u"Gastos de Impuestos"},
        {u"D", u"Dotación de Vivienda"},
        {u"O", u"Otros"}};
    // Only the blanks around the code are forgiven. The comparison is case-sensitive, so "O "
    // finds its text and "o" gives an empty one.
    const QString code = rtl::Trim(pStCODMCES);
    for (const auto& [reason, text] : reasons)
        if (code == QString::fromUtf16(reason))
            return QString::fromUtf16(text);
    return {};
}

// Copies the stretch of S between markers A and B and, on request, cuts it out of S. [BOF] and
// [EOF] stand for the text's two ends. Resultado is cleared first, so it must not be the same
// variable as S, A or B.
void TDtmNmFespo::CopyFromTo(QString& S, const QString& A, QString& Resultado, bool EliminarAB,
                             bool IncludeAB, const QString& B)
{
    Resultado.clear();
    const bool fromStart = A == QStringLiteral("[BOF]");
    const bool toEnd = B == QStringLiteral("[EOF]");
    // An empty marker is never found, as a search for nothing finds nothing on the platform; the two
    // end markers count as empty texts.
    const qsizetype start = fromStart ? 0 : (A.isEmpty() ? -1 : S.indexOf(A));
    // B is searched from the start of S, not from A. Its first occurrence therefore counts, and
    // when that lies before A the range below comes out empty.
    const qsizetype end = toEnd ? S.size() : (B.isEmpty() ? -1 : S.indexOf(B));
    if (start < 0 || end < 0)
        return;
    const qsizetype startMarker = fromStart ? 0 : A.size();
    const qsizetype endMarker = toEnd ? 0 : B.size();
    // In "a<b>c</b>d" the markers start at 1 and 5 and are 3 and 4 long. Without markers the range
    // is 4 to 5, giving "c"; with them it is 1 to 9, giving "<b>c</b>".
    const qsizetype from = IncludeAB ? start : start + startMarker;
    const qsizetype to = IncludeAB ? end + endMarker : end;
    if (to <= from)
        return;
    Resultado = S.mid(from, to - from);
    // Removes exactly what was copied, so when the markers are left out of the result they stay in
    // S.
    if (EliminarAB)
        S.remove(from, to - from);
}

// Finds the period of this pay kind that contains gDtFechaProceso, both ends included, so that
// date must be set beforehand.
void TDtmNmFespo::CalcularFechasPeriodo(std::int16_t pSmCodPare, rtl::TDateTime& pDtFecInic,
                                        rtl::TDateTime& pDtFecFina)
{
    // Listed twice among the values because the statement uses it in two places.
    const Variant processDate = Variant::FromDate(gDtFechaProceso);
    OpenText(
        QryTemporal,
        QStringLiteral("SELECT FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = :P_COD_EMPR "
                       "AND COD_PARE = :P_COD_PARE AND FEC_DESD <= :P_FEC_PROC AND FEC_HAST >= :P_FEC_PROC"),
        {Company(), pSmCodPare, processDate, processDate});
    // Without a matching period both dates become 0, which also wipes what the caller's variables
    // held.
    pDtFecInic = QryTemporal.IsEmpty() ? 0 : QryTemporal.FieldByName(QStringLiteral("FEC_DESD")).AsDateTime();
    pDtFecFina = QryTemporal.IsEmpty() ? 0 : QryTemporal.FieldByName(QStringLiteral("FEC_HAST")).AsDateTime();
}

void TDtmNmFespo::NombreTercero(QString& Resultado, const Variant& pExCodTerc)
{
    OpenText(
        QryTemporal,
        QStringLiteral(
            "SELECT NOM_TERC, APE_TERC FROM GN_TERCE WHERE COD_EMPR = :COD_EMPR AND COD_TERC = :COD_TERC"),
        {Company(), pExCodTerc});
    // The outer trim removes the joining space when the first or last name is blank. An unknown
    // code empties the result.
    Resultado = QryTemporal.IsEmpty() ? QString()
                                      : rtl::Trim(rtl::Trim(TextOf(QryTemporal, u"NOM_TERC")) + u' ' +
                                                  rtl::Trim(TextOf(QryTemporal, u"APE_TERC")));
}

std::int32_t TDtmNmFespo::MaximoRmtCesa(const QString& pStNroCont, double pExCodEmpl)
{
    OpenText(QryTemporal,
             QStringLiteral("SELECT MAX(RMT_CESA) AS RMT_CESA FROM NM_CESAN WHERE COD_EMPR = :P_COD_EMPR "
                            "AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT"),
             {Company(), pExCodEmpl, pStNroCont});
    // MAX without GROUP BY returns a row even when the contract has none, with a null in it. That
    // null, read as an integer, gives the 0 for a contract without records.
    return QryTemporal.IsEmpty() ? 0 : QryTemporal.FieldByName(QStringLiteral("RMT_CESA")).AsInteger();
}

// Loads up to three annexes into cdsWord, one record for each path that is not empty and in the
// order 1, 2, 3. Note that the third comes after the output flag in the parameter list.
void TDtmNmFespo::GestionarAnexos(const QString& pStAnexo1, const QString& pStAnexo2, bool& pBoAnexo,
                                  const QString& pStAnexo3)
{
    // Starts from no records, so annexes of an earlier call don't mix with these. If a conversion
    // throws, the ones already loaded stay.
    cdsWord.EmptyDataSet();
    pBoAnexo = false;
    // One work file serves the annexes in turn, so each is loaded into its record before the next
    // conversion.
    const QString workFile = RutaProducto(QStringLiteral("VNmFespo/VNmFespoAux.Rtf"), true);
    for (const QString* annex : {&pStAnexo1, &pStAnexo2, &pStAnexo3}) {
        if (annex->isEmpty())
            continue;
        pBoAnexo = true;
        // Clears a file that an interrupted earlier call may have left behind.
        QFile::remove(workFile);
        ConvertToRtf(*annex, workFile);
        cdsWord.Append();
        cdsWord.FieldByName(QStringLiteral("ARC_ANEX")).LoadFromFile(workFile);
        cdsWord.Post();
        QFile::remove(workFile);
    }
    // Appending leaves the cursor on the last record; the reader expects to start at the first.
    cdsWord.First();
}

void TDtmNmFespo::getNombreDependencia(std::int16_t pCod_Empr, std::int32_t pCod_arbo, QString& Resultado,
                                       std::int32_t pRmt_aniv, const QString& pIde_arbo)
{
    // The level sought is part of the key: the same node gives another name when SetNivelBuscado
    // changes it.
    const QString clave = ClaveDeLaCorrida(QStringLiteral("GN_ANIVE"),
                                           {pCod_Empr, pCod_arbo, pIde_arbo, pRmt_aniv, FNivelBuscado});
    Resultado =
        ConsultaDeLaCorrida(clave, [&] {
            return Variant(catalog::OrganisationUnitName(pRmt_aniv, FNivelBuscado, [&](std::int32_t node) {
                // QryTmp is reopened for each step of the walk, so the node is returned as a copy
                // of its fields. An unknown node becomes the default one, whose parent 0 ends the
                // walk.
                OpenText(QryTmp, catalog::OrganisationNodeSql(), {pCod_Empr, pCod_arbo, pIde_arbo, node});
                if (QryTmp.IsEmpty())
                    return catalog::TOrganisationNode{};
                return catalog::TOrganisationNode{TextOf(QryTmp, u"NOM_NIVE"),
                                                  QryTmp.FieldByName(QStringLiteral("NUM_NIVE")).AsInteger(),
                                                  QryTmp.FieldByName(QStringLiteral("RMT_ANTE")).AsInteger()};
            }));
        }).ToString();
}

// The values follow the order company, employee, contract, settlement date, concept, process,
// which differs from the parameter list. No base gives 0.
double TDtmNmFespo::calculaValBase(const QString& pStNroCont, const QString& pStProceso,
                                   std::int16_t pSmCodConc, rtl::TDateTime pDtFecLiqu, double pExCodEmpl)
{
    TDtmGnLibre::ReConsultar(QryValBases, {Company(), pExCodEmpl, pStNroCont, Variant::FromDate(pDtFecLiqu),
                                           pSmCodConc, pStProceso});
    return FloatOf(QryValBases, u"VAL_BASE");
}

// Splits a day count into years of 360 days and months of 30: 400 gives 1 year, leaves 40, then 1
// month and 10 days. Fractions of a day are dropped. Truncation goes towards zero, so a negative
// count gives parts that are zero or negative.
void TDtmNmFespo::AnoMesDia(std::int32_t& Anos, std::int32_t& Meses, std::int32_t& Dias, double TotDias)
{
    Anos = static_cast<std::int32_t>(std::trunc(TotDias / 360));
    Meses = static_cast<std::int32_t>(std::trunc((TotDias - Anos * 360.0) / 30));
    Dias = static_cast<std::int32_t>(std::trunc(TotDias - Anos * 360.0 - Meses * 30.0));
}

// Adds up the concept's pre-payroll and accumulated lines and returns the amount. The quantity,
// latest date and concept name stay in the g fields until the next call, so callers read them
// straight away. Amounts are added as stored, without the sign that ValConcepto applies.
double TDtmNmFespo::ValorDeConcepto(const QString& NroCont, std::int16_t CodConc, double CodEmpl)
{
    double amount = 0;
    double quantity = 0;
    rtl::TDateTime latest = 0;
    for (SClientDataSet* lines : {&QryNmPreno, &QryNmAcumu}) {
        TDtmGnLibre::ReConsultar(*lines, {Company(), CodEmpl, NroCont, CodConc});
        for (; !lines->Eof(); lines->Next()) {
            amount += lines->FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
            quantity += lines->FieldByName(QStringLiteral("CAN_ACUM")).AsFloat();
            // With no lines at all the date stays 0.
            latest = std::max(latest, lines->FieldByName(QStringLiteral("FEC_ACUM")).AsDateTime());
        }
    }
    TDtmGnLibre::ReConsultar(QryNmConce, {Company(), CodConc});
    gStNombConcepto = TextOf(QryNmConce, u"NOM_CONC");
    gDtFechConcepto = latest;
    gExCantConcepto = quantity;
    return amount;
}

// Takes the end date before the start date, as ValConcepto does. Both have the same type, so
// swapping them compiles and asks for a reversed period, which holds no lines.
double TDtmNmFespo::NmCalBaseEspecial(std::int32_t InCodProt, const QString& StNroCont,
                                      rtl::TDateTime DtFecFin, rtl::TDateTime DtFecIni, double ExCodEmpl)
{
    // The prototype's concepts are read first: each concept's value uses the same scratch query.
    OpenText(QryTemporal,
             QStringLiteral("SELECT COD_CONC, POR_PROM FROM NM_PROTO WHERE COD_EMPR = :P_COD_EMPR AND "
                            "COD_PROT = :P_COD_PROT"),
             {Company(), InCodProt});
    std::vector<std::pair<std::int16_t, double>> concepts;
    for (QryTemporal.First(); !QryTemporal.Eof(); QryTemporal.Next())
        concepts.emplace_back(
            static_cast<std::int16_t>(QryTemporal.FieldByName(QStringLiteral("COD_CONC")).AsInteger()),
            QryTemporal.FieldByName(QStringLiteral("POR_PROM")).AsFloat());
    double base = 0;
    // Each concept counts by its percentage: 100 earned at 50 percent and 40 deducted at 100
    // percent give 50 - 40 = 10. A prototype without concepts gives 0.
    for (const auto& [code, percent] : concepts)
        base += ValConcepto(code, StNroCont, DtFecFin, DtFecIni, ExCodEmpl) * percent / 100;
    return base;
}

double TDtmNmFespo::ValConcepto(std::int16_t InCodConc, const QString& StNroCont, rtl::TDateTime DtFecFina,
                                rtl::TDateTime DtFecInic, double ExCodEmpl)
{
    // The GROUP BY means that a concept without lines in the period returns no row, so the loop is
    // skipped and the value is 0. Both dates are included.
    OpenText(QryTemporal,
             QStringLiteral(
                 "SELECT b.TIP_CONC, SUM(a.VAL_ACUM) AS VAL_ACUM FROM NM_ACUMU a, NM_CONCE b "
                 "WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT "
                 "AND a.COD_CONC = :P_COD_CONC AND a.FEC_ACUM >= :P_FEC_INIC AND a.FEC_ACUM <= :P_FEC_FINA "
                 "AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC "
                 "GROUP BY b.TIP_CONC"),
             {Company(), ExCodEmpl, StNroCont, InCodConc, Variant::FromDate(DtFecInic),
              Variant::FromDate(DtFecFina)});
    double value = 0;
    for (QryTemporal.First(); !QryTemporal.Eof(); QryTemporal.Next()) {
        const double amount = QryTemporal.FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
        value += rtl::Trim(TextOf(QryTemporal, u"TIP_CONC")) == QStringLiteral("I") ? amount : -amount;
    }
    return value;
}

bool TDtmNmFespo::ObtenerDevenlide()
{
    return OpenContractLines(QryDeven, true, QStringLiteral("Lurma/nm/wrk/ParamsVNmFespo.txt"));
}

bool TDtmNmFespo::ObtenerDeduclide()
{
    // Has a trace file of its own, so opening the deductions doesn't overwrite the statement of
    // the earnings.
    return OpenContractLines(QryDeduc, false, QStringLiteral("Lurma/nm/wrk/ParamsVNmFespo_2.txt"));
}

// The earnings (with the news of the company's concept COD_CSCG) or the deductions of the definitive
// payroll of the contract under the employee query's cursor, pre-payroll and accumulated lines, ended in
// the period.
bool TDtmNmFespo::OpenContractLines(SClientDataSet& lines, bool earnings, const QString& traceFile)
{
    // Returns before touching the target query, which therefore keeps its earlier contents.
    if (!QryEmpleado.Active() || QryEmpleado.IsEmpty())
        return false;
    // The cast column is given the name NRO_CONT again, because the sorting and the readers look
    // for it by that name.
    const QString contract = Context().Driver() == QStringLiteral("ORA")
                                 ? QStringLiteral("CAST (A.NRO_CONT AS VARCHAR(12)) NRO_CONT")
                                 : QStringLiteral("A.NRO_CONT");
    const QString kind = earnings ? QStringLiteral("'I'") : QStringLiteral("'E'");
    // One template for both line tables. The end date decides the period, so a line that began
    // earlier still counts if it ends inside it. Dates are part of the grouping, so a concept with
    // two different periods gives two lines.
    const QString lineBranch = QStringLiteral(
        "SELECT A.COD_EMPL, %1, B.TIP_CONC, A.COD_CONC AS COD_CONC, B.NOM_CONC, A.FEC_INIC AS FEC_INIC, "
        "A.FEC_FINA AS FEC_FINA, SUM(A.VAL_ACUM) AS VAL_ACUM, SUM(A.CAN_ACUM) AS CAN_ACUM, "
        "SUM(A.VAL_TOTA) AS VAL_TOTA FROM %2 A, NM_CONCE B "
        "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC AND A.COD_EMPR = :PCODEMPR "
        "AND A.TIP_NOMI IN ('D') AND A.FEC_FINA >= :PFECINIC AND A.FEC_FINA <= :PFECFINA "
        "AND A.COD_EMPL = :PCODEMPL AND A.NRO_CONT = :PNROCONT AND B.TIP_CONC = %3 "
        "AND ((A.IND_PRO8 IS NULL) OR (A.IND_PRO8 = 'N')) AND %4 "
        "GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_INIC, A.FEC_FINA");
    const QString condition = ResettlementCondition(gSmNroReli);
    QString sql = lineBranch.arg(contract, QStringLiteral("NM_PRENO"), kind, condition);
    // News rows have one payment date, used as both start and end so that the columns match the
    // other branches. This branch filters by neither the period nor the re-settlement.
    if (earnings)
        sql += QStringLiteral(
                   " UNION SELECT A.COD_EMPL, %1, B.TIP_CONC, A.COD_CONC AS COD_CONC, B.NOM_CONC, A.FEC_PAGO "
                   "AS FEC_INIC, "
                   "A.FEC_PAGO AS FEC_FINA, SUM(A.VAL_CUOT) AS VAL_ACUM, SUM(A.CAN_NOVE) AS CAN_ACUM, "
                   "SUM(A.VAL_TOTA) AS VAL_TOTA FROM NM_NOVED A, NM_CONCE B, NM_PARCO C "
                   "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC AND A.COD_EMPR = :PCODEMPR "
                   "AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CSCG "
                   "AND A.COD_EMPL = :PCODEMPL AND A.NRO_CONT = :PNROCONT AND B.TIP_CONC = 'I' "
                   "GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO")
                   .arg(contract);
    // UNION without ALL drops equal rows, so a line that is the same in both tables is shown once.
    sql += QStringLiteral(" UNION ") + lineBranch.arg(contract, QStringLiteral("NM_ACUMU"), kind, condition);
    const QString driver = Context().Driver();
    const bool byAlias = driver == QStringLiteral("MSSQL") || driver == QStringLiteral("SYBASE");
    sql += byAlias ? QStringLiteral(" ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, A.COD_CONC")
                   : QStringLiteral(" ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, COD_CONC");

    // Written before the query opens, so the statement can be read even when opening it fails.
    GuardarTextoEnArchivo(sql, rtl::JoinPath(rtl::VorlixRoot(), traceFile), false, false, true);
    lines.Close();
    lines.SetCommandText(sql);
    data::TParams& params = lines.Params();
    params.ParamByName(QStringLiteral("PCODEMPR")).SetValue(Company());
    params.ParamByName(QStringLiteral("PFECINIC")).SetValue(Variant::FromDate(gDtFechaInicial));
    params.ParamByName(QStringLiteral("PFECFINA")).SetValue(Variant::FromDate(gDtFechaFinal));
    // Employee and contract come from the current row of QryEmpleado; moving that cursor changes
    // whose lines are opened.
    params.ParamByName(QStringLiteral("PCODEMPL"))
        .SetValue(QryEmpleado.FieldByName(QStringLiteral("cod_empl")).Value());
    params.ParamByName(QStringLiteral("PNROCONT"))
        .SetValue(QryEmpleado.FieldByName(QStringLiteral("nro_cont")).Value());
    // The parameter exists in the text only for 1 and above. Re-settlement 2 looks for
    // "%RELIQUIDACION DEFINITIVA 02%": the number has two digits, so 2 doesn't match 12.
    if (gSmNroReli >= 1)
        params.ParamByName(QStringLiteral("POBSERVA"))
            .SetValue(QStringLiteral("%RELIQUIDACION DEFINITIVA ") +
                      rtl::FormatFloat(QStringLiteral("00"), gSmNroReli) + u'%');
    lines.Open();
    return !lines.IsEmpty();
}

void TDtmNmFespo::Rango(std::int16_t Codigo, double& Porcentaje, double& Diferencia, double& ValorFinal,
                        double& ValorInicial, double Valor)
{
    // Zeroed first, so both early returns, for an unknown range and for a value outside its
    // brackets, give four zeros.
    Porcentaje = Diferencia = ValorFinal = ValorInicial = 0;
    OpenText(QryTemporal,
             QStringLiteral("SELECT INC_LIMI, INC_LIMS FROM NM_RANGO WHERE COD_EMPR = :P_COD_EMPR AND "
                            "COD_RANG = :P_COD_RANG"),
             {Company(), Codigo});
    if (QryTemporal.IsEmpty())
        return;
    // Each limit of the range holds its bound or not by its flag.
    const bool lowerIncluded = rtl::Trim(TextOf(QryTemporal, u"INC_LIMI")) == QStringLiteral("S");
    const bool upperIncluded = rtl::Trim(TextOf(QryTemporal, u"INC_LIMS")) == QStringLiteral("S");
    // With the lower limit included and the upper not, brackets 0 to 100 and 100 to 200 place the
    // value 100 in the second alone.
    OpenText(QryTemporal,
             QStringLiteral("SELECT LIM_INFE, LIM_SUPE, POR_RANG FROM NM_DERAN WHERE COD_EMPR = :P_COD_EMPR "
                            "AND COD_RANG = :P_COD_RANG AND LIM_INFE %1 :P_VALOR AND LIM_SUPE %2 :P_VALOR")
                 .arg(lowerIncluded ? QStringLiteral("<=") : QStringLiteral("<"),
                      upperIncluded ? QStringLiteral(">=") : QStringLiteral(">")),
             {Company(), Codigo, Valor, Valor});
    if (QryTemporal.IsEmpty())
        return;
    ValorInicial = FloatOf(QryTemporal, u"LIM_INFE");
    ValorFinal = FloatOf(QryTemporal, u"LIM_SUPE");
    Porcentaje = FloatOf(QryTemporal, u"POR_RANG");
    // The part of the value above the bracket's lower limit: 250 in a bracket from 200 to 300
    // gives 50.
    Diferencia = Valor - ValorInicial;
}

void TDtmNmFespo::Buscar(const QString& pStSentencia, const std::vector<Variant>& pValores,
                         Variant& pResultado)
{
    // As in BuscarDato, an exception leaves null behind and not an older answer.
    pResultado = Variant::Null();
    QryTemporal.Close();
    QryTemporal.SetCommandText(pStSentencia);
    // The parameters come from the statement just set, so the count can only be checked after
    // that; a mismatch throws before the query is opened.
    if (static_cast<std::size_t>(QryTemporal.Params().Count()) != pValores.size())
        throw rtl::Exception(QStringLiteral("El número de parametros es diferente al número de valores"));
    QryTemporal.Params().SetParamValues(pValores);
    QryTemporal.Open();
    pResultado = FirstValue(QryTemporal);
}

bool TDtmNmFespo::ValidaRegTemporal(const QString& pStCondiQBE, const QString& pStFechaPago)
{
    rtl::TDateTime paymentDate = 0;
    // Checked outside the try block, so a bad date reports its own message without the filter
    // prefix.
    if (!rtl::TryStrToDate(pStFechaPago, paymentDate))
        throw rtl::Exception(QStringLiteral("Formato de Fecha de Pago es Invalida .."));
    try {
        // The employee query's text is extended with AND, so its definition has to end inside a
        // WHERE clause and keep the aliases a and b.
        QString sql = catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql +
                      QStringLiteral(" AND a.cod_empr = :P_COD_EMPR AND EXISTS (SELECT 1 FROM NM_PRENO e "
                                     "WHERE e.COD_EMPR = b.COD_EMPR AND e.COD_EMPL = b.COD_EMPL "
                                     "AND e.NRO_CONT = b.NRO_CONT AND e.TIP_NOMI = 'D' AND e.ACT_ESTA <> 'T' "
                                     "AND e.FEC_ACUM = :P_FEC_PAGO)");
        const QString condition = WithoutLeadingJoin(pStCondiQBE);
        catalog::TParsedCondition parsed;
        if (!rtl::Trim(condition).isEmpty()) {
            // The condition becomes statement text with its values apart. The prefix keeps their
            // names from clashing with P_COD_EMPR and P_FEC_PAGO.
            parsed = catalog::ParseCondition(condition, EmployeeTables(), QStringLiteral("P_QBE_"));
            // The parentheses stop an OR in the condition from loosening the company and payment
            // tests joined before it.
            sql += QStringLiteral(" AND (") + parsed.Sql + u')';
        }
        QryTemporal.Close();
        QryTemporal.SetCommandText(sql);
        QryTemporal.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetValue(Company());
        QryTemporal.Params()
            .ParamByName(QStringLiteral("P_FEC_PAGO"))
            .SetValue(Variant::FromDate(paymentDate));
        for (const auto& [name, value] : parsed.Values)
            QryTemporal.Params().ParamByName(name).SetValue(value);
        QryTemporal.Open();
        return !QryTemporal.IsEmpty();
    } catch (const rtl::Exception& error) {
        // Puts the same opening words before parsing and database errors, so the user sees that
        // the filter was the cause, and keeps the detail after them.
        throw rtl::Exception(QStringLiteral("El Filtro No aplica para todos los campos del QBE ") +
                             error.Message());
    }
}
