/*
 * Turns a mail message into the bytes of a multipart mail and stores them as one .eml file. Write
 * checks recipients and addresses, reads the attachments into memory and lets Compose build the
 * whole text; only then does it touch the outbox folder, so a message refused on the way leaves
 * nothing there. Compose joins headers and parts from small helpers that return finished bytes,
 * with line ends and folding already in them. Names and the subject are cleaned of control
 * characters before they enter a header.
 */
#include "appserver/mail_outbox.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <utility>

namespace appserver {
namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
// Header lines are folded before this length, as RFC 5322 recommends.
constexpr qsizetype MaxPlainHeaderText = 70;
// 36 bytes make an encoded word of 60 characters ("=?UTF-8?B?" + 48 base64 characters + "?="), short
// enough to follow a header name on its line.
constexpr qsizetype EncodedWordBytes = 36;
// 32 MiB, handed to ReadFile for each attachment on its own, not for the sum of a message.
constexpr qint64 MaxAttachmentSize = 32 * 1024 * 1024;

struct TAttachmentPart {
    QString FileName;
    QByteArray Content;
};

// Every line, the last included, ends in CR LF, so a boundary can follow directly. 100 bytes give
// 136 characters: one line of 76 and one of 60. Empty input gives no line at all.
QByteArray Base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    for (qsizetype start = 0; start < encoded.size(); start += 76)
        lines += encoded.mid(start, 76) + CrLf;
    return lines;
}

// True for empty text; false for tabs, line breaks and DEL as well as for anything beyond ASCII.
bool IsPlainAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7F; });
}

// Line breaks and other control characters have no place in a header value.
QString WithoutControls(QString text)
{
    std::replace_if(
        text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; },
        QChar(u' '));
    return text;
}

// RFC 2047 encoded words of at most 36 bytes each, never splitting a character, folded onto new lines.
QByteArray EncodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit, since converting its halves separately would
        // destroy the character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // Twelve characters of three bytes fill a word exactly; the thirteenth starts the next
        // one. A character has at most four bytes, so the chunk closed here is never empty.
        if (chunk.size() + bytes.size() > EncodedWordBytes) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    // Runs even for an empty chunk, which would yield an empty word, but both callers deal with
    // empty text before they get here.
    words.append(chunk);
    QByteArray result;
    for (const QByteArray& word : words) {
        // The line break and blank are folding only: readers drop blanks between two adjacent
        // encoded words, so the text joins up again.
        if (!result.isEmpty())
            result += CrLf + ' ';
        result += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return result;
}

QByteArray HeaderText(const QString& text)
{
    // Cleaning comes before the test, so a short ASCII text with a line break is still sent plain:
    // "A\r\nB" becomes "A  B", with two blanks.
    const QString clean = WithoutControls(text);
    return IsPlainAscii(clean) && clean.size() <= MaxPlainHeaderText ? clean.toLatin1() : EncodedWords(clean);
}

void CheckAddress(const QString& address)
{
    // Dots may stand only between non-empty runs, and a domain label begins and ends with a letter
    // or digit. A domain without a dot, such as localhost, is accepted.
    static const QRegularExpression form(QStringLiteral(
        R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
        R"(@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    if (!form.match(address).hasMatch())
        throw rtl::Exception(
            QStringLiteral("La dirección de correo '%1' no tiene la forma usuario@dominio").arg(address));
}

QByteArray Mailbox(const TMailAddress& mailbox)
{
    const QByteArray address = '<' + mailbox.Address.toLatin1() + '>';
    const QString name = WithoutControls(mailbox.Name).trimmed();
    if (name.isEmpty())
        return address;
    // Encoded words are not recognised inside quotes, so this form leaves them out.
    if (!IsPlainAscii(name) || name.size() > MaxPlainHeaderText)
        return EncodedWords(name) + ' ' + address;
    QByteArray quoted = name.toLatin1();
    // Backslashes have to be doubled first; the other way round, those just added before the
    // quotes would be doubled too.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + "\" " + address;
}

QByteArray DomainOf(const QString& address)
{
    return address.mid(address.lastIndexOf(u'@') + 1).toLatin1();
}

QByteArray ContentTypeFor(const QString& fileName)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral(".pdf"), "application/pdf"}, {QStringLiteral(".png"), "image/png"},
        {QStringLiteral(".jpg"), "image/jpeg"},      {QStringLiteral(".jpeg"), "image/jpeg"},
        {QStringLiteral(".gif"), "image/gif"},       {QStringLiteral(".bmp"), "image/bmp"},
        {QStringLiteral(".txt"), "text/plain"},      {QStringLiteral(".xml"), "application/xml"},
    };
    // The lookup uses the extension in lower case with its dot, so "foto.JPG" is image/jpeg;
    // unknown or missing extensions fall back to plain bytes.
    return types.value(rtl::ExtractFileExt(fileName).toLower(), "application/octet-stream");
}

// A plain quoted parameter when the name allows one, else the RFC 2231 form for any text.
QByteArray FileNameParameter(const QByteArray& parameter, const QString& fileName)
{
    // Quotes and backslashes would need escaping inside the quoted form, so such names take the
    // percent-encoded one, as do names with control characters.
    if (IsPlainAscii(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\'))
        return parameter + "=\"" + fileName.toLatin1() + '"';
    return parameter + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

QByteArray TextPart(const QString& body)
{
    QString text = body;
    // All line ends are reduced to LF before being widened to CR LF. Widening directly would turn
    // an existing CR LF into CR CR LF. For example "a\rb\r\nc" becomes "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return "Content-Type: text/plain; charset=UTF-8" + CrLf + "Content-Transfer-Encoding: base64" + CrLf +
           CrLf + Base64Lines(text.toUtf8());
}

QByteArray AttachmentPart(const TAttachmentPart& attachment)
{
    // The name is given twice, as "name" and as "filename", each on a folded line of its own. The
    // empty line after the headers is required even when the content is empty.
    return "Content-Type: " + ContentTypeFor(attachment.FileName) + ';' + CrLf + ' ' +
           FileNameParameter("name", attachment.FileName) + CrLf + "Content-Transfer-Encoding: base64" +
           CrLf + "Content-Disposition: attachment;" + CrLf + ' ' +
           FileNameParameter("filename", attachment.FileName) + CrLf + CrLf + Base64Lines(attachment.Content);
}

QByteArray Recipients(const std::vector<TMailAddress>& to)
{
    QByteArray list;
    for (const TMailAddress& recipient : to) {
        // One recipient per folded line, so the length of a line does not grow with their number.
        if (!list.isEmpty())
            list += ',' + CrLf + ' ';
        list += Mailbox(recipient);
    }
    return list;
}

// "=_" cannot occur in base64 text, so the boundary never matches a line of a part.
QByteArray Compose(const TMailMessage& message, const std::vector<TAttachmentPart>& attachments,
                   const QDateTime& date)
{
    const QByteArray boundary = "=_vorlix_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray mail;
    mail += "From: " + Mailbox(message.From) + CrLf;
    mail += "To: " + Recipients(message.To) + CrLf;
    mail += "Subject: " + HeaderText(message.Subject) + CrLf;
    mail += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + CrLf;
    mail += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            DomainOf(message.From.Address) + '>' + CrLf;
    mail += "MIME-Version: 1.0" + CrLf;
    // The second CR LF is the empty line that ends the mail's headers.
    mail += "Content-Type: multipart/mixed;" + CrLf + " boundary=\"" + boundary + '"' + CrLf + CrLf;
    mail += "--" + boundary + CrLf + TextPart(message.Body);
    for (const TAttachmentPart& attachment : attachments)
        mail += "--" + boundary + CrLf + AttachmentPart(attachment);
    // The trailing "--" marks the end of the last part.
    mail += "--" + boundary + "--" + CrLf;
    return mail;
}

} // namespace

// The folder text is moved in and owned, while the file root is kept as a reference and must
// outlive this object.
TMailOutbox::TMailOutbox(QString folder, const TFileRoot& files) : FFolder(std::move(folder)), FFiles(files)
{
}

QString TMailOutbox::Write(const TMailMessage& message, const QDateTime& date) const
{
    if (message.To.empty())
        throw rtl::Exception(QStringLiteral("El correo '%1' no tiene destinatarios").arg(message.Subject));
    CheckAddress(message.From.Address);
    for (const TMailAddress& recipient : message.To)
        CheckAddress(recipient.Address);
    std::vector<TAttachmentPart> attachments;
    for (const TMailAttachment& attachment : message.Attachments)
        attachments.push_back(
            {attachment.Name.isEmpty() ? rtl::ExtractFileName(attachment.Path) : attachment.Name,
             FFiles.ReadFile(attachment.Path, MaxAttachmentSize)});
    // The last step that works in memory; everything below changes the disk.
    const QByteArray mail = Compose(message, attachments, date);

    if (!QDir().mkpath(FFolder))
        throw rtl::Exception(
            QStringLiteral("No se pudo crear la carpeta del correo saliente %1").arg(FFolder));
    // The date and time in front make the names sort by time, and the UUID keeps messages of the
    // same second apart.
    const QString fileName =
        QDir(FFolder).filePath(date.toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                               QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".eml"));
    QSaveFile file(fileName);
    // The final name appears only with commit. After a failed open or a short write, commit is not
    // reached and QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(mail) != mail.size() || !file.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el correo %1: %2").arg(fileName, file.errorString()));
    return fileName;
}

} // namespace appserver
