#pragma once

#include "board/BorderBox.h"
#include "board/Connector.h"
#include "lobby/ChatPane.h"
#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "support/ScriptedServer.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

// The real main window with its research board, aimed at a scripted server on the loopback
// interface. The board is read back through the object names of its controls.
class BoardFixture
{
public:
    // The four rows of the tree: tile, box and connector names.
    struct RowNames
    {
        const char *tile;
        const char *box;
        const char *line;
    };
    static constexpr RowNames Rows[4] = {
        {"Military", "MilitaryBord", "MLine"},
        {"Industry", "IndustryBord", "ILine"},
        {"Pop", "PopBord", "PLine"},
        {"Defense", "DefenseBorder", "DLine"},
    };

    Session session;
    frmMain window{session};
    ScriptedServer server;

    BoardFixture()
    {
        window.InitClient();
        window.connection().setServer(QStringLiteral("127.0.0.1"), server.port());
    }

    template<typename T>
    T *control(const QString &name) const
    {
        return window.findChild<T *>(name);
    }

    BorderBox *box(int row, int k) const
    {
        return control<BorderBox>(QLatin1String(Rows[row - 1].box) + QString::number(k));
    }
    Connector *line(int row, int k) const
    {
        return control<Connector>(QLatin1String(Rows[row - 1].line) + QString::number(k));
    }
    QWidget *tile(int row, int k) const
    {
        return control<QWidget>(QLatin1String(Rows[row - 1].tile) + QString::number(k));
    }

    // A row as "boxes/connectors", one character per element: '#' lit (4), '.' unlit (1),
    // '?' any other width or a missing control. "##../#..." is level 2.
    QString rowState(int row) const
    {
        auto mark = [](const auto *widget) {
            if (!widget)
                return u'?';
            return widget->borderWidth() == 4 ? u'#' : widget->borderWidth() == 1 ? u'.' : u'?';
        };
        QString state;
        for (int k = 1; k <= 4; ++k)
            state += mark(box(row, k));
        state += u'/';
        for (int k = 1; k <= 4; ++k)
            state += mark(line(row, k));
        return state;
    }

    // Sends a message from the server (fields separated by "|"), then a chat line as a marker,
    // and waits until the chat pane shows the marker: by then the message has been handled.
    bool deliver(const QString &tag, QString payload)
    {
        payload.replace(u'|', QChar(Wire::FieldSeparator));
        const QString marker = QStringLiteral("marker ") + QString::number(++m_markers);
        server.sendMessage(tag, payload);
        server.sendMessage(QStringLiteral("[msg]"), QStringLiteral("blk") + QChar(Wire::FieldSeparator) + marker
                                                        + QChar(Wire::FieldSeparator) + QStringLiteral("False"));
        return QTest::qWaitFor([&] { return window.rbMessages->toPlainText().contains(marker); });
    }

    QTimer *tickTimer() const { return control<QTimer>(QStringLiteral("TickTimer")); }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }

    // Opens the TCP connection and waits for the log-in request, which is then forgotten unless
    // keepReceived; not logged in yet.
    bool connectSocket(bool keepReceived = false)
    {
        session.UserName = QStringLiteral("Ann");
        session.UserPassword = QStringLiteral("secret");
        window.connection().Start();
        if (!server.waitForTag(QStringLiteral("[con]")))
            return false;
        if (!keepReceived)
            server.clearReceived();
        return window.connection().socketConnected();
    }

    // Connects and answers the log-in.
    bool logIn()
    {
        if (!connectSocket())
            return false;
        server.sendMessage(QStringLiteral("[con]"), QStringLiteral("Ann") + QChar(Wire::FieldSeparator) + QStringLiteral("10"));
        return QTest::qWaitFor([this] { return session.Connected; });
    }

    // Everything the client sent so far as "tag payload" lines (fields joined by "|"), read once
    // a marker sent after it has arrived: messages leave in order, so nothing sent before the
    // marker can still be on its way. The received list is emptied.
    QStringList sentLines()
    {
        if (window.connection().socketConnected()) {
            window.connection().SendServerMessage(Wire::buildMessage(u"[zzz]", {}));
            if (!server.waitForTag(QStringLiteral("[zzz]")))
                return {QStringLiteral("marker lost")};
        }
        QStringList lines;
        for (const ReceivedMessage &m : server.received()) {
            if (m.tag == QStringLiteral("[zzz]"))
                break;
            QString payload = m.payload;
            payload.replace(QChar(Wire::FieldSeparator), u'|');
            lines << m.tag + u' ' + payload;
        }
        server.clearReceived();
        return lines;
    }

private:
    int m_markers = 0;
};
