#pragma once

#include "devserver/PasswordHash.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The players known to the server, for its lifetime: the first log-in of a name creates its
// account with that spelling and password; later log-ins must repeat the password. Names and
// passwords follow the rule both ends share (Rules::isValidUserName, Rules::isValidPassword).
class AccountBook
{
public:
    enum class Result { Created, Accepted, WrongPassword, Invalid };

    explicit AccountBook(int passwordIterations = PasswordHash::DefaultIterations)
        : m_passwordIterations(passwordIterations) {}

    // Checks a log-in; on success spelling receives the name as first spelled.
    Result logIn(const QString &name, const QString &password, QString &spelling);

    bool contains(QStringView name) const;

private:
    struct Account
    {
        QString spelling;
        PasswordHash password;
    };

    QHash<QString, Account> m_accounts; // by lower-case name
    int m_passwordIterations;
};
