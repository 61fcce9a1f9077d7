#pragma once

#include "session/Session.h"

#include <QPointer>
#include <QString>

#include <memory>

class frmMain;
class frmSplash;
namespace SingleInstance {
class Claim;
}

// The program from its start to its end, as main() runs it: the splash, whose load loads the
// main window hidden; when the splash goes, the main window with the login window on top of it;
// after the event loop, the last keyring writes. The one Session lives here for the whole run.
class ClientProgram
{
public:
    ClientProgram();
    ~ClientProgram();

    ClientProgram(const ClientProgram &) = delete;
    ClientProgram &operator=(const ClientProgram &) = delete;

    // What the application carries before any window: its name, the window icon and the font
    // look-alikes.
    static void setUpApplication();

    // Loads the splash (and with it the main window) and shows it. False when the program is to
    // end at once: another instance runs, and its message has been shown. The main window's load
    // takes the outcome of claim, or else makes the single-instance test itself.
    bool start(SingleInstance::Claim *claim = nullptr);
    // Once the event loop has ended: lets saved passwords reach the keyring.
    void finish();

    // The game server's host for every connection attempt of this run (the command line's
    // --server), instead of the built-in address; set before start().
    void setServer(const QString &host) { m_server = host; }

    Session &session() { return m_session; }
    // The main window from the splash's load on; null before, or when start() failed.
    frmMain *mainWindow() const { return m_main.get(); }
    // The splash while it is loaded.
    frmSplash *splash() const;

private:
    Session m_session;
    QString m_server;
    std::unique_ptr<frmMain> m_main;
    QPointer<frmSplash> m_splash;
};
