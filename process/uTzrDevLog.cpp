/*
 * Collects trace lines in FlstLOG, joins them with lines from the other side and saves them to a
 * file. Writers do nothing while FDebugMode is off, and Add, the route for ordinary lines, puts
 * the date header before the first one. AddNear and AddBreak work on the last line, so the order
 * of calls shapes the result. Errors and warnings go to the separate table in FzrLogErrores
 * whatever the mode. FArchivo links the parts that save the trace, look for a debug request and
 * open the file.
 */
#include "process/uTzrDevLog.h"

#include "library/folder_file_helpers.h"
#include "library/text_time_helpers.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QUuid>

namespace {

// The width of a time prefix "[CLI HH:NN:SS] ", which separator lines skip to line up under the text.
constexpr int AnchoPrefijoHora = 15;

// The trace file of a program: the product's "Wrk" folder (created) + the trimmed code + ".log".
QString ArchivoDePrograma(const QString& codigo)
{
    return RutaProducto(QStringLiteral("Wrk/") + rtl::Trim(codigo) + QStringLiteral(".log"), true);
}

QStringList PartirLineas(const QString& texto)
{
    rtl::TStringList lineas;
    lineas.SetText(texto);
    return lineas.Items();
}

} // namespace

// The table receives the trace's address while the trace is still being built: FlstLOG is declared
// after FzrLogErrores, so the table's constructor must not write lines through it.
TzrDevLog::TzrDevLog() : FzrLogErrores(std::make_unique<TzrLogErrores>(this)) {}

// FMenuDebug is a QPointer, so it is null when the menu bar has already destroyed the menu, and
// the delete then does nothing.
TzrDevLog::~TzrDevLog()
{
    // Its actions call back into this trace.
    delete FMenuDebug.data();
}

TzrDevLog& TzrDevLog::SetNivel(int pValor)
{
    FNivel = pValor;
    return *this;
}

TzrDevLog& TzrDevLog::SetProfundidad(int pValor)
{
    FProfundidad = pValor < 0 ? 0 : pValor;
    return *this;
}

TzrDevLog& TzrDevLog::SubirProfundidad()
{
    return SetProfundidad(FProfundidad + 1);
}

TzrDevLog& TzrDevLog::BajarProfundidad()
{
    // At depth 0 this asks for -1, which is stored as 0, so an unmatched call does no harm to the
    // indentation.
    return SetProfundidad(FProfundidad - 1);
}

TzrDevLog& TzrDevLog::SetCaracterProfundidad(QChar pValor)
{
    FCaracterProfundidad = pValor;
    return *this;
}

QString TzrDevLog::Sangria() const
{
    // Depth 3 gives six indentation characters.
    return QString(2 * FProfundidad, FCaracterProfundidad);
}

TzrDevLog& TzrDevLog::Add(const QString& pTexto)
{
    if (!FDebugMode)
        return *this;
    // One reading of the clock serves both the header and the line, so the two cannot disagree.
    const rtl::TDateTime ahora = rtl::Now();
    const QString hora = FormatearFechaHora(ahora, true, false, true);
    // True for a new trace and again after Clear, so the first Add then leaves two lines: header
    // and text.
    if (FlstLOG.isEmpty()) {
        const QString fechaHora = FormatearFechaHora(ahora, true, true, true);
        switch (FEntorno) {
        case TTipoEntorno::teCliente:
            FlstLOG << QStringLiteral("[CLI] ") + fechaHora;
            break;
        case TTipoEntorno::teServidor:
            FlstLOG << QStringLiteral("[SRV] ") + fechaHora;
            break;
        case TTipoEntorno::teNoDefinido:
            FlstLOG << fechaHora;
            break;
        }
    }
    QString prefijo;
    switch (FEntorno) {
    case TTipoEntorno::teCliente:
        prefijo = QStringLiteral("[CLI ") + hora + QStringLiteral("] ");
        break;
    case TTipoEntorno::teServidor:
        prefijo = QStringLiteral("[SRV ") + hora + QStringLiteral("] ");
        break;
    case TTipoEntorno::teNoDefinido:
        prefijo = QStringLiteral("[") + hora + QStringLiteral("]");
        break;
    }
    FlstLOG << prefijo + Sangria() + pTexto;
    return *this;
}

QString TzrDevLog::FmtValor(const rtl::Variant& pValor)
{
    // Doubles get at most two decimals, so 2.0 is written as 2; other types use their own text
    // form.
    if (pValor.Type() == rtl::VarType::Double)
        return rtl::FormatFloat(QStringLiteral("#,##0.##"), pValor.ToDouble());
    return pValor.ToString();
}

TzrDevLog& TzrDevLog::Add(const QString& pTexto, const rtl::Variant& pValor)
{
    return Add(pTexto + QStringLiteral(" = ") + FmtValor(pValor));
}

TzrDevLog& TzrDevLog::AddNear(const QString& pTexto)
{
    if (!FDebugMode)
        return *this;
    if (FlstLOG.isEmpty())
        return Add(Sangria() + pTexto);
    // The text joins whatever line is last, be it a separator or the empty line that AttachLog
    // leaves.
    FlstLOG.last() += QStringLiteral(" ") + pTexto;
    return *this;
}

TzrDevLog& TzrDevLog::AddNear(const QString& pTexto, const rtl::Variant& pValor)
{
    return AddNear(pTexto + QStringLiteral(" = ") + FmtValor(pValor));
}

TzrDevLog& TzrDevLog::AddLvl(const QString& pTexto, int pNivel)
{
    // The level starts at 0, so a line of level 1 is dropped until SetNivel(1). Debug mode must be
    // on as well.
    return FNivel >= pNivel ? Add(pTexto) : *this;
}

TzrDevLog& TzrDevLog::AddLvl(const QString& pTexto, int pNivel, const rtl::Variant& pValor)
{
    return FNivel >= pNivel ? Add(pTexto, pValor) : *this;
}

TzrDevLog& TzrDevLog::AddNearLvl(const QString& pTexto, int pNivel)
{
    return FNivel >= pNivel ? AddNear(pTexto) : *this;
}

TzrDevLog& TzrDevLog::AddNearLvl(const QString& pTexto, int pNivel, const rtl::Variant& pValor)
{
    return FNivel >= pNivel ? AddNear(pTexto, pValor) : *this;
}

// Entra and Sale write a line but leave the depth alone; a caller that wants the body indented
// calls SubirProfundidad and BajarProfundidad itself.
TzrDevLog& TzrDevLog::Entra(const QString& pModulo)
{
    return Add(QStringLiteral("Entra a: [") +
               (pModulo.isEmpty() ? QStringLiteral("<Módulo no Especificado>") : pModulo) +
               QStringLiteral("]"));
}

TzrDevLog& TzrDevLog::Sale(const QString& pModulo)
{
    return Add(QStringLiteral("Sale de: [") +
               (pModulo.isEmpty() ? QStringLiteral("<Módulo no Especificado>") : pModulo) +
               QStringLiteral("]"));
}

TzrDevLog& TzrDevLog::AddBreak(int pCuantos)
{
    if (!FDebugMode)
        return *this;
    // Empty lines go straight into the list without a time prefix. In an empty trace they also
    // take the first place, so a later Add writes no date header.
    for (int i = 0; i < pCuantos; ++i)
        FlstLOG << QString();
    return *this;
}

TzrDevLog& TzrDevLog::AddBreak(const QString& pSeparador, int pVeces, bool pTop)
{
    if (!FDebugMode)
        return *this;
    // An empty separator gives one empty line, whatever pVeces and pTop say.
    if (pSeparador.isEmpty()) {
        FlstLOG << QString();
        return *this;
    }
    QString margen;
    int veces = pVeces;
    // Zero means fitting the separator to the last line. The count is of repetitions, so a
    // one-character separator comes out as wide as the text.
    if (veces == 0) {
        if (FlstLOG.isEmpty()) {
            veces = 1;
        } else if (FlstLOG.last().startsWith(u'[')) {
            // For "[CLI 10:20:30]   Hola" at depth 1 the margin is 2 + 15 = 17 and the line has 21
            // characters, which leaves 4 repetitions under "Hola". The current depth is used, so
            // it must still be the one the last line was written with.
            const int ancho = 2 * FProfundidad + AnchoPrefijoHora;
            veces = static_cast<int>(FlstLOG.last().size()) - ancho;
            margen = QString(ancho, u' ');
        } else {
            veces = static_cast<int>(FlstLOG.last().size());
        }
    }
    // A bracketed line shorter than the margin gives a negative count, which becomes 0 and leaves
    // the margin alone.
    const QString linea = margen + pSeparador.repeated(qMax(veces, 0));
    // The upper line must be inserted before the lower one is appended, while the text is still
    // last. With pVeces other than 0, pTop has no effect.
    if (pVeces == 0 && pTop && !FlstLOG.isEmpty())
        FlstLOG.insert(FlstLOG.size() - 1, linea);
    FlstLOG << linea;
    return *this;
}

TzrDevLog& TzrDevLog::AttachLog(const QString& pTexto)
{
    if (!FDebugMode || pTexto.isEmpty())
        return *this;
    const QString adjunto = Sangria() + pTexto;
    // GetLog ends its last line with CR LF, so the extra CR produces the empty line before the
    // attachment. Splitting the whole text again gives each attached line its own item, as AddNear
    // and AddBreak expect of the last line.
    FlstLOG = PartirLineas(FlstLOG.isEmpty() ? adjunto : GetLog() + QStringLiteral("\r") + adjunto);
    return AddBreak(QString(), 0, false);
}

TzrDevLog& TzrDevLog::AttachOleArrayToLog(const QString& pNombre, const rtl::Variant& pVariant)
{
    // Leaves before any element is formatted, so a large array costs nothing while debug mode is
    // off.
    if (!FDebugMode)
        return *this;
    // An empty array still leaves its name in the trace, whereas an Empty or Null value leaves
    // nothing.
    if (pVariant.IsArray()) {
        Add(pNombre);
        for (int i = 0; i < pVariant.ArrayLength(); ++i)
            Add(QStringLiteral("   ") + QString::number(i) + QStringLiteral(" = ") + FmtValor(pVariant[i]));
    } else if (!pVariant.IsEmpty() && !pVariant.IsNull()) {
        Add(pNombre, pVariant);
    }
    return *this;
}

TzrDevLog& TzrDevLog::PrintCurrentRecord(const data::TDataSet& pDataset)
{
    // The active test comes first, so a closed dataset is reported like an empty one and its
    // fields are not read.
    if (!pDataset.Active() || pDataset.IsEmpty())
        return Add(QStringLiteral(" < DataSet sin registros >"));
    for (int i = 0; i < pDataset.FieldCount(); ++i) {
        const data::TField& campo = pDataset.Fields(i);
        Add(campo.FieldName() + QStringLiteral(" = ") + campo.AsString());
    }
    return *this;
}

TzrDevLog& TzrDevLog::PrintOleVariant(const rtl::Variant& pParams, const QString& pTitulo)
{
    // If element 2 cannot be converted, the title and elements 0 and 1 remain and the caller goes
    // on normally.
    try {
        Add(pTitulo);
        if (!pParams.IsArray())
            return Add(Sangria() + QStringLiteral("0 = ") + FmtValor(pParams));
        // This indentation comes on top of the one Add writes: at depth 1 the title starts after
        // two characters and the elements after four.
        for (int i = 0; i < pParams.ArrayLength(); ++i)
            Add(Sangria() + QString::number(i) + QStringLiteral(" = ") + FmtValor(pParams[i]));
    } catch (const std::exception&) {
        // A listing for the developer: what could be written stays.
    }
    return *this;
}

TzrDevLog& TzrDevLog::PrintParams(const data::TParams& pParams)
{
    Add(QStringLiteral("TParams:"));
    for (int i = 0; i < pParams.Count(); ++i)
        Add(Sangria() + pParams[i].Name() + QStringLiteral(" ") + pParams[i].Value().ToString());
    return *this;
}

TzrDevLog& TzrDevLog::PrintParams(const TzrParametros& pParams)
{
    Add(QStringLiteral("TParams:"));
    for (int i = 0; i < pParams.Count(); ++i) {
        const TzrParametro& parametro = *pParams.ByIndex(i);
        Add(Sangria() + parametro.Nombre() + QStringLiteral(" ") + parametro.AsString());
    }
    return *this;
}

TzrDevLog& TzrDevLog::AddError(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                               const QString& pModulo)
{
    // The row is passed on without a look at debug mode, so errors are kept even when no trace is
    // collected. The table sends the row's text line back to this trace.
    FzrLogErrores->AddError(pMensaje, pClave, pParametros, pModulo);
    return *this;
}

TzrDevLog& TzrDevLog::AddWarning(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                                 const QString& pModulo)
{
    FzrLogErrores->AddWarning(pMensaje, pClave, pParametros, pModulo);
    return *this;
}

TzrDevLog& TzrDevLog::Clear(bool pBoclearErrors)
{
    // Depth, level, debug mode and file name stay as they were.
    FlstLOG.clear();
    if (pBoclearErrors)
        FzrLogErrores->Vaciar();
    return *this;
}

TzrDevLog& TzrDevLog::ClearErrors()
{
    FzrLogErrores->Vaciar();
    return *this;
}

QString TzrDevLog::GetLog() const
{
    QString texto;
    for (const QString& linea : FlstLOG)
        texto += linea + QStringLiteral("\r\n");
    return texto;
}

TzrDevLog& TzrDevLog::setRutaArchivo(const QString& pStCodProg)
{
    FCodPrograma = pStCodProg;
    // Only the file name uses the trimmed code; FCodPrograma keeps it as given.
    FArchivo = ArchivoDePrograma(pStCodProg);
    return *this;
}

TzrDevLog& TzrDevLog::GuardarLog(const QString& pStCodProg, bool pAppend)
{
    if (!FDebugMode || FlstLOG.isEmpty())
        return *this;
    QString archivo;
    // An ephemeral trace is tested first, so a program code only prefixes its file name and
    // FArchivo stays unchanged.
    if (FEsEfimero && !FStCarpetaEfimera.isEmpty()) {
        // Saving twice without append creates two files; a third save with append goes to the
        // second one, provided the code is the same, because the code is part of the name.
        if (!pAppend || FStGUID.isEmpty())
            FStGUID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString prefijo = pStCodProg.isEmpty() ? QString() : pStCodProg + QStringLiteral("_");
        archivo = rtl::JoinPath(FStCarpetaEfimera, prefijo + FStGUID + QStringLiteral(".log"));
    } else if (!pStCodProg.isEmpty()) {
        // The new path is kept, so ShowLog, CheckDebugRequest and the menu work on this file from
        // now on.
        FArchivo = ArchivoDePrograma(pStCodProg);
        archivo = FArchivo;
    } else {
        archivo = FArchivo;
    }
    // The lines stay in memory after saving. Appending again without Clear writes the earlier ones
    // to the file a second time.
    GuardarTextoEnArchivo(FlstLOG.join(QStringLiteral("\r\n")), archivo, pAppend, false, true);
    return *this;
}

std::unique_ptr<TzrDevLog> TzrDevLog::NewObj(TTipoEntorno pEntorno, const QString& pPath)
{
    auto traza = std::make_unique<TzrDevLog>();
    // GuardarLog takes the ephemeral route only with both this flag and a folder, so the two are
    // set together.
    traza->FEsEfimero = true;
    traza->FStCarpetaEfimera =
        pPath.isEmpty() ? rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("vhcm/logs/devlog")) : pPath;
    traza->SetEntorno(pEntorno);
    traza->SetDebugMode(true);
    return traza;
}

void TzrDevLog::CheckDebugRequest()
{
    const QString archivo = rtl::Trim(FArchivo);
    // Without a file name there is no marker to look for, so setRutaArchivo or SetArchivo must
    // come first.
    if (archivo.isEmpty())
        return;
    // For "Wrk/P1.log" the marker is "Wrk/P1.bgr".
    const QString marca = rtl::ChangeFileExt(archivo, QStringLiteral(".bgr"));
    if (!rtl::FileExists(marca))
        return;
    // Removing the marker makes the request count once; this method never turns debug mode off.
    QFile::remove(marca);
    FDebugMode = true;
}

void TzrDevLog::ShowLog() const
{
    if (FDebugMode)
        AbrirArchivo(FArchivo, false);
}

QMenu* TzrDevLog::ConfigurarMenuDebug(QMenuBar* pMainMenu)
{
    // Removes the earlier menu first, so a repeated call does not leave two. Pointers to the old
    // menu or its actions are invalid afterwards.
    delete FMenuDebug.data();
    FMenuDebug = pMainMenu->addMenu(QStringLiteral("Opciones"));
    QAction* debug = FMenuDebug->addAction(QStringLiteral("Debug"));
    debug->setCheckable(true);
    debug->setChecked(FDebugMode);
    // The mode may change elsewhere; the mark is brought up to date whenever the menu opens.
    QObject::connect(FMenuDebug, &QMenu::aboutToShow, debug,
                     [this, debug] { debug->setChecked(FDebugMode); });
    // The action is the connection's context, so the connection ends with the menu. The lambda
    // holds this trace, which is why the menu may not outlive it.
    QObject::connect(debug, &QAction::triggered, debug,
                     [this, debug] { ui::RunHandler([this, debug] { CambiarDebugMode(*debug); }); });
    QAction* archivo = FMenuDebug->addAction(QStringLiteral("Log File"));
    // AbrirArchivoLog can throw, and an exception must not leave a Qt slot, so it runs through
    // RunHandler.
    QObject::connect(archivo, &QAction::triggered, archivo,
                     [this] { ui::RunHandler([this] { AbrirArchivoLog(); }); });
    return FMenuDebug;
}

void TzrDevLog::CambiarDebugMode(QAction& pAccion)
{
    // From the trace's mode, not from the mark the click has just flipped.
    FDebugMode = !FDebugMode;
    // If the mode was turned on while the menu stood open unmarked, a click sets the mark but
    // turns the mode off; this line clears the mark again. setChecked does not emit triggered, so
    // the handler is not entered twice.
    pAccion.setChecked(FDebugMode);
}

void TzrDevLog::AbrirArchivoLog() const
{
    // An empty FArchivo and a missing file share this one message.
    if (!rtl::FileExists(FArchivo))
        throw rtl::Exception(QStringLiteral(
            "No se ha definido nombre de archivo o no existe archivo en la ruta especificada"));
    AbrirArchivo(FArchivo, true);
}
