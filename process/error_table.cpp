/*
 * Keeps an in-memory table of errors and warnings and mirrors each added row as a text line in an
 * attached trace, when there is one. The constructor creates the table, so the other methods can
 * rely on the pointer, though many still check that the dataset is active. AddError and AddWarning
 * feed one row writer, which shares its line format with the report that ShowErrors writes. Whole
 * tables travel as XML: GetXMLErrors gives one out and AppendErrors takes one in.
 */
#include "library/dataset_helpers.h"
#include "library/folder_file_helpers.h"
#include "library/text_time_helpers.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/Text.h"
#include "process/error_table_columns.h"
#include "process/uTzrDevLog.h"

#include <QStringList>

using namespace error_table;

namespace {

// Without a trace the side is unknown and the column gets Null; a trace whose side is undefined
// gives an empty string instead.
rtl::Variant TextoEntorno(const TzrDevLog* traza)
{
    if (!traza)
        return rtl::Variant::Null();
    switch (traza->Entorno()) {
    case TTipoEntorno::teCliente:
        return EntornoCliente;
    case TTipoEntorno::teServidor:
        return EntornoServidor;
    case TTipoEntorno::teNoDefinido:
        break;
    }
    return QString();
}

// The text line of the current row with its date and side in front.
QString TextoFilaConFecha(const data::TDataSet& tabla)
{
    const auto texto = [&tabla](const QString& campo) { return tabla.FieldByName(campo).AsString(); };
    QString linea = QStringLiteral("[") + texto(CampoFecha) + QStringLiteral("] ");
    // A row without a side gets no empty brackets: the line goes straight from the date to the
    // type.
    if (!texto(CampoEntorno).isEmpty())
        linea += QStringLiteral("[") + texto(CampoEntorno) + QStringLiteral("] ");
    return linea + TzrLogErrores::TextoFila(texto(CampoTipo), texto(CampoModulo), texto(CampoClave),
                                            texto(CampoMensaje), texto(CampoParametros));
}

// The file ShowErrors writes: the name given, else beside the trace's file, else a stamped one in the
// product's "Tmp" folder.
QString ArchivoDeErrores(const QString& nombre, const TzrDevLog* traza)
{
    if (!nombre.isEmpty())
        return nombre;
    // The report sits next to the trace under the same base name, so a trace file run.log gives
    // run.ERR.
    if (traza && !rtl::Trim(traza->Archivo()).isEmpty())
        return rtl::ChangeFileExt(rtl::Trim(traza->Archivo()), QStringLiteral(".ERR"));
    return RutaProducto(QStringLiteral("Tmp/ERRORS_") + FormatearFechaHora(rtl::Now(), false, true, true) +
                            QStringLiteral(".ERR"),
                        true);
}

} // namespace

TzrLogErrores::TzrLogErrores(TzrDevLog* pzrDevLog) : FzrDevLog(pzrDevLog)
{
    CrearTabla();
}

TzrLogErrores::~TzrLogErrores() = default;

void TzrLogErrores::CrearTabla()
{
    FcdsErrores = std::make_unique<data::TClientDataSet>(QStringLiteral("cdsErrores"));
    FcdsErrores->FieldDefs() = Columnas();
    FcdsErrores->CreateDataSet();
}

void TzrLogErrores::Vaciar()
{
    // A closed dataset is created anew first, so that the emptying below works on an open one.
    if (!FcdsErrores->Active())
        CrearTabla();
    FcdsErrores->EmptyDataSet();
}

// The type and message are always present, the other parts only when filled. Type ERROR, module
// NOM, key 12, message Falta and parameters x=1 give "ERROR: [NOM] (12) Falta PARAMS = x=1".
QString TzrLogErrores::TextoFila(const QString& pTipo, const QString& pModulo, const QString& pClave,
                                 const QString& pMensaje, const QString& pParametros)
{
    QString linea = pTipo + QStringLiteral(": ");
    if (!pModulo.isEmpty())
        linea += QStringLiteral("[") + pModulo + QStringLiteral("] ");
    if (!pClave.isEmpty())
        linea += QStringLiteral("(") + pClave + QStringLiteral(") ");
    linea += pMensaje;
    if (!pParametros.isEmpty())
        linea += QStringLiteral(" PARAMS = ") + pParametros;
    return linea;
}

void TzrLogErrores::AgregarFila(const QString& pTipo, const QString& pMensaje, const QString& pClave,
                                const QString& pParametros, const QString& pModulo)
{
    // The type is stored trimmed and in upper case, which lets ShowErrors find it with a plain
    // comparison after treating its own argument the same way.
    const QString tipo = rtl::UpperCase(rtl::Trim(pTipo));
    QString linea;
    try {
        data::TClientDataSet& tabla = *FcdsErrores;
        tabla.Append();
        tabla.FieldByName(CampoFecha).SetAsDateTime(rtl::Now());
        tabla.FieldByName(CampoTipo).SetAsString(tipo);
        tabla.FieldByName(CampoClave).SetAsString(pClave);
        tabla.FieldByName(CampoParametros).SetAsString(pParametros);
        tabla.FieldByName(CampoMensaje).SetAsString(pMensaje);
        tabla.FieldByName(CampoEntorno).SetValue(TextoEntorno(FzrDevLog));
        tabla.FieldByName(CampoModulo).SetAsString(pModulo);
        tabla.Post();
        linea = TextoFila(tipo, pModulo, pClave, pMensaje, pParametros);
    } catch (const std::exception&) {
        // Cancel drops the half-filled record, so the table does not stay in insert state after a
        // failed field or Post.
        if (FcdsErrores->Active())
            FcdsErrores->Cancel();
        // The row is lost; its text still reaches the trace.
        linea = TextoFila(tipo, QString(), pClave, pMensaje, pParametros);
    }
    // This stands outside the try block so that the trace gets the line whether or not the row was
    // stored. The line of a lost row carries no module.
    if (FzrDevLog)
        FzrDevLog->Add(linea);
}

void TzrLogErrores::AddError(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                             const QString& pModulo)
{
    AgregarFila(TipoError, pMensaje, pClave, pParametros, pModulo);
}

void TzrLogErrores::AddWarning(const QString& pMensaje, const QString& pClave, const QString& pParametros,
                               const QString& pModulo)
{
    AgregarFila(TipoAviso, pMensaje, pClave, pParametros, pModulo);
}

// Takes in a packet in one of two ways: a table without rows is replaced by it, while a table with
// rows keeps them and has the received ones copied in. Empty text changes nothing.
void TzrLogErrores::AppendErrors(const QString& pXML)
{
    if (pXML.isEmpty())
        return;
    const bool esNulo = rtl::SameText(pXML, QStringLiteral("NULL"));
    // With no rows to preserve, the packet can become the table itself. The text NULL, in any
    // letter case, skips the load and only makes sure that a table is open.
    if (!FcdsErrores->Active() || FcdsErrores->IsEmpty()) {
        if (!esNulo) {
            try {
                FcdsErrores->Close();
                FcdsErrores->SetXMLData(pXML);
            } catch (const std::exception&) {
                // A bad packet leaves an empty table behind.
            }
        }
        // The table was closed before the load, so a failed load can leave it inactive; creating
        // it again restores the standard columns for the next row.
        if (!FcdsErrores->Active())
            CrearTabla();
        return;
    }
    // The packet is loaded into a separate dataset first, so one that cannot be read leaves the
    // existing rows untouched.
    data::TClientDataSet recibidos;
    try {
        recibidos.SetXMLData(pXML);
    } catch (const std::exception&) {
        return;
    }
    CopiarTabla(*FcdsErrores, recibidos);
}

// An empty string means there are no rows, so a caller need not parse a packet to learn that.
QString TzrLogErrores::GetXMLErrors() const
{
    if (!HayErrorOAviso())
        return QString();
    return FcdsErrores->XMLData();
}

bool TzrLogErrores::HayErrorOAviso() const
{
    return FcdsErrores->Active() && !FcdsErrores->IsEmpty();
}

// Lets a temporary filter do the search: with it on, IsEmpty tells whether a row of this type
// exists. The filter is turned off and cleared before returning, because otherwise later loops and
// emptiness checks would see only those rows.
bool TzrLogErrores::HayFilasDeTipo(const QString& pTipo)
{
    if (!FcdsErrores->Active())
        return false;
    FcdsErrores->SetFilter(CampoTipo + QStringLiteral(" = ") + rtl::QuotedStr(pTipo));
    FcdsErrores->SetFiltered(true);
    const bool hay = !FcdsErrores->IsEmpty();
    FcdsErrores->SetFiltered(false);
    FcdsErrores->SetFilter(QString());
    return hay;
}

bool TzrLogErrores::HayErrores()
{
    return HayFilasDeTipo(TipoError);
}

bool TzrLogErrores::HayWarnings()
{
    return HayFilasDeTipo(TipoAviso);
}

// Writes the rows of one type, or all of them when the type is blank, to a file and opens it. With
// no matching row, no file is written or opened. The loop leaves the table's cursor at the end.
void TzrLogErrores::ShowErrors(const QString& pNombreArchivo, const QString& pTipo)
{
    if (!FcdsErrores->Active())
        return;
    const QString tipo = rtl::UpperCase(rtl::Trim(pTipo));
    QStringList lineas;
    data::TClientDataSet& tabla = *FcdsErrores;
    for (tabla.First(); !tabla.Eof(); tabla.Next()) {
        if (tipo.isEmpty() || tabla.FieldByName(CampoTipo).AsString() == tipo)
            lineas << TextoFilaConFecha(tabla);
    }
    if (lineas.isEmpty())
        return;
    const QString archivo = ArchivoDeErrores(pNombreArchivo, FzrDevLog);
    AbrirArchivo(GuardarTextoEnArchivo(lineas.join(QStringLiteral("\r\n")), archivo, false, false, true),
                 true);
}
