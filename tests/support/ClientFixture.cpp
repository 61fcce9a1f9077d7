/*
 * Runs the real client against a scripted server inside one process, over a loopback socket. Both
 * ends share one event loop, so the helpers wait with QTest::qWaitFor, which keeps that loop
 * turning until a condition holds or time runs out. Starting leads to the socket state and then to
 * the logged-in state, each step building on the one before. What the client sends collects in the
 * server's record, which connectSocket() and sent() empty; what the server sends is followed by a
 * numbered chat marker whose appearance shows that the earlier messages were handled.
 */
#include "support/ClientFixture.h"

#include "support/PostedMarker.h"

#include "lobby/ChatPane.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"
#include "session/Connection.h"
#include "session/Wire.h"
#include "windows/frmNews.h"
#include "windows/frmStats.h"
#include "windows/frmTournament.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

// The own server must exist before the reference to it is bound, so the order of the member
// declarations matters here. It is also destroyed before the window, which belongs to a base
// class.
ClientFixture::ClientFixture(ScriptedServer *external)
    : MainWindowProbe(window)
    , m_ownServer(external ? nullptr : std::make_unique<ScriptedServer>())
    , server(external ? *external : *m_ownServer)
    , loaded(window.Form_Load())
{
    // Comes after Form_Load, so that the loopback address is the one set last.
    aimAt(server.port());
}

ClientFixture::~ClientFixture()
{
    // The pointer is null if the splash has already deleted itself, and the delete then does
    // nothing.
    delete m_splash;
}

void ClientFixture::aimAt(quint16 port)
{
    connection().setServer(QStringLiteral("127.0.0.1"), port);
}

quint16 ClientFixture::refusedPort()
{
    // Taken from the system, then given back.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void ClientFixture::start(const QString &name, const QString &password)
{
    session.UserName = name;
    session.UserPassword = password;
    connection().Start();
}

bool ClientFixture::connectSocket(const QString &name)
{
    start(name);
    if (!server.waitForTag(QStringLiteral("[con]")))
        return false;
    // Forgets the log-in request, so that sent() starts with what the client sends afterwards.
    server.clearReceived();
    return connection().socketConnected() && !session.Connected;
}

bool ClientFixture::logIn(const QString &name, int level)
{
    if (!connectSocket(name))
        return false;
    server.sendMessage(QStringLiteral("[con]"), name + QChar(Wire::FieldSeparator) + QString::number(level));
    return QTest::qWaitFor([this] { return session.Connected; });
}

bool ClientFixture::dropConnection()
{
    server.closeClient();
    // Waits for the session flag and the socket both, as one may change before the other.
    return QTest::qWaitFor([this] { return !session.Connected && !connection().socketConnected(); });
}

void ClientFixture::tick()
{
    // A direct call, so directly connected slots have run when tick() returns.
    QMetaObject::invokeMethod(connection().tmrConnect(), "timeout", Qt::DirectConnection);
}

QList<ReceivedMessage> ClientFixture::sent()
{
    QList<ReceivedMessage> messages;
    // Without a connection no marker can travel; what the server has recorded so far is returned
    // as it is.
    if (connection().socketConnected()) {
        connection().SendServerMessage(Wire::buildMessage(u"[zzz]", {}));
        // On a time-out the list is empty and the record is kept.
        if (!server.waitForTag(QStringLiteral("[zzz]")))
            return messages;
    }
    for (const ReceivedMessage &m : server.received()) {
        if (m.tag == QStringLiteral("[zzz]"))
            break;
        messages.append(m);
    }
    // Removes the marker too; left in place, it would end the next call's wait at once.
    server.clearReceived();
    return messages;
}

QStringList ClientFixture::sentLines()
{
    QStringList lines;
    for (const ReceivedMessage &m : sent())
        lines << m.tag + visible(m.payload);
    return lines;
}

bool ClientFixture::deliver(const QString &tag, const QString &payload)
{
    // The number only rises, so a new marker such as "marker 10" is not found inside an earlier
    // "marker 1".
    const QString marker = QStringLiteral("marker ") + QString::number(++m_markers);
    server.sendMessage(tag, wire(payload));
    server.sendMessage(QStringLiteral("[msg]"), wire(QStringLiteral("blk|") + marker + QStringLiteral("|False")));
    return QTest::qWaitFor([&] { return chatPane()->toPlainText().contains(marker); });
}

QStringList ClientFixture::chatLinesBeforeMarker(int timeoutMs)
{
    // hasClient() is asked first because client() may be null.
    if (!server.hasClient() || server.client()->state() != QAbstractSocket::ConnectedState
        || !connection().socketConnected())
        return PostedMarker::handled(timeoutMs) ? chatLines() : QStringList();
    const QString marker = QStringLiteral("marker ") + QString::number(++m_markers);
    server.sendMessage(QStringLiteral("[msg]"), wire(QStringLiteral("blk|") + marker + QStringLiteral("|False")));
    const auto lastLine = [this] {
        QTextBlock last = chatPane()->document()->lastBlock();
        if (last.text().isEmpty())
            last = last.previous(); // every line ends in a block break
        return last.isValid() ? last.text() : QString();
    };
    // The marker must be the last line, not just present: a line arriving behind it makes the wait
    // fail.
    if (!QTest::qWaitFor([&] { return lastLine() == marker; }, timeoutMs))
        return {};
    QStringList lines = chatLines();
    lines.removeLast();
    return lines;
}

QString ClientFixture::visible(QString payload)
{
    payload.replace(QChar(Wire::FieldSeparator), u'|');
    payload.replace(QChar(Wire::RecordSeparator), u'#');
    return payload;
}

// A "|" or "#" meant as plain text is converted as well, so a payload written this way can't carry
// either.
QString ClientFixture::wire(QString text)
{
    text.replace(u'|', QChar(Wire::FieldSeparator));
    text.replace(u'#', QChar(Wire::RecordSeparator));
    return text;
}

QWidget *ClientFixture::showWindow(const QString &name)
{
    window.show();
    QWidget *shown = &window;
    if (name == QStringLiteral("frmLogin")) {
        window.ShowLoginWindow();
        shown = window.findChild<frmLogin *>();
    } else if (name == QStringLiteral("frmStats")) {
        shown = window.loadStats();
    } else if (name == QStringLiteral("frmNews")) {
        shown = window.loadNews();
    } else if (name == QStringLiteral("frmTournament")) {
        shown = window.loadTournament();
    } else if (name == QStringLiteral("frmSplash")) {
        delete m_splash;
        m_splash = new frmSplash([] { return true; });
        if (!m_splash->Form_Load())
            return nullptr;
        shown = m_splash;
    }
    // An unknown name leaves the main window in shown, and the comparison of names then turns it
    // into null.
    if (!shown || shown->objectName() != name)
        return nullptr;
    shown->show();
    return QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
}
