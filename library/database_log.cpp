/*
 * Writes error messages to GN_DLOGE, directly or through a cache, and holds the helpers around
 * that: flag records, text files, number generation and geography names. InicLog fills the key
 * fields and binds the queries, so it has to run before GrabarLog or GrabarLogQ2. From there
 * EscribirLog inserts a row or extends the existing one, while EscribirLogCache collects rows that
 * AplicarLogCache inserts in one transaction. InicBanderas, GenerarBandera and CerrarBanderas form
 * a second sequence, which shares the user, program, company and date fields and takes its numbers
 * from GenerarRMT.
 */
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/OVorlixOPR/SQuery.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Number of cached rows at which EscribirLogCache sends the batch: the 49th row just waits, the
// 50th triggers AplicarLogCache.
constexpr int LoteCache = 50;

// Key of one log row, shared by the count and the append so that both address the same row. User
// and program are compared without regard to case or trailing blanks: a stored "ana  " matches the
// parameter "ANA".
const QString ClaveLog = QStringLiteral("COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP "
                                        "AND UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)) "
                                        "AND UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG)) "
                                        "AND RMT_THRD = :PIN_RMT_THRD");

// The insert's parameters and the cache columns they take.
const std::pair<QString, QString> ParametrosInsercion[] = {
    {QStringLiteral("PST_ACT_USUA"), QStringLiteral("ACT_USUA")},
    {QStringLiteral("PDT_ACT_HORA"), QStringLiteral("ACT_HORA")},
    {QStringLiteral("PSM_COD_EMPR"), QStringLiteral("COD_EMPR")},
    {QStringLiteral("PIN_RMT_LOGP"), QStringLiteral("RMT_LOGP")},
    {QStringLiteral("PST_COD_USUA"), QStringLiteral("COD_USUA")},
    {QStringLiteral("PST_COD_PROG"), QStringLiteral("COD_PROG")},
    {QStringLiteral("PDT_FEC_PROC"), QStringLiteral("FEC_PROC")},
    {QStringLiteral("PIN_RMT_THRD"), QStringLiteral("RMT_THRD")},
    {QStringLiteral("PST_TXT_ERRO"), QStringLiteral("TXT_ERRO")},
};

// Builds the statement that adds a message to an existing row on a new line. SQL Server joins
// strings with + after the cast to NVARCHAR(MAX); other drivers get || and CHR. The comparison is
// exact, so the driver name must arrive in upper case, as InicLog passes it.
QString SqlAnexar(const QString& driver)
{
    const QString texto =
        driver == QStringLiteral("MSSQL")
            ? QStringLiteral("CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO")
            : QStringLiteral("TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO");
    return QStringLiteral("UPDATE GN_DLOGE SET TXT_ERRO = %1 WHERE %2").arg(texto, ClaveLog);
}

QString NombreEjecutable()
{
    // On Linux /proc/self/exe links to the running binary. A final .exe is dropped in any letter
    // case, so "Nomina.exe" gives "Nomina".
    QString nombre = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        nombre.chop(4);
    return nombre;
}

// Table and column names go into SQL text, so only plain identifiers are taken.
QString Identificador(const rtl::Variant& valor)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Trimming comes first, so " RMT_FLAG " is accepted as RMT_FLAG, while an empty value, a
    // leading digit or an inner blank, dot or quote raises the exception.
    const QString nombre = rtl::Trim(valor.ToString());
    if (!simple.match(nombre).hasMatch())
        throw rtl::Exception(QStringLiteral("Nombre de tabla o columna no válido: %1").arg(nombre));
    return nombre;
}

void Asignar(SQuery& query, const QString& nombre, const rtl::Variant& valor)
{
    query.Params().ParamByName(nombre).SetValue(valor);
}

std::unique_ptr<SQuery> NuevaConsulta(const QString& nombre, const QString& sql)
{
    auto query = std::make_unique<SQuery>(nombre);
    query->SetCommandText(sql);
    return query;
}

// Rewrites the file from the start, creating its folder first.
void AbrirTexto(QFile& archivo, const QString& nombre)
{
    // Opening a file for writing does not create missing folders, so this has to come before open.
    rtl::ForceDirectories(rtl::ExtractFilePath(nombre));
    archivo.setFileName(nombre);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw rtl::Exception(
            QStringLiteral("No se pudo abrir el archivo %1: %2").arg(nombre, archivo.errorString()));
}

void EscribirLinea(QFile& archivo, const QString& texto)
{
    archivo.write(texto.toUtf8() + '\n');
    // Flushing hands each line to the system at once, so lines already written are not lost if the
    // program ends abruptly later.
    archivo.flush();
}

// A name can be used when it is free or an existing file this process may write to (opened for appending,
// so nothing of it is lost by the test).
bool SePuedeEscribir(const QString& nombre)
{
    // Nothing is created for a free name; the caller gets only the answer.
    if (!QFileInfo::exists(nombre))
        return true;
    QFile archivo(nombre);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Append);
}

constexpr int SorteosArchivo = 100;

// Fetches a geography dataset once; the filter keeps the rows whose own level code is above 0.
void AbrirGeografia(std::unique_ptr<SClientDataSet>& dataset, const QString& nombre,
                    SDCOMConnection& conexion, const QString& sql, const QString& filtro)
{
    // The object is created on the first call and kept. If Open fails it stays inactive, and the
    // next call sets it up and tries again.
    if (!dataset)
        dataset = std::make_unique<SClientDataSet>(nombre);
    // Once open, a dataset keeps the rows of its first connection, and the arguments of later
    // calls have no effect.
    if (dataset->Active())
        return;
    dataset->SetRemoteServer(&conexion);
    dataset->SetProviderName(QStringLiteral("DtsPTemporal"));
    dataset->SetCommandText(sql);
    dataset->SetFilter(filtro);
    dataset->SetFiltered(true);
    dataset->Open();
}

const QString NoExiste = QStringLiteral("NO EXISTE");

// The name of the row of those key values; nothing when no row has them. A found row of a table without
// the name column (the countries table carries only codes for now) has an empty name.
std::optional<QString> Nombre(SClientDataSet& dataset, const QString& claves, const rtl::Variant& valores,
                              const QString& campoNombre)
{
    // Locate leaves the dataset on the matching row, from which the field is then read. For
    // several key fields, claves separates them with semicolons and valores is an array in the
    // same order.
    if (!dataset.Locate(claves, valores))
        return std::nullopt;
    const data::TField* campo = dataset.FindField(campoNombre);
    return campo ? campo->AsString() : QString();
}

} // namespace

// Creates the queries without a database, which EnlazarConsultas supplies later. QryUpdGnDloge
// starts without SQL because its text depends on the driver, and QryTemporal because GenerarRMT
// sets a new statement for each step. The condition 1 = 0 matches no row, so opening the cache
// query yields just its columns, in the order EscribirLogCache relies on.
TDtmGnLibre::TDtmGnLibre()
    : ui::TDataModule(QStringLiteral("DtmGnLibre")),
      QryGnProgr(NuevaConsulta(
          QStringLiteral("QryGnProgr"),
          QStringLiteral("SELECT COD_PROG\nFROM GN_PROGR\nWHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"))),
      QryGnDlogeCount(
          NuevaConsulta(QStringLiteral("QryGnDlogeCount"),
                        QStringLiteral("SELECT COUNT(COD_EMPR) AS CONTEO FROM GN_DLOGE WHERE ") + ClaveLog)),
      QryInsGnDloge(NuevaConsulta(QStringLiteral("QryInsGnDloge"), SqlInsertarLogError())),
      QryUpdGnDloge(NuevaConsulta(QStringLiteral("QryUpdGnDloge"), QString())),
      QryInsGnDlogeCache(NuevaConsulta(
          QStringLiteral("QryInsGnDlogeCache"),
          QStringLiteral(
              "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
              "RMT_ERRO, RMT_THRD, TXT_ERRO FROM GN_DLOGE WHERE 1 = 0"))),
      QryTemporal(NuevaConsulta(QStringLiteral("QryTemporal"), QString()))
{
}

// Defined here, after the includes that complete the query and dataset types, because unique_ptr
// needs the complete type to delete its object.
TDtmGnLibre::~TDtmGnLibre() = default;

// The queries and DBGnLibre must name the same database, since AplicarLogCache runs the
// transaction on DBGnLibre and the inserts through QryInsGnDloge. Only the pointer is kept, so the
// database has to stay alive while the log is in use.
void TDtmGnLibre::EnlazarConsultas(SDatabase* pDataBase)
{
    DBGnLibre = pDataBase;
    for (SQuery* query : {QryGnProgr.get(), QryGnDlogeCount.get(), QryInsGnDloge.get(), QryUpdGnDloge.get(),
                          QryInsGnDlogeCache.get(), QryTemporal.get()})
        query->SetDatabase(pDataBase);
}

void TDtmGnLibre::InicLog(const QString& pStNomProg, std::int16_t pSmCodigoEmpresa, std::int32_t pInSessionID,
                          SDatabase* pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                          const QString& /*pStSqlQbe*/, std::int32_t pInThreadID)
{
    InicLog();
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    // A user that is already set wins over the parameter, which only fills a blank.
    if (rtl::Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    // A blank program name falls back to the name of the running executable.
    gStCodProg = rtl::Trim(pStNomProg).isEmpty() ? NombreEjecutable() : rtl::Trim(pStNomProg);
    if (rtl::Trim(gStCodProg).isEmpty())
        throw rtl::Exception(
            QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido "
                           "encontrado en el maestro de programas."));
    EnlazarConsultas(pDataBase);
    QryGnProgr->Close();
    Asignar(*QryGnProgr, QStringLiteral("PSTCODPROG"), gStCodProg);
    QryGnProgr->Open();
    // The search ignores case, and the spelling stored in GN_PROGR replaces the one that was
    // passed in.
    gStCodProg = QryGnProgr->IsEmpty()
                     ? QString()
                     : rtl::Trim(QryGnProgr->FieldByName(QStringLiteral("COD_PROG")).AsString());
    QryGnProgr->Close();
    if (gDtFecProc != pDtFecProc)
        gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;
    // The append text is rebuilt for the driver of the database just given. Until this has run,
    // QryUpdGnDloge has no SQL to extend an existing row with.
    QryUpdGnDloge->SetCommandText(SqlAnexar(pDataBase->DriverName().toUpper()));
}

void TDtmGnLibre::InicLogCache(const QString& pStNomProg, std::int16_t pSmCodigoEmpresa,
                               std::int32_t pInSessionID, SDatabase* pDataBase, const QString& pStCodUsua,
                               rtl::TDateTime pDtFecProc, const QString& pStSqlQbe, std::int32_t pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe,
            pInThreadID);
    // Set last, so an exception from InicLog is raised before this call switches to cached
    // writing.
    gBoCacheLogErrores = true;
}

// Binds the five parameters of ClaveLog, trimming and upper-casing user and program to suit its
// comparison. The query passed in must have all five.
void TDtmGnLibre::AsignarClaveLog(SQuery& pQuery) const
{
    Asignar(pQuery, QStringLiteral("PSM_COD_EMPR"), gSmCodigoEmpresa);
    Asignar(pQuery, QStringLiteral("PIN_RMT_LOGP"), gInRmtLogP);
    Asignar(pQuery, QStringLiteral("PST_COD_USUA"), rtl::UpperCase(rtl::Trim(gStCodUsua)));
    Asignar(pQuery, QStringLiteral("PST_COD_PROG"), rtl::UpperCase(rtl::Trim(gStCodProg)));
    Asignar(pQuery, QStringLiteral("PIN_RMT_THRD"), gInRmtThrd);
}

// The error mark is set before writing, so it stays true even when the write throws. In direct
// mode both forms of the row are passed on, because only EscribirLog finds out whether it will
// insert the CortarFila form or append the plain one.
void TDtmGnLibre::GrabarLog(const rtl::Variant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    const QString fila = FilaConCodigo(pVaCodigo, pStMenErro);
    if (gBoCacheLogErrores)
        EscribirLogCache(CortarFila(fila));
    else
        EscribirLog(fila, CortarFila(fila));
}

// Logs a message that has no code. The same text, run through LimpiarMensajeError and then
// EscaparHtml, serves for both insert and append.
void TDtmGnLibre::GrabarLogQ2(const QString& pStMenErro)
{
    const QString texto = EscaparHtml(LimpiarMensajeError(pStMenErro));
    gBoIndErro = true;
    if (gBoCacheLogErrores)
        EscribirLogCache(texto);
    else
        EscribirLog(texto, texto);
}

void TDtmGnLibre::EscribirLog(const QString& pStTexto, const QString& pStTextoInsercion)
{
    try {
        // If an earlier call threw between Open and Close, the query can still be open, so it is
        // closed before the new key is bound.
        QryGnDlogeCount->Close();
        AsignarClaveLog(*QryGnDlogeCount);
        QryGnDlogeCount->Open();
        const int filas = QryGnDlogeCount->FieldByName(QStringLiteral("CONTEO")).AsInteger();
        QryGnDlogeCount->Close();
        // The first message of a key creates the row; the second and later ones are added to its
        // TXT_ERRO.
        SQuery& sentencia = filas == 0 ? *QryInsGnDloge : *QryUpdGnDloge;
        AsignarClaveLog(sentencia);
        if (filas == 0) {
            // The user and program assignments below must follow AsignarClaveLog, which filled the
            // same parameters with trimmed upper-case values. The new row stores them as they
            // stand in the fields.
            Asignar(sentencia, QStringLiteral("PST_ACT_USUA"), gStCodUsua);
            Asignar(sentencia, QStringLiteral("PDT_ACT_HORA"), rtl::Variant::FromDate(rtl::Now()));
            Asignar(sentencia, QStringLiteral("PST_COD_USUA"), gStCodUsua);
            Asignar(sentencia, QStringLiteral("PST_COD_PROG"), gStCodProg);
            Asignar(sentencia, QStringLiteral("PDT_FEC_PROC"), rtl::Variant::FromDate(gDtFecProc));
        }
        Asignar(sentencia, QStringLiteral("PST_TXT_ERRO"), filas == 0 ? pStTextoInsercion : pStTexto);
        sentencia.ExecSQL();
    } catch (const rtl::Exception& e) {
        // Callers receive a plain rtl::Exception with this prefix, whatever derived type was
        // raised.
        throw rtl::Exception(QStringLiteral("Error GrabarLog: ") + e.Message());
    }
}

void TDtmGnLibre::EscribirLogCache(const QString& pStTexto)
{
    SQuery& cache = *QryInsGnDlogeCache;
    // Opened on first use and left open, so that the rows gathered so far stay in it.
    if (!cache.Active())
        cache.Open();
    // Values are stored by position, so the order must match the SELECT list of
    // QryInsGnDlogeCache: index 0 is ACT_USUA, index 8 the null RMT_ERRO and index 10 TXT_ERRO. A
    // new column has to be added at the same place in both.
    const std::vector<rtl::Variant> valores = {gStCodUsua,
                                               rtl::Variant::FromDate(rtl::Now()),
                                               QStringLiteral("A"),
                                               gSmCodigoEmpresa,
                                               gInRmtLogP,
                                               gStCodUsua,
                                               gStCodProg,
                                               rtl::Variant::FromDate(gDtFecProc),
                                               rtl::Variant::Null(),
                                               gInRmtThrd,
                                               pStTexto};
    cache.Append();
    for (std::size_t i = 0; i < valores.size(); ++i)
        cache.Fields(static_cast<int>(i)).SetValue(valores[i]);
    cache.Post();
    // Below the limit, rows wait until a later one reaches it or AplicarLogCache is called
    // directly.
    if (cache.RecordCount() >= LoteCache)
        AplicarLogCache();
}

// A cache that was never opened counts as 0, which lets AplicarLogCache return before it touches
// DBGnLibre.
int TDtmGnLibre::PendientesLogCache() const
{
    return QryInsGnDlogeCache->Active() ? QryInsGnDlogeCache->RecordCount() : 0;
}

// Inserts the cached rows in one transaction. Unlike EscribirLog it does not look for an existing
// row, so three messages under one key become three inserts.
void TDtmGnLibre::AplicarLogCache()
{
    if (PendientesLogCache() == 0)
        return;
    SDatabase& base = *DBGnLibre;
    SQuery& cache = *QryInsGnDlogeCache;
    try {
        if (base.InTransaction())
            base.Rollback();
        base.StartTransaction();
        for (cache.First(); !cache.Eof(); cache.Next()) {
            // Nine of the eleven cache columns are passed on; ACT_ESTA and RMT_ERRO are not
            // parameters of this insert.
            for (const auto& [parametro, campo] : ParametrosInsercion)
                Asignar(*QryInsGnDloge, parametro, cache.FieldByName(campo).Value());
            QryInsGnDloge->ExecSQL();
        }
        base.Commit();
        // Emptied only after the commit, so the rows of a failed batch stay cached and go out
        // again with the next attempt.
        cache.EmptyDataSet();
    } catch (const rtl::Exception&) {
        if (base.InTransaction())
            base.Rollback();
    }
}

// Reserves the next number of a table for a company; pDataIn holds company, table and column in
// that order. The result is one more than the larger of the counter in GN_CORMT and the highest
// value in the table: 120 stored and 125 found give 126, 130 stored and 125 found give 131. The
// counter is saved before the number is returned.
std::int32_t TDtmGnLibre::GenerarRMT(const rtl::Variant& pDataIn)
{
    const rtl::Variant empresa = pDataIn[0];
    const QString tabla = Identificador(pDataIn[1]).toUpper();
    const QString columna = Identificador(pDataIn[2]);
    SQuery& q = *QryTemporal;
    // Reads the first column of a one-value query and closes it, leaving QryTemporal free for the
    // next statement. TABL is bound only where it occurs, since the MAX query has the table in its
    // text and takes just EMPR.
    const auto leer = [&](const QString& sql) {
        q.Close();
        q.SetCommandText(sql);
        Asignar(q, QStringLiteral("EMPR"), empresa);
        if (q.Params().FindParam(QStringLiteral("TABL")))
            Asignar(q, QStringLiteral("TABL"), tabla);
        q.Open();
        const rtl::Variant valor = q.Fields(0).Value();
        q.Close();
        return valor;
    };
    const rtl::Variant guardado =
        leer(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = :EMPR AND "
                            "UPPER(NOM_TABL) = :TABL"));
    const rtl::Variant mayor =
        leer(QStringLiteral("SELECT MAX(%1) AS MAXIMO FROM %2 WHERE COD_EMPR = :EMPR").arg(columna, tabla));
    // MAX over no rows is NULL, taken as 0, so with no counter either the first number is 1.
    const std::int32_t enTabla = mayor.IsNull() ? 0 : mayor.ToInteger();
    const bool hay = !guardado.IsNull() && !guardado.IsEmpty();
    const std::int32_t siguiente = (hay ? std::max(guardado.ToInteger(), enTabla) : enTabla) + 1;
    // Without a stored counter a row is inserted, otherwise it is updated. Both statements use the
    // same three parameters, so the assignments below serve either.
    q.SetCommandText(
        hay ? QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = :MAXI WHERE COD_EMPR = :EMPR AND "
                             "UPPER(NOM_TABL) = :TABL")
            : QStringLiteral(
                  "INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI) VALUES (:EMPR, :TABL, :MAXI)"));
    Asignar(q, QStringLiteral("EMPR"), empresa);
    Asignar(q, QStringLiteral("TABL"), tabla);
    Asignar(q, QStringLiteral("MAXI"), siguiente);
    q.ExecSQL();
    return siguiente;
}

// The XML must supply a TEX_EROR column. Each text is escaped before it is added, and a dataset
// without rows adds nothing.
void TDtmGnLibre::CopiarErrores(const QString& pStErrores)
{
    data::TClientDataSet aux(QStringLiteral("CdsRptErrorAux"));
    aux.SetXMLData(pStErrores);
    for (aux.First(); !aux.Eof(); aux.Next())
        AgregarFilaError(EscaparHtml(aux.FieldByName(QStringLiteral("TEX_EROR")).AsString()));
}

// Counts up from 1 until a name qualifies: "informe.txt" gives "informe_001.txt", then
// "informe_002.txt", in the same folder. With pBoUseExist an existing file also qualifies when
// ArchivoenUso returns false for it. Above 999 the number simply takes more digits. The file
// itself is not created.
QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist)
{
    const QFileInfo archivo(pStFileName);
    const QString extension = archivo.suffix().isEmpty() ? QString() : QStringLiteral(".") + archivo.suffix();
    for (int n = 1;; ++n) {
        const QString nombre = QDir(archivo.path())
                                   .filePath(QStringLiteral("%1_%2%3")
                                                 .arg(archivo.completeBaseName())
                                                 .arg(n, 3, 10, QChar(u'0'))
                                                 .arg(extension));
        if (!QFileInfo::exists(nombre) || (pBoUseExist && !ArchivoenUso(nombre)))
            return nombre;
    }
}

// Linux has no exclusive open: a file counts as in use when it exists and this process cannot open it
// for reading and writing (permissions, a directory of that name). Another process holding it open does
// not make it in use here.
bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName)
{
    // This check has to come first, because opening a missing file with ReadWrite would create it.
    if (!QFileInfo::exists(pStFileName))
        return false;
    QFile archivo(pStFileName);
    // ReadWrite does not truncate, so the content survives the test, and the local QFile closes
    // the file on return.
    return !archivo.open(QIODevice::ReadWrite);
}

int TDtmGnLibre::VersionMSSQL()
{
    const rtl::TIniFile ini(rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("Version/textos.ini")));
    // The last argument is the result when the ini has no such entry.
    return ini.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 65);
}

// SQLite keeps dates in one text form whatever the session says, so for "ORA" there is nothing to set; the
// SQL Server settings are sent only to a server of that driver.
void TDtmGnLibre::DBGnLibreAfterConnect(SDatabase& pDataBase)
{
    // With dmy the server reads the text 03/04/2024 as 3 April. NOCOUNT OFF makes it report the
    // number of affected rows.
    if (pDataBase.DriverName().toUpper() == QStringLiteral("MSSQL")) {
        pDataBase.Connection().ExecuteScript(QStringLiteral("SET NOCOUNT OFF"));
        pDataBase.Connection().ExecuteScript(QStringLiteral("SET DATEFORMAT dmy"));
    }
}

void TDtmGnLibre::GrabarTitulo(const QString& pStMenErro)
{
    // The file is opened by the first title only, since AbrirTexto truncates and opening again
    // would erase the earlier lines. A new value in gStArchivoErrores therefore has no effect
    // while the file is open. With that field blank and program NOM01 the path ends in
    // Wrk/NOM01.err.
    if (!gBoArchivoAbierto) {
        const QString nombre = rtl::Trim(gStArchivoErrores).isEmpty()
                                   ? rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("Wrk/") + gStCodProg +
                                                                          QStringLiteral(".err"))
                                   : gStArchivoErrores;
        AbrirTexto(gTxArcErro, nombre);
        gBoArchivoAbierto = true;
    }
    EscribirLinea(gTxArcErro, pStMenErro + QStringLiteral(" "));
}

void TDtmGnLibre::InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase,
                               const QString& pStCodUsua, rtl::TDateTime pDtFecProc)
{
    // A flag file from an earlier start is closed first. The mark stays false until AbrirTexto
    // succeeds, so a failed open does not leave it claiming an open file.
    if (gBoBanderasAbierto)
        gTxArcBand.close();
    gBoBanderasAbierto = false;
    AbrirTexto(gTxArcBand, pStArchivoBanderas);
    gBoBanderasAbierto = true;
    EnlazarConsultas(pDataBase);
    // Separate from QryTemporal, which GenerarRMT uses for its own statements.
    gQrTemporalB = std::make_unique<SQuery>(QStringLiteral("gQrTemporalB"));
    gQrTemporalB->SetDatabase(pDataBase);
    if (rtl::Trim(gStCodProg).isEmpty())
        gStCodProg = NombreEjecutable();
    if (rtl::Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    if (gDtFecProc != pDtFecProc)
        gDtFecProc = pDtFecProc;
    // Company, table and column in the order GenerarRMT reads them. The company is the one held at
    // this moment, so InicLog has to set it beforehand; a later change does not reach this array.
    gDataIB =
        rtl::Variant::ArrayOf({gSmCodigoEmpresa, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")});
}

void TDtmGnLibre::GenerarBandera(const QString& pStMenBand)
{
    // The query exists only between InicBanderas and CerrarBanderas, so its absence means the
    // flags were not started.
    if (!gQrTemporalB)
        throw rtl::Exception(QStringLiteral("Las banderas no han sido iniciadas (InicBanderas)"));
    // The text line is written before the database work, so it remains in the file even if the
    // insert fails.
    if (gBoBanderasAbierto)
        EscribirLinea(gTxArcBand, pStMenBand);
    const std::int32_t numero = GenerarRMT(gDataIB);
    SQuery& q = *gQrTemporalB;
    q.SetCommandText(QStringLiteral(
        "INSERT INTO GN_DLOGF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
        "FEC_PROC, "
        "RMT_FLAG, TXT_FLAG) VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, 'A', :PSM_COD_EMPR, :PIN_RMT_LOGP, "
        ":PST_COD_USUA, :PST_COD_PROG, :PDT_FEC_PROC, :PIN_RMT_FLAG, :PST_TXT_FLAG)"));
    Asignar(q, QStringLiteral("PST_ACT_USUA"), gStCodUsua);
    Asignar(q, QStringLiteral("PDT_ACT_HORA"), rtl::Variant::FromDate(rtl::Now()));
    Asignar(q, QStringLiteral("PSM_COD_EMPR"), gSmCodigoEmpresa);
    Asignar(q, QStringLiteral("PIN_RMT_LOGP"), gInRmtLogP);
    Asignar(q, QStringLiteral("PST_COD_USUA"), gStCodUsua);
    Asignar(q, QStringLiteral("PST_COD_PROG"), gStCodProg);
    Asignar(q, QStringLiteral("PDT_FEC_PROC"), rtl::Variant::FromDate(gDtFecProc));
    Asignar(q, QStringLiteral("PIN_RMT_FLAG"), numero);
    Asignar(q, QStringLiteral("PST_TXT_FLAG"), pStMenBand);
    q.ExecSQL();
}

// Can be called repeatedly, since the file is closed only if open and resetting an empty pointer
// does nothing. Afterwards GenerarBandera throws until InicBanderas runs again.
void TDtmGnLibre::CerrarBanderas(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime /*pDtHorFina*/)
{
    if (gBoBanderasAbierto) {
        gTxArcBand.close();
        gBoBanderasAbierto = false;
    }
    gQrTemporalB.reset();
}

// Hands the closing time back through pDtHorFina; the start time is not read.
void TDtmGnLibre::CerrarLog(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime& pDtHorFina)
{
    pDtHorFina = rtl::Now();
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError)
{
    // Each draw is a number from 0 to 99 placed directly after the base name, and pStFileExt comes
    // without its dot. Draws can repeat, so the loop is limited by attempts. When none succeeds,
    // pStArchivoError keeps its old value and the exception is raised.
    for (int sorteo = 0; sorteo < SorteosArchivo; ++sorteo) {
        const QString nombre =
            pStFileName + rtl::FormatFloat(QStringLiteral("00#"), QRandomGenerator::global()->bounded(100)) +
            QStringLiteral(".") + pStFileExt;
        if (SePuedeEscribir(nombre)) {
            pStArchivoError = nombre;
            return;
        }
    }
    throw rtl::Exception(
        QStringLiteral("No se encontró un nombre libre para el archivo %1 después de %2 intentos")
            .arg(pStFileName)
            .arg(SorteosArchivo));
}

void TDtmGnLibre::DiviPol(SDCOMConnection& pDcomCnction, data::TDataSet& pDataSet,
                          const std::vector<rtl::Variant>& pKeyValues, const QStringList& pFieldNames)
{
    std::vector<rtl::Variant> claves;
    // Null keys are sent as 0, so the remote call receives a number in their place.
    for (const rtl::Variant& valor : pKeyValues)
        claves.push_back(valor.IsNull() ? rtl::Variant(0) : valor);
    // The slots are the keys going in, the names coming back and the error text, which is read
    // when the call returns a value other than 0.
    std::vector<rtl::Variant> argumentos{rtl::Variant(std::move(claves)), rtl::Variant(), QString()};
    if (pDcomCnction.Call(QStringLiteral("DiviPol"), argumentos) != 0)
        throw rtl::Exception(argumentos[2].ToString());
    const std::vector<rtl::Variant> nombres =
        argumentos[1].IsArray() ? argumentos[1].Elements() : std::vector<rtl::Variant>();
    // Stops at the shorter list: three names for four fields set the first three and leave the
    // fourth untouched.
    const std::size_t cuantos = std::min(nombres.size(), static_cast<std::size_t>(pFieldNames.size()));
    for (std::size_t i = 0; i < cuantos; ++i)
        pDataSet.FieldByName(pFieldNames[static_cast<qsizetype>(i)]).SetValue(nombres[i]);
}

// Looks up the names for a place code level by level, each level adding one code to the key. The
// datasets are fetched on the first call and reused, and a code without a row gives NoExiste.
void TDtmGnLibre::LocalQuerys(SDCOMConnection& DComConnection, const rtl::Variant& Pais,
                              const rtl::Variant& Dpto, const rtl::Variant& Mpio, const rtl::Variant& Loca,
                              QString& NomPais, QString& NomDpto, QString& NomMpio, QString& NomLoca)
{
    AbrirGeografia(QryPais, QStringLiteral("QryPais"), DComConnection,
                   QStringLiteral("select * from gn_paise"), QStringLiteral("COD_PAIS > 0"));
    // In gn_divip a department is the row whose cod_mpio is 0, so its name is also read from
    // nom_mpio.
    AbrirGeografia(QryDpto, QStringLiteral("QryDpto"), DComConnection,
                   QStringLiteral("select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0"),
                   QStringLiteral("COD_DPTO > 0"));
    AbrirGeografia(
        QryMpio, QStringLiteral("QryMpio"), DComConnection,
        QStringLiteral("select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  "
                       "0 and cod_loca = 0"),
        QStringLiteral("COD_MPIO > 0"));
    AbrirGeografia(QryLoca, QStringLiteral("QryLoca"), DComConnection,
                   QStringLiteral("select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where "
                                  "cod_loca > 0"),
                   QStringLiteral("COD_LOCA > 0"));
    const QString municipio = QStringLiteral("NOM_MPIO");
    NomPais =
        Nombre(*QryPais, QStringLiteral("cod_pais"), Pais, QStringLiteral("NOM_PAIS")).value_or(NoExiste);
    NomDpto =
        Nombre(*QryDpto, QStringLiteral("cod_pais;cod_dpto"), rtl::Variant::ArrayOf({Pais, Dpto}), municipio)
            .value_or(NoExiste);
    NomMpio = Nombre(*QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"),
                     rtl::Variant::ArrayOf({Pais, Dpto, Mpio}), municipio)
                  .value_or(NoExiste);
    // With a null locality NomLoca keeps whatever the caller had in it.
    if (Loca.IsNull())
        return;
    // Code 0 stands for no locality. The query holds only codes above 0, so it finds no row, and
    // the result is an empty name instead of NoExiste.
    const bool sinLocalidad = Loca.ToInteger() == 0;
    NomLoca = Nombre(*QryLoca, QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"),
                     rtl::Variant::ArrayOf({Pais, Dpto, Mpio, Loca}), municipio)
                  .value_or(sinLocalidad ? QString() : NoExiste);
}
