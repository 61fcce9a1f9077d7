#include "lobby/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QString>

#include <system_error>

namespace SingleInstance {
namespace {

// Long enough for an instance that has just created its lock file to write its name into it.
constexpr int HolderWriteWaitMs = 100;

bool namesItsHolder(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) && pid > 0;
}

// Whether a lock file that names a holder is held by a live process. The id it names is no proof:
// Windows hands a dead process's id to a new process (Wine does so at once, often to the next run
// of the client itself), so the id may name this very process or another program of the same
// name. A live holder keeps the file open and locked, and then the file cannot be removed: the
// removal succeeds only for a lock that nobody holds, and then the lock is taken.
bool takeOverUnheld(QLockFile &lock)
{
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

} // namespace

std::unique_ptr<QLockFile> lockFile()
{
#ifdef Q_OS_WIN
    // Windows has no runtime folder (Qt names the profile folder, in the user's sight): the user's
    // own temporary folder.
    const QString folder = QDir::tempPath();
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
#endif
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/Brisklore.lock"));
    lock->setStaleLockTime(0);
    return lock;
}

Outcome take(QLockFile &lock)
{
    if (lock.tryLock(0))
        return Outcome::Locked;
    if (lock.error() != QLockFile::LockFailedError)
        return Outcome::Unguarded;
    // The lock file exists and Qt's rules do not find it stale: its holder is running, unless the
    // file says nothing readable about a holder or nobody holds it any more.
    if (namesItsHolder(lock))
        return takeOverUnheld(lock) ? Outcome::Locked : Outcome::AnotherRuns;
    if (lock.tryLock(HolderWriteWaitMs))
        return Outcome::Locked;
    if (lock.error() == QLockFile::LockFailedError && namesItsHolder(lock))
        return takeOverUnheld(lock) ? Outcome::Locked : Outcome::AnotherRuns;
    return Outcome::Unguarded;
}

Claim::Claim() : m_lock(lockFile())
{
    try {
        m_thread = std::thread([this] { m_outcome = take(*m_lock); });
    } catch (const std::system_error &) {
        m_outcome = take(*m_lock);
    }
}

Claim::~Claim()
{
    if (m_thread.joinable())
        m_thread.join();
}

Outcome Claim::wait(std::unique_ptr<QLockFile> &lock)
{
    if (m_thread.joinable())
        m_thread.join();
    lock = std::move(m_lock);
    return m_outcome;
}

} // namespace SingleInstance
