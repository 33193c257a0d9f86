#pragma once

// The wire contract of the application server's process function "Procesar": what the remote runner's
// workers send, what the server answers, and the rows the server keeps while a run goes on. Both the
// client (process/) and the server (appserver/) build on these names; nothing else may spell them.
//
// The call (through "Generic", or the server's "Procesar" method with DataIn minus the name):
//
//   DataIn[0]        "Procesar"
//   DataIn[1..k]     the run's parameter envelope (TzrParametros::AssignToVarArray): "<%PARAMETROS%>",
//                    the names joined by ";", the values, Empty. For this module the 64 parameters of the
//                    remote run request, with pSmCodEmpr, pStNombProg and pStCodiUsua among them.
//   DataIn[k+1..]    the worker's markers, in the order of MarcadoresDeHilo, each one text element: the
//                    marker immediately followed by its value (an absent value reads as "NULL").
//
// The answer:
//
//   result           0 = the worker's slice was processed (some items may still have failed: those are
//                    error rows, see below), 1 = the run failed or was refused.
//   DataOut[0]       the error text; empty on success.
//   DataOut[1..]     the parameter envelope given, with the output parameters set (pStArchivosPDF,
//                    pStEnviados); then the answer markers: "<%REGPROC%>" + the count of records processed
//                    by this worker, "<%CANCELADO%>" (no value) when the run stopped on a cancellation
//                    request, "<%TEXTOLOG%>" + the server's trace (debug mode only), "<%XMLERRORS%>" + the
//                    server's error table as the XML data packet of TzrLogErrores (when it has rows).
//
// A refused or failed call may answer no envelope at all; the client then keeps the parameters it sent.

#include <QString>
#include <QStringList>
#include <array>

namespace ProcesarContract {

// The function name.
inline const QString Funcion = QStringLiteral("Procesar");

// ---- the worker's markers, in the order they are appended ---------------------------------------------

// The worker's 1-based number in its run.
inline const QString THREADID = QStringLiteral("<%__THREADID%>");
// The runner's session id: the key of the run's progress row, error rows and cancellation; not the
// worker's own server session, which is a login of its own.
inline const QString SESSIONID = QStringLiteral("<%__SESSIONID%>");
// The worker's slice as 1-based record numbers of the driving data, both included; [0, 0] when the run
// has no driving data.
inline const QString IDXMINIMO = QStringLiteral("<%__IDXMINIMO%>");
inline const QString IDXMAXIMO = QStringLiteral("<%__IDXMAXIMO%>");
// "1" when the server should keep a trace and send it back, else "0".
inline const QString DEBUGMODE = QStringLiteral("<%__DEBUGMODE%>");
// Always sent without a value: a server never runs SQL text that a client sends. The slice travels as
// data in XMLDADA instead.
inline const QString SQL = QStringLiteral("<%__SQL%>");
// "1" or "0": the run works inside one transaction.
inline const QString TRX = QStringLiteral("<%__TRX%>");
// Progress rows are written every this many records (decimal).
inline const QString PROGRESSBUFFER = QStringLiteral("<%__PROGRESSBUFFER%>");
// "1" or "0": error rows are written in batches.
inline const QString LOGCACHE = QStringLiteral("<%__LOGCACHE%>");
// The worker's slice of the driving data as an XML data packet (TClientDataSet::XMLData) with every
// column: the records IDXMINIMO..IDXMAXIMO of the runner's copy, renumbered from 1, in order; these are the
// items the server processes. Sent only when the runner's EnviaXMLData is on (this module's form always
// sets it); without it the server gets the range alone and no records to process.
inline const QString XMLDADA = QStringLiteral("<%__XMLDADA%>");

inline const std::array<QString, 10> MarcadoresDeHilo = {
    THREADID, SESSIONID, IDXMINIMO, IDXMAXIMO, DEBUGMODE, SQL, TRX, PROGRESSBUFFER, LOGCACHE, XMLDADA};

// ---- the answer --------------------------------------------------------------------------------------

// Records processed by the worker: an integer; anything else counts 0.
inline const QString REGPROC = QStringLiteral("<%REGPROC%>");
// Present, with or without a value, when the worker stopped because the run was asked to cancel.
inline const QString CANCELADO = QStringLiteral("<%CANCELADO%>");
// The server's trace and error table; the client merges them into its own.
inline const QString TEXTOLOG = QStringLiteral("<%TEXTOLOG%>");
inline const QString XMLERRORS = QStringLiteral("<%XMLERRORS%>");

// Output parameters of the envelope. The files are paths below the server's file root, one a line (CR LF
// or LF); each line's file-name part must be a plain "*.pdf" name. The mail log is text for the user.
// The client merges the answers of all workers of a run in launch order, one line list after the other.
inline const QString pStArchivosPDF = QStringLiteral("pStArchivosPDF");
inline const QString pStEnviados = QStringLiteral("pStEnviados");

// ---- what the server keeps while a run goes on ---------------------------------------------------------

// Progress: the one GN_RGPRO row keyed by (COD_EMPR = pSmCodEmpr, RMT_IPRO = SESSIONID, COD_PROG =
// pStNombProg, COD_USUA = the session's user), read by the provider "DtsPGnRgpro". The workers of a run
// share it: NRO_REGI is the run's count of records processed so far (every worker adds its own), NUM_RGPR
// the run's total, COD_EMPL and NOM_EMPL the last item, DES_RGPR the current step, FEC_RGPR the time of
// the write. The client deletes the row when the run ends.
//
// Errors: one GN_DLOGE row per failed item, keyed like the progress row (COD_EMPR, RMT_LOGP = SESSIONID,
// COD_PROG, COD_USUA) with RMT_THRD = THREADID and the message in TXT_ERRO; the client counts them after a
// forced end and lists them in its error report.
//
// Cancellation: "&SolicitarCancelacion" with the envelope parameter "gInSesionID" = SESSIONID marks the
// session's run; its workers stop at their next record and answer CANCELADO. "&CerrarProceso" with
// [SESSIONID] ends the run: its progress row is marked finished and the cancellation request is dropped,
// so the session's next run starts afresh.
inline const QString CerrarProceso = QStringLiteral("&CerrarProceso");
inline const QString SolicitarCancelacion = QStringLiteral("&SolicitarCancelacion");
inline const QString gInSesionID = QStringLiteral("gInSesionID");

// The lines of a text list parameter (pStArchivosPDF), without empty ones.
inline QStringList Lineas(const QString& pStTexto)
{
    QString texto = pStTexto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lineas = texto.split(u'\n', Qt::SkipEmptyParts);
    lineas.removeIf([](const QString& linea) { return linea.trimmed().isEmpty(); });
    return lineas;
}

} // namespace ProcesarContract
