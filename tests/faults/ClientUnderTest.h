#pragma once

#include "lobby/ChatPane.h"
#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "support/ScriptedServer.h"

#include <QMetaObject>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

// The client as the program builds it: one session, the loaded main window and its connection,
// aimed at a scripted server.
class ClientUnderTest
{
public:
    ClientUnderTest() : window(session)
    {
        loaded = window.Form_Load();
        window.show();
    }

    Connection &connection() { return window.connection(); }

    // The log-in's last steps, as the login window runs them, towards the given port.
    void logIn(quint16 port, const QString &user = QStringLiteral("Ann"))
    {
        connection().setServer(QStringLiteral("127.0.0.1"), port);
        session.UserName = user;
        session.UserPassword = QStringLiteral("secret1");
        connection().Start();
    }

    // One tick of the time-out timer, as its interval would deliver it.
    void tick() { QMetaObject::invokeMethod(connection().tmrConnect(), "timeout", Qt::DirectConnection); }

    // The lines of the chat pane as shown (raw block text, so that no character is converted).
    QStringList chatLines() const
    {
        QStringList lines;
        const QTextDocument *document = window.rbMessages->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines << block.text();
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast(); // the empty line after the last line break
        return lines;
    }
    qsizetype chatLineCount() const { return window.rbMessages->document()->blockCount() - 1; }

    bool captionSaysConnected() const { return window.windowTitle().endsWith(QStringLiteral(" - Connected")); }
    QString menuCaption() const { return window.mnuDisCon->text(); }

    Session session;
    frmMain window;
    bool loaded = false;
};
