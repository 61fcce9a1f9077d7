/*
 * Looks into the stored settings of one application key, with two builds of the same class chosen
 * by Q_OS_WIN: one walks the registry, the other reads an INI file through QSettings. An object
 * keeps only the key and its location, and each query opens the store afresh and closes it before
 * returning. A store that is absent or refuses to open reads as empty, not as an error. On Windows
 * the queries go through Key, which owns the handle; in the INI build every stored name passes
 * through unescaped() before it is compared or returned.
 */
#include "support/StoredSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>
#endif

#ifdef Q_OS_WIN

namespace {

const QString Area = QStringLiteral("Software\\VB and VBA Program Settings\\");

// The pointer belongs to the string. A temporary such as wide(Area + key) lasts just to the end of
// the full expression, so use it inside the call and don't keep it.
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// An open registry key, closed at the end of the scope.
struct Key
{
    // Null means not open, whatever the reason; the destructor and the readers below test for it.
    HKEY handle = nullptr;
    Key(const QString &path, REGSAM access)
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, access, &handle) != ERROR_SUCCESS)
            handle = nullptr;
    }
    ~Key()
    {
        if (handle)
            RegCloseKey(handle);
    }
    // A copy would close the same handle a second time.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    QStringList subkeys() const
    {
        QStringList names;
        for (DWORD i = 0; handle; ++i) {
            wchar_t name[256];
            // The call takes the buffer's size here and gives back the name's length, so it must
            // be set again for each subkey.
            DWORD length = 256;
            if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names << QString::fromWCharArray(name, qsizetype(length));
        }
        return names;
    }
    // Each value's name and, for text, its text.
    QList<std::pair<QString, QString>> values() const
    {
        QList<std::pair<QString, QString>> found;
        for (DWORD i = 0; handle; ++i) {
            // Room for the longest value name the registry allows, 16383 characters and the
            // terminating null.
            std::vector<wchar_t> name(16384);
            DWORD length = DWORD(name.size());
            DWORD type = 0;
            DWORD bytes = 0;
            if (RegEnumValueW(handle, i, name.data(), &length, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
                break;
            const QString valueName = QString::fromWCharArray(name.data(), qsizetype(length));
            // The first call gave only the name, type and size. The spare character lets an empty
            // value still have a buffer to point at.
            std::vector<BYTE> data(bytes + sizeof(wchar_t));
            // The first call overwrote the length with that of the name; the second needs the
            // buffer's full size again.
            length = DWORD(name.size());
            bytes = DWORD(data.size());
            RegEnumValueW(handle, i, name.data(), &length, nullptr, &type, data.data(), &bytes);
            QString text;
            // Raw data may lack the terminating null or hold several, so the text is taken by size
            // and cut at the first null: 6 bytes holding "ab" and a null are 3 characters and give
            // "ab". Values of other types keep their name with an empty text.
            if (type == REG_SZ || type == REG_EXPAND_SZ)
                text = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(data.data()), qsizetype(bytes / sizeof(wchar_t)))
                           .section(QChar(0), 0, 0);
            found.append({valueName, text});
        }
        return found;
    }
    QDateTime lastWritten() const
    {
        FILETIME time{};
        if (!handle || RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, &time) != ERROR_SUCCESS)
            return {};
        // The tick count at the start of 1970 is 116444736000000000; divided by 10000 it is
        // 11644473600000 ms, which the next line subtracts to reach 0.
        const qint64 ticks = (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime; // 100 ns since 1601
        return QDateTime::fromMSecsSinceEpoch(ticks / 10000 - 11644473600000LL, Qt::UTC);
    }
};

} // namespace

StoredSettings::StoredSettings(const QString &applicationKey)
    : m_applicationKey(applicationKey), m_location(u"HKEY_CURRENT_USER\\" + Area + applicationKey)
{
}

bool StoredSettings::exists() const
{
    // Also false when the key is there but may not be read, as after setAccess(Access::None).
    return Key(Area + m_applicationKey, KEY_READ).handle != nullptr;
}

QStringList StoredSettings::sections() const
{
    return Key(Area + m_applicationKey, KEY_READ).subkeys();
}

QStringList StoredSettings::keys(const QString &section) const
{
    QStringList names;
    // values() returns a list of its own, so the loop doesn't depend on the temporary Key, which
    // may be closed before the first round.
    for (const auto &value : Key(Area + m_applicationKey + u'\\' + section, KEY_READ).values())
        names << value.first;
    return names;
}

QStringList StoredSettings::sectionsBelow(const QString &section) const
{
    return Key(Area + m_applicationKey + u'\\' + section, KEY_READ).subkeys();
}

QString StoredSettings::value(const QString &section, const QString &key) const
{
    for (const auto &value : Key(Area + m_applicationKey + u'\\' + section, KEY_READ).values()) {
        if (value.first == key)
            return value.second;
    }
    return {};
}

QString StoredSettings::text() const
{
    // Takes in the values of the sections directly below the program's key, one line each, such as
    // "Main/Left=40". Values in the program's key itself are not listed, and one that is not text
    // ends at the equals sign.
    QString all;
    for (const QString &section : sections()) {
        for (const auto &value : Key(Area + m_applicationKey + u'\\' + section, KEY_READ).values())
            all += section + u'/' + value.first + u'=' + value.second + u'\n';
    }
    return all;
}

QDateTime StoredSettings::lastWritten() const
{
    // Writing a value in a section changes the time of that section's key, not of its parent, so
    // the latest of them all is taken.
    QDateTime latest = Key(Area + m_applicationKey, KEY_READ).lastWritten();
    for (const QString &section : sections())
        latest = std::max(latest, Key(Area + m_applicationKey + u'\\' + section, KEY_READ).lastWritten());
    return latest;
}

bool StoredSettings::make()
{
    // An existing key is opened and left as it is, which counts as success too.
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(Area + m_applicationKey), 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

bool StoredSettings::writeRaw(const QString &section, const QString &key, unsigned long type, const QByteArray &data)
{
    // An empty section must add no backslash, so that the value lands in the program's key.
    const QString path = Area + m_applicationKey + (section.isEmpty() ? QString() : u'\\' + section);
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    // The bytes go in exactly as given, with no terminating null added; a caller who wants one
    // puts it in the data.
    const bool written = RegSetValueExW(handle, wide(key), 0, type, reinterpret_cast<const BYTE *>(data.constData()),
                                        DWORD(data.size()))
        == ERROR_SUCCESS;
    RegCloseKey(handle);
    return written;
}

bool StoredSettings::setAccess(Access access)
{
    // Everyone, administrators included, may do all (inherited by the sections), only read, or
    // nothing at all with the key; its owner can always give the access back.
    const wchar_t *descriptor = access == Access::Full ? L"D:(A;OICI;KA;;;WD)"
        : access == Access::ReadOnly                   ? L"D:(A;OICI;KR;;;WD)"
                                                       : L"D:(D;OICI;KA;;;WD)";
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1, &security, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(security, &present, &acl, &defaulted);
    // Asks for WRITE_DAC alone, the right an owner holds even when the list denies everything;
    // asking for more would fail after Access::None. The protected flag keeps entries inherited
    // from the parent key from mixing with the new list.
    const auto set = [acl](const QString &path) {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, WRITE_DAC, &handle) != ERROR_SUCCESS)
            return false;
        const bool done = SetSecurityInfo(handle, SE_REGISTRY_KEY,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, acl, nullptr)
            == ERROR_SUCCESS;
        RegCloseKey(handle);
        return done;
    };
    // The sections are listed once the program's key may be read (when access comes back) and
    // before it may not (when it goes).
    const QString top = Area + m_applicationKey;
    QStringList paths;
    if (access == Access::None) {
        for (const QString &section : sections())
            paths << top + u'\\' + section;
    }
    bool ok = set(top);
    if (access != Access::None) {
        for (const QString &section : sections())
            paths << top + u'\\' + section;
    }
    // set() stands before ok so that a failure on one path doesn't keep the rest from being tried.
    for (const QString &path : std::as_const(paths))
        ok = set(path) && ok;
    // acl points into this block, so it is freed only after the last set().
    LocalFree(security);
    return ok;
}

bool StoredSettings::remove()
{
    // A key that was never there counts as removed.
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, wide(Area + m_applicationKey));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

#else // the INI file

namespace {

// The name SettingsStore::escapeName() was given.
QString unescaped(const QString &name)
{
    QString plain;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // One pass from left to right, skipping each code once it is read, so its result is not
        // decoded again: "%252F" gives "%2F", not "/". Near the end the view is shorter than three
        // characters and matches no code.
        const QStringView code = QStringView(name).mid(i, 3);
        if (code == u"%25" || code == u"%2F" || code == u"%5C") {
            plain += code == u"%25" ? u'%' : code == u"%2F" ? u'/' : u'\\';
            i += 2;
        } else {
            plain += name.at(i);
        }
    }
    return plain;
}

} // namespace

// The QSettings here only works out the path, with the application key as both organization and
// application name; later reads open that path directly.
StoredSettings::StoredSettings(const QString &applicationKey)
    : m_applicationKey(applicationKey)
    , m_location(QSettings(QSettings::NativeFormat, QSettings::UserScope, applicationKey, applicationKey).fileName())
{
}

bool StoredSettings::exists() const
{
    return QFile::exists(m_location);
}

QStringList StoredSettings::sections() const
{
    QStringList names;
    for (const QString &group : QSettings(m_location, QSettings::IniFormat).childGroups())
        names << unescaped(group);
    return names;
}

namespace {

// What the file holds in the section, the INI group whose name is the section's escaped.
QStringList inSection(const QString &location, const QString &section, bool groups)
{
    QSettings file(location, QSettings::IniFormat);
    QStringList names;
    for (const QString &group : file.childGroups()) {
        if (unescaped(group) != section)
            continue;
        file.beginGroup(group);
        // A name holding a bare "/" would be split by QSettings into a group and a key, and so
        // turn up among the groups instead of the keys.
        for (const QString &name : groups ? file.childGroups() : file.childKeys())
            names << unescaped(name);
    }
    return names;
}

} // namespace

QStringList StoredSettings::keys(const QString &section) const
{
    return inSection(m_location, section, false);
}

QStringList StoredSettings::sectionsBelow(const QString &section) const
{
    return inSection(m_location, section, true);
}

QString StoredSettings::value(const QString &section, const QString &key) const
{
    QSettings file(m_location, QSettings::IniFormat);
    for (const QString &group : file.childGroups()) {
        if (unescaped(group) != section)
            continue;
        file.beginGroup(group);
        for (const QString &name : file.childKeys()) {
            // The comparison is on the plain name, but the lookup needs the name as stored,
            // escapes included.
            if (unescaped(name) == key)
                return file.value(name).toString();
        }
        // Back to the top level, or the next beginGroup() would look inside this group.
        file.endGroup();
    }
    return {};
}

bool StoredSettings::remove()
{
    return !QFile::exists(m_location) || QFile::remove(m_location);
}

QString StoredSettings::text() const
{
    // Read as a plain file, not through QSettings, so the escapes remain and text outside any
    // section is seen too. A file that can't be opened gives the same empty string as an empty
    // one.
    QFile file(m_location);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QDateTime StoredSettings::lastWritten() const
{
    // An invalid date when there is no file.
    return QFileInfo(m_location).lastModified();
}

#endif
