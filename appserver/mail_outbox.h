#pragma once

#include "appserver/server_files.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace appserver {

struct TMailAddress {
    QString Name;    // shown to people; any text
    QString Address; // local-part@domain
};

struct TMailAttachment {
    QString Path;      // a file below the server's file root, as a client names it
    QString Name = {}; // the name it is sent under; empty: the file's own name
};

struct TMailMessage {
    TMailAddress From;
    std::vector<TMailAddress> To;
    QString Subject;
    QString Body; // plain text
    std::vector<TMailAttachment> Attachments;
};

// The server's outgoing mail: each message becomes one complete .eml file in the outbox folder, which a
// relay (or a person) may send on. A file appears whole or not at all, so a relay never picks up half a
// message.
//
// Layout: RFC 5322 headers (From, To, Subject, Date, Message-ID, MIME-Version), then a multipart/mixed
// body with the text as a UTF-8 text/plain part and each attachment as a base64 part. Header texts that
// are not plain ASCII become RFC 2047 encoded words, so no value can break a header line or add one.
class TMailOutbox {
public:
    // Both are borrowed. The folder is created when it is missing.
    TMailOutbox(QString folder, const TFileRoot& files);

    // Writes the message and answers the path of its file. Raises rtl::Exception, before anything is
    // written, for a message without recipients, an address that is not local-part@domain and an
    // attachment outside the file root or missing; and when the file cannot be written.
    QString Write(const TMailMessage& message, const QDateTime& date = QDateTime::currentDateTime()) const;

private:
    QString FFolder;
    const TFileRoot& FFiles;
};

} // namespace appserver
