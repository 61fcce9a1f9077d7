#pragma once

#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "support/MainWindowProbe.h"
#include "support/ScriptedServer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class frmSplash;

namespace ClientFixtureParts {
// The session and the main window, built before the probe that reads the window.
struct Program
{
    Session session;
    frmMain window{session};
};
} // namespace ClientFixtureParts

// The client as the program builds it, aimed at a scripted server on the loopback interface: one
// session and the main window, loaded as at start-up (the single-instance lock, InitClient, the
// settings of the test's throwaway folder), with its controls read through MainWindowProbe.
// The helpers bring the connection into the states that the requests test: not connected, socket
// connected before the log-in reply, logged in, and closed by the server.
//
// The window holds the single-instance lock while it lives: a test program has one fixture at a
// time.
class ClientFixture : public ClientFixtureParts::Program, public MainWindowProbe
{
public:
    // The password of every log-in the fixture starts, unless a test gives its own.
    static inline const QString Password = QStringLiteral("secret1");

    // The fixture's own server, or one the test keeps beyond the window's life.
    explicit ClientFixture(ScriptedServer *external = nullptr);
    ~ClientFixture();
    ClientFixture(const ClientFixture &) = delete;
    ClientFixture &operator=(const ClientFixture &) = delete;

private:
    std::unique_ptr<ScriptedServer> m_ownServer;

public:
    ScriptedServer &server;
    // Whether the window's load went ahead (false only when another instance held the lock).
    const bool loaded;

    Connection &connection() { return window.connection(); }
    // Where the next attempts go; the fixture's server at first.
    void aimAt(quint16 port);
    // A loopback port on which nothing listens: attempts to it are refused.
    static quint16 refusedPort();

    // The last steps of a log-in as the login window runs them: the name and password into the
    // session, then the connection's start. Returns at once.
    void start(const QString &name = QStringLiteral("Ann"), const QString &password = Password);
    // Starts and waits for the log-in request, which is then forgotten; not logged in yet.
    bool connectSocket(const QString &name = QStringLiteral("Ann"));
    // Connects and answers the log-in with the name and level.
    bool logIn(const QString &name = QStringLiteral("Ann"), int level = 10);
    // Closes the connection from the server's side and waits until the client has noticed.
    bool dropConnection();
    // One tick of the time-out timer, as its interval would deliver it.
    void tick();

    // Everything the client sent since the last call, once a marker sent after it has arrived:
    // messages leave in order, so nothing sent before the marker can still be on its way.
    QList<ReceivedMessage> sent();
    // The same as "tag payload" lines (separators shown as "|" and "#"), for comparisons that
    // print well.
    QStringList sentLines();
    // Sends a message (separators written as "|" and "#"), then a chat line as a marker, and
    // waits until the chat pane shows the marker: by then the message has been handled.
    bool deliver(const QString &tag, const QString &payload);

    // The chat lines once everything on its way to the window has been handled, for checks that
    // nothing more arrives: while the server's connection stands, a marker chat line that it sends
    // after all else (it stays in the pane, but not in what this returns); otherwise a call posted
    // behind what waits in the event queue. Empty when the marker did not come.
    QStringList chatLinesBeforeMarker(int timeoutMs = 5000);

    // A payload with its separators made visible: code 1 as "|", code 2 as "#".
    static QString visible(QString payload);
    // The reverse: "|" becomes code 1 and "#" code 2.
    static QString wire(QString text);

    // Shows one of the client's windows, by its object name: the main window, the login window
    // or a side window of the main window, or a splash window of its own. Waits until it is on
    // screen; null when it did not get there.
    QWidget *showWindow(const QString &name);

private:
    int m_markers = 0;
    // The splash closes and deletes itself once its time is up.
    QPointer<frmSplash> m_splash;
};
