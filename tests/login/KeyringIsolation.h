#pragma once

#include <QByteArray>
#include <QtGlobal>

// Tests never reach the user's own keyring. scripts/test runs the suite inside a private D-Bus
// session with a throwaway gnome-keyring and says so in BRISKLORE_TEST_KEYRING; anywhere else a
// test process forgets the session bus (and the display, through which D-Bus would be started on
// demand) before any keyring work, so every keyring job fails as if none were installed.
// Returns whether the private keyring is there to be used. Call before any keyring job.
inline bool privateKeyringOrNone()
{
    if (qEnvironmentVariableIsSet("BRISKLORE_TEST_KEYRING"))
        return true;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("unix:path=/nonexistent/brisklore-tests-use-no-session-bus"));
    qunsetenv("DISPLAY");
    return false;
}
