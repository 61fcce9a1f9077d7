/*
 * Saved users sit in numbered slots; two side tables, keyed by lower-case name, record whose
 * password this run has settled and which passwords the settings file still holds. Keyring
 * passwords enter through the merge and leave as a fresh map of the slots that have both a name
 * and a password. Slot walks start at 1 because slot 0 never holds a user.
 */
#include "login/LoginRecords.h"

void LoginRecords::resetSavedLogins()
{
    SavedLogins = {SavedLogin{}};
    m_filePasswords.clear();
}

bool LoginRecords::sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

qsizetype LoginRecords::findUser(const QString &name) const
{
    // An emptied slot equals an empty name, so the login window rules out empty names before it
    // looks one up.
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
        // A settled name and a password already in the slot both outrank what the keyring holds.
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

void LoginRecords::keepFilePassword(const QString &name, const QString &password)
{
    if (!name.isEmpty() && !password.isEmpty())
        m_filePasswords.insert(name.toLower(), password);
}

QString LoginRecords::filePassword(const QString &name) const
{
    return m_filePasswords.value(name.toLower());
}

void LoginRecords::forgetFilePassword(const QString &name)
{
    m_filePasswords.remove(name.toLower());
}

bool LoginRecords::forgetFilePasswordsHeldIn(const QHash<QString, QString> &keyring)
{
    bool forgotten = false;
    for (auto it = keyring.cbegin(); it != keyring.cend(); ++it) {
        // An empty keyring value does not count as held, so that user's file password stays.
        if (!it.value().isEmpty() && m_filePasswords.remove(it.key().toLower()) > 0)
            forgotten = true;
    }
    return forgotten;
}
