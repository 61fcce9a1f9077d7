#pragma once

#include "login/frmLogin.h"
#include "session/Connection.h"
#include "session/Dispatcher.h"
#include "session/Session.h"
#include "support/RecordingView.h"
#include "support/ScriptedServer.h"

#include <QWidget>

class CredentialStore;
class LoginRecords;

// What a login window needs around it, without a main window: the session, a connection aimed
// at a scripted server on the loopback interface (the server's replies go to a recording view)
// and the window that owns it.
struct LoginWindowHost
{
    Session session;
    RecordingView view;
    Dispatcher dispatcher{session, view};
    Connection connection{session, view, dispatcher};
    ScriptedServer server;
    QWidget owner;

    LoginWindowHost()
    {
        session.ClientVersion = QStringLiteral("1.6");
        connection.setServer(QStringLiteral("127.0.0.1"), server.port());
    }

    // A new login window, owned by the host's window and not shown yet.
    frmLogin *open(LoginRecords &records, CredentialStore &credentials)
    {
        return new frmLogin(session, connection, records, credentials, &owner);
    }
};
