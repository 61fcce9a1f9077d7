// A damaged settings store at start-up, through the real main window: a truncated file, binary
// junk, values of the wrong form, a folder where the file should be, a file where its folder
// should be, a file that cannot be read, a folder that cannot be written; on Windows, where the
// store is a registry key, values of the wrong form or of other types than text, a section that
// is a value, a key that cannot be opened and one that can only be read. The client starts with
// what it can read and the defaults for the rest, never fails, and at exit writes the store again
// where it can and leaves it as it was where it cannot.
//
// Each case runs in a process of its own, with settings folders of its own, so that nothing an
// earlier case read is still held in memory and hides what this one does. The permission cases
// need an ordinary user: run as root, their process gives up its root rights first.

#include "lobby/frmMain.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "session/Session.h"
#include "support/ChildLog.h"
#include "support/MessageBoxAnswerer.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <functional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Set in the process that runs one case.
constexpr char CaseVariable[] = "BRISKLORE_SETTINGS_CASE";

#ifndef Q_OS_WIN
// The file as a normal exit writes it: every option off its default, two saved users ("Ann1",
// "Bobby", no passwords) and "Bobby" as the last user.
QByteArray savedFile()
{
    auto scramble = [](const QString &name) {
        QByteArray out;
        for (qsizetype i = name.size() - 1; i >= 0; --i)
            out += QString(QChar(char16_t(name.at(i).unicode() * 2 + 7))).toUtf8();
        return out;
    };
    return "[Client%20Data]\nTime=1\n\n[Logins]\nLast%20User=Bobby\nUser%252FPassword=\""
        + scramble(u"Ann1"_s) + ",;" + scramble(u"Bobby"_s) + ",;\"\n\n"
        "[Menu]\nAuto%20Chat=False\nAuto%20Ready=True\nIgnoreLogins=True\nLanguageFilter=False\n"
        "ScrollLock=True\nSounds=False\n\n[Settings]\nLogin=True\n";
}
#endif

enum class Damage {
    Contents,       // the file holds the given bytes (on Windows: the key holds the given values)
    FolderForFile,  // a folder where the file should be: nobody can read or write it
    FileForFolder,  // a file where the settings folder should be: nobody can read or write below it
    NoPermission,   // the file, with no permission to read or write it (on Windows: the key)
    ReadOnlyFolder, // the file, readable, in a folder that cannot be written (on Windows: the key
                    // can only be read)
};

#ifdef Q_OS_WIN
// A registry value as another program may have left it: any type, any bytes.
struct RawValue
{
    QString section;
    QString key;
    DWORD type;
    QByteArray data;
};
using RawValues = QList<RawValue>;

QByteArray text(const QString &value)
{
    return QByteArray(reinterpret_cast<const char *>(value.utf16()), (value.size() + 1) * 2);
}

QByteArray number(quint64 value, int bytes)
{
    return QByteArray(reinterpret_cast<const char *>(&value), bytes);
}

// The key as a normal exit writes it: the same as savedFile(), and the window's place. (Every
// section the exit writes is there: Wine lets a new section be made below a key that can only be
// read.)
RawValues savedValues()
{
    auto scramble = [](const QString &name) {
        QString out;
        for (qsizetype i = name.size() - 1; i >= 0; --i)
            out += QChar(char16_t(name.at(i).unicode() * 2 + 7));
        return out;
    };
    return {
        {u"Client Data"_s, u"Time"_s, REG_SZ, text(u"1"_s)},
        {u"Logins"_s, u"Last User"_s, REG_SZ, text(u"Bobby"_s)},
        {u"Logins"_s, u"User/Password"_s, REG_SZ, text(scramble(u"Ann1"_s) + u",;"_s + scramble(u"Bobby"_s) + u",;"_s)},
        {u"Menu"_s, u"Auto Chat"_s, REG_SZ, text(u"False"_s)},
        {u"Menu"_s, u"Auto Ready"_s, REG_SZ, text(u"True"_s)},
        {u"Menu"_s, u"IgnoreLogins"_s, REG_SZ, text(u"True"_s)},
        {u"Menu"_s, u"LanguageFilter"_s, REG_SZ, text(u"False"_s)},
        {u"Menu"_s, u"ScrollLock"_s, REG_SZ, text(u"True"_s)},
        {u"Menu"_s, u"Sounds"_s, REG_SZ, text(u"False"_s)},
        {u"Settings"_s, u"Login"_s, REG_SZ, text(u"True"_s)},
        {u"Window"_s, u"Left"_s, REG_SZ, text(u"100"_s)},
        {u"Window"_s, u"Top"_s, REG_SZ, text(u"80"_s)},
        {u"Window"_s, u"Width"_s, REG_SZ, text(u"700"_s)},
        {u"Window"_s, u"Height"_s, REG_SZ, text(u"600"_s)},
        {u"Window"_s, u"Maximized"_s, REG_SZ, text(u"False"_s)},
    };
}
#endif

struct Marks
{
    bool scrollLock, filter, logins, sounds, autoChat, autoReady;
    bool operator==(const Marks &) const = default;
};
constexpr Marks Defaults{false, true, false, true, true, false};
constexpr Marks SavedMarks{true, false, true, false, false, true};

Marks marksOf(const frmMain &w)
{
    auto mark = [&w](const char *name) {
        const auto *action = w.findChild<QAction *>(QString::fromLatin1(name));
        return action && action->isChecked();
    };
    return {mark("mnuScrollLock"), mark("mnuFilter"), mark("mnuLogins"), mark("mSounds"), mark("mnuAutoChat"), mark("mAuto")};
}

QStringList usersOf(frmMain &w)
{
    QStringList users;
    for (const SavedLogin &login : w.logins().SavedLogins)
        users << login.User;
    return users;
}

#ifndef Q_OS_WIN
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Root reads and writes files whatever their permissions, so the permission cases run as the
// ordinary user "nobody"; this process's throwaway folders are handed to it first. Elsewhere the
// process runs on as it is.
bool runAsOrdinaryUser(QString &problem)
{
#ifdef Q_OS_LINUX
    if (geteuid() != 0)
        return true;
    const passwd *nobody = getpwnam("nobody");
    if (!nobody) {
        problem = u"no user \"nobody\" to run as"_s;
        return false;
    }
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        if (chown(qgetenv(name).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem = u"cannot hand %1 to nobody"_s.arg(QString::fromLatin1(name));
            return false;
        }
    }
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        problem = u"cannot run as nobody"_s;
        return false;
    }
    // A change of user makes the process undumpable; the sanitizers' leak check has to trace it.
    prctl(PR_SET_DUMPABLE, 1);
    if (!QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME")).isWritable()) {
        problem = u"nobody cannot reach the throwaway settings folder (is TMPDIR private?)"_s;
        return false;
    }
#endif
    return true;
}
#endif

// Runs the given function on scope exit, also when a check fails and returns early.
struct OnExit
{
    std::function<void()> run;
    ~OnExit() { run(); }
};

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Marks)
#ifdef Q_OS_WIN
Q_DECLARE_METATYPE(RawValues)
#endif

class SettingsFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedStoreStartsWithWhatCanBeRead_data();
    void damagedStoreStartsWithWhatCanBeRead();

private:
    // Runs the current row in a new process of this test program; true when it passed there.
    void runInFreshProcess();
    // Loads the main window over the store the row made, compares what it loaded, and exits.
    void startAndExit();
};

void SettingsFaults::damagedStoreStartsWithWhatCanBeRead_data()
{
    QTest::addColumn<Damage>("damage");
#ifdef Q_OS_WIN
    QTest::addColumn<RawValues>("contents");
#else
    QTest::addColumn<QByteArray>("contents");
#endif
    // What loads: the option marks, the saved users (slot 0 first), the last user and the
    // "Login" value read back.
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<bool>("loginSetting");
    QTest::addColumn<bool>("savedAgain"); // the exit can write the file again

    const QStringList none{QString()};
    const QStringList both{QString(), u"Ann1"_s, u"Bobby"_s};
#ifdef Q_OS_WIN
    const RawValues saved = savedValues();
    QTest::newRow("empty") << Damage::Contents << RawValues{} << Defaults << none << QString() << false << true;
    QTest::newRow("values of the wrong form") << Damage::Contents
        << RawValues{{u"Menu"_s, u"ScrollLock"_s, REG_SZ, text(u"yes"_s)},
                     {u"Menu"_s, u"LanguageFilter"_s, REG_SZ, text(u"0"_s)},
                     {u"Menu"_s, u"IgnoreLogins"_s, REG_SZ, text(u"TRUE"_s)},
                     {u"Menu"_s, u"Sounds"_s, REG_SZ, text(QString())},
                     {u"Menu"_s, u"Auto Ready"_s, REG_SZ, text(u"a, b, c"_s)},
                     {u"Client Data"_s, u"Time"_s, REG_SZ, text(u"twelve"_s)},
                     {u"Settings"_s, u"Login"_s, REG_SZ, text(u"\"True"_s)},
                     {u"Logins"_s, u"User/Password"_s, REG_SZ, text(u";;,,;\x01\xff\xfe;"_s)}}
        << Defaults << none << QString() << false << true;
    QTest::newRow("values that are not text") << Damage::Contents
        << RawValues{{u"Menu"_s, u"ScrollLock"_s, REG_DWORD, number(1, 4)},
                     {u"Menu"_s, u"Auto Chat"_s, REG_BINARY, QByteArray("\x00\x01\x02\xff", 4)},
                     {u"Client Data"_s, u"Time"_s, REG_QWORD, number(12, 8)},
                     {u"Logins"_s, u"Last User"_s, REG_MULTI_SZ, text(u"Bobby"_s) + QByteArray(2, 0)},
                     {u"Logins"_s, u"User/Password"_s, REG_BINARY, saved.at(2).data},
                     {u"Settings"_s, u"Login"_s, REG_NONE, QByteArray()}}
        << Defaults << none << QString() << false << true;
    // The value names of the sections, as values of the program's key instead of keys below it.
    QTest::newRow("sections that are values") << Damage::Contents
        << RawValues{{QString(), u"Menu"_s, REG_SZ, text(u"ScrollLock=True"_s)},
                     {QString(), u"Logins"_s, REG_SZ, text(u"Bobby"_s)}}
        << Defaults << none << QString() << false << true;
    QTest::newRow("a key that cannot be opened") << Damage::NoPermission << saved << Defaults << none << QString()
                                                 << false << false;
    QTest::newRow("a key that can only be read") << Damage::ReadOnlyFolder << saved << SavedMarks << both << u"Bobby"_s
                                                 << true << false;
#else
    const QByteArray saved = savedFile();
    const qsizetype menu = saved.indexOf("[Menu]");
    // The options come after the cut in every cut file here, so they start at their defaults.
    QTest::newRow("empty") << Damage::Contents << QByteArray() << Defaults << none << QString() << false << true;
    QTest::newRow("cut inside a section name") << Damage::Contents << saved.left(menu + 3) << Defaults << both
                                               << u"Bobby"_s << false << true;
    QTest::newRow("cut inside a key") << Damage::Contents << saved.left(menu + 12) << Defaults << both << u"Bobby"_s
                                      << false << true;
    // The list's quote never closes: the first entry is whole, the second is lost.
    QTest::newRow("cut inside a quoted value") << Damage::Contents << saved.left(saved.indexOf(",;") + 1) << Defaults
                                               << QStringList{QString(), u"Ann1"_s} << u"Bobby"_s << false << true;
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919 + 13) % 256);
    QTest::newRow("binary junk") << Damage::Contents << junk << Defaults << none << QString() << false << true;
    QTest::newRow("values of the wrong form") << Damage::Contents
        << QByteArray("[Menu]\nScrollLock=yes\nLanguageFilter=0\nIgnoreLogins=TRUE\nSounds=\n"
                      "Auto%20Chat=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xff)\nAuto%20Ready=a, b, c\n"
                      "[Client%20Data]\nTime=twelve\n[Settings]\nLogin=\"True\n"
                      "[Logins]\nLast%20User=@Rect(1 2 3 4)\nUser%252FPassword=;;,,;\\x1\xff\xfe;\n")
        << Defaults << none << QString() << false << true;
    // Stores that cannot be read or cannot be written.
    QTest::newRow("a folder where the file should be") << Damage::FolderForFile << QByteArray() << Defaults << none
                                                       << QString() << false << false;
    QTest::newRow("a file where its folder should be") << Damage::FileForFolder << saved << Defaults << none
                                                       << QString() << false << false;
    QTest::newRow("no permission to read") << Damage::NoPermission << saved << Defaults << none << QString() << false
                                           << false;
    QTest::newRow("a folder that cannot be written") << Damage::ReadOnlyFolder << saved << SavedMarks << both
                                                     << u"Bobby"_s << true << false;
#endif
}

void SettingsFaults::runInFreshProcess()
{
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CaseVariable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ChildLog log;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromUtf8(QTest::currentTestFunction()) + u':' + tag} + log.arguments());
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll() + log.read();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    const QByteArray passed = QByteArray("PASS   : SettingsFaults::") + QTest::currentTestFunction() + '(' + tag.toUtf8() + ')';
    QVERIFY2(output.contains(passed), output.constData());
}

void SettingsFaults::damagedStoreStartsWithWhatCanBeRead()
{
    if (!qEnvironmentVariableIsSet(CaseVariable)) {
        runInFreshProcess();
        return;
    }
    QFETCH(Damage, damage);
    QFETCH(bool, savedAgain);
#ifdef Q_OS_WIN
    QFETCH(RawValues, contents);
    // The program's key as another program, or a damaged profile, left it.
    StoredSettings stored(SettingsStore::defaultApplicationKey());
    OnExit restore{[&] { stored.setAccess(StoredSettings::Access::Full); }};
    QVERIFY(stored.remove());
    QVERIFY(stored.make());
    for (const RawValue &value : std::as_const(contents))
        QVERIFY(stored.writeRaw(value.section, value.key, value.type, value.data));
    const QString before = stored.text();
    if (damage == Damage::NoPermission) {
        QVERIFY(stored.setAccess(StoredSettings::Access::None));
        QVERIFY2(!stored.exists(), "this user opens a key closed to everyone");
    }
    if (damage == Damage::ReadOnlyFolder) {
        QVERIFY(stored.setAccess(StoredSettings::Access::ReadOnly));
        QVERIFY2(!stored.writeRaw(u"Menu"_s, u"probe"_s, REG_SZ, text(u"x"_s)), "this user writes into a read-only key");
    }

    startAndExit();

    // What the exit left behind, read from the registry itself.
    switch (damage) {
    case Damage::NoPermission:
        QVERIFY(!stored.exists());
        QVERIFY(stored.setAccess(StoredSettings::Access::Full));
        QCOMPARE(stored.text(), before);
        return;
    case Damage::ReadOnlyFolder:
        QCOMPARE(stored.text(), before);
        return;
    default:
        break;
    }
    QVERIFY(savedAgain);
    // The next start finds every key in its proper form: text, in its section.
    const QStringList written = stored.text().split(u'\n');
    QFETCH(QString, lastUser);
    const QStringList expected = {u"Menu/LanguageFilter=True"_s, u"Menu/ScrollLock=False"_s, u"Menu/Auto Chat=True"_s,
                                  u"Client Data/Time=1"_s, u"Settings/Login=False"_s, u"Logins/Last User="_s + lastUser};
    for (const QString &line : expected)
        QVERIFY2(written.contains(line), qPrintable(line + u" not in:\n"_s + written.join(u'\n')));
#else
    QFETCH(QByteArray, contents);

    if (damage == Damage::NoPermission || damage == Damage::ReadOnlyFolder) {
        QString problem;
        QVERIFY2(runAsOrdinaryUser(problem), qPrintable(problem));
    }
    const QString path = SettingsStore().location();
    const QString folder = QFileInfo(path).path();
    OnExit restore{[&] {
        // What was made unusable is made usable again, so that the throwaway folders can go.
        if (damage == Damage::ReadOnlyFolder)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (damage == Damage::NoPermission)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }};
    if (damage == Damage::FileForFolder) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write(contents);
    } else if (damage == Damage::FolderForFile) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    if (damage == Damage::NoPermission) {
        QVERIFY(QFile::setPermissions(path, {}));
        QVERIFY2(!QFile(path).open(QIODevice::ReadOnly), "this user reads a file without read permission");
    }
    if (damage == Damage::ReadOnlyFolder) {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY2(!QFile(folder + u"/probe"_s).open(QIODevice::WriteOnly), "this user writes into a read-only folder");
    }
    const QByteArray before = fileBytes(damage == Damage::FileForFolder ? folder : path);

    startAndExit();

    // What the exit left behind, read from the disk itself.
    switch (damage) {
    case Damage::FolderForFile:
        QVERIFY(QFileInfo(path).isDir());
        return;
    case Damage::FileForFolder:
        QVERIFY(QFileInfo(folder).isFile());
        QCOMPARE(fileBytes(folder), before);
        return;
    case Damage::NoPermission:
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner), QFileDevice::Permissions());
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QCOMPARE(fileBytes(path), savedFile());
        return;
    case Damage::ReadOnlyFolder:
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(path).fileName()});
        return;
    case Damage::Contents:
        break;
    }
    QVERIFY(savedAgain);
    // The next start finds every key in its proper form.
    QFETCH(QString, lastUser);
    const QString written = QString::fromUtf8(fileBytes(path));
    const QStringList expected = {u"LanguageFilter=True"_s, u"ScrollLock=False"_s, u"Auto%20Chat=True"_s, u"Time=1"_s,
                                  u"Login=False"_s, u"Last%20User="_s + lastUser};
    for (const QString &line : expected) {
        QVERIFY2(written.split(u'\n').contains(line), qPrintable(line + u" not in:\n"_s + written));
    }
#endif
}

void SettingsFaults::startAndExit()
{
    QFETCH(Marks, marks);
    QFETCH(QStringList, users);
    QFETCH(QString, lastUser);
    QFETCH(bool, loginSetting);
    QFETCH(bool, savedAgain);

    Session session;
    frmMain window(session);
    QVERIFY(window.Form_Load());
    QCOMPARE(marksOf(window), marks);
    QCOMPARE(usersOf(window), users);
    QCOMPARE(window.logins().LastUser, lastUser);
    QCOMPARE(window.logins().LoginSetting, loginSetting);
    QCOMPARE(window.logins().ClientTime, 1);

    // The exit saves. Where it cannot, it may tell the player so: such a box is answered.
    MessageBoxAnswerer answerer;
    if (!savedAgain)
        answerer.arm(QMessageBox::Ok);
    window.show();
    window.close();
    // A store that cannot be written is reported once, at the exit.
    QCOMPARE(answerer.count(), savedAgain ? 0 : 1);
}

BRISKLORE_TEST_MAIN(SettingsFaults)
#include "tst_settingsfaults.moc"
