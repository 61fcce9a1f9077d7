// Settings that cannot be saved at exit, through the real main window: a folder where the file
// should be, a file where the configuration folder should be, a folder that cannot be written, a
// file that cannot be read; on Windows a registry key that can only be read or not be opened. The
// player is told once, in a message box that names the file or key; a store that can be written
// says nothing.

#include "lobby/frmMain.h"
#include "login/SettingsStore.h"
#include "session/Session.h"
#include "support/MessageBoxAnswerer.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

class SettingsSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedSaveIsReported_data();
    void failedSaveIsReported();
};

void SettingsSave::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("reported");
    QTest::newRow("nothing wrong") << u"none"_s << false;
#ifdef Q_OS_WIN
    QTest::newRow("a registry key that can only be read") << u"read-only key"_s << true;
    QTest::newRow("a registry key closed to the user") << u"closed key"_s << true;
#else
    QTest::newRow("a folder in the file's place") << u"folder for file"_s << true;
    QTest::newRow("a file in the configuration folder's place") << u"file for folder"_s << true;
    QTest::newRow("a configuration folder that cannot be written") << u"read-only folder"_s << true;
    QTest::newRow("a file that cannot be read") << u"unreadable file"_s << true;
#endif
}

void SettingsSave::failedSaveIsReported()
{
    QFETCH(QString, damage);
    QFETCH(bool, reported);

#ifdef Q_OS_WIN
    // The program's key in the registry, with a section already there, made so that this user
    // may only read it, or may not even open it.
    StoredSettings stored(SettingsStore::defaultApplicationKey());
    const QString path = stored.location();
    const auto restore = qScopeGuard([&] {
        stored.setAccess(StoredSettings::Access::Full);
        stored.remove();
    });
    QVERIFY(stored.remove());
    if (damage != u"none"_s) {
        QVERIFY(stored.writeRaw(u"Menu"_s, u"Sounds"_s, REG_SZ, QByteArray("F\0a\0l\0s\0e\0\0\0", 12)));
        QVERIFY(stored.setAccess(damage == u"read-only key"_s ? StoredSettings::Access::ReadOnly : StoredSettings::Access::None));
    }
#else
    const QString path = SettingsStore().location();
    const QString folder = QFileInfo(path).path();
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(path);
        QDir(path).removeRecursively();
        QFile::remove(folder);
    });
    QFile::remove(path);
    QDir(path).removeRecursively();
    QDir(folder).removeRecursively();
    if (damage == u"folder for file"_s) {
        QVERIFY(QDir().mkpath(path));
    } else if (damage == u"file for folder"_s) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder));
    }
    if (damage == u"read-only folder"_s || damage == u"unreadable file"_s) {
        if (damage == u"read-only folder"_s) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Menu]\nSounds=False\n");
            file.close();
            QVERIFY(QFile::setPermissions(path, {}));
        }
        QFile probe(damage == u"read-only folder"_s ? folder + u"/probe"_s : path);
        if (probe.open(damage == u"read-only folder"_s ? QIODevice::WriteOnly : QIODevice::ReadOnly))
            QSKIP("this user reads and writes files whatever their permissions (root)");
    }
#endif

    Session session;
    frmMain window(session);
    QVERIFY(window.Form_Load());
    window.show();
    window.findChild<QAction *>(u"mnuScrollLock"_s)->trigger(); // a change of this run
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    window.close();
    window.close(); // a second close saves nothing again

    if (!reported) {
        QCOMPARE(answerer.count(), 0);
        QCOMPARE(SettingsStore().read(u"Menu"_s, u"ScrollLock"_s, {}), u"True"_s);
        return;
    }
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.title(), u"Brisklore"_s);
    QCOMPARE(answerer.icon(), QMessageBox::Warning);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.textFormat(), Qt::PlainText);
    QVERIFY2(answerer.text().contains(QDir::toNativeSeparators(path)), qPrintable(answerer.text()));
}

BRISKLORE_TEST_MAIN(SettingsSave)
#include "tst_settingssave.moc"
