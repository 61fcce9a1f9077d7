#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// One saved user of the login window: the name as first entered and the saved password, empty
// when none is saved. A slot whose User is empty has been removed and is skipped by every reader.
struct SavedLogin
{
    QString User;
    QString Password;
};

// The saved users, the last user and the two values kept for the settings store: read by
// LoadSettings, changed by the login window, written by SaveSettings. One instance, owned by
// the main window.
class LoginRecords
{
public:
    // Slot 0 exists and never holds a user; real entries start at 1 in the order added.
    QList<SavedLogin> SavedLogins{SavedLogin{}};
    QString LastUser;
    bool LoginSetting = false;
    qint32 ClientTime = 1;

    // SavedLogins := the single empty slot 0.
    void resetSavedLogins();
    // Whether some slot beyond 0 exists (emptied slots count).
    bool hasSlotsBeyondZero() const { return SavedLogins.size() > 1; }
    // The first slot from 1 upward whose User equals name without regard to letter case, or -1.
    qsizetype findUser(const QString &name) const;
    static bool sameName(const QString &a, const QString &b);

    // Passwords to keep in the keyring: user name -> password, for every saved user that has one.
    QHash<QString, QString> savedPasswords() const;
    // Fills in passwords read from the keyring, for the users whose password has not been decided
    // during this run and that have none yet (a password from an older store is kept).
    void mergeSavedPasswords(const QHash<QString, QString> &passwords);
    // Marks the user's saved password as decided by this run (a log-in set or forgot it).
    void settlePassword(const QString &name);

    // Passwords that the settings file holds, written there by an older client. Each stays in
    // the file until the keyring holds a password for its user, or until the user forgets it
    // (where no keyring can be reached: logs in with "Save Password" unchecked or with another
    // password) or is removed. No other password is ever written to the file.
    void keepFilePassword(const QString &name, const QString &password);
    // The user's password as the file holds it; empty when none.
    QString filePassword(const QString &name) const;
    bool hasFilePasswords() const { return !m_filePasswords.isEmpty(); }
    void forgetFilePassword(const QString &name);
    // Forgets the file passwords of the users that the keyring (user name -> password, as it
    // holds them) has a password for. Returns whether any was forgotten.
    bool forgetFilePasswordsHeldIn(const QHash<QString, QString> &keyring);

private:
    QSet<QString> m_settled; // lower-case names
    QHash<QString, QString> m_filePasswords; // lower-case name -> password
};
