#include "devserver/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {
constexpr int Iterations = 4096;
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
} // namespace

PasswordHash PasswordHash::make(const QString &password)
{
    PasswordHash hash;
    hash.m_salt.resize(SaltBytes);
    for (char &c : hash.m_salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    hash.m_key = derive(password, hash.m_salt);
    return hash;
}

bool PasswordHash::matches(const QString &password) const
{
    if (isNull())
        return false;
    const QByteArray key = derive(password, m_salt);
    if (key.size() != m_key.size())
        return false;
    // Compare every byte, so the time taken does not tell how much of the key matched.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ m_key[i]);
    return difference == 0;
}

QByteArray PasswordHash::derive(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              Iterations, KeyBytes);
}
