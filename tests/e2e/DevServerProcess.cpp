/*
 * Runs the server program as a child process and learns its port from what it prints. Signal
 * handlers move the child's output into m_output and m_log, and start() watches m_output for the
 * listening line while the event loop turns. The log carries on across restarts, whereas the
 * output and the port belong to a single run.
 */
#include "DevServerProcess.h"

#include <QRegularExpression>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::Literals::StringLiterals;

DevServerProcess::DevServerProcess()
{
    m_process.setProgram(QStringLiteral(DEVSERVER_EXECUTABLE));
#ifdef Q_OS_LINUX
    // A test killed for running too long takes its server with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                     [this] { m_output += m_process.readAllStandardOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_log += m_process.readAllStandardError(); });
}

DevServerProcess::~DevServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void DevServerProcess::setProgram(const QString &file, const QProcessEnvironment &environment)
{
    m_process.setProgram(file);
    m_process.setProcessEnvironment(environment);
}

bool DevServerProcess::start(const QStringList &options, quint16 port)
{
    // A listening line left from the run before would match at once and give the old port.
    m_output.clear();
    m_port = 0;
    m_process.setArguments(QStringList{u"--port"_s, QString::number(port)} + options);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    // (Lines end in "\r\n" on Windows.)
    static const QRegularExpression listening(u"^brisklore-devserver listening on \\S+:(\\d+)\r?$"_s,
                                              QRegularExpression::MultilineOption);
    QRegularExpressionMatch match;
    // The wait also ends when the program exits, as it does on a busy port, so a failed start need
    // not take the full 20 seconds.
    const bool found = QTest::qWaitFor(
        [&] {
            match = listening.match(QString::fromUtf8(m_output));
            return match.hasMatch() || m_process.state() == QProcess::NotRunning;
        },
        20000);
    if (!found || !match.hasMatch())
        return false;
    m_port = quint16(match.captured(1).toUInt());
    return m_port != 0;
}

bool DevServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.kill();
    // Waiting for the end lets the caller start the program again on this object.
    return m_process.waitForFinished(10000);
}

bool DevServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    // qWaitFor() keeps the event loop turning, so clients in this process can still handle the
    // server's last messages.
    const bool ended = QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 10000);
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
