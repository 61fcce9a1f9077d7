#pragma once

#include <QString>

// The session-wide state of one run of the client that several parts share: who the user is,
// whether the session is logged in, and the version sent at log-in. One instance, created in
// main() and passed by reference; only the user-interface thread touches it. State that one
// object alone uses lives in that object: the connect ticks in Connection, the seconds left in
// GameClock, the picked topic in ResearchBoard, the picked player in PlayerActions.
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
};
