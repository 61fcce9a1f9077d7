// The network module: the toolkit's TCP socket behind SocketModule, loaded by Connection when the
// socket is first needed.
#include "session/SocketModule.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <utility>

namespace {

QTcpSocket *asTcp(QIODevice *socket)
{
    return static_cast<QTcpSocket *>(socket);
}

const QTcpSocket *asTcp(const QIODevice *socket)
{
    return static_cast<const QTcpSocket *>(socket);
}

class NetworkModule : public QObject, public SocketModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SocketModule_iid)
    Q_INTERFACES(SocketModule)

public:
    QIODevice *makeSocket(QObject *parent, qint64 readBufferSize, std::function<void()> connected,
                          std::function<void()> disconnected) override
    {
        auto *socket = new QTcpSocket(parent);
        socket->setReadBufferSize(readBufferSize);
        // Received in the parent's lifetime: nothing is called once the parent is being destroyed.
        connect(socket, &QTcpSocket::connected, parent, std::move(connected));
        connect(socket, &QTcpSocket::disconnected, parent, std::move(disconnected));
        return socket;
    }

    QTcpSocket *tcpSocket(QIODevice *socket) const override { return qobject_cast<QTcpSocket *>(socket); }
    void connectToHost(QIODevice *socket, const QString &host, quint16 port) override { asTcp(socket)->connectToHost(host, port); }
    bool isConnected(const QIODevice *socket) const override { return asTcp(socket)->state() == QAbstractSocket::ConnectedState; }
    bool isUnconnected(const QIODevice *socket) const override { return asTcp(socket)->state() == QAbstractSocket::UnconnectedState; }
    void abort(QIODevice *socket) override { asTcp(socket)->abort(); }
    void flush(QIODevice *socket) override { asTcp(socket)->flush(); }
};

} // namespace

#include "NetworkModule.moc"
