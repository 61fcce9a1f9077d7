#include "login/CredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <utility>

CredentialStore::CredentialStore(const QString &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

// A job has no parent: the keyring backend calls back into a job that is under way, so a job
// must never be destroyed before it ends. One still running when the store goes finishes on its
// own and deletes itself; its connections to the store are gone with the store.
CredentialStore::~CredentialStore() = default;

QString CredentialStore::entryKey() const
{
#ifdef Q_OS_WIN
    // QtKeychain names a Credential Manager entry by the key alone, without the service: the
    // service goes into the name, so that no other program's "Saved Logins" is this one's.
    return m_service + QStringLiteral("/Saved Logins");
#else
    return QStringLiteral("Saved Logins");
#endif
}

QString CredentialStore::unavailableReason() const
{
    return m_state == State::Unavailable ? m_reason : QString();
}

QString CredentialStore::encode(const QHash<QString, QString> &passwords)
{
    QJsonObject object;
    for (auto it = passwords.cbegin(); it != passwords.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QHash<QString, QString> CredentialStore::decode(const QString &text)
{
    QHash<QString, QString> passwords;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString() && !it.key().isEmpty() && !it.value().toString().isEmpty())
            passwords.insert(it.key(), it.value().toString());
    }
    return passwords;
}

void CredentialStore::probe(LoginRecords &records)
{
    m_records = &records;
    if (m_state == State::Unknown && !m_job)
        startRead();
}

void CredentialStore::startRead()
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(entryKey());
    connect(job, &QKeychain::Job::finished, this, &CredentialStore::readFinished);
    m_job = job;
    job->start();
}

void CredentialStore::readFinished(QKeychain::Job *job)
{
    m_job = nullptr;
    switch (job->error()) {
    case QKeychain::NoError:
        m_state = State::Available;
        m_stored = decode(static_cast<QKeychain::ReadPasswordJob *>(job)->textData());
        break;
    case QKeychain::EntryNotFound:
        // The keyring answered; nothing has been saved yet.
        m_state = State::Available;
        m_stored.clear();
        break;
    case QKeychain::AccessDeniedByUser:
        m_state = State::Unavailable;
        m_reason = tr("Passwords cannot be saved: access to the system keyring was refused.");
        break;
    default:
        // No backend, no Secret Service on the session bus, no session bus at all, or a keyring
        // that fails in some other way: the user cannot save passwords during this run.
        m_state = State::Unavailable;
        m_reason = tr("Passwords cannot be saved: no system keyring could be reached.");
        break;
    }
    if (m_records && m_state == State::Available)
        m_records->mergeSavedPasswords(m_stored);
    Q_EMIT ready();
    if (m_pendingSave) {
        if (m_state == State::Available) {
            LoginRecords records = std::move(*m_pendingSave);
            m_pendingSave.reset();
            records.mergeSavedPasswords(m_stored);
            startWrite(records.savedPasswords(), std::exchange(m_pendingDone, {}));
        } else {
            m_pendingSave.reset();
            report(std::exchange(m_pendingDone, {}), false);
        }
    }
    checkIdle();
}

void CredentialStore::report(QList<SaveDone> done, bool ok)
{
    for (const SaveDone &callback : done) {
        if (callback)
            callback(ok);
    }
}

void CredentialStore::save(const LoginRecords &records, SaveDone done)
{
    if (m_state == State::Unavailable) {
        report({done}, false);
        return;
    }
    if (m_state == State::Unknown || m_job) {
        // A later save replaces a pending one and stands for both.
        m_pendingSave = records;
        m_pendingDone.append(done);
        if (!m_job)
            startRead();
        return;
    }
    startWrite(records.savedPasswords(), {done});
    checkIdle();
}

void CredentialStore::startWrite(const QHash<QString, QString> &passwords, QList<SaveDone> done)
{
    if (passwords == m_stored) {
        // The keyring holds exactly this already.
        Q_EMIT saved(true);
        report(std::move(done), true);
        return;
    }
    m_writeDone = std::move(done);
    QKeychain::Job *job = nullptr;
    if (passwords.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(m_service);
    } else {
        auto *write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(encode(passwords));
        job = write;
    }
    job->setKey(entryKey());
    connect(job, &QKeychain::Job::finished, this, [this, passwords](QKeychain::Job *finished) {
        writeFinished(finished, passwords);
    });
    m_job = job;
    job->start();
}

void CredentialStore::writeFinished(QKeychain::Job *job, const QHash<QString, QString> &passwords)
{
    m_job = nullptr;
    // Removing an entry that is not there leaves the keyring as wanted.
    const bool ok = job->error() == QKeychain::NoError
        || (passwords.isEmpty() && job->error() == QKeychain::EntryNotFound);
    QList<SaveDone> notWritten;
    if (ok) {
        m_stored = passwords;
    } else {
        // Nothing counts as saved; the keyring is not offered again during this run.
        m_state = State::Unavailable;
        m_reason = tr("Passwords cannot be saved: the system keyring did not accept them.");
        m_pendingSave.reset();
        notWritten = std::exchange(m_pendingDone, {});
    }
    Q_EMIT saved(ok);
    report(std::exchange(m_writeDone, {}), ok);
    report(std::move(notWritten), false);
    if (m_pendingSave) {
        LoginRecords records = std::move(*m_pendingSave);
        m_pendingSave.reset();
        startWrite(records.savedPasswords(), std::exchange(m_pendingDone, {}));
    }
    checkIdle();
}

bool CredentialStore::busy() const
{
    return m_job || m_pendingSave.has_value();
}

void CredentialStore::checkIdle()
{
    if (!busy())
        Q_EMIT idle();
}

bool CredentialStore::waitForIdle(int timeoutMs)
{
    if (!busy())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(this, &CredentialStore::idle, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    return !busy();
}
