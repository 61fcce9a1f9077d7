#pragma once

#include <QMap>
#include <QString>

// Runs this benchmark program again in a process of its own ("--child=<mode>"), for figures that
// need a fresh process: start-up time and resident memory. The child runs with the offscreen
// platform, throwaway configuration and runtime folders and no session bus, so it never touches
// the user's own settings or keyring.
namespace ChildProcess {

struct Result
{
    bool ok = false;
    QString error;
    // "key=value" lines that the child printed.
    QMap<QString, QString> values;
    // Steady-clock time (nanoseconds) just before the child was started.
    qint64 startedNs = 0;
};

Result run(const QString &mode);

// For the child: prints one "key=value" line at once.
void report(const char *key, qint64 value);

// The steady clock in nanoseconds; comparable between processes of one machine.
qint64 steadyNowNs();

} // namespace ChildProcess
