#pragma once

#include <QByteArray>
#include <QString>

// A password kept as a salted key derivation, never as the text itself. The server only needs
// to tell whether a later log-in (or team join) repeats the password of the first one.
class PasswordHash
{
public:
    PasswordHash() = default;

    static PasswordHash make(const QString &password);
    bool matches(const QString &password) const;
    bool isNull() const { return m_key.isEmpty(); }

private:
    static QByteArray derive(const QString &password, const QByteArray &salt);

    QByteArray m_salt;
    QByteArray m_key;
};
