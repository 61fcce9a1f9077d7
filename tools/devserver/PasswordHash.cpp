/*
 * Makes and checks salted PBKDF2 keys. make() draws a new salt and stores it with the round count,
 * and matches() repeats the derivation with both, so hashes made with different counts can exist
 * side by side.
 */
#include "devserver/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>

namespace {
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
} // namespace

PasswordHash PasswordHash::make(const QString &password, int iterations)
{
    PasswordHash hash;
    // At least one round, even when 0 or less is asked for.
    hash.m_iterations = std::max(iterations, 1);
    hash.m_salt.resize(SaltBytes);
    for (char &c : hash.m_salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    hash.m_key = derive(password, hash.m_salt, hash.m_iterations);
    return hash;
}

bool PasswordHash::matches(const QString &password) const
{
    // A default-constructed hash matches no password.
    if (isNull())
        return false;
    const QByteArray key = derive(password, m_salt, m_iterations);
    if (key.size() != m_key.size())
        return false;
    // Compare every byte, so the time taken does not tell how much of the key matched.
    unsigned char difference = 0;
    // XOR leaves a bit set wherever two bytes differ, and OR keeps it to the end.
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ m_key[i]);
    return difference == 0;
}

QByteArray PasswordHash::derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyBytes);
}
