// The settings in the per-user registry area for program settings:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application key>\<section>, one string
// value per key, named exactly as the key ("User/Password" included: a value's name may hold any
// character). QSettings would read "/" in a name as a group and escape it.

#include "login/SettingsBackend.h"

#include <qt_windows.h>

#include <utility>
#include <vector>

namespace {

const QString Area = QStringLiteral("Software\\VB and VBA Program Settings\\");

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

class SettingsRegistry : public SettingsStore::Backend
{
public:
    explicit SettingsRegistry(const QString &applicationKey) : m_key(Area + applicationKey) {}

    std::optional<QString> read(const QString &section, const QString &key) const override
    {
        HKEY sectionKey = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(sectionPath(section)), 0, KEY_QUERY_VALUE, &sectionKey) != ERROR_SUCCESS)
            return std::nullopt;
        std::optional<QString> value;
        // Only text is a value here; a value of another type reads as absent.
        DWORD bytes = 0;
        LSTATUS status = RegGetValueW(sectionKey, nullptr, wide(key), RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
        while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
            bytes = DWORD(buffer.size() * sizeof(wchar_t));
            status = RegGetValueW(sectionKey, nullptr, wide(key), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
            if (status == ERROR_SUCCESS) {
                value = QString::fromWCharArray(buffer.data()); // terminated by RegGetValueW
                break;
            }
        }
        RegCloseKey(sectionKey);
        return value;
    }

    void save(const QString &section, const QString &key, const QString &value) override
    {
        HKEY sectionKey = nullptr;
        LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(sectionPath(section)), 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &sectionKey, nullptr);
        if (status == ERROR_SUCCESS) {
            status = RegSetValueExW(sectionKey, wide(key), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.utf16()),
                                    DWORD((value.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(sectionKey);
        }
        if (status != ERROR_SUCCESS)
            m_failed = true;
    }

    // The registry keeps each value as it is set.
    bool flush() override { return !std::exchange(m_failed, false); }

    QString location() const override { return u"HKEY_CURRENT_USER\\" + m_key; }

private:
    QString sectionPath(const QString &section) const { return m_key + u'\\' + section; }

    QString m_key;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<SettingsStore::Backend> SettingsStore::Backend::make(const QString &applicationKey)
{
    return std::make_unique<SettingsRegistry>(applicationKey);
}
