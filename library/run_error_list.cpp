#include "library/UGnLibre.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <QStringView>
#include <array>

namespace {

const QString CampoTexto = QStringLiteral("TXT_ERRO");
constexpr qsizetype LargoFila = 1024;

QString TextoCodigo(const rtl::Variant& codigo)
{
    if (TDtmGnLibre::EsNumero(codigo))
        return rtl::FormatFloat(QStringLiteral("0"), codigo.ToDouble());
    return codigo.IsNull() ? QString() : codigo.ToString();
}

} // namespace

// A memo with HTML tags enabled shows these as text only when they are written as entities.
QString TDtmGnLibre::EscaparHtml(const QString& texto)
{
    QString escapado;
    escapado.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'&':
            escapado += QStringLiteral("&amp;");
            break;
        case u'<':
            escapado += QStringLiteral("&lt;");
            break;
        case u'>':
            escapado += QStringLiteral("&gt;");
            break;
        case u'"':
            escapado += QStringLiteral("&quot;");
            break;
        default:
            escapado += c;
        }
    }
    return escapado;
}

// The first 1024 characters of the row; an entity that the cut would split goes whole. Every "&" of a
// row starts an entity, because the texts in it are escaped.
QString TDtmGnLibre::CortarFila(const QString& fila)
{
    if (fila.size() <= LargoFila)
        return fila;
    qsizetype corte = LargoFila;
    const qsizetype amp = fila.lastIndexOf(u'&', LargoFila - 1);
    if (amp >= 0 && fila.indexOf(u';', amp) >= LargoFila)
        corte = amp;
    return fila.left(corte);
}

QString TDtmGnLibre::FilaConCodigo(const rtl::Variant& pVaCodigo, const QString& pStMenErro)
{
    return QStringLiteral("<b>") + EscaparHtml(TextoCodigo(pVaCodigo)) + QStringLiteral(":</b>  ") +
           EscaparHtml(rtl::Trim(LimpiarMensajeError(pStMenErro)));
}

QString TDtmGnLibre::LimpiarMensajeError(const QString& pStMensaje)
{
    static const std::array<QString, 9> prefijos = {
        QStringLiteral("[Phys]"),
        QStringLiteral("[ODBC]"),
        QStringLiteral("[Microsoft]"),
        QStringLiteral("[SQL Server Native Client 10.0]"),
        QStringLiteral("[SQL Server Native Client 11.0]"),
        QStringLiteral("[SQL Server Native Client 12.0]"),
        QStringLiteral("[SQL Server]"),
        QStringLiteral("dbo."),
        QStringLiteral("[Firedac]"),
    };
    QString mensaje = pStMensaje;
    for (const QString& prefijo : prefijos)
        mensaje.remove(prefijo, Qt::CaseInsensitive);
    return mensaje;
}

void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    if (!FCdsRptErrores) {
        FCdsRptErrores = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsRptErrores"));
        FCdsRptErrores->FieldDefs().push_back({CampoTexto, data::TFieldType::ftString, LargoFila});
    }
    if (!FCdsRptErrores->Active())
        FCdsRptErrores->CreateDataSet();
    FCdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::AgregarFilaError(const QString& pStFila)
{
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
