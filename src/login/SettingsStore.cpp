/*
 * Forwards each read, save and flush to the platform backend chosen at construction, adding the
 * caller's default and the name escaping that the INI backend uses.
 */
#include "login/SettingsStore.h"

#include "login/SettingsBackend.h"

#include <QCoreApplication>
#include <QFileInfo>

SettingsStore::SettingsStore(const QString &applicationKey)
    : m_applicationKey(applicationKey)
    , m_backend(Backend::make(applicationKey))
{
}

// Defined here because unique_ptr needs the complete Backend type to delete it, and the header
// only declares it.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultApplicationKey()
{
    // Only the last suffix is dropped: "client.v2.exe" gives "client.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString SettingsStore::escapeName(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar c : name) {
        // Escaping "%" too keeps distinct names distinct: "a/b" becomes "a%2Fb", while "a%2Fb"
        // becomes "a%252Fb".
        if (c == u'%')
            escaped += QStringLiteral("%25");
        else if (c == u'/')
            escaped += QStringLiteral("%2F");
        else if (c == u'\\')
            escaped += QStringLiteral("%5C");
        else
            escaped += c;
    }
    return escaped;
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    // A stored empty text is returned as it is, not replaced by the default.
    return m_backend->read(section, key).value_or(defaultValue);
}

void SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    // No result comes back here; a failed write shows only in flush().
    m_backend->save(section, key, value);
}

bool SettingsStore::flush()
{
    return m_backend->flush();
}

QString SettingsStore::location() const
{
    return m_backend->location();
}
