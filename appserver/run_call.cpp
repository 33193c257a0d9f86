/*
 * Turns the variant array of a client's settlement call into a checked TRunCall, or throws an
 * rtl::Exception for the first rule it breaks. CheckRunCall ties the session to the user, takes
 * the markers out of the array, then checks the remaining parameter list and the records packet.
 * It then replaces the parameters the server decides for itself, and PartParameters later adds the
 * run folder to a copy. The order matters: the envelope tag is looked for after the markers are
 * taken, and names and kinds are checked before values are read by name.
 */
#include "appserver/run_call.h"

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/server_files.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "report/run_parameters.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace appserver {
namespace {

using namespace ProcesarContract;

// The most records one call may bring, far above any payroll's contracts.
constexpr std::int64_t MaxRecords = 1000000;
// This bound and the ones beside it fit in 32 bits, so the casts in CheckRunCall lose nothing.
constexpr std::int64_t MaxThreadId = 1000;
constexpr std::int64_t MaxProgressBuffer = 100000;

// Both bounds are allowed. Empty text does not convert, so a marker without a value is refused
// like one that is not a number; a PROGRESSBUFFER of 0 converts but falls below its minimum of 1.
// The message quotes at most 40 characters of what the client sent.
std::int64_t WholeMarker(const QString& marker, const QString& value, std::int64_t minimum,
                         std::int64_t maximum)
{
    bool valid = false;
    const std::int64_t number = value.toLongLong(&valid);
    if (!valid || number < minimum || number > maximum)
        throw rtl::Exception(QStringLiteral("El marcador %1 debe ser un número entero de %2 a %3, y es '%4'")
                                 .arg(marker)
                                 .arg(minimum)
                                 .arg(maximum)
                                 .arg(value.left(40)));
    return number;
}

// Empty is accepted and amounts to off, because CheckRunCall turns debugging on only for "1".
void CheckSwitchMarker(const QString& marker, const QString& value)
{
    if (!value.isEmpty() && value != QStringLiteral("0") && value != QStringLiteral("1"))
        throw rtl::Exception(
            QStringLiteral("El marcador %1 debe ser 0 o 1, y es '%2'").arg(marker, value.left(40)));
}

// Judges the value and not its variant type, so 2.0 passes and 2.5 does not. The limits used in
// this file are all exact as doubles, so the comparisons at the edges are exact too.
bool IsWhole(const rtl::Variant& value, double minimum, double maximum)
{
    if (!value.IsNumeric())
        return false;
    const double number = value.ToDouble();
    return std::isfinite(number) && std::floor(number) == number && number >= minimum && number <= maximum;
}

// The kind a parameter's tag ("pSm…", "pBo…") asks of its value; empty when the value is of that kind.
QString KindError(const QString& name, const rtl::Variant& value)
{
    // The tag is the second and third characters: pInTipCesa gives "In".
    const QString tag = name.mid(1, 2);
    if (tag == QStringLiteral("Sm"))
        return IsWhole(value, std::numeric_limits<std::int16_t>::min(),
                       std::numeric_limits<std::int16_t>::max())
                   ? QString()
                   : QStringLiteral("un número entero corto");
    if (tag == QStringLiteral("In"))
        return IsWhole(value, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max())
                   ? QString()
                   : QStringLiteral("un número entero");
    if (tag == QStringLiteral("Bo"))
        return value.Type() == rtl::VarType::Boolean ? QString() : QStringLiteral("un valor lógico");
    // A date may also come as a plain number.
    if (tag == QStringLiteral("Dt"))
        return value.Type() == rtl::VarType::Date || value.IsNumeric() ? QString()
                                                                       : QStringLiteral("una fecha");
    // Any other tag asks for text, and an empty or null value passes as no text.
    return value.IsText() || value.IsEmpty() || value.IsNull() ? QString() : QStringLiteral("un texto");
}

// The names are exactly those of a remote run, each value of its tag's kind.
void CheckParameterList(TzrParametros& params)
{
    // Names are compared in upper case on both sides, so the client's casing does not matter.
    // Parameters marked SoloLocal are left out, and sending one is refused like an unknown name.
    QSet<QString> expected;
    for (const TParametroCorrida& p : ParametrosCorrida())
        if (!p.SoloLocal)
            expected.insert(QString::fromUtf16(p.Nombre).toUpper());
    QSet<QString> given;
    for (int i = 0; i < params.Count(); ++i) {
        const TzrParametro& p = *params.ByIndex(i);
        const QString name = p.Nombre().trimmed();
        if (!expected.contains(name.toUpper()))
            throw rtl::Exception(
                QStringLiteral("El parámetro %1 no es de la corrida de la liquidación").arg(name.left(60)));
        if (const QString kind = KindError(name, p.Valor()); !kind.isEmpty())
            throw rtl::Exception(QStringLiteral("El parámetro %1 debe ser %2").arg(name, kind));
        given.insert(name.toUpper());
    }
    // The loop above refuses names that do not belong; this one finds those that are absent, so
    // the two together make the sets equal.
    for (const TParametroCorrida& p : ParametrosCorrida())
        if (!p.SoloLocal && !given.contains(QString::fromUtf16(p.Nombre).toUpper()))
            throw rtl::Exception(
                QStringLiteral("Falta el parámetro %1 de la corrida").arg(QString::fromUtf16(p.Nombre)));
}

// pInTipCesa and pStTipCesa tell the same kind, and the payroll types (pasted into the engine's SQL)
// are the ones that kind has.
void CheckSettlementKind(TzrParametros& params)
{
    // Indexed by pInTipCesa: 0 is D, 1 is P and 2 is C.
    static const QString kinds[] = {QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("C")};
    const rtl::Variant number = params.Parametro(QStringLiteral("pInTipCesa")).Valor();
    const std::int32_t kind = number.ToInteger();
    // Must come before the letter check, which uses kind as an index into the array.
    if (kind < 0 || kind > 2)
        throw rtl::Exception(
            QStringLiteral("El tipo de liquidación pInTipCesa debe ser 0, 1 o 2, y es %1").arg(kind));
    const QString letter = params.Parametro(QStringLiteral("pStTipCesa")).AsString();
    if (letter != kinds[kind])
        throw rtl::Exception(QStringLiteral("El tipo de liquidación pStTipCesa '%1' no corresponde a "
                                            "pInTipCesa %2, que es '%3'")
                                 .arg(letter.left(10))
                                 .arg(kind)
                                 .arg(kinds[kind]));
    // Kind 0 has payroll type 'D', and both 1 and 2 have 'C'; so kind 1 goes with the letter P but
    // the type 'C'. The whole text is compared, quotes included, so nothing but one of these two
    // literals can reach the SQL.
    const QString types = rtl::QuotedStr(kind == 0 ? QStringLiteral("D") : QStringLiteral("C"));
    const QString given = params.Parametro(QStringLiteral("pStTiposDeNominaSelec")).AsString();
    if (given != types)
        throw rtl::Exception(
            QStringLiteral("Los tipos de nómina pStTiposDeNominaSelec '%1' no son los de la liquidación "
                           "'%2': deben ser %3")
                .arg(given.left(60), letter, types));
}

// A picture the documents show: below the file root, given to the worker by its absolute path.
void ResolvePicture(TzrParametros& params, const QString& name, const TFileRoot& files)
{
    // A blank path means no picture and the parameter stays as it came. Otherwise the path found
    // by ExistingImage replaces it, and a refusal is thrown again with the parameter's name, since
    // the two pictures share this code.
    const QString path = params.Parametro(name).AsString().trimmed();
    if (path.isEmpty())
        return;
    try {
        params.SetParam(name, files.ExistingImage(path));
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(
            QStringLiteral("La imagen del parámetro %1 no es válida: %2").arg(name, e.Message()));
    }
}

// The keys of the XMLDADA records, which must be the range's count.
std::vector<TContractKey> ContractsOf(const QString& xml, std::int64_t count)
{
    // An empty range has no keys, so the marker's content is not looked at.
    if (count == 0)
        return {};
    // The text NULL counts as absent, as it does for the SQL marker.
    if (xml.isEmpty() || xml == QStringLiteral("NULL"))
        throw rtl::Exception(QStringLiteral("La llamada no trae los registros del marcador %1").arg(XMLDADA));
    data::TDataPacket packet;
    try {
        packet = data::PacketFromXml(xml);
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(QStringLiteral("Los registros del marcador %1 no son un paquete de datos: %2")
                                 .arg(XMLDADA, e.Message()));
    }
    // The columns are found by name in any casing, so their position in the packet is free; -1
    // marks one not found and must be ruled out before the rows are indexed.
    int employee = -1;
    int contract = -1;
    for (int i = 0; i < static_cast<int>(packet.Fields.size()); ++i) {
        if (packet.Fields[i].Name.compare(QStringLiteral("COD_EMPL"), Qt::CaseInsensitive) == 0)
            employee = i;
        if (packet.Fields[i].Name.compare(QStringLiteral("NRO_CONT"), Qt::CaseInsensitive) == 0)
            contract = i;
    }
    if (employee < 0 || contract < 0)
        throw rtl::Exception(
            QStringLiteral("Los registros del marcador %1 no traen las columnas COD_EMPL y NRO_CONT")
                .arg(XMLDADA));
    // The range and the packet must agree: a range of 1 to 3 needs exactly three rows.
    if (static_cast<std::int64_t>(packet.Rows.size()) != count)
        throw rtl::Exception(QStringLiteral("El marcador %1 trae %2 registros, y el rango de %3 a %4 son %5")
                                 .arg(XMLDADA)
                                 .arg(packet.Rows.size())
                                 .arg(IDXMINIMO, IDXMAXIMO)
                                 .arg(count));
    std::vector<TContractKey> keys;
    keys.reserve(packet.Rows.size());
    for (const data::TRecordValues& row : packet.Rows) {
        const rtl::Variant& code = row[employee];
        // The code is kept as a double, which holds whole numbers exactly up to 2^53, about 9e15,
        // so codes up to this limit are not rounded.
        if (!IsWhole(code, 0, 1e15) || !(row[contract].IsText()))
            throw rtl::Exception(
                QStringLiteral(
                    "Un registro del marcador %1 no tiene un empleado (número) y un contrato (texto)")
                    .arg(XMLDADA));
        keys.push_back({code.ToDouble(), row[contract].ToString()});
    }
    return keys;
}

} // namespace

// An unknown session and one of another user give the same message. User codes are compared
// without regard to case.
void CheckOwnSession(const TAppServer& server, std::int64_t sessionId, const QString& userCode)
{
    const std::optional<QString> owner = server.SessionUser(sessionId);
    if (!owner || !rtl::SameText(*owner, userCode))
        throw rtl::Exception(QStringLiteral("La sesión %1 no es una sesión abierta del usuario %2")
                                 .arg(sessionId)
                                 .arg(userCode));
}

// The marker is extracted from a copy, so data stays as it came for CheckRunCall, which makes a
// copy of its own.
std::int64_t CheckRunSession(const TAppServer& server, const std::vector<rtl::Variant>& data,
                             const QString& userCode)
{
    rtl::Variant copy(data);
    const std::int64_t sessionId = WholeMarker(SESSIONID, TzrParametros::ExtractSpecialParam(SESSIONID, copy),
                                               1, std::numeric_limits<std::int32_t>::max());
    CheckOwnSession(server, sessionId, userCode);
    return sessionId;
}

TRunCall CheckRunCall(const TServerSession& session, const std::vector<rtl::Variant>& data,
                      const TFileRoot& files)
{
    // The call keeps two envelopes: Given, with the parameters as the client sent them, and
    // Parameters, with the server's values in place.
    TRunCall call;
    call.SessionId = CheckRunSession(session.Server(), data, session.UserCode());
    rtl::Variant rest(data);
    QHash<QString, QString> markers;
    // What is left in rest after this loop must be the parameter envelope alone, starting with its
    // tag.
    for (const QString& marker : MarcadoresDeHilo)
        markers.insert(marker, TzrParametros::ExtractSpecialParam(marker, rest));
    call.ThreadId = static_cast<std::int32_t>(WholeMarker(THREADID, markers.value(THREADID), 1, MaxThreadId));
    const std::int64_t first = WholeMarker(IDXMINIMO, markers.value(IDXMINIMO), 0, MaxRecords);
    const std::int64_t last = WholeMarker(IDXMAXIMO, markers.value(IDXMAXIMO), 0, MaxRecords);
    // 0 to 0 means no records, and it is the only range that may contain a 0: 0 to 5 is refused,
    // and so is 3 to 1.
    if ((first == 0) != (last == 0) || last < first)
        throw rtl::Exception(
            QStringLiteral("El rango de registros de %1 a %2 no es válido").arg(first).arg(last));
    call.ProgressBuffer = static_cast<std::int32_t>(
        WholeMarker(PROGRESSBUFFER, markers.value(PROGRESSBUFFER), 1, MaxProgressBuffer));
    // Only an empty marker or the text NULL passes; any other text ends the call.
    const QString sql = markers.value(SQL);
    if (!sql.isEmpty() && sql != QStringLiteral("NULL"))
        throw rtl::Exception(
            QStringLiteral(
                "El servidor no ejecuta texto SQL enviado por el cliente: el marcador %1 debe ir vacío")
                .arg(SQL));
    // All three are checked, but only DEBUGMODE is kept in the call.
    CheckSwitchMarker(DEBUGMODE, markers.value(DEBUGMODE));
    CheckSwitchMarker(TRX, markers.value(TRX));
    CheckSwitchMarker(LOGCACHE, markers.value(LOGCACHE));
    call.DebugMode = markers.value(DEBUGMODE) == QStringLiteral("1");

    // The length is tested first so that rest[0] is not read from an empty array.
    if (rest.ArrayLength() == 0 || rest[0].ToString() != TzrParametros::EnvelopeTag)
        throw rtl::Exception(QStringLiteral("La llamada a Procesar no trae los parámetros de la corrida"));
    TzrParametros params;
    params.AssignFromVarArray(rest);
    // Has to precede CheckSettlementKind, which reads its parameters by name and counts on their
    // being present and of the right kind.
    CheckParameterList(params);
    CheckSettlementKind(params);
    // Both ends belong to the range, hence the + 1: 1 to 3 gives 3. The 0 to 0 range would give 1
    // and is therefore handled apart.
    call.Contracts = ContractsOf(markers.value(XMLDADA), first == 0 ? 0 : last - first + 1);
    // Taken before any parameter is replaced below; moved further down, it would hold the server's
    // values instead of the client's.
    params.AssignToVarArray(call.Given);

    ResolvePicture(params, QStringLiteral("pStRutaFirma"), files);
    ResolvePicture(params, QStringLiteral("pStRutEncabezado"), files);
    // From here the session's values replace whatever the client sent for company, user and
    // program, so a call cannot run in the name of another. The cast gives the company the short
    // integer that the Sm tag stands for.
    params.SetParam(QStringLiteral("pSmCodEmpr"), static_cast<std::int16_t>(session.Company()));
    params.SetParam(QStringLiteral("pStCodiUsua"), session.UserCode());
    params.SetParam(QStringLiteral("pStNombProg"), session.Program());
    params.SetParam(QStringLiteral("pStDriver"), DatabaseDriver);
    // The client's employee filter is dropped; the contracts come from the checked records
    // instead.
    params.SetParam(QStringLiteral("pStFiltQryEmpleado"), QString());
    // Left blank until PartParameters fills in the run folder.
    params.SetParam(QStringLiteral("pStRutaPDF"), QString());
    // The Bo tag has already made CheckParameterList insist on real booleans for these three.
    call.SendMail = params.Parametro(QStringLiteral("pBoEnvioCorreo")).AsBoolean();
    call.InstitutionalMail = params.Parametro(QStringLiteral("pBoCorreoInstitucional")).AsBoolean();
    call.HandBackFiles = params.Parametro(QStringLiteral("pBoGeneraPDF")).AsBoolean();
    // Comes last so that the envelope for the workers includes every replacement above.
    params.AssignToVarArray(call.Parameters);
    return call;
}

rtl::Variant PartParameters(const TRunCall& call, const QString& runFolder)
{
    // Works on parameters rebuilt from the call's envelope, so the call stays unchanged and can
    // serve several parts, each with its own folder.
    TzrParametros params;
    params.AssignFromVarArray(call.Parameters);
    params.SetParam(QStringLiteral("pStRutaPDF"), runFolder);
    rtl::Variant envelope;
    params.AssignToVarArray(envelope);
    return envelope;
}

} // namespace appserver
