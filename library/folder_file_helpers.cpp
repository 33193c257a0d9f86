/*
 * Builds paths under the user's local data folder, tidies them, and reads and writes whole text
 * files. The path functions form a chain: RutaProducto prefixes its sub path and calls
 * RutaDatosLocales, which calls RutaCarpetaEspecial, which joins the sub path to the folder from
 * CarpetaEspecial and normalises the result. GuardarTextoEnArchivo chooses a target, through that
 * chain when the name needs it, creates its folder, puts former content in front in memory and
 * then writes the file in one go.
 */
#include "library/folder_file_helpers.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Text.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString WithSlashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

// Every run of "/" made one.
QString SingleSlashes(const QString& path)
{
    // A "/" is skipped when the result already ends with one, so "/a///b//" becomes "/a/b/".
    QString result;
    result.reserve(path.size());
    for (const QChar ch : path)
        if (ch != u'/' || !result.endsWith(u'/'))
            result += ch;
    return result;
}

// The text read as lines, each ended by CR LF: the form in which the former text leads the new one.
QString LinesOf(const QString& text)
{
    rtl::TStringList lines;
    lines.SetText(text);
    lines.SetLineBreak(LineBreak);
    return lines.Text();
}

QString ReadText(const QString& fileName, bool utf8)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (!utf8)
        return QString::fromLatin1(bytes);
    QString text = QString::fromUtf8(bytes);
    // A byte order mark is not part of the text, so a file that is appended to comes out without
    // the mark it had.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void WriteText(const QString& fileName, const QString& text, bool utf8)
{
    QSaveFile file(fileName);
    const QByteArray bytes = utf8 ? text.toUtf8() : text.toLatin1();
    // The steps stop at the first failure: after a short write commit is not reached, and
    // QSaveFile then leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

// Where GuardarTextoEnArchivo puts the file, before normalising.
QString TargetPath(const QString& fileName, bool underProduct)
{
    // Expects "/" separators already. "/Trazas/log.txt" loses its first "/" and so lands below the
    // product folder.
    if (underProduct) {
        const QString name = fileName.startsWith(u'/') ? fileName.mid(1) : fileName;
        return rtl::JoinPath(RutaProducto(QString(), false), name);
    }
    if (rtl::ExtractFilePath(fileName).isEmpty())
        return rtl::JoinPath(RutaProducto(QStringLiteral("Tmp/"), false), fileName);
    return fileName;
}

} // namespace

QString CarpetaEspecial(int pInCarpeta, bool pBoCrear)
{
    if (pInCarpeta != CSIDL_LOCAL_APPDATA)
        throw rtl::Exception(QStringLiteral("Carpeta especial %1 no disponible").arg(pInCarpeta));
    const QString folder = rtl::LocalAppDataFolder();
    if (pBoCrear)
        rtl::ForceDirectories(folder);
    return folder;
}

QString RutaCarpetaEspecial(int pInCarpeta, const QString& pStSubRuta, bool pBoCrearPadre)
{
    QString path = CarpetaEspecial(pInCarpeta, false);
    // A sub path may bring its own leading separator; the doubled "/" this gives is made one by
    // NormalizarRuta.
    if (!pStSubRuta.isEmpty())
        path += u'/' + pStSubRuta;
    path = NormalizarRuta(path);
    // A path ending in "/" is its own folder part, so "Tmp\" creates Tmp itself, while "Tmp\x.txt"
    // creates Tmp but not x.txt.
    if (pBoCrearPadre)
        rtl::ForceDirectories(rtl::ExtractFilePath(path));
    return path;
}

QString RutaDatosLocales(const QString& pStSubRuta, bool pBoCrearPadre)
{
    return RutaCarpetaEspecial(CSIDL_LOCAL_APPDATA, pStSubRuta, pBoCrearPadre);
}

QString RutaProducto(const QString& pStSubRuta, bool pBoCrearPadre)
{
    return RutaDatosLocales(QStringLiteral("Selvanorte/Vorlix/") + pStSubRuta, pBoCrearPadre);
}

QString NormalizarRuta(const QString& pStRuta)
{
    const QString path = WithSlashes(pStRuta);
    // Only the folder is trimmed; spaces in the file name belong to it, so "/a/ b.txt " stays as
    // it is.
    const QString folder = rtl::Trim(rtl::ExtractFilePath(path));
    const QString name = rtl::ExtractFileName(path);
    if (folder.isEmpty())
        return name;
    // The folder part ends with its separator, so the result always has one before the name.
    const QString single = SingleSlashes(folder);
    // "//servidor/comp//" is first reduced to "/servidor/comp/", then gets its second leading "/"
    // back.
    return (folder.startsWith(QStringLiteral("//")) ? u'/' + single : single) + name;
}

void AbrirArchivo(const QString& pStArchivo, bool /*pBoEditorTexto*/)
{
    if (!rtl::FileExists(pStArchivo))
        return;
    // The absolute path, so that a name beginning with "-" cannot read as an option of the opener.
    QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(pStArchivo).absoluteFilePath()});
}

QString GuardarTextoEnArchivo(const QString& pStTexto, const QString& pStArchivo, bool pBoAgregar,
                              bool pBoEnProducto, bool pBoUTF8)
{
    // Separators are converted first because TargetPath looks for "/" only, both at the start of
    // the name and to find a folder.
    const QString fullPath = NormalizarRuta(TargetPath(WithSlashes(pStArchivo), pBoEnProducto));
    const QString folder = rtl::ExtractFilePath(fullPath);
    if (!folder.isEmpty() && !rtl::ForceDirectories(folder))
        throw rtl::Exception(QStringLiteral("No se pudo crear la carpeta %1 para guardar el archivo %2")
                                 .arg(folder, fullPath));
    QString content = pStTexto;
    if (pBoAgregar && rtl::FileExists(fullPath)) {
        // Putting the former text in lines first guarantees its last line is ended, so the added
        // text cannot run on from it.
        const QString former = LinesOf(ReadText(fullPath, pBoUTF8));
        // After the former text's own line end, the carriage return leaves one empty line.
        if (!former.isEmpty())
            content = former + u'\r' + pStTexto;
    }
    WriteText(fullPath, LinesOf(content), pBoUTF8);
    return fullPath;
}
