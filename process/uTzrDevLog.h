#pragma once

#include "library/uTzrParametros.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/rtl/Variant.h"

#include <QChar>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

// Which side wrote a trace line or an error row.
enum class TTipoEntorno { teNoDefinido, teCliente, teServidor };

class TzrDevLog;

// The error table of a trace: rows of errors and warnings that travel between server and client as the
// XML data packet of an in-memory table. Columns, in order: Fecha, Tipo (25), Clave (250), Mensaje (4000),
// Parametros (4000), Entorno (5), Modulo (4000).
class TzrLogErrores {
public:
    // The trace is borrowed: it receives the text line of every row added; null for a table of its own.
    explicit TzrLogErrores(TzrDevLog* pzrDevLog);
    ~TzrLogErrores();
    TzrLogErrores(const TzrLogErrores&) = delete;
    TzrLogErrores& operator=(const TzrLogErrores&) = delete;

    // Drops the table and creates it again, open and empty.
    void CrearTabla();
    // Empties the table, creating it first when it is closed.
    void Vaciar();

    // Append a row stamped now and add its text line to the owning trace. Storing never raises: when the
    // row cannot be stored the trace receives the line instead.
    void AddError(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                  const QString& pModulo);
    void AddWarning(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                    const QString& pModulo);

    // Merges another table's XML: into an empty table it becomes the whole content, otherwise its rows
    // are appended. An empty text and "NULL" (any case) change nothing; a bad text is ignored.
    void AppendErrors(const QString& pXML);
    // The table as XML; the empty text when it is closed or has no rows.
    QString GetXMLErrors() const;

    bool HayErrorOAviso() const;
    bool HayErrores();
    bool HayWarnings();

    // Writes the rows, only those of the type pTipo (in any case) when one is given, one a line of
    // "[" + Fecha + "] " + "[" + Entorno + "] " (when not empty) + the text line, into a UTF-8 file, and
    // opens it. The file is pNombreArchivo; else the trace's Archivo with the extension ".ERR"; else the
    // product's "Tmp" folder + "ERRORS_" + YYYYMMDDHHNNSS + ".ERR". Without such rows nothing is written.
    // Raises rtl::Exception when the file cannot be written.
    void ShowErrors(const QString& pNombreArchivo, const QString& pTipo);

    // The text line of a row: Tipo + ": " + "[Modulo] " + "(Clave) " + Mensaje + " PARAMS = " + Parametros,
    // each optional part only when not empty.
    static QString TextoFila(const QString& pTipo, const QString& pModulo, const QString& pClave,
                             const QString& pMensaje, const QString& pParametros);

    data::TClientDataSet& cdsErrores() const { return *FcdsErrores; }

private:
    void AgregarFila(const QString& pTipo, const QString& pMensaje, const QString& pClave,
                     const QString& pParametros, const QString& pModulo);
    bool HayFilasDeTipo(const QString& pTipo);

    TzrDevLog* FzrDevLog;
    std::unique_ptr<data::TClientDataSet> FcdsErrores;
};

// The framework's developer trace: timestamped, indented lines kept in memory while debug mode is on;
// nothing is collected while it is off. Line form: "[CLI HH:NN:SS] " (client), "[SRV HH:NN:SS] "
// (server) or "[HH:NN:SS]" (undefined side), then two indentation characters per depth level, then the
// text. A trace's first line is "[CLI] " or "[SRV] " (nothing for the undefined side) and the date and
// time as "YYYY-MM-DD HH:NN:SS". It owns its error table.
class TzrDevLog {
public:
    TzrDevLog();
    ~TzrDevLog();
    TzrDevLog(const TzrDevLog&) = delete;
    TzrDevLog& operator=(const TzrDevLog&) = delete;

    const QString& CodPrograma() const { return FCodPrograma; }
    void SetCodPrograma(const QString& pValor) { FCodPrograma = pValor; }
    TTipoEntorno Entorno() const { return FEntorno; }
    void SetEntorno(TTipoEntorno pValor) { FEntorno = pValor; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool pValor) { FDebugMode = pValor; }
    const QString& Archivo() const { return FArchivo; }
    void SetArchivo(const QString& pValor) { FArchivo = pValor; }
    int Nivel() const { return FNivel; }
    TzrDevLog& SetNivel(int pValor);
    int Profundidad() const { return FProfundidad; }
    // A negative depth is stored as 0.
    TzrDevLog& SetProfundidad(int pValor);
    TzrDevLog& SubirProfundidad();
    TzrDevLog& BajarProfundidad();
    QChar CaracterProfundidad() const { return FCaracterProfundidad; }
    TzrDevLog& SetCaracterProfundidad(QChar pValor);

    // One line in the form above; nothing while debug mode is off.
    TzrDevLog& Add(const QString& pTexto);
    TzrDevLog& SetLog(const QString& pTexto) { return Add(pTexto); }
    // pTexto + " = " + the value; a double written "#,##0.##".
    TzrDevLog& Add(const QString& pTexto, const rtl::Variant& pValor);
    // " " + text appended to the last line; without lines, a line of the indented text.
    TzrDevLog& AddNear(const QString& pTexto);
    TzrDevLog& AddNear(const QString& pTexto, const rtl::Variant& pValor);
    // The plain forms, only when Nivel is at least pNivel.
    TzrDevLog& AddLvl(const QString& pTexto, int pNivel);
    TzrDevLog& AddLvl(const QString& pTexto, int pNivel, const rtl::Variant& pValor);
    TzrDevLog& AddNearLvl(const QString& pTexto, int pNivel);
    TzrDevLog& AddNearLvl(const QString& pTexto, int pNivel, const rtl::Variant& pValor);
    // "Entra a: [module]" / "Sale de: [module]".
    TzrDevLog& Entra(const QString& pModulo);
    TzrDevLog& Sale(const QString& pModulo);
    // pCuantos empty lines.
    TzrDevLog& AddBreak(int pCuantos);
    // A separator line: one empty line for an empty separator; else the separator pVeces times, or, for
    // pVeces 0, as long as the last line's text (lined up under the text after a time prefix), and with
    // pTop also inserted above the last line.
    TzrDevLog& AddBreak(const QString& pSeparador, int pVeces, bool pTop);
    // Appends a whole text, such as the other side's trace, after an empty line; only its first line is
    // indented. Ends with one empty line. Nothing while debug mode is off or for an empty text.
    TzrDevLog& AttachLog(const QString& pTexto);

    // An array as its name, then "   " + index + " = " + element per element; another value that is
    // neither Empty nor Null as name + " = " + value. Debug mode only.
    TzrDevLog& AttachOleArrayToLog(const QString& pNombre, const rtl::Variant& pVariant);
    // field name + " = " + value per field of the current record, or " < DataSet sin registros >".
    TzrDevLog& PrintCurrentRecord(const data::TDataSet& pDataset);
    // The title, then indentation + index + " = " + element per element (a value that is no array as
    // element 0). A value that cannot be written ends the listing without a word.
    TzrDevLog& PrintOleVariant(const rtl::Variant& pParams, const QString& pTitulo);
    // "TParams:", then indentation + name + " " + value per parameter.
    TzrDevLog& PrintParams(const data::TParams& pParams);
    TzrDevLog& PrintParams(const TzrParametros& pParams);

    TzrDevLog& AddError(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                        const QString& pModulo);
    TzrDevLog& AddWarning(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                          const QString& pModulo);
    void AppendErrors(const QString& pXML) { FzrLogErrores->AppendErrors(pXML); }
    QString GetXMLErrors() const { return FzrLogErrores->GetXMLErrors(); }
    bool HayErrorOAviso() const { return FzrLogErrores->HayErrorOAviso(); }
    bool HayErrores() { return FzrLogErrores->HayErrores(); }
    bool HayWarnings() { return FzrLogErrores->HayWarnings(); }
    void ShowErrors(const QString& pNombreArchivo, const QString& pTipo)
    {
        FzrLogErrores->ShowErrors(pNombreArchivo, pTipo);
    }
    TzrLogErrores& LogErrores() const { return *FzrLogErrores; }

    // Removes every line and, with pBoclearErrors, empties the error table.
    TzrDevLog& Clear(bool pBoclearErrors);
    TzrDevLog& ClearLog() { return Clear(true); }
    TzrDevLog& ClearErrors();

    // All lines, each followed by CR LF.
    QString GetLog() const;
    QString Text() const { return GetLog(); }
    bool HayLog() const { return !FlstLOG.isEmpty(); }
    const QStringList& Lineas() const { return FlstLOG; }

    // CodPrograma := the code; Archivo := the product's "Wrk" folder (created) + trimmed code + ".log".
    TzrDevLog& setRutaArchivo(const QString& pStCodProg);
    // In debug mode and with lines, saves them as UTF-8 text: an ephemeral trace into its folder as
    // [code + "_"] + GUID + ".log" (a new GUID unless appending to the file it already has); else, with a
    // program code, into the product's "Wrk" folder as the trimmed code + ".log", which becomes Archivo;
    // else into Archivo. Appending keeps the file's text before the new one. Raises rtl::Exception when
    // the file cannot be written.
    TzrDevLog& GuardarLog(const QString& pStCodProg, bool pAppend);
    // An ephemeral trace with debug mode on, saving into pPath, or the suite's vhcm/logs/devlog folder
    // when that is empty.
    static std::unique_ptr<TzrDevLog> NewObj(TTipoEntorno pEntorno, const QString& pPath);

    // When a file named as Archivo with the extension ".bgr" exists, deletes it and turns debug mode on
    // (also when it cannot be deleted).
    void CheckDebugRequest();

    // In debug mode, opens Archivo with the desktop's program when the file exists.
    void ShowLog() const;
    // Adds to the form's main menu a menu "Opciones" with "Debug", which toggles debug mode (its check
    // mark shows the mode), and "Log File", which opens Archivo whatever the mode, or shows "No se ha
    // definido nombre de archivo o no existe archivo en la ruta especificada" when there is no such file.
    // The menu belongs to the trace: it replaces one added before and goes when the trace is freed. It is
    // answered so that its owner may add items of its own.
    QMenu* ConfigurarMenuDebug(QMenuBar* pMainMenu);

private:
    QString Sangria() const;
    static QString FmtValor(const rtl::Variant& pValor);
    void CambiarDebugMode(QAction& pAccion);
    void AbrirArchivoLog() const;

    // An ephemeral trace keeps its folder and the GUID of its file itself, so that traces of different
    // threads never share them.
    bool FEsEfimero = false;
    QString FStCarpetaEfimera;
    QString FStGUID;
    std::unique_ptr<TzrLogErrores> FzrLogErrores;
    QStringList FlstLOG;
    TTipoEntorno FEntorno = TTipoEntorno::teNoDefinido;
    bool FDebugMode = false;
    QString FArchivo;
    int FNivel = 0;
    QString FCodPrograma;
    int FProfundidad = 0;
    QChar FCaracterProfundidad = u' ';
    QPointer<QMenu> FMenuDebug;
};
