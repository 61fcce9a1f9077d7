#pragma once

#include "lobby/ChatPane.h"
#include "lobby/frmMain.h"
#include "login/frmSplash.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "support/ScriptedServer.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

// A main window aimed at a scripted server on the loopback interface, with helpers to bring the
// connection into the three states the requests test: not connected, socket connected (before
// the log-in reply) and logged in.
class ClientFixture
{
public:
    Session session;
    frmMain window{session};
    ScriptedServer server;

    ClientFixture()
    {
        window.InitClient();
        window.connection().setServer(QStringLiteral("127.0.0.1"), server.port());
    }

    // Opens the TCP connection and waits for the log-in request; the session is not logged in.
    bool connectSocket(const QString &name = QStringLiteral("Ann"))
    {
        session.UserName = name;
        session.UserPassword = QStringLiteral("secret");
        window.connection().Start();
        if (!server.waitForTag(QStringLiteral("[con]")))
            return false;
        server.clearReceived();
        return window.connection().socketConnected() && !session.Connected;
    }

    // Connects and answers the log-in with the name and level.
    bool logIn(const QString &name = QStringLiteral("Ann"), int level = 10)
    {
        if (!connectSocket(name))
            return false;
        server.sendMessage(QStringLiteral("[con]"), name + QChar(Wire::FieldSeparator) + QString::number(level));
        return QTest::qWaitFor([this] { return session.Connected; });
    }

    // Closes the connection from the server's side and waits until the client has noticed.
    bool dropConnection()
    {
        server.closeClient();
        return QTest::qWaitFor([this] {
            return !session.Connected && !window.connection().socketConnected();
        });
    }

    // Everything the client sent since the last call, once a marker sent after it has arrived:
    // messages leave in order, so nothing sent before the marker can still be on its way.
    QList<ReceivedMessage> sent()
    {
        QList<ReceivedMessage> messages;
        if (window.connection().socketConnected()) {
            window.connection().SendServerMessage(Wire::buildMessage(u"[zzz]", {}));
            if (!server.waitForTag(QStringLiteral("[zzz]")))
                return messages;
        }
        for (const ReceivedMessage &m : server.received()) {
            if (m.tag == QStringLiteral("[zzz]"))
                break;
            messages.append(m);
        }
        server.clearReceived();
        return messages;
    }

    // Sends a reply (separators written as "|" and "#"), then a chat line as a marker, and waits
    // until the chat pane shows the marker: by then the reply has been handled.
    bool deliver(const QString &tag, const QString &payload)
    {
        const QString marker = QStringLiteral("marker ") + QString::number(++m_markers);
        server.sendMessage(tag, wire(payload));
        server.sendMessage(QStringLiteral("[msg]"), wire(QStringLiteral("blk|") + marker + QStringLiteral("|False")));
        return QTest::qWaitFor([&] { return window.rbMessages->toPlainText().contains(marker); });
    }

    // The same as "tag payload" lines, for comparisons that print well.
    QStringList sentLines()
    {
        QStringList lines;
        for (const ReceivedMessage &m : sent())
            lines << m.tag + visible(m.payload);
        return lines;
    }

    // A payload with its separators made visible: code 1 as "|", code 2 as "#".
    static QString visible(QString payload)
    {
        payload.replace(QChar(Wire::FieldSeparator), u'|');
        payload.replace(QChar(Wire::RecordSeparator), u'#');
        return payload;
    }
    // The reverse: "|" becomes code 1 and "#" code 2.
    static QString wire(QString text)
    {
        text.replace(u'|', QChar(Wire::FieldSeparator));
        text.replace(u'#', QChar(Wire::RecordSeparator));
        return text;
    }

    // Shows one of the client's windows, by its object name: the main window, the login window
    // or a side window of the main window, or a splash window of its own. Waits until it is on
    // screen; null when it did not get there.
    QWidget *showWindow(const QString &name)
    {
        window.show();
        QWidget *shown = &window;
        if (name == QStringLiteral("frmLogin")) {
            window.ShowLoginWindow();
            shown = window.findChild<QWidget *>(name);
        } else if (name == QStringLiteral("frmStats")) {
            shown = reinterpret_cast<QWidget *>(window.loadStats());
        } else if (name == QStringLiteral("frmNews")) {
            shown = reinterpret_cast<QWidget *>(window.loadNews());
        } else if (name == QStringLiteral("frmTournament")) {
            shown = reinterpret_cast<QWidget *>(window.loadTournament());
        } else if (name == QStringLiteral("frmSplash")) {
            m_splash = std::make_unique<frmSplash>([] { return true; });
            if (!m_splash->Form_Load())
                return nullptr;
            shown = m_splash.get();
        }
        if (!shown || shown->objectName() != name)
            return nullptr;
        shown->show();
        return QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
    }

private:
    int m_markers = 0;
    std::unique_ptr<frmSplash> m_splash;
};
