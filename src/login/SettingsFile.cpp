// The settings in an INI file under the user's configuration folder, through QSettings.

#include "login/SettingsBackend.h"

#include <QSettings>

namespace {

class SettingsFile : public SettingsStore::Backend
{
public:
    // The organisation part of the location is the application key as well, so the values sit
    // under the key alone: ~/.config/<key>/<key>.conf (the native format is this file outside
    // Windows and macOS).
    explicit SettingsFile(const QString &applicationKey)
        : m_settings(QSettings::NativeFormat, QSettings::UserScope, applicationKey, applicationKey)
    {
    }

    std::optional<QString> read(const QString &section, const QString &key) const override
    {
        const QVariant value = m_settings.value(path(section, key));
        if (!value.isValid())
            return std::nullopt;
        return value.toString();
    }

    void save(const QString &section, const QString &key, const QString &value) override
    {
        m_settings.setValue(path(section, key), value);
    }

    bool flush() override
    {
        m_settings.sync();
        // A format error only says that what was read could not be parsed; the values were written.
        return m_settings.status() != QSettings::AccessError;
    }

    QString location() const override { return m_settings.fileName(); }

private:
    static QString path(const QString &section, const QString &key)
    {
        return SettingsStore::escapeName(section) + u'/' + SettingsStore::escapeName(key);
    }

    QSettings m_settings;
};

} // namespace

std::unique_ptr<SettingsStore::Backend> SettingsStore::Backend::make(const QString &applicationKey)
{
    return std::make_unique<SettingsFile>(applicationKey);
}
