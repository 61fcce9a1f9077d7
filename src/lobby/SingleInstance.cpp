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

} // namespace

std::unique_ptr<QLockFile> lockFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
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
    // The lock file exists and is not stale: its holder is running, unless the file says nothing
    // readable about a holder.
    if (namesItsHolder(lock))
        return Outcome::AnotherRuns;
    if (lock.tryLock(HolderWriteWaitMs))
        return Outcome::Locked;
    if (lock.error() == QLockFile::LockFailedError && namesItsHolder(lock))
        return Outcome::AnotherRuns;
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
