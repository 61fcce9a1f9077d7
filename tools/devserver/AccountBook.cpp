#include "devserver/AccountBook.h"

namespace {

constexpr qsizetype MinimumLength = 4;

bool isAlphaNumeric(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool AccountBook::isValidName(QStringView name)
{
    return name.size() >= MinimumLength && isAlphaNumeric(name);
}

bool AccountBook::isValidPassword(QStringView password)
{
    return password.size() >= MinimumLength && isAlphaNumeric(password);
}

AccountBook::Result AccountBook::logIn(const QString &name, const QString &password, QString &spelling)
{
    if (!isValidName(name) || !isValidPassword(password))
        return Result::Invalid;
    const QString key = name.toLower();
    const auto it = m_accounts.constFind(key);
    if (it == m_accounts.cend()) {
        m_accounts.insert(key, Account{name, PasswordHash::make(password)});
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
