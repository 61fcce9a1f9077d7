/*
 * Reads the resident memory of the running process from the platform: the working set on Windows,
 * the page count in /proc/self/statm on Linux, and -1 elsewhere or when a reading fails.
 */
#include "ProcessMemory.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#include <psapi.h>
#elif defined(Q_OS_LINUX)
#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>
#endif

namespace ProcessMemory {

#if defined(Q_OS_WIN)

qint64 residentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
}

#elif defined(Q_OS_LINUX)

qint64 residentBytes()
{
    // Second field of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    // The count in pages becomes bytes: 5,000 pages of 4,096 bytes give 20,480,000.
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}

#else

qint64 residentBytes()
{
    return -1; // not measured on this platform
}

#endif

} // namespace ProcessMemory
