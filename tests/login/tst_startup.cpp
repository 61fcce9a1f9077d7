// Start-up: the splash loads the main window hidden (single-instance test, settings) before it
// shows; the main window and the login window appear only when the splash goes; the loading dots;
// a second instance; a lock left by a crashed run.

#include "KeyringIsolation.h"

#include "lobby/frmMain.h"
#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"
#include "session/Session.h"

#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QString lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/Brisklore.lock"_s;
}

// The program's start as main() wires it.
struct Start
{
    Session session;
    std::unique_ptr<frmMain> main;
    QPointer<frmSplash> splash;
    QStringList events;

    Start()
    {
        splash = new frmSplash([this] {
            events << u"load main, version line \"%1\""_s.arg(splash->Label3->text());
            main = std::make_unique<frmMain>(session);
            const bool loaded = main->Form_Load();
            events << u"main loaded %1, visible %2, splash visible %3"_s.arg(loaded).arg(main->isVisible()).arg(splash->isVisible());
            return loaded;
        });
    }
    ~Start()
    {
        delete splash.data();
        if (main)
            main->credentials().waitForIdle(10000);
    }
    bool load()
    {
        if (!splash->Form_Load())
            return false;
        main->splash = splash;
        QObject::connect(splash, &frmSplash::finished, main.get(), [this] {
            events << u"splash finished, splash visible %1"_s.arg(splash && splash->isVisible());
            main->show();
            main->ShowLoginWindow();
        });
        splash->show();
        return true;
    }
};

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { privateKeyringOrNone(); }

    void splashLaysOutItsLabels();
    void startUpOrderAndDots();
    void secondInstanceEndsAtOnce();
    void lockOfACrashedRunDoesNotBlock();
    // Helper of lockOfACrashedRunDoesNotBlock, run in a child process.
    void holdLockChild();
};

void tst_Startup::splashLaysOutItsLabels()
{
    frmSplash splash([] { return true; });
    QCOMPARE(splash.size(), QSize(359, 300));
    QCOMPARE(splash.Timer1->interval(), 4000);
    QCOMPARE(splash.Timer2->interval(), 200);
    QVERIFY(splash.Timer1->isActive());
    QVERIFY(splash.Timer2->isActive());
    QCOMPARE(splash.Label3->text(), QString());

    QCOMPARE(splash.Image1->geometry(), QRect(-8, -8, 365, 309));
    QVERIFY(!splash.Image1->pixmap().isNull());
    // The picture is drawn at the size it covers, for the screen's resolution.
    QCOMPARE(splash.Image1->pixmap().deviceIndependentSize(), QSizeF(365, 309));
    QCOMPARE(splash.Image1->pixmap().devicePixelRatio(), splash.devicePixelRatioF());
    QVERIFY(splash.Image1->hasScaledContents());

    struct Expect
    {
        QLabel *label;
        QRect rect;
        QString family;
        qreal size;
        bool bold;
    };
    const QList<Expect> labels = {
        {splash.Label1, {80, 120, 177, 73}, u"Arial"_s, 15.75, false},
        {splash.Label5.at(0), {232, 248, 110, 17}, u"Arial"_s, 8.25, false},
        {splash.Label5.at(1), {232, 264, 110, 17}, u"Arial"_s, 8.25, false},
        {splash.Label5.at(2), {232, 280, 110, 17}, u"Arial"_s, 8.25, false},
        {splash.Label4, {8, 280, 105, 17}, u"MS Sans Serif"_s, 8.25, true},
        {splash.Label3, {112, 280, 97, 17}, u"MS Sans Serif"_s, 8.25, true},
    };
    for (const Expect &e : labels) {
        QCOMPARE(e.label->geometry(), e.rect);
        QCOMPARE(e.label->font().family(), e.family);
        QCOMPARE(e.label->font().pointSizeF(), e.size);
        QCOMPARE(e.label->font().bold(), e.bold);
        QVERIFY(!e.label->autoFillBackground());
    }
    QCOMPARE(splash.Label1->text(), u"Brisklore"_s);
    QVERIFY(splash.Label1->alignment() & Qt::AlignHCenter);
    QVERIFY(splash.Label3->alignment() & Qt::AlignHCenter);
    QCOMPARE(splash.findChildren<QLabel *>(u"Label5"_s).size(), 3);
    for (QLabel *line : splash.Label5)
        QVERIFY(!line->text().isEmpty());
}

void tst_Startup::startUpOrderAndDots()
{
    // A stored option shows whether the settings were read by the time the splash shows.
    {
        SettingsStore store(SettingsStore::defaultApplicationKey());
        store.save(u"Menu"_s, u"Sounds"_s, u"False"_s);
        store.save(u"Menu"_s, u"ScrollLock"_s, u"True"_s);
    }
    Start start;
    QVERIFY(start.load());
    QCOMPARE(start.events, (QStringList{u"load main, version line \"\""_s, u"main loaded 1, visible 0, splash visible 0"_s}));
    QCOMPARE(start.splash->Label3->text(), u"Version: 1.6"_s);
    QVERIFY(start.splash->isVisible());
    QVERIFY(!start.main->isVisible());
    QVERIFY(!start.main->mSounds->isChecked());
    QVERIFY(start.main->mnuScrollLock->isChecked());
    QCOMPARE(start.main->windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    QCOMPARE(start.main->mnuDisCon->text(), u"Connect"_s);

    // Each dot tick, until the splash goes: the text, and that nothing else is shown yet.
    QStringList dots;
    QStringList shownEarly;
    QObject::connect(start.splash->Timer2, &QTimer::timeout, start.splash, [&] {
        dots << start.splash->Label4->text();
        if (start.main->isVisible() || start.main->findChild<frmLogin *>())
            shownEarly << dots.last();
    });
    QTRY_VERIFY_WITH_TIMEOUT(start.main->isVisible(), 10000);
    QCOMPARE(start.events.last(), u"splash finished, splash visible 0"_s);
    QTRY_VERIFY(start.splash.isNull()); // unloaded
    QCOMPARE(shownEarly, QStringList());

    QVERIFY(dots.size() >= 5);
    for (qsizetype i = 0; i < dots.size(); ++i)
        QCOMPARE(dots.at(i), u"Now Loading"_s + QString(i % 4 + 1, u'.'));

    auto *login = start.main->findChild<frmLogin *>();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QCOMPARE(login->parentWidget(), start.main.get());
    QCOMPARE(start.main->loginWindow.data(), login);
}

void tst_Startup::secondInstanceEndsAtOnce()
{
    // The first instance: its lock in the user's runtime folder.
    QLockFile first(lockPath());
    QVERIFY(first.tryLock(0));
    SettingsStore store(SettingsStore::defaultApplicationKey() + u"-never"_s);

    Start start;
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    QVERIFY(!start.load());
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), u"A version of Brisklore is already running."_s);
    QCOMPARE(answerer.title(), u"Brisklore"_s);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(start.events.last(), u"main loaded 0, visible 0, splash visible 0"_s);
    QVERIFY(!start.splash->isVisible());
    QVERIFY(!start.main->isVisible());
    QCOMPARE(start.splash->Label3->text(), QString());
    // Nothing was read: the option marks are those the window is built with.
    QVERIFY(!start.main->mnuAutoChat->isChecked());
    QVERIFY(!start.main->mSounds->isChecked());
    QCOMPARE(start.main->credentials().state(), CredentialStore::State::Unknown);

    // Closing what is left writes nothing and leaves the first instance's lock alone.
    const QString settingsFile = SettingsStore(SettingsStore::defaultApplicationKey()).location();
    const bool existedBefore = QFile::exists(settingsFile);
    const QDateTime before = QFileInfo(settingsFile).lastModified();
    start.main->close();
    QCOMPARE(QFile::exists(settingsFile), existedBefore);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), before);
    QVERIFY(first.isLocked());
    QVERIFY(QFile::exists(lockPath()));
}

void tst_Startup::lockOfACrashedRunDoesNotBlock()
{
    // A run that took the lock and ended without releasing it leaves its lock file behind.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"BRISKLORE_HOLD_LOCK"_s, lockPath());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"holdLockChild"_s});
    QVERIFY(child.waitForFinished(20000));
    QVERIFY2(child.readAllStandardOutput().contains("locked\n"), child.readAllStandardError().constData());
    QVERIFY(QFile::exists(lockPath()));

    Start start;
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    QVERIFY(start.load());
    QCOMPARE(answerer.count(), 0);
    QVERIFY(start.splash->isVisible());
    start.main->close();
}

void tst_Startup::holdLockChild()
{
    const QString path = qEnvironmentVariable("BRISKLORE_HOLD_LOCK");
    if (path.isEmpty())
        QSKIP("runs only as the child process of lockOfACrashedRunDoesNotBlock");
    auto *lock = new QLockFile(path);
    QVERIFY(lock->tryLock(0));
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    // End the way a crash does, without releasing the lock; only this process's own temporary
    // folders are removed first.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).removeRecursively();
    std::_Exit(0);
}

BRISKLORE_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
