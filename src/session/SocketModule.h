#pragma once

#include <QtPlugin>

#include <functional>

class QIODevice;
class QObject;
class QString;
class QTcpSocket;

// What the network module (brisklore_network, beside the program) offers Connection: the
// toolkit's TCP socket. The program loads it, and with it the network libraries (and the
// Kerberos and proxy libraries they bring), when the socket is first needed, at the first
// log-in; nothing else of the program links them. The socket is handled as the QIODevice it is:
// reading and writing need no network library.
class SocketModule
{
public:
    virtual ~SocketModule() = default;

    // A new TCP socket, a child of parent, that takes at most readBufferSize bytes from the
    // system ahead of its reader. connected and disconnected follow its signals of those names
    // while parent lives.
    virtual QIODevice *makeSocket(QObject *parent, qint64 readBufferSize, std::function<void()> connected,
                                  std::function<void()> disconnected) = 0;
    // The socket made by makeSocket() as the toolkit's type.
    virtual QTcpSocket *tcpSocket(QIODevice *socket) const = 0;
    virtual void connectToHost(QIODevice *socket, const QString &host, quint16 port) = 0;
    virtual bool isConnected(const QIODevice *socket) const = 0;
    virtual bool isUnconnected(const QIODevice *socket) const = 0;
    virtual void abort(QIODevice *socket) = 0;
    // Writes what waits to be sent as far as the system takes it, without waiting.
    virtual void flush(QIODevice *socket) = 0;
};

#define SocketModule_iid "brisklore.SocketModule/1"
Q_DECLARE_INTERFACE(SocketModule, SocketModule_iid)
