#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user settings of the client: text values addressed by application key, section and
// key, kept where Qt keeps native settings (the registry on Windows, an INI file under the
// user's configuration folder elsewhere). A key that is absent reads as the caller's default;
// reading never creates a key.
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
    // Where the values live (a file path, or a registry path on Windows).
    QString location() const;

    // The executable's file name without its extension.
    static QString defaultApplicationKey();

    // QSettings takes "/" and "\" in a name for group separators; each name part is escaped so
    // that a key such as "User/Password" stays one value of its section.
    static QString escapeName(const QString &name);

private:
    QString path(const QString &section, const QString &key) const;

    QString m_applicationKey;
    std::unique_ptr<QSettings> m_settings;
};
