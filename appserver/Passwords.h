#pragma once

#include <QByteArray>
#include <QString>

namespace appserver {

// Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, in lower-case hex.
QString NewSalt();
QString PasswordHash(const QString& password, const QString& saltHex);
// Compares in constant time, so that the time taken does not tell how much of a guess was right.
bool PasswordMatches(const QString& password, const QString& saltHex, const QString& hashHex);

} // namespace appserver
