#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataModule.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class SClientDataSet;
class SDCOMConnection;
class TVorlixDBgrid;
class SDatabase;
class SQuery;

namespace reporting {
class TPreviewWindow;
class TReport;
} // namespace reporting

// Rounding modes of TDtmGnLibre::RedondearValor: half up, up, down.
enum class TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

// The words of a phrase (TDtmGnLibre::SepararPalabras).
using TArrayPalabras = QStringList;
// A range as its left and right bound (TDtmGnLibre::IntersecRangNum).
using TArrayVar = std::pair<rtl::Variant, rtl::Variant>;

// The general library data module. Its date routines are stateless (the stopwatch table aside, which is
// module-wide), so they are static and callers use them without an instance.
//
// Calendars: "A" counts actual days; "C" is the commercial calendar of twelve 30-day months. Only the
// first character of a calendar text counts, compared case-sensitively.
class TDtmGnLibre : public ui::TDataModule {
public:
    // Days from pDTFechaIni to pDTFechaFin, both included. "A": whole days between the two date-times, in
    // either order, plus one. "C": 360-day count on the decoded dates (0 or negative when the end lies
    // before the start). Any other or an empty calendar gives 0.
    static std::int16_t DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                  const QString& pStTipoDeCalentario);
    // DiasEntre with a signed "A" count (end - start + 1, truncated toward zero) and a start that only
    // moves from day 31 to 30, so that the last day of February keeps its number.
    static std::int16_t DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                        const QString& pStTipoDeCalentario);

    // Commercial month end: the last day of the month (31; 28 or 29 in February by EsBisiesto) becomes 30.
    static void ValidarLimFecCalCom(std::uint16_t& pWoYear, std::uint16_t& pWoMonth, std::uint16_t& pWoDay);
    // Only day 31 becomes 30.
    static void ValidarLimFecCalComInic(std::uint16_t& pWoYear, std::uint16_t& pWoMonth,
                                        std::uint16_t& pWoDay);

    // Divisible by 4, without the century rule (the real calendar agrees from 1901 to 2099).
    static bool EsBisiesto(std::uint16_t Year);

    // A date whose month may lie outside 1..12 (carried into the year) and whose day is clamped to the
    // month's length; a day that is still impossible raises rtl::EConvertError.
    static rtl::TDateTime EncodeDateC(std::int16_t pSmAno, std::int16_t pSmMes, std::int16_t pSmDia);

    // Adds years ("A" or "Y"), months ("M"), days ("D") or weeks ("S"), unit in any case, after moving
    // one day forward when pBoAjusteUnDia is set. Years and months clamp the day to the month and give a
    // pure date; days and weeks keep the time of day.
    static rtl::TDateTime SumaAFecha(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                     bool pBoAjusteUnDia);
    // SumaAFecha where days in the commercial calendar (pChTipoCalen "C") skip every 31st met between the
    // date and the date plus the quantity.
    static rtl::TDateTime SumaAFechaComerc(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                           bool pBoAjusteUnDia, QChar pChTipoCalen);

    static rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha);
    static rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha);
    static rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha);
    static rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha);

    static std::uint16_t Year(rtl::TDateTime pTDFecha);
    static std::uint16_t Month(rtl::TDateTime pTDFecha);
    static std::uint16_t Day(rtl::TDateTime pTDFecha);

    // Adds hours ("H"), minutes ("M"), seconds ("S") or milliseconds ("L") to the time of day of
    // pTDTiempo (the date is dropped); any other unit adds nothing. A sum of 24 hours or more raises
    // rtl::EConvertError.
    static rtl::TDateTime SumaATiempo(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo);

    // The span as "<d>D:<h>H:<m>M:<s>S.", milliseconds dropped.
    static QString TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);

    // Stopwatches 1 to 5: action "I" starts one and answers the current date-time, "R" answers the time
    // elapsed since its start.
    static rtl::TDateTime Cronometro(std::uint8_t pByCronometro, QChar pChAccion);
    static void IniciarCronometro(std::uint8_t pByCronometro);
    static rtl::TDateTime GetTiempoCronometro(std::uint8_t pByCronometro);

    // Upper-case Spanish month name: in full for pChTipo "C", else its three-letter form; empty for a
    // month outside 1..12.
    static QString NombreMes(std::int16_t pSmMes, QChar pChTipo);

    // The date-time in the server date pattern of the local settings file (Version/Textos.ini under the
    // suite's root folder, section "FormatoFechaServidor", key "Formato").
    static QString FechaServidor(rtl::TDateTime pDTFecha);

    // ---- Dataset re-query and value helpers -----------------------------------------------------------

    // (Re)opens a parameterised query with values for its parameters in declaration order (value i goes to
    // Params()[i]) and leaves it on its first row. It reopens only when pForzar is set, the query is
    // closed, or ParametrosIguales says the values differ; otherwise it only moves to the first row.
    // While reopening, an Empty or Null value leaves its parameter as it is, any other value is assigned
    // by the parameter's declared type (by the value's own kind when the type says nothing). An input
    // parameter that is still unassigned raises rtl::Exception before the open. Giving more values than
    // the query has parameters is a caller error (rtl::Exception of the parameter list).
    static void ReConsultar(data::TClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores,
                            bool pForzar = false);
    // True when every value is given (neither Empty nor Null) and equals, as variants, the current value
    // of the parameter at its position; false for an empty list.
    static bool ParametrosIguales(const data::TClientDataSet& pQuery,
                                  const std::vector<rtl::Variant>& pValores);

    // pStCadena made exactly pSmLongitud characters long. A shorter text is filled with pChRelleno in front
    // (justification "D") or behind ("I"); a longer one keeps its first (truncation "D") or last ("I")
    // characters. Any other letter where it is needed gives the empty text.
    static QString CorregirLongitud(std::int16_t pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                                    QChar pChRelleno, QChar pChJustificacion);

    // Whether the value converts to a date-time, and to a double. Empty converts (to 0); Null does not.
    static bool EsFecha(const rtl::Variant& pVrFecha);
    static bool EsNumero(const rtl::Variant& pVrNumero);

    // The number rounded to a multiple of the step: to the nearest one (half up), up or down. Only a
    // positive remainder rounds, so exact multiples and negative numbers come back as step x (number /
    // step). A step of 0 answers the number unchanged.
    static double RedondearValor(double pNumeroARedondear, std::int32_t pNumeroDeRedondeo,
                                 TTipoRedondeo pTipoRedondeo);
    // The number rounded half up to a multiple of 10 to the given power (-2: hundredths, 2: hundreds);
    // negative numbers round toward zero.
    static double RedondearFloat(double pExNumero, std::int16_t pSmPotenciaDiez);
    // Two decimals, rounding first to tenths of a cent and then to the cent, half away from zero.
    static double RedondearVenez(double pExNumero);

    // The number written with the rtl::FormatFloat pattern and read back, so that it rounds as the
    // pattern does. Raises rtl::EConvertError when the pattern writes something that is not a number.
    static double FormatearFloat(const QString& pStFormato, double pExNumero);
    // The value written with the pattern when EsNumero says it is a number, else Default.
    static QString FormatFloatDef(const QString& Format, const rtl::Variant& Value, double Default);
    // The number in general format, its first "," made a ".": a decimal point whatever the settings.
    static QString FStFormatearFlotante(double PExValFlot);
    // The date-time written with the pattern in lower case.
    static QString FormatearFecha(rtl::TDateTime pTDFecha, const QString& pStFormato);
    // The number rounded half away from zero to pSmDecimales decimals (none when 0 or less), written as
    // its whole part without leading zeros ("0" when there is none), pStSeparador and the decimals; a
    // minus sign in front only when the rounded number is not zero. A fraction that rounds up to a whole
    // unit carries into the whole part (9.996 with two decimals is "10" "," "00").
    static QString FormatearNumero(double pExNumero, const QString& pStSeparador, std::int16_t pSmDecimales);

    // The words of the phrase: the pieces between blanks (character 32 only), left as they are, without
    // those that are empty once trimmed.
    static TArrayPalabras SepararPalabras(const QString& pStFrase);
    // The WHERE clause of the command text: from the first "WHERE" up to the character in front of
    // "ORDER BY", else of "GROUP BY", else to the end; keywords found ignoring case. Empty without WHERE.
    static QString SentenciaWhere(const data::TClientDataSet& pQry);
    // Closes the query, drops its ORDER BY clause, orders it by pStFiltro when that is not blank and opens
    // it again. pStFiltro is a column list chosen by the program, never text from outside.
    static void VerOrden(data::TClientDataSet& pQuery, const QString& pStFiltro);
    // The intersection [greater left bound, smaller right bound] of two ranges, the bounds compared as
    // variants; [Null, Null] when the ranges do not meet or a bound cannot be compared.
    static TArrayVar IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                                     const rtl::Variant& pVrRango2Izq, const rtl::Variant& pVrRango2Der);
    // A further instance of a data module is named like the first with "_" and a number: for a dataset
    // whose owner's name holds "_", the dataset of the same name in the application's component of that
    // name (null when there is none); any other dataset is itself.
    static data::TDataSet* BuscarDataset(data::TDataSet* pDataset);
    // The first column of the grid whose field name is NomCampo exactly; -1 when no column shows it.
    static int NumeroColumna(const TVorlixDBgrid& Grilla, const QString& NomCampo);

    // ---- Run error list and remote clean-up ------------------------------------------------------------
    //
    // Each runner owns one module. Its run error list CdsRptErrores is reset and reported from the GUI
    // thread while no worker is alive; appends may come from worker threads and are serialised by the
    // module's own lock. Rows are shown by a memo that interprets HTML tags, so the code and the message are
    // escaped: only the module's own "<b>" markup is ever markup.

    TDtmGnLibre();
    ~TDtmGnLibre();
    TDtmGnLibre(const TDtmGnLibre&) = delete;
    TDtmGnLibre& operator=(const TDtmGnLibre&) = delete;

    // Set by the runner before the report.
    std::int16_t gSmCodigoEmpresa = 0;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStTituloRpt;
    QString gStRptDefinicion;
    // An error row was recorded since the last InicLog; atomic because workers set it.
    std::atomic<bool> gBoIndErro = false;

    // The run error list: one text field TXT_ERRO of 1024 characters; null until the first InicLog.
    data::TClientDataSet* CdsRptErrores() const { return FCdsRptErrores.get(); }

    // Starts a run: the cache goes off, gBoIndErro False, the list is created when needed and emptied.
    void InicLog();
    // Appends "<b>" + code + ":</b>  " + message. The code is written as a whole number when it converts to
    // one (an Empty code is 0), otherwise as its text (a Null code gives none). gBoIndErro is set first, so
    // it stays set when the append fails.
    void GrabarLogCli(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    // Appends the message alone; safe to call from worker threads.
    void GrabarLogQ2Cli(const QString& pStMenErro);

    // The error report's variables gStCodUsua, gStNomProg, gStTituloReporte and gStRptDefinicion (names
    // compared exactly); false, with Value untouched, for any other name.
    bool RptErroresGetValue(const QString& VarName, rtl::Variant& Value) const;

    // Shows the error report of the session in its preview: the run error list, then the server's run
    // error log of the company gSmCodigoEmpresa and session pInSessionID (read through the company
    // dataset's connection), under the company's header. The company dataset is borrowed until the next
    // report; pBoCliente is not read.
    void GenerarRptError(std::int32_t pInSessionID, SClientDataSet& pQryGnEmpre, bool pBoCliente);
    // The error report as the last GenerarRptError prepared it.
    reporting::TReport& RptErrores();
    // The preview of the last error report; null before the first.
    reporting::TPreviewWindow* RptErroresPreview() const;

    // Delete the session's rows of GN_DLOGE then GN_LOGPR, and of GN_RGPRO then GN_TOTRG, through the
    // server's EjecutarSQL. A refusal (answer 1) raises rtl::Exception with the step's message and the
    // server's error text; the second statement runs only after the first succeeded.
    static void LimpiarLogErrores(SDCOMConnection& pDcomCnction, std::int16_t pSmCodEmpr,
                                  std::int32_t pInSessionID, const QString& pStCodUsua,
                                  const QString& pStCodProg);
    static void LimpiarRegistroProc(SDCOMConnection& pDcomCnction, std::int16_t pSmCodEmpr,
                                    std::int32_t pInSessionID, const QString& pStCodUsua,
                                    const QString& pStCodProg);

    // ---- Database log services ---------------------------------------------------------------------------
    //
    // Direct writes to the run error log table GN_DLOGE on a borrowed connection, one row per company,
    // session, user, program and thread; with the cache on, rows are kept in memory and sent in batches.

    rtl::TDateTime gDtFecProc = 0;
    std::int32_t gInRmtLogP = 0;
    std::int32_t gInRmtThrd = 0;

    // Resets the list, then binds the log queries to pDataBase. The program code is pStNomProg, else the
    // executable's name; raises when both are blank. pStSqlQbe is not used.
    void InicLog(const QString& pStNomProg, std::int16_t pSmCodigoEmpresa, std::int32_t pInSessionID,
                 SDatabase* pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                 const QString& pStSqlQbe, std::int32_t pInThreadID);
    // InicLog, with the writes going through the cache.
    void InicLogCache(const QString& pStNomProg, std::int16_t pSmCodigoEmpresa, std::int32_t pInSessionID,
                      SDatabase* pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                      const QString& pStSqlQbe, std::int32_t pInThreadID);
    // One message into GN_DLOGE, in the code form or as it is; a failing direct write raises with
    // "Error GrabarLog: " in front.
    void GrabarLog(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    // Sends the pending cached rows in one transaction; a failure rolls it back and keeps them pending.
    void AplicarLogCache();
    // Rows of the cache not yet sent.
    int PendientesLogCache() const;

    // The next number of the sequence [company, table, column] kept in GN_CORMT.
    std::int32_t GenerarRMT(const rtl::Variant& pDataIn);
    // Appends the TEX_EROR texts of an XML data packet to the run error list.
    void CopiarErrores(const QString& pStErrores);

    // folder + name + "_" + 001.. + extension, the first that does not exist (or, with pBoUseExist, that is
    // not in use).
    static QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
    // True when the file exists and cannot be opened for reading and writing.
    static bool ArchivoenUso(const QString& pStFileName);
    // Key "MSSQL" of section "VERSION" of Version/textos.ini under the suite's root; 65 by default.
    static int VersionMSSQL();
    // The session settings the driver needs after the connection opens.
    static void DBGnLibreAfterConnect(SDatabase& pDataBase);

    // ---- Error and flags text files -----------------------------------------------------------------------
    //
    // The error text file opens on the first GrabarTitulo, at gStArchivoErrores or, when that is blank, at
    // Wrk/<program code>.err under the suite's root; the flags file opens in InicBanderas. Both are
    // rewritten from the start when opened and every line is flushed as it is written.

    QString gStArchivoErrores;
    QFile gTxArcErro;
    QFile gTxArcBand;
    bool gBoArchivoAbierto = false;
    bool gBoBanderasAbierto = false;
    // The sequence request of the flag rows: [company, "GN_DLOGF", "RMT_FLAG"].
    rtl::Variant gDataIB;

    // Writes pStMenErro followed by one blank as a line of the error text file.
    void GrabarTitulo(const QString& pStMenErro);
    // Opens the flags file pStArchivoBanderas (creating its folder), binds the log queries to pDataBase and
    // fills the program code (the executable's name when blank), the user (when blank) and the process date.
    void InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase, const QString& pStCodUsua,
                      rtl::TDateTime pDtFecProc);
    // Writes pStMenBand as a line of the flags file and inserts it as a GN_DLOGF row numbered by GenerarRMT.
    void GenerarBandera(const QString& pStMenBand);
    // Closes the flags file when open and frees the work query.
    void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
    // pDtHorFina becomes the current date-time.
    static void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina);
    // pStArchivoError becomes pStFileName + a random 000..099 + "." + pStFileExt, drawn again while that
    // file exists and cannot be opened for writing; raises after 100 draws without a usable name.
    static void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                        QString& pStArchivoError);
    // Asks the server's DiviPol for the place names of the key values (a Null key travels as 0) and stores
    // the i-th name in the field pFieldNames[i] of pDataSet, which must be in edit or insert state. A refusal
    // raises rtl::Exception with the server's error text.
    static void DiviPol(SDCOMConnection& pDcomCnction, data::TDataSet& pDataSet,
                        const std::vector<rtl::Variant>& pKeyValues, const QStringList& pFieldNames);
    // The names of a country, department, municipality and (when Loca is not Null) locality, looked up in
    // the geography datasets, which are fetched once through the provider "DtsPTemporal" of DComConnection
    // and keep only codes above 0. A code that is not there gives "NO EXISTE", except a locality of code 0,
    // whose name is empty; with a Null Loca, NomLoca is left as it was.
    void LocalQuerys(SDCOMConnection& DComConnection, const rtl::Variant& Pais, const rtl::Variant& Dpto,
                     const rtl::Variant& Mpio, const rtl::Variant& Loca, QString& NomPais, QString& NomDpto,
                     QString& NomMpio, QString& NomLoca);

    // ---- Rows of the error list and the error log (error_rows.cpp, Qt Core only)
    // ---------------------------
    //
    // The texts every writer of a run's error rows gives them, on the desktop and on the server alike.

    // Removes the driver prefixes that database errors carry ("[ODBC]", "[SQL Server]", "dbo.", ...).
    static QString LimpiarMensajeError(const QString& pStMensaje);
    // The row texts, escaped for the report's HTML memo; CortarFila never splits an entity.
    static QString EscaparHtml(const QString& pStTexto);
    static QString FilaConCodigo(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    static QString CortarFila(const QString& pStFila);
    // The characters of a row of the error list.
    static constexpr qsizetype LargoFilaError = 1024;
    // The INSERT of one GN_DLOGE row; its parameters PST_ACT_USUA, PDT_ACT_HORA, PSM_COD_EMPR, PIN_RMT_LOGP,
    // PST_COD_USUA, PST_COD_PROG, PDT_FEC_PROC, PIN_RMT_THRD and PST_TXT_ERRO.
    static const QString& SqlInsertarLogError();

private:
    // Appends one finished row to the list under the lock.
    void AgregarFilaError(const QString& pStFila);

    void EscribirLog(const QString& pStTexto, const QString& pStTextoInsercion);
    void EscribirLogCache(const QString& pStTexto);
    void AsignarClaveLog(SQuery& pQuery) const;
    void EnlazarConsultas(SDatabase* pDataBase);

    bool gBoCacheLogErrores = false;
    std::unique_ptr<data::TClientDataSet> FCdsRptErrores;
    // The error report, its datasets and its preview; made on first use.
    struct TErrorReport;
    struct TErrorReportDeleter {
        void operator()(TErrorReport* report) const;
    };
    std::unique_ptr<TErrorReport, TErrorReportDeleter> FErrorReport;
    std::mutex FLockErrores;

    SDatabase* DBGnLibre = nullptr; // borrowed
    std::unique_ptr<SQuery> QryGnProgr, QryGnDlogeCount, QryInsGnDloge, QryUpdGnDloge, QryInsGnDlogeCache,
        QryTemporal;
    // Work query of the flag rows, from InicBanderas to CerrarBanderas.
    std::unique_ptr<SQuery> gQrTemporalB;
    // Countries, departments, municipalities and localities; created on the first LocalQuerys.
    std::unique_ptr<SClientDataSet> QryPais, QryDpto, QryMpio, QryLoca;
};
