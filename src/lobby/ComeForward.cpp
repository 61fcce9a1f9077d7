#include "lobby/ComeForward.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace ComeForward {
namespace {

// Hears callers on a local server, one fixed request each.
class LocalListener : public QObject
{
public:
    LocalListener(QLocalServer *server, QByteArray request, std::function<void()> heard, int maxCallers, int timeoutMs)
        : QObject(server), m_server(server), m_request(std::move(request)), m_heard(std::move(heard)),
          m_maxCallers(maxCallers), m_timeoutMs(timeoutMs)
    {
        connect(server, &QLocalServer::newConnection, this, &LocalListener::takeCallers);
    }

private:
    void takeCallers()
    {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            if (m_callers >= m_maxCallers) {
                caller->abort();
                caller->deleteLater();
                continue;
            }
            hear(caller);
        }
    }

    void hear(QLocalSocket *caller)
    {
        ++m_callers;
        caller->setReadBufferSize(m_request.size());
        struct Call
        {
            QByteArray heard;
            bool over = false;
        };
        auto call = std::make_shared<Call>();
        auto end = [this, caller, call] {
            if (call->over)
                return;
            call->over = true;
            --m_callers;
            caller->abort();
            caller->deleteLater();
        };
        auto listen = [this, caller, call, end] {
            if (call->over)
                return;
            // No more than what is missing of the request.
            call->heard += caller->read(m_request.size() - call->heard.size());
            if (!m_request.startsWith(call->heard)) {
                end();
            } else if (call->heard.size() == m_request.size()) {
                end();
                m_heard();
            }
        };
        auto *timer = new QTimer(caller);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, caller, end);
        connect(caller, &QLocalSocket::readyRead, caller, listen);
        // A caller that hangs up at once may have left its request unread.
        connect(caller, &QLocalSocket::disconnected, caller, [listen, end] {
            listen();
            end();
        });
        connect(caller, &QLocalSocket::errorOccurred, caller, [listen, end] {
            listen();
            end();
        });
        timer->start(m_timeoutMs);
        if (caller->bytesAvailable() > 0)
            listen();
    }

    QLocalServer *m_server;
    const QByteArray m_request;
    const std::function<void()> m_heard;
    const int m_maxCallers;
    const int m_timeoutMs;
    int m_callers = 0;
};

QByteArray request()
{
    return QByteArray(Request, qsizetype(sizeof(Request) - 1));
}

} // namespace

QString serverName(const QLockFile &lock)
{
    const QString path = QFileInfo(lock.fileName()).absoluteFilePath();
#ifdef Q_OS_WIN
    // Pipes share one name space on the machine: the name comes from the lock's path, which lies
    // in the user's own temporary folder.
    const QByteArray key = QDir::toNativeSeparators(QDir::cleanPath(path)).toLower().toUtf8();
    return QStringLiteral("Brisklore-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
#else
    return QFileInfo(path).absolutePath() + QStringLiteral("/Brisklore.socket");
#endif
}

QObject *listen(const QLockFile &lock, QObject *parent, std::function<void()> asked)
{
    const QString name = serverName(lock);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxCallers);
    if (!server->listen(name)) {
        // This run holds the lock: a socket under the name is left from a run that ended.
        QLocalServer::removeServer(name);
        if (!server->listen(name))
            return nullptr;
    }
    new LocalListener(server.get(), request(), std::move(asked), MaxCallers, CallerTimeoutMs);
    server->setParent(parent);
    return server.release();
}

bool ask(const QLockFile &lock, int timeoutMs)
{
#ifdef Q_OS_WIN
    // This is the process the player started (and answered): it may hand its right to the
    // foreground to the running instance, whose id the lock names.
    qint64 pid = 0;
    if (lock.getLockInfo(&pid, nullptr, nullptr) && pid > 0)
        AllowSetForegroundWindow(DWORD(pid));
#endif
    QLocalSocket socket;
    socket.connectToServer(serverName(lock));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // A pipe on Windows takes the request only as fast as the running instance reads it.
    socket.write(request());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace ComeForward
