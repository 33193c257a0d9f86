/*
 * Makes random salts and derives and compares password hashes, with salt and hash passed as hex
 * text. To check a password, the hash is derived anew with the stored salt and compared with the
 * stored hash.
 */
#include "appserver/Passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace appserver {
namespace {

// These values are not kept with a hash: after a change of Iterations or HashBytes, hashes stored
// earlier no longer match.
constexpr int Iterations = 60000;
constexpr int HashBytes = 32;
constexpr int SaltBytes = 16;

} // namespace

QString NewSalt()
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // Four 32-bit numbers fill the 16 bytes, which give 32 hex digits; SaltBytes must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return QString::fromLatin1(salt.toHex());
}

QString PasswordHash(const QString& password, const QString& saltHex)
{
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                           QByteArray::fromHex(saltHex.toLatin1()), Iterations, HashBytes);
    return QString::fromLatin1(key.toHex());
}

bool PasswordMatches(const QString& password, const QString& saltHex, const QString& hashHex)
{
    const QByteArray computed = PasswordHash(password, saltHex).toLatin1();
    const QByteArray stored = hashHex.toLower().toLatin1();
    // A different length counts as a difference from the start, since the loop covers just the
    // shorter text.
    unsigned difference = computed.size() == stored.size() ? 0u : 1u;
    for (qsizetype i = 0; i < std::min(computed.size(), stored.size()); ++i)
        difference |= static_cast<unsigned>(computed[i] ^ stored[i]);
    return difference == 0;
}

} // namespace appserver
