#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The development server program run as a child process on a free loopback port, as a player
// would run it beside the client. Its log (standard error) is kept for failure reports.
class DevServerProcess
{
public:
    DevServerProcess();
    ~DevServerProcess();

    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;

    // Another program file than the build's, for example an installed one, run with the given
    // environment.
    void setProgram(const QString &file, const QProcessEnvironment &environment);
    // Starts the program with "--port" port (0: a free one) and the given options and waits for
    // its "listening on" line; false when it does not come.
    bool start(const QStringList &options, quint16 port = 0);
    // Asks the program to stop (QProcess::terminate(): SIGTERM, or WM_CLOSE on Windows; a clean
    // shutdown) and waits for it; false when it had to be killed or did not exit with status 0.
    bool stop();
    // Kills the program (SIGKILL on POSIX systems): its connections go as when it crashes.
    bool kill();

    quint16 port() const { return m_port; }
    QByteArray log() const { return m_log; }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
    quint16 m_port = 0;
};
