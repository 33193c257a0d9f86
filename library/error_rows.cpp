// The texts of a run's error rows and the statement of its error log, shared by the desktop's error list
// and the server's workers.

#include "library/UGnLibre.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <array>

namespace {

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
    if (fila.size() <= LargoFilaError)
        return fila;
    qsizetype corte = LargoFilaError;
    const qsizetype amp = fila.lastIndexOf(u'&', LargoFilaError - 1);
    if (amp >= 0 && fila.indexOf(u';', amp) >= LargoFilaError)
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

const QString& TDtmGnLibre::SqlInsertarLogError()
{
    // The key column RMT_ERRO is left to the database: SQL Server numbers it, and the embedded database
    // (driver "ORA") assigns the row id where Oracle's installations use a trigger.
    static const QString sql = QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
        "FEC_PROC, "
        "RMT_THRD, TXT_ERRO) VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, 'A', :PSM_COD_EMPR, :PIN_RMT_LOGP, "
        ":PST_COD_USUA, :PST_COD_PROG, :PDT_FEC_PROC, :PIN_RMT_THRD, :PST_TXT_ERRO)");
    return sql;
}
