#include "login/LoginRecords.h"

void LoginRecords::resetSavedLogins()
{
    SavedLogins = {SavedLogin{}};
}

bool LoginRecords::sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

qsizetype LoginRecords::findUser(const QString &name) const
{
    for (qsizetype slot = 1; slot < SavedLogins.size(); ++slot) {
        if (sameName(SavedLogins.at(slot).User, name))
            return slot;
    }
    return -1;
}

QHash<QString, QString> LoginRecords::savedPasswords() const
{
    QHash<QString, QString> passwords;
    for (qsizetype slot = 1; slot < SavedLogins.size(); ++slot) {
        const SavedLogin &login = SavedLogins.at(slot);
        if (!login.User.isEmpty() && !login.Password.isEmpty())
            passwords.insert(login.User, login.Password);
    }
    return passwords;
}

void LoginRecords::mergeSavedPasswords(const QHash<QString, QString> &passwords)
{
    for (auto it = passwords.cbegin(); it != passwords.cend(); ++it) {
        if (m_settled.contains(it.key().toLower()))
            continue;
        const qsizetype slot = findUser(it.key());
        if (slot < 0)
            continue;
        SavedLogin &login = SavedLogins[slot];
        if (login.Password.isEmpty())
            login.Password = it.value();
    }
}

void LoginRecords::settlePassword(const QString &name)
{
    m_settled.insert(name.toLower());
}
