#pragma once

#include "devserver/PasswordHash.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The players known to the server, for its lifetime: the first log-in of a name creates its
// account with that spelling and password; later log-ins must repeat the password. Names and
// passwords follow the rule both ends share (Rules::isValidUserName, Rules::isValidPassword); the
// password keys are made and checked by LogInQueue, off the event loop.
class AccountBook
{
public:
    struct Account
    {
        QString spelling;
        PasswordHash password;
    };

    explicit AccountBook(int passwordIterations = PasswordHash::DefaultIterations)
        : m_passwordIterations(passwordIterations) {}

    // The account of the name in any letter case, or null.
    const Account *find(QStringView name) const;
    // Adds the account unless the name has one already; false then.
    bool add(const QString &name, const PasswordHash &password);

    bool contains(QStringView name) const { return find(name) != nullptr; }
    int passwordIterations() const { return m_passwordIterations; }

private:
    QHash<QString, Account> m_accounts; // by lower-case name
    int m_passwordIterations;
};
