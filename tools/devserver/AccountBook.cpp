/*
 * Lower-cases the name for both look-up and insertion, so "Bob" and "bob" share one account.
 */
#include "devserver/AccountBook.h"

const AccountBook::Account *AccountBook::find(QStringView name) const
{
    const auto it = m_accounts.constFind(name.toString().toLower());
    // The pointer leads into the hash; a later add() may invalidate it.
    return it == m_accounts.cend() ? nullptr : &*it;
}

bool AccountBook::add(const QString &name, const PasswordHash &password)
{
    const QString key = name.toLower();
    if (m_accounts.contains(key))
        return false;
    m_accounts.insert(key, Account{name, password});
    return true;
}
