#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <sddl.h>
#endif

// Tests never reach the user's own keyring. scripts/test runs the suite inside a private D-Bus
// session with a throwaway gnome-keyring and says so in BRISKLORE_TEST_KEYRING; on Windows the
// keyring is the Credential Manager of the Wine prefix that support/run-on-wine makes for the run
// and throws away, which sets the variable as well. Anywhere else a test process cuts itself off
// from the keyring before any keyring work, so every keyring job fails as if none were there.

namespace KeyringIsolation {

#ifdef Q_OS_WIN
// Wine keeps the Credential Manager's entries in the user's registry, each in a key of its own
// below this one ("Generic: " and the entry's name); on Windows itself they are out of reach.
inline const wchar_t *const WineCredentials = L"Software\\Wine\\Credential Manager";

// Closes a registry key (made if missing) to everyone, administrators included.
inline bool closeKey(HKEY parent, const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR closed = nullptr;
    bool done = ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;OICI;KA;;;WD)", SDDL_REVISION_1, &closed, nullptr);
    done = done && RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, closed) == ERROR_SUCCESS;
    LocalFree(closed);
    RegCloseKey(key);
    return done;
}

inline bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

// A logon session without a keyring: no session bus at all (nor a display through which one could
// be started); on Windows a Credential Manager that cannot be opened, as in a session that has
// none. False where that cannot be arranged (Windows itself).
inline bool cutOff()
{
#ifdef Q_OS_WIN
    return underWine() && closeKey(HKEY_CURRENT_USER, WineCredentials);
#else
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    return true;
#endif
}

#ifdef Q_OS_WIN
// A Credential Manager that answers a read of the entry (nothing is saved) and refuses to store
// it. False where that cannot be arranged (Windows itself).
inline bool refuseEntry(const QString &name)
{
    if (!underWine())
        return false;
    HKEY manager = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, WineCredentials, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &manager, nullptr)
        != ERROR_SUCCESS)
        return false;
    const QString key = QStringLiteral("Generic: ") + name;
    const bool closed = closeKey(manager, reinterpret_cast<const wchar_t *>(key.utf16()));
    RegCloseKey(manager);
    return closed;
}
#endif

} // namespace KeyringIsolation

// Returns whether the private keyring is there to be used. Call before any keyring job.
inline bool privateKeyringOrNone()
{
    if (qEnvironmentVariableIsSet("BRISKLORE_TEST_KEYRING"))
        return true;
#ifdef Q_OS_WIN
    KeyringIsolation::cutOff();
#else
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("unix:path=/nonexistent/brisklore-tests-use-no-session-bus"));
    qunsetenv("DISPLAY");
#endif
    return false;
}
