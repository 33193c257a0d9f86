/*
 * Writes messages through a TMailOutbox in a temporary directory and takes the resulting .eml
 * files apart with a small parser. Parse separates headers from body, finds the boundary in the
 * content type and cuts out the parts, and DecodeHeader turns encoded words back into text. The
 * parser knows just the forms the outbox produces, such as folding with one blank and base64 in
 * every part. The fixture prepares the files, the file root and the outbox, and Message supplies a
 * valid message that the tests alter.
 */
#include "appserver/mail_outbox.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A message read back the way a mail reader takes it apart: unfolded headers, and the parts of a
// multipart body with their own headers and decoded contents.
struct ParsedPart {
    // One value is kept per name, so of a repeated header the last one remains.
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Content;                   // decoded
};

struct ParsedMail {
    QMap<QByteArray, QByteArray> Headers;
    std::vector<ParsedPart> Parts;
};

QMap<QByteArray, QByteArray> ParseHeaders(const QByteArray& block)
{
    QByteArray unfolded = block;
    // Must happen before the split, or continuation lines would be taken for headers of their own
    // or lost. The blank that marks the fold stays in the value.
    unfolded.replace("\r\n ", " ");
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray& line : unfolded.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or with nothing before it, are skipped. The trim also removes the
        // CR that splitting at LF leaves behind.
        if (colon > 0)
            headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

// Decodes the encoded words of a header value; blanks count only when they do not stand between two
// encoded words.
QString DecodeHeader(const QByteArray& value)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    static const QRegularExpression blanksBeforeWord(QStringLiteral(R"(^\s+(?==\?UTF-8\?B\?))"));
    const QString text = QString::fromLatin1(value);
    QString decoded;
    qsizetype position = 0;
    for (auto match = word.match(text); match.hasMatch(); match = word.match(text, position)) {
        decoded += text.mid(position, match.capturedStart() - position);
        decoded += QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()));
        position = match.capturedEnd();
        // Skips blanks only when another encoded word follows; without a match the length is 0.
        // Two folded words therefore join, while the blank before "<jnunez@localhost>" is kept.
        position += blanksBeforeWord.match(text.mid(position)).capturedLength();
    }
    return decoded + text.mid(position);
}

ParsedMail Parse(const QByteArray& mail)
{
    ParsedMail parsed;
    const qsizetype split = mail.indexOf("\r\n\r\n");
    parsed.Headers = ParseHeaders(mail.left(split));
    const auto boundary = QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\""))
                              .match(QString::fromLatin1(parsed.Headers.value("content-type")))
                              .captured(1)
                              .toLatin1();
    // The 4 is the length of the two line breaks between headers and body.
    const QByteArray body = mail.mid(split + 4);
    const QByteArray delimiter = "--" + boundary;
    // Asking for CR LF right after the boundary passes over the closing one, which goes on with
    // "--"; that is what ends the loop.
    qsizetype start = body.indexOf(delimiter + "\r\n");
    while (start >= 0) {
        start += delimiter.size() + 2;
        // The line break before a boundary belongs to the boundary, so it is left out of the part.
        const qsizetype end = body.indexOf("\r\n" + delimiter, start);
        const QByteArray part = body.mid(start, end - start);
        const qsizetype partSplit = part.indexOf("\r\n\r\n");
        // The base64 text still has its line breaks; Qt's decoder skips characters outside the
        // alphabet.
        ParsedPart parsedPart{ParseHeaders(part.left(partSplit)),
                              QByteArray::fromBase64(part.mid(partSplit + 4))};
        parsed.Parts.push_back(parsedPart);
        // Moving 2 past the line break lands on the boundary that ended this part, which may also
        // open the next.
        start = body.indexOf(delimiter + "\r\n", end + 2);
    }
    return parsed;
}

class MailOutboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("files/pdf")));
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("outside")));
        // 1024 bytes holding each byte value four times, zero, CR and LF among them, so damage
        // from any text conversion would show.
        for (int i = 0; i < 256 * 4; ++i)
            FPdf.append(static_cast<char>(i % 256));
        Write(FDir.filePath(QStringLiteral("files/pdf/Liquidación 1.pdf")), FPdf);
        Write(FDir.filePath(QStringLiteral("outside/secret.pdf")), "secret");
        // Only "files" becomes the root; "outside" is a sibling of it that really exists, so
        // refusing it is not a matter of a missing file. The outbox folder is not created here.
        FRoot = std::make_unique<appserver::TFileRoot>(FDir.filePath(QStringLiteral("files")));
        FOutbox = std::make_unique<appserver::TMailOutbox>(Outbox(), *FRoot);
    }

    // Returns void because ASSERT_TRUE cannot be used in a function that returns a value. The file
    // is flushed and closed when it goes out of scope.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString Outbox() const { return FDir.filePath(QStringLiteral("outbox")); }
    // Also gives an empty list while the outbox folder does not exist.
    QStringList OutboxFiles() const { return QDir(Outbox()).entryList(QDir::Files); }

    static appserver::TMailMessage Message()
    {
        appserver::TMailMessage message;
        message.From = {QStringLiteral("José Núñez"), QStringLiteral("jnunez@localhost")};
        message.To = {{QStringLiteral("Ana \"la jefa\" Ruiz"), QStringLiteral("aruiz@example.com")},
                      {QString(), QStringLiteral("nomina@example.com")}};
        // The line break is a valid input here: it must be neutralised, not refused.
        message.Subject = QStringLiteral("Revisión aprobada\r\nBcc: intruso@example.com");
        message.Body = QStringLiteral("Línea uno\nLínea dos con ñ\n");
        return message;
    }

    // The outbox refers to the root, so it is declared after it and destroyed before it; the
    // directory is removed last.
    QTemporaryDir FDir;
    QByteArray FPdf;
    std::unique_ptr<appserver::TFileRoot> FRoot;
    std::unique_ptr<appserver::TMailOutbox> FOutbox;
};

TEST_F(MailOutboxTest, WritesACompleteMessageThatReadsBack)
{
    appserver::TMailMessage message = Message();
    // The path uses a backslash, which the file root has to take as a separator. With no name
    // given, the file's own name is sent.
    message.Attachments = {{QStringLiteral("pdf\\Liquidación 1.pdf")}};
    const QString path = FOutbox->Write(message);
    EXPECT_EQ(OutboxFiles(), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(path.endsWith(QStringLiteral(".eml")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray mail = file.readAll();
    for (const QByteArray& line : mail.split('\n')) {
        EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << "a line does not end in CR LF";
        // 78 characters plus the CR that splitting at LF leaves on the line.
        EXPECT_LE(line.size(), 79) << line.constData();
    }

    const ParsedMail parsed = Parse(mail);
    // DecodeHeader undoes encoded words but not quoting, so the second name below still has its
    // quotes and backslashes.
    EXPECT_EQ(DecodeHeader(parsed.Headers.value("from")), QStringLiteral("José Núñez <jnunez@localhost>"));
    EXPECT_EQ(DecodeHeader(parsed.Headers.value("to")),
              QStringLiteral("\"Ana \\\"la jefa\\\" Ruiz\" <aruiz@example.com>, <nomina@example.com>"));
    // CR and LF became one blank each, hence two blanks before "Bcc".
    EXPECT_EQ(DecodeHeader(parsed.Headers.value("subject")),
              QStringLiteral("Revisión aprobada  Bcc: intruso@example.com"));
    EXPECT_FALSE(parsed.Headers.contains("bcc"));
    EXPECT_TRUE(
        QDateTime::fromString(QString::fromLatin1(parsed.Headers.value("date")), Qt::RFC2822Date).isValid());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[0-9a-f-]{36}@localhost>$"))
                    .match(QString::fromLatin1(parsed.Headers.value("message-id")))
                    .hasMatch());
    EXPECT_EQ(parsed.Headers.value("mime-version"), "1.0");
    EXPECT_TRUE(parsed.Headers.value("content-type").startsWith("multipart/mixed;"));

    ASSERT_EQ(parsed.Parts.size(), 2u);
    EXPECT_EQ(parsed.Parts[0].Headers.value("content-type"), "text/plain; charset=UTF-8");
    // The body was given with bare LF and comes back with CR LF.
    EXPECT_EQ(QString::fromUtf8(parsed.Parts[0].Content), QStringLiteral("Línea uno\r\nLínea dos con ñ\r\n"));
    EXPECT_TRUE(parsed.Parts[1].Headers.value("content-type").startsWith("application/pdf;"));
    // The accented letter is two bytes in UTF-8, C3 B3, and the blank is %20.
    EXPECT_EQ(parsed.Parts[1].Headers.value("content-disposition"),
              "attachment; filename*=UTF-8''Liquidaci%C3%B3n%201.pdf");
    EXPECT_EQ(parsed.Parts[1].Content, FPdf);
}

TEST_F(MailOutboxTest, RefusesBadMessagesBeforeWritingAnything)
{
    // Each case spoils one thing in an otherwise valid message, so that thing is the reason for
    // the exception.
    struct Case {
        const char* Name;
        std::function<void(appserver::TMailMessage&)> Spoil;
    };
    const std::vector<Case> cases = {
        {"no recipients", [](appserver::TMailMessage& m) { m.To.clear(); }},
        {"header injection in an address",
         [](appserver::TMailMessage& m) { m.To[0].Address = QStringLiteral("a@b.com\r\nBcc: x@y.com"); }},
        {"address without a domain",
         [](appserver::TMailMessage& m) { m.From.Address = QStringLiteral("jnunez"); }},
        {"attachment outside the root",
         [](appserver::TMailMessage& m) { m.Attachments = {{QStringLiteral("../outside/secret.pdf")}}; }},
        {"missing attachment",
         [](appserver::TMailMessage& m) { m.Attachments = {{QStringLiteral("pdf/none.pdf")}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        appserver::TMailMessage message = Message();
        c.Spoil(message);
        EXPECT_THROW(FOutbox->Write(message), rtl::Exception);
        // Holds for the attachment cases too, so the files have to be read before anything is
        // written.
        EXPECT_TRUE(OutboxFiles().isEmpty());
    }
}

TEST_F(MailOutboxTest, EveryMessageGetsItsOwnFile)
{
    // Passing one fixed time makes the time part of both names equal, so the rest of the name has
    // to tell them apart.
    const QDateTime sameSecond = QDateTime::currentDateTime();
    FOutbox->Write(Message(), sameSecond);
    FOutbox->Write(Message(), sameSecond);
    EXPECT_EQ(OutboxFiles().size(), 2);
}

} // namespace
