// The dev server under load: a crowd of players on loopback logging in, chatting and leaving,
// first alone (the baseline), then with hostile clients doing every abuse the server must hold
// against. Reports the messages delivered per second, the round trip of a chat line for a
// well-behaved player, the log-in time, the server's resident memory and CPU, and whether any
// well-behaved player was dropped. The server is the program itself with its defaults, in a
// process of its own.
//
//   brisklore_loadbench [--clients N] [--calm SECONDS] [--attack SECONDS] [--server PROGRAM]
//
// --server runs another build of the dev server (an older one, to compare).

#include "LoadClients.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace LoadClients;

namespace {

struct ServerUsage
{
    qint64 residentKb = -1;
    qint64 peakResidentKb = -1;
    double cpuSeconds = -1;
};

// The server process's memory and CPU time, from /proc; -1 where there is none.
ServerUsage serverUsage(qint64 pid)
{
    ServerUsage usage;
#ifdef Q_OS_LINUX
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                usage.residentKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmHWM:"))
                usage.peakResidentKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The fields after the command name, which is in parentheses and may hold blanks.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            usage.cpuSeconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
#else
    Q_UNUSED(pid);
#endif
    return usage;
}

// The benchmark holds thousands of sockets, and so does the server it starts.
void allowManyFiles()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 8192)
        std::fprintf(stderr, "warning: only %llu open files allowed; the attack phase needs about 8,000\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
#endif
}

QHostAddress otherLoopbackAddress()
{
    const QHostAddress address(u"127.0.0.2"_s);
    QTcpSocket probe;
    return probe.bind(address, 0) ? address : QHostAddress(QHostAddress::LocalHost);
}

void runFor(qint64 ms, const std::function<void()> &everyHalfSecond = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        if (everyHalfSecond && clock.elapsed() >= next) {
            everyHalfSecond();
            next += 500;
        }
    }
}

qint64 percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Phase
{
    const char *name = "";
    double seconds = 0;
    qint64 messages = 0;
    qint64 bytes = 0;
    qint64 logIns = 0;
    qint64 dropped = 0;
    qint64 warnings = 0;
    std::vector<qint64> roundTripsUs;
    std::vector<qint64> logInTimesUs;
    QStringList dropReasons;
    qint64 maxResidentKb = 0;
    double cpuSeconds = 0;
};

// Runs a phase and takes what the clients saw in it.
Phase measure(const char *name, qint64 ms, Figures &figures, qint64 serverPid)
{
    Phase phase;
    phase.name = name;
    {
        const std::lock_guard lock(figures.mutex);
        figures.roundTripsUs.clear();
        figures.logInTimesUs.clear();
        figures.dropReasons.clear();
    }
    const qint64 messages = figures.messages.load(), bytes = figures.bytes.load(), logIns = figures.logIns.load(),
                 dropped = figures.dropped.load(), warnings = figures.warnings.load();
    const double cpu = serverUsage(serverPid).cpuSeconds;
    QElapsedTimer clock;
    clock.start();
    runFor(ms, [&] { phase.maxResidentKb = std::max(phase.maxResidentKb, serverUsage(serverPid).residentKb); });
    phase.seconds = double(clock.elapsed()) / 1000.0;
    phase.messages = figures.messages.load() - messages;
    phase.bytes = figures.bytes.load() - bytes;
    phase.logIns = figures.logIns.load() - logIns;
    phase.dropped = figures.dropped.load() - dropped;
    phase.warnings = figures.warnings.load() - warnings;
    phase.cpuSeconds = serverUsage(serverPid).cpuSeconds - cpu;
    const std::lock_guard lock(figures.mutex);
    phase.roundTripsUs = figures.roundTripsUs;
    phase.logInTimesUs = figures.logInTimesUs;
    phase.dropReasons = figures.dropReasons;
    return phase;
}

void print(const Phase &p)
{
    std::printf("%-7s %6.1f s %10.0f msg/s %7.1f MB/s   round trip %7.2f / %7.2f ms   log-in %7.2f ms   "
                "server %6.1f MiB, CPU %5.1f%%   dropped %lld, warned %lld\n",
                p.name, p.seconds, double(p.messages) / p.seconds, double(p.bytes) / p.seconds / 1e6,
                double(percentile(p.roundTripsUs, 0.5)) / 1000.0, double(percentile(p.roundTripsUs, 0.9)) / 1000.0,
                double(percentile(p.logInTimesUs, 0.5)) / 1000.0, double(p.maxResidentKb) / 1024.0,
                100.0 * p.cpuSeconds / p.seconds, static_cast<long long>(p.dropped), static_cast<long long>(p.warnings));
    for (const QString &reason : p.dropReasons.mid(0, 10))
        std::printf("        dropped: %s\n", qPrintable(reason));
}

template<typename T>
void call(T *object, void (T::*method)())
{
    QMetaObject::invokeMethod(object, method, Qt::BlockingQueuedConnection);
}

} // namespace

int main(int argc, char **argv)
{
    // The clients' threads hold hundreds of sockets each: Qt's own event dispatcher, as the
    // server uses, so that the figures are the server's rather than the clients'.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    int clients = 500;
    int calmSeconds = 20;
    int attackSeconds = 40;
    QString program = QStringLiteral(DEVSERVER_EXECUTABLE);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--clients")
            clients = arguments[i + 1].toInt();
        else if (arguments[i] == u"--calm")
            calmSeconds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--attack")
            attackSeconds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--server")
            program = arguments[i + 1];
    }
    allowManyFiles();

    QProcess server;
    // Its log of every log-in and drop is not wanted here.
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(program, {u"--port"_s, u"0"_s});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the dev server did not start\n");
        return 1;
    }
    const QRegularExpressionMatch listening =
        QRegularExpression(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s).match(QString::fromUtf8(server.readAllStandardOutput()));
    if (!listening.hasMatch()) {
        std::fprintf(stderr, "the dev server did not say where it listens\n");
        return 1;
    }
    const quint16 port = quint16(listening.captured(1).toUInt());
    const qint64 pid = server.processId();

    Figures figures;
    constexpr int CrowdThreads = 4;
    constexpr int ProbeCount = 5;
    std::vector<std::unique_ptr<QThread>> threads;
    const auto onThread = [&](QObject *object) {
        threads.push_back(std::make_unique<QThread>());
        object->moveToThread(threads.back().get());
        QObject::connect(threads.back().get(), &QThread::finished, object, &QObject::deleteLater);
        threads.back()->start();
    };
    std::vector<Crowd *> crowds;
    for (int t = 0; t < CrowdThreads; ++t) {
        const int first = clients * t / CrowdThreads;
        crowds.push_back(new Crowd(port, first, clients * (t + 1) / CrowdThreads - first, figures, 1234u + unsigned(t)));
        onThread(crowds.back());
    }
    auto *probes = new Probes(port, ProbeCount, figures);
    onThread(probes);
    const QHostAddress guessFrom = otherLoopbackAddress();
    auto *hostiles = new Hostiles(port, u"Crowd0"_s, guessFrom);
    onThread(hostiles);

    const int cores = QThread::idealThreadCount();
    std::printf("brisklore-devserver under load: %d players and %d probes on loopback, %d cores; wrong passwords from %s\n",
                clients, ProbeCount, cores, qPrintable(guessFrom.toString()));

    // Everyone logs in at once.
    QElapsedTimer clock;
    clock.start();
    for (Crowd *crowd : crowds)
        call(crowd, &Crowd::start);
    call(probes, &Probes::start);
    const auto online = [&] {
        int n = 0;
        for (const Crowd *crowd : crowds)
            n += crowd->online();
        return n;
    };
    while (online() < clients && clock.elapsed() < 60000)
        runFor(20);
    std::printf("%d of %d logged in at once in %.2f s; server %.1f MiB\n", online(), clients,
                double(clock.elapsed()) / 1000.0, double(serverUsage(pid).residentKb) / 1024.0);
    runFor(3000); // the crowd's first lines

    const Phase calm = measure("calm", qint64(calmSeconds) * 1000, figures, pid);
    print(calm);
    call(hostiles, &Hostiles::start);
    const Phase attack = measure("attack", qint64(attackSeconds) * 1000, figures, pid);
    print(attack);
    call(hostiles, &Hostiles::stop);
    std::printf("wrong passwords: %lld answered, %lld refused unchecked; idle connections closed by the server: %lld of 1500\n",
                static_cast<long long>(hostiles->guessesChecked.load()), static_cast<long long>(hostiles->guessesRefused.load()),
                static_cast<long long>(hostiles->idleClosed.load()));

    const double calmMedian = double(percentile(calm.roundTripsUs, 0.5));
    const double attackMedian = double(percentile(attack.roundTripsUs, 0.5));
    std::printf("round trip under attack / calm (medians): %.2f; hostile connections %lld, ended by the server %lld; "
                "server peak %.1f MiB\n",
                calmMedian > 0 ? attackMedian / calmMedian : -1.0, static_cast<long long>(hostiles->attempts.load()),
                static_cast<long long>(hostiles->endedByServer.load()), double(serverUsage(pid).peakResidentKb) / 1024.0);

    for (Crowd *crowd : crowds)
        call(crowd, &Crowd::stop);
    call(probes, &Probes::stop);
    runFor(500);
    for (auto &thread : threads) {
        thread->quit();
        thread->wait();
    }
    server.terminate();
    server.waitForFinished(10000);
    return calm.dropped + attack.dropped == 0 ? 0 : 3;
}
