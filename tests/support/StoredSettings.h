#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the settings of an application key hold, read past SettingsStore from where the platform
// keeps them: the INI file under the configuration folder, or on Windows the registry key
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application key>, read with the
// registry functions. Names are the sections' and keys' own (the INI file's escapes undone).
class StoredSettings
{
public:
    explicit StoredSettings(const QString &applicationKey);

    // The file's path, or the registry key's.
    QString location() const { return m_location; }
    bool exists() const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // A key's text; empty where it is absent or holds no text.
    QString value(const QString &section, const QString &key) const;
    // The sections below a section: none, where each key is one value of its section.
    QStringList sectionsBelow(const QString &section) const;
    // Every "section/key=value", for a look for something that must not be there; the file's
    // bytes as text for the INI file.
    QString text() const;
    // When anything in the store was last written.
    QDateTime lastWritten() const;

#ifdef Q_OS_WIN
    // Test fixtures for the registry key: the key itself, a value of any type written raw (in the
    // program's key itself for an empty section), and the key's access for this user (it and its
    // sections); false when the registry refused.
    bool make();
    bool writeRaw(const QString &section, const QString &key, unsigned long type, const QByteArray &data);
    enum class Access { Full, ReadOnly, None };
    bool setAccess(Access access);
#endif
    // Removes the store: the file, or the registry key and everything below it.
    bool remove();

private:
    QString m_applicationKey;
    QString m_location;
};
