/*
 * Collects the error lines of a run in an in-memory dataset with one text column and supplies
 * heading values to the error report. InicLog must run first, because AgregarFilaError raises when
 * the dataset is missing or closed. Both Grabar methods set gBoIndErro before they add the row, so
 * the flag stays on even if adding fails.
 */
#include "library/UGnLibre.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <QStringView>
#include <array>

namespace {

const QString CampoTexto = QStringLiteral("TXT_ERRO");

} // namespace

void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    // The dataset is built on the first call only; later calls keep it and just empty it.
    if (!FCdsRptErrores) {
        FCdsRptErrores = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsRptErrores"));
        FCdsRptErrores->FieldDefs().push_back({CampoTexto, data::TFieldType::ftString, LargoFilaError});
    }
    if (!FCdsRptErrores->Active())
        FCdsRptErrores->CreateDataSet();
    FCdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::AgregarFilaError(const QString& pStFila)
{
    // Held from Append to Post, since the three steps work on the dataset's one current row.
    const std::lock_guard<std::mutex> lock(FLockErrores);
    if (!FCdsRptErrores || !FCdsRptErrores->Active())
        throw rtl::Exception(QStringLiteral("La lista de errores no ha sido iniciada (InicLog)"));
    FCdsRptErrores->Append();
    FCdsRptErrores->FieldByName(CampoTexto).SetAsString(CortarFila(pStFila));
    FCdsRptErrores->Post();
}

void TDtmGnLibre::GrabarLogCli(const rtl::Variant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    AgregarFilaError(FilaConCodigo(pVaCodigo, pStMenErro));
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro)
{
    // Cleaned before escaping, so the cleaning sees the message itself and not its HTML entities.
    const QString mensaje = rtl::Trim(LimpiarMensajeError(pStMenErro));
    gBoIndErro = true;
    AgregarFilaError(EscaparHtml(mensaje));
}

bool TDtmGnLibre::RptErroresGetValue(const QString& VarName, rtl::Variant& Value) const
{
    if (VarName == QStringLiteral("gStCodUsua"))
        Value = gStCodUsua;
    else if (VarName == QStringLiteral("gStNomProg"))
        Value = gStCodProg;
    else if (VarName == QStringLiteral("gStTituloReporte"))
        Value = gStTituloRpt == QStringLiteral(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == QStringLiteral("gStRptDefinicion"))
        Value = gStRptDefinicion;
    else
        return false;
    return true;
}
