/*
 * Parent and child meet over standard output: run() starts the child, blocks until it exits and
 * then parses the lines that report() printed there. A failed run carries an error and no values.
 */
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace ChildProcess {

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void report(const char *key, qint64 value)
{
    std::printf("%s=%lld\n", key, static_cast<long long>(value));
    // Standard output is a pipe here and would be buffered, so flushing hands each figure over at
    // once.
    std::fflush(stdout);
}

Result run(const QString &mode)
{
    Result result;
    // Both folders are deleted when run() returns, and being declared before the child they
    // outlive it.
    QTemporaryDir config;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No session bus: the start-up's first keyring read fails at once and never reaches the
    // user's own keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/brisklore-bench"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    result.startedNs = steadyNowNs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + mode});
    // A failed start, a timeout after 120 s, a crash and a non-zero exit code all end here.
    if (!child.waitForFinished(120'000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        result.error = QStringLiteral("child \"%1\" failed: %2").arg(mode, QString::fromLocal8Bit(child.readAllStandardError()));
        return result;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype eq = line.indexOf('=');
        // Skips lines without a key, such as the empty piece after the last newline.
        if (eq > 0)
            result.values.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
    }
    result.ok = true;
    return result;
}

} // namespace ChildProcess
