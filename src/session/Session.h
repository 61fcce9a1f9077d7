#pragma once

#include <QString>

// The session-wide state of one run of the client. One instance, created in main() and passed by
// reference; only the user-interface thread touches it.
class Session
{
public:
    // True from the server's log-in reply until the connection closes. Written only by the main
    // window's SetConnectionState.
    bool Connected = false;
    QString UserName;
    QString UserPassword;
    qint16 UserLevel = 0;
    QString ClientVersion;
    QString SelectedUser;
};
