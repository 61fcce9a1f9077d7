// A damaged settings file at start-up, through the real main window: truncated, unreadable, a
// folder in its place, binary junk, values of the wrong form. The client starts with the defaults
// for whatever it cannot read, never fails, and writes a sound file again at exit.

#include "lobby/frmMain.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "session/Session.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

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

enum class Damage { Contents, Folder, NoPermission };

struct Marks
{
    bool scrollLock, filter, logins, sounds, autoChat, autoReady;
    bool operator==(const Marks &) const = default;
};
constexpr Marks Defaults{false, true, false, true, true, false};

Marks marksOf(const frmMain &w)
{
    return {w.mnuScrollLock->isChecked(), w.mnuFilter->isChecked(), w.mnuLogins->isChecked(),
            w.mSounds->isChecked(), w.mnuAutoChat->isChecked(), w.mAuto->isChecked()};
}

QStringList usersOf(frmMain &w)
{
    QStringList users;
    for (const SavedLogin &login : w.logins().SavedLogins)
        users << login.User;
    return users;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class SettingsFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void damagedFileStartsWithDefaults_data();
    void damagedFileStartsWithDefaults();

private:
    QString m_path;
};

void SettingsFaults::init()
{
    m_path = SettingsStore().location();
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(m_path);
    QDir(m_path).removeRecursively();
    QDir().mkpath(QFileInfo(m_path).path());
}

void SettingsFaults::damagedFileStartsWithDefaults_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("contents");
    // What still loads: the saved users (slot 0 first) and the last user. The options come after
    // the cut in every file here, so they always start at their defaults.
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<bool>("savedAgain"); // the exit can write the file again

    const QByteArray saved = savedFile();
    const qsizetype menu = saved.indexOf("[Menu]");
    const QStringList none{QString()};
    const QStringList both{QString(), u"Ann1"_s, u"Bobby"_s};
    QTest::newRow("empty") << Damage::Contents << QByteArray() << none << QString() << true;
    QTest::newRow("cut inside a section name") << Damage::Contents << saved.left(menu + 3) << both << u"Bobby"_s << true;
    QTest::newRow("cut inside a key") << Damage::Contents << saved.left(menu + 12) << both << u"Bobby"_s << true;
    // The list's quote never closes: the first entry is whole, the second is lost.
    QTest::newRow("cut inside a quoted value") << Damage::Contents << saved.left(saved.indexOf(",;") + 1)
        << QStringList{QString(), u"Ann1"_s} << u"Bobby"_s << true;
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919 + 13) % 256);
    QTest::newRow("binary junk") << Damage::Contents << junk << none << QString() << true;
    QTest::newRow("values of the wrong form") << Damage::Contents
        << QByteArray("[Menu]\nScrollLock=yes\nLanguageFilter=0\nIgnoreLogins=TRUE\nSounds=\n"
                      "Auto%20Chat=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xff)\nAuto%20Ready=a, b, c\n"
                      "[Client%20Data]\nTime=twelve\n[Settings]\nLogin=\"True\n"
                      "[Logins]\nLast%20User=@Rect(1 2 3 4)\nUser%252FPassword=;;,,;\\x1\xff\xfe;\n")
        << none << QString() << true;
    QTest::newRow("a folder in its place") << Damage::Folder << QByteArray() << none << QString() << false;
    // Never written over: what it holds is not lost, and the exit says that nothing was saved.
    QTest::newRow("no permission to read") << Damage::NoPermission << saved << none << QString() << false;
}

void SettingsFaults::damagedFileStartsWithDefaults()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, users);
    QFETCH(QString, lastUser);
    QFETCH(bool, savedAgain);

    if (damage == Damage::Folder) {
        QVERIFY(QDir().mkpath(m_path));
    } else {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // A time stamp of its own, so that no earlier reading of the file is taken for this one.
        static qint64 stamp = 1'500'000'000;
        file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
    }
    if (damage == Damage::NoPermission) {
        QFile::setPermissions(m_path, {});
        QFile probe(m_path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions (root)");
    }

    {
        Session session;
        frmMain window(session);
        QVERIFY(window.Form_Load());
        QCOMPARE(marksOf(window), Defaults);
        QCOMPARE(usersOf(window), users);
        QCOMPARE(window.logins().LastUser, lastUser);
        QCOMPARE(window.logins().LoginSetting, false);
        QCOMPARE(window.logins().ClientTime, 1);

        window.show();
        MessageBoxAnswerer answerer; // a file that cannot be written again is reported at the exit
        answerer.arm(QMessageBox::Ok);
        window.close(); // the exit saves
        QCOMPARE(answerer.count(), savedAgain ? 0 : 1);
    }

    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!savedAgain) {
        QCOMPARE(QFileInfo(m_path).isDir(), damage == Damage::Folder);
        return;
    }
    // The next start finds every key in its proper form.
    SettingsStore store;
    QCOMPARE(store.read(u"Menu"_s, u"LanguageFilter"_s, {}), u"True"_s);
    QCOMPARE(store.read(u"Menu"_s, u"ScrollLock"_s, {}), u"False"_s);
    QCOMPARE(store.read(u"Menu"_s, u"Auto Chat"_s, {}), u"True"_s);
    QCOMPARE(store.read(u"Client Data"_s, u"Time"_s, {}), u"1"_s);
    QCOMPARE(store.read(u"Settings"_s, u"Login"_s, {}), u"False"_s);
    QCOMPARE(store.read(u"Logins"_s, u"Last User"_s, {}), lastUser);
}

BRISKLORE_TEST_MAIN(SettingsFaults)
#include "tst_settingsfaults.moc"
