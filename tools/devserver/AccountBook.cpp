#include "devserver/AccountBook.h"

#include "session/Rules.h"

AccountBook::Result AccountBook::logIn(const QString &name, const QString &password, QString &spelling)
{
    if (!Rules::isValidUserName(name) || !Rules::isValidPassword(password))
        return Result::Invalid;
    const QString key = name.toLower();
    const auto it = m_accounts.constFind(key);
    if (it == m_accounts.cend()) {
        m_accounts.insert(key, Account{name, PasswordHash::make(password, m_passwordIterations)});
        spelling = name;
        return Result::Created;
    }
    if (!it->password.matches(password))
        return Result::WrongPassword;
    spelling = it->spelling;
    return Result::Accepted;
}

bool AccountBook::contains(QStringView name) const
{
    return m_accounts.contains(name.toString().toLower());
}
