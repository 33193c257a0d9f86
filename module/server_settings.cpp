// The settings the parameter form keeps on the application server, in its file "VNmFespo.ini", one
// section at a time.

#include "module/UNmFespo.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/OptionControls.h"

#include <QLineEdit>
#include <functional>
#include <vector>

namespace {

enum TModo { cmLeer = 1, cmGuardar = 2 };

const QString SettingsFile = QStringLiteral(" el archivo VNmFespo.ini : ");

// A value written as an INI line keeps to its line: line breaks and other control characters, the
// escape character itself and blanks at its ends (which the file would trim) are written as "%XX".
QString EscapeValue(const QString& value)
{
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool atEnd = i == 0 || i == value.size() - 1;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'%' || (c == u' ' && atEnd))
            escaped += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

QString UnescapeValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'%' && i + 2 < value.size() && IsHexDigit(value.at(i + 1)) &&
            IsHexDigit(value.at(i + 2))) {
            text += QChar(value.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            text += value.at(i);
        }
    }
    return text;
}

// One key of the settings: when it applies to the form's state, and how it is read and written.
struct TSettingKey {
    QString Key;
    std::function<bool()> Applies;
    std::function<void(const QString& value)> Read;
    std::function<QString()> Write;
};

} // namespace

void TFrmNmFespo::ConfigArchivoIni(int mode, const QString& section)
{
    if (section.isEmpty())
        return;
    const std::vector<TSettingKey> keys{
        {QStringLiteral("RutaFirma"), [this] { return Peru() || FirmaQuelvar(); },
         [this](const QString& value) { edtRutFirma->SetText(value); },
         [this] { return edtRutFirma->Text(); }},
        {QStringLiteral("Logo_Encabezado"), [this] { return FormatoTarvo(); },
         [this](const QString& value) { edtRutEncabezado->SetText(value); },
         [this] { return edtRutEncabezado->Text(); }},
        {QStringLiteral("Sub_Titulo"), [this] { return FormatoTarvo(); },
         [this](const QString& value) { gStTituloTarvo = value; }, [this] { return EdtSubtitulo->Text(); }},
        {QStringLiteral("Prot_Indemnizacion"), [this] { return FormatoTarvo(); },
         [this](const QString& value) {
             bool number = false;
             const int code = value.toInt(&number);
             gSmProtIndem = static_cast<std::int16_t>(number ? code : 0);
             EdtProtIndem->SetText(QString());
             if (gSmProtIndem != 0)
                 EdtProtIndem->SetText(QString::number(gSmProtIndem));
         },
         [this] { return QString::number(ObtenerProtIndem()); }},
    };

    rtl::Variant result;
    QString error;
    if (mode == cmLeer) {
        if (ExecRemoteFunction(QStringLiteral("LeerArchivoIni"), rtl::Variant::ArrayOf({section}), result,
                               error))
            throw rtl::Exception(QStringLiteral("Error leyendo") + SettingsFile + error);
        const rtl::TIniFile ini =
            rtl::TIniFile::FromText(result.ArrayLength() > 0 ? result.Elements()[0].ToString() : QString());
        for (const TSettingKey& key : keys)
            if (key.Applies())
                key.Read(UnescapeValue(ini.ReadString(section, key.Key, QString())));
        return;
    }
    QStringList lines;
    for (const TSettingKey& key : keys)
        if (key.Applies())
            lines << key.Key + u'=' + EscapeValue(key.Write());
    // The section keeps what other states of the form stored in it.
    if (lines.isEmpty())
        return;
    if (ExecRemoteFunction(QStringLiteral("GuardarArchivoIni"),
                           rtl::Variant::ArrayOf({section, lines.join(QStringLiteral("\r\n"))}), result,
                           error))
        throw rtl::Exception(QStringLiteral("Error guardando en") + SettingsFile + error);
}

void TFrmNmFespo::CargarConfigEncabezado()
{
    if (FormatoTarvo()) {
        ConfigArchivoIni(cmLeer,
                         QStringLiteral("Tarvo_") + QString::number(ui::TApplication::Instance().Tag()));
        return;
    }
    edtRutEncabezado->SetText(QString());
    EdtProtIndem->SetText(QString());
    EdtNomIndem->clear();
}
