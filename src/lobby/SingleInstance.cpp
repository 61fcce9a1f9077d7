#include "lobby/SingleInstance.h"

#include <QLockFile>
#include <QString>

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

} // namespace SingleInstance
