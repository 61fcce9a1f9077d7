#pragma once

#include <QString>

#include <memory>

// The per-user settings of the client: text values addressed by application key, section and
// key. On Windows they live in the per-user registry area for program settings,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application key>\<section>, one string
// value per key, named as the key (where the client this one replaces kept them, so that a
// player's options and saved users carry over); elsewhere in an INI file under the user's
// configuration folder. A key that is absent reads as the caller's default; reading never
// creates a key.
class SettingsStore
{
public:
    // The store of the given application key; by default the executable's base name.
    explicit SettingsStore(const QString &applicationKey = defaultApplicationKey());
    virtual ~SettingsStore();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    virtual QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    virtual void save(const QString &section, const QString &key, const QString &value);
    // Writes what was saved to the backing store now. False when it could not be written (a
    // file that cannot be read is not written either, so as not to lose what it holds).
    bool flush();

    QString applicationKey() const { return m_applicationKey; }
    // Where the values live: a file path, or on Windows the registry key of the application key.
    QString location() const;

    // The executable's file name without its extension.
    static QString defaultApplicationKey();

    // QSettings takes "/" and "\" in a name for group separators; in the INI file each name part
    // is escaped so that a key such as "User/Password" stays one value of its section.
    static QString escapeName(const QString &name);

    // Where the values are kept: the registry on Windows (SettingsRegistry.cpp), the INI file
    // elsewhere (SettingsFile.cpp).
    class Backend;

private:
    QString m_applicationKey;
    std::unique_ptr<Backend> m_backend;
};
