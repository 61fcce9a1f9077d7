#include "login/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

SettingsStore::SettingsStore(const QString &applicationKey)
    : m_applicationKey(applicationKey)
    // The organisation part of the native location is the application key as well, so the
    // values sit under the key alone: HKCU\Software\<key>\<key> or ~/.config/<key>/<key>.conf.
    , m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, applicationKey, applicationKey))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultApplicationKey()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString SettingsStore::escapeName(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar c : name) {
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

QString SettingsStore::path(const QString &section, const QString &key) const
{
    return escapeName(section) + u'/' + escapeName(key);
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings->value(path(section, key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(path(section, key), value);
}

bool SettingsStore::flush()
{
    m_settings->sync();
    // A format error only says that what was read could not be parsed; the values were written.
    return m_settings->status() != QSettings::AccessError;
}

QString SettingsStore::location() const
{
    return m_settings->fileName();
}
