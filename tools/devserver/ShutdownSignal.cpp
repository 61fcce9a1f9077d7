/*
 * Turns the system's requests to end the process into received(), emitted from the event loop. On
 * Windows a console handler, called on another thread, queues the emission to the object's thread,
 * and an event filter catches the posted message. On POSIX the signal handler writes to a pipe
 * whose read end a socket notifier watches. The handlers take no argument of ours, so they find
 * their way through file-wide variables, which hold a single instance's state.
 */
#include "devserver/ShutdownSignal.h"

#include <QAbstractNativeEventFilter>

#ifdef Q_OS_WIN

#include <QAbstractEventDispatcher>
#include <QMetaObject>

#include <atomic>

#include <qt_windows.h>

namespace {

// The polite request to end that Windows gives a program without a window: WM_CLOSE posted to
// its main thread. QProcess::terminate() sends it, as SIGTERM elsewhere.
class CloseMessageFilter : public QAbstractNativeEventFilter
{
public:
    explicit CloseMessageFilter(ShutdownSignal *target) : m_target(target) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        // The type is compared first, since the pointer leads to an MSG only when it matches. A
        // null hwnd means a message posted to the thread; one meant for a window passes through.
        if (type != "windows_generic_MSG" || msg->hwnd != nullptr || msg->message != WM_CLOSE)
            return false;
        Q_EMIT m_target->received();
        return true;
    }

private:
    ShutdownSignal *m_target;
};

std::atomic<ShutdownSignal *> g_instance{nullptr};

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI onConsoleEvent(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (ShutdownSignal *target = g_instance.load()) {
            QMetaObject::invokeMethod(target, [target] { Q_EMIT target->received(); }, Qt::QueuedConnection);
            return TRUE;
        }
        // FALSE hands the event on to the next handler, in the end the system's own, which ends
        // the process.
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

ShutdownSignal::ShutdownSignal(QObject *parent) : QObject(parent), m_closeFilter(std::make_unique<CloseMessageFilter>(this))
{
    g_instance.store(this);
    m_active = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    // The dispatcher exists once the application object does, so that has to be created first.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(m_closeFilter.get());
}

ShutdownSignal::~ShutdownSignal()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(m_closeFilter.get());
    if (m_active)
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_instance.store(nullptr);
}

#else // POSIX

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The self-pipe: the signal handler only writes a byte, the event loop reads it.
int g_pipe[2] = {-1, -1};
struct sigaction g_oldInt;
struct sigaction g_oldTerm;

extern "C" void onSignal(int)
{
    // The signal may interrupt code that is about to read errno, which write() can change.
    const int saved = errno;
    const char byte = 1;
    // A full pipe loses the byte without harm: the unread ones already wake the event loop.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

ShutdownSignal::ShutdownSignal(QObject *parent) : QObject(parent)
{
    if (::pipe(g_pipe) != 0)
        return;
    // Non-blocking at both ends: the handler must not stall on a full pipe, and the reading loop
    // below must end on an empty one.
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe, so signals that arrive close together may give a single received().
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        Q_EMIT received();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_active = ::sigaction(SIGINT, &action, &g_oldInt) == 0 && ::sigaction(SIGTERM, &action, &g_oldTerm) == 0;
}

ShutdownSignal::~ShutdownSignal()
{
    if (g_pipe[0] < 0)
        return;
    qDeleteAll(findChildren<QSocketNotifier *>()); // before its descriptor goes
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

#endif
