#pragma once

#include "login/LoginRecords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace QKeychain {
class Job;
}

// Saved passwords in the system keyring (Secret Service, Windows Credential Manager, macOS
// Keychain) through QtKeychain: one keyring entry for the client holds every saved password.
// All keyring work is asynchronous and runs on the user-interface thread's event loop; nothing
// here waits except waitForIdle(), which the program calls only once its windows are gone.
class CredentialStore : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Unknown,     // not yet asked, or the first read is still under way
        Available,   // a keyring answered
        Unavailable, // no keyring can be reached; passwords cannot be saved
    };

    // service names the owner of the keyring entry: the application key.
    explicit CredentialStore(const QString &service, QObject *parent = nullptr);
    ~CredentialStore() override;

    // The first read: finds out whether a keyring can be reached (QtKeychain has no other way to
    // tell) and what it holds. When it ends, the passwords it found are merged into records
    // (which must outlive this store) and ready() is emitted.
    void probe(LoginRecords &records);

    // Tells whether the keyring took a save: true once the entry holds what was saved, false when
    // no keyring took it. Called once, on the event loop or before save() returns; never after the
    // store is gone.
    using SaveDone = std::function<void(bool ok)>;

    // Writes the saved passwords of records to the keyring, replacing what the entry held. While
    // the first read is under way the write waits for it (and first merges what it finds into a
    // copy of records); without a keyring nothing is written. Only a write that succeeded
    // changes stored().
    void save(const LoginRecords &records, SaveDone done = {});

    State state() const { return m_state; }
    // Whether "Save Password" can be offered: a keyring answered or has not been asked yet.
    bool canSave() const { return m_state != State::Unavailable; }
    // Why passwords cannot be saved, for the user; empty while they can.
    QString unavailableReason() const;
    // What the keyring entry holds as far as this run knows: as read, or as last written.
    const QHash<QString, QString> &stored() const { return m_stored; }

    // The entry's key: "Saved Logins" (on Windows "<service>/Saved Logins").
    QString entryKey() const;

    // Whether a keyring job is under way or waiting.
    bool busy() const;
    // Runs the event loop until no job is under way or the time is up; true when idle.
    bool waitForIdle(int timeoutMs);

    // The stored text of the entry (also used by tests to look into the keyring).
    static QString encode(const QHash<QString, QString> &passwords);
    static QHash<QString, QString> decode(const QString &text);

Q_SIGNALS:
    // The first read has ended; state() is Available or Unavailable.
    void ready();
    // A write (or the removal of an entry no longer needed) has ended.
    void saved(bool ok);
    // No job is under way any more.
    void idle();

private:
    void startRead();
    void readFinished(QKeychain::Job *job);
    void startWrite(const QHash<QString, QString> &passwords, QList<SaveDone> done);
    void writeFinished(QKeychain::Job *job, const QHash<QString, QString> &passwords);
    void checkIdle();
    static void report(QList<SaveDone> done, bool ok);

    QString m_service;
    State m_state = State::Unknown;
    QString m_reason;
    QHash<QString, QString> m_stored;
    LoginRecords *m_records = nullptr;
    std::optional<LoginRecords> m_pendingSave;
    QList<SaveDone> m_pendingDone; // the saves that the pending one stands for
    QList<SaveDone> m_writeDone;   // the saves that the write under way stands for
    QPointer<QKeychain::Job> m_job;
};
