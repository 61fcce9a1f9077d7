#pragma once

#include <QByteArray>
#include <QString>

// A password kept as a salted key derivation, never as the text itself. The server only needs
// to tell whether a later log-in (or team join) repeats the password of the first one.
class PasswordHash
{
public:
    // The cost of a key: rounds of the derivation. Tests and the fuzz target, which make many
    // keys, may choose fewer.
    static constexpr int DefaultIterations = 4096;

    PasswordHash() = default;

    static PasswordHash make(const QString &password, int iterations = DefaultIterations);
    bool matches(const QString &password) const;
    bool isNull() const { return m_key.isEmpty(); }

private:
    static QByteArray derive(const QString &password, const QByteArray &salt, int iterations);

    int m_iterations = DefaultIterations;
    QByteArray m_salt;
    QByteArray m_key;
};
