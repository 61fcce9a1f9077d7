// Arbitrary text as the stored settings, through LoadSettings.
//
// Input layout (see fuzz/README.md):
//   byte 0    bit 0: 0 = ten values written through the store, 1 = the rest is the settings file
//             itself, byte for byte (a truncated, damaged or hand-edited file);
//             bit 1: values are Latin-1 bytes (0) or raw UTF-16 code units (1)
//   bytes 1-10 (values only) the length of each of the ten values in characters, in the order
//             LoadSettings reads them; 255 leaves the key out of the store
//   rest      the values, one after the other, or the file.
//
// Besides the sanitizers, every input checks that start-up keeps its invariants whatever the store
// holds (slot 0 empty, every loaded user a name of letters and digits, every password letters and
// digits or empty), and that what LoadSettings read survives SaveSettings and a second
// LoadSettings unchanged.

#include "login/LoginRecords.h"
#include "login/OptionActions.h"
#include "login/SettingsStore.h"
#include "login/modFiles.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

QTemporaryDir *configHome = nullptr;

struct Key
{
    const char16_t *section;
    const char16_t *key;
};
// In the order LoadSettings reads them.
constexpr std::array<Key, 10> Keys = {{
    {u"Menu", u"ScrollLock"},
    {u"Menu", u"LanguageFilter"},
    {u"Menu", u"IgnoreLogins"},
    {u"Settings", u"Login"},
    {u"Client Data", u"Time"},
    {u"Menu", u"Sounds"},
    {u"Logins", u"Last User"},
    {u"Logins", u"User/Password"},
    {u"Menu", u"Auto Chat"},
    {u"Menu", u"Auto Ready"},
}};

// The option items, checkable as the main window makes them.
struct Options
{
    Options()
    {
        for (QAction *action : all()) {
            action->setCheckable(true);
        }
    }
    std::array<QAction *, 9> all() { return {&scrollLock, &filter, &logins, &sounds, &autoChat, &autoReady, &notifications, &reconnect, &timestamps}; }
    OptionActions actions() { return {&scrollLock, &filter, &logins, &sounds, &autoChat, &autoReady, &notifications, &reconnect, &timestamps}; }
    QAction scrollLock, filter, logins, sounds, autoChat, autoReady, notifications, reconnect, timestamps;
};

bool isNamePart(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void checkInvariants(const LoginRecords &records)
{
    if (records.SavedLogins.isEmpty() || !records.SavedLogins.first().User.isEmpty()
        || !records.SavedLogins.first().Password.isEmpty())
        fail("slot 0 is missing or holds a user");
    for (qsizetype i = 1; i < records.SavedLogins.size(); ++i) {
        const SavedLogin &login = records.SavedLogins.at(i);
        if (login.User.isEmpty() || !isNamePart(login.User))
            fail("a loaded user is not a name of letters and digits");
        if (!isNamePart(login.Password))
            fail("a loaded password is not letters and digits");
    }
}

// Two stores, the input's and the copy's, reused by every input. Each input first lays down the
// file it starts from with a time stamp of its own, so the settings layer never takes a file it
// has cached for the one that is there now.
const QString InputKey = QStringLiteral("fuzz-input");
const QString CopyKey = QStringLiteral("fuzz-copy");

void layFile(const QString &key, const char *bytes, qint64 size)
{
    static qint64 stamp = 1'000'000'000;
    const QString path = SettingsStore(key).location();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write the settings file");
    file.write(bytes, size);
    file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
}

void load(const QString &key, Options &options, LoginRecords &records)
{
    const SettingsStore store(key);
    records.resetSavedLogins();
    modFiles::LoadSettings(store, options.actions(), records);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory-backed where there is such a folder: the store syncs its file on every write.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    configHome = new QTemporaryDir(base + QStringLiteral("/brisklore-fuzz-XXXXXX"));
    std::atexit([] { delete configHome; });
    qputenv("XDG_CONFIG_HOME", configHome->path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool rawFile = data[0] & 1;
    const bool utf16 = data[0] & 2;
    const QString &key = InputKey;
    if (rawFile) {
        layFile(key, reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    } else {
        if (size < 1 + Keys.size())
            return 0;
        layFile(key, "", 0);
        SettingsStore store(key);
        const uint8_t *lengths = data + 1;
        size_t at = 1 + Keys.size();
        for (size_t k = 0; k < Keys.size(); ++k) {
            if (lengths[k] == 255)
                continue;
            const size_t bytes = size_t(lengths[k]) * (utf16 ? 2 : 1);
            if (at + bytes > size)
                break;
            QString value;
            if (utf16) {
                value.resize(lengths[k]);
                std::memcpy(value.data(), data + at, bytes);
            } else {
                value = QString::fromLatin1(reinterpret_cast<const char *>(data + at), qsizetype(bytes));
            }
            store.save(QString::fromUtf16(Keys[k].section), QString::fromUtf16(Keys[k].key), value);
            at += bytes;
        }
        store.flush();
    }

    Options options;
    LoginRecords records;
    load(key, options, records);
    checkInvariants(records);

    // What was read is written back and read again unchanged.
    const QString &copy = CopyKey;
    layFile(copy, "", 0);
    {
        SettingsStore store(copy);
        modFiles::SaveSettings(store, options.actions(), records);
    }
    Options options2;
    LoginRecords records2;
    load(copy, options2, records2);
    checkInvariants(records2);
    for (size_t i = 0; i < options.all().size(); ++i) {
        if (options.all()[i]->isChecked() != options2.all()[i]->isChecked())
            fail("a check mark changed on its way through the store");
    }
    if (records.LoginSetting != records2.LoginSetting || records.ClientTime != records2.ClientTime)
        fail("Login or Time changed on its way through the store");
    if (records.LastUser != records2.LastUser && QString::fromUtf8(records.LastUser.toUtf8()) == records.LastUser)
        fail("Last User changed on its way through the store");
    if (records.SavedLogins.size() != records2.SavedLogins.size())
        fail("the number of saved users changed on its way through the store");
    for (qsizetype i = 0; i < records.SavedLogins.size(); ++i) {
        if (records.SavedLogins.at(i).User != records2.SavedLogins.at(i).User)
            fail("a saved user changed on its way through the store");
    }

    return 0;
}
