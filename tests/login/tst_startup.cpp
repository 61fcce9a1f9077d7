// Start-up through ClientProgram, as main() runs it: the splash loads the main window hidden
// (single-instance test, settings) before it shows; the main window and the login window appear
// only when the splash goes; the loading dots; a second instance; a lock left by a crashed run; a
// restart while the program that ends still waits for the keyring.

#include "KeyringIsolation.h"

#include "app/ClientProgram.h"
#include "lobby/SingleInstance.h"
#include "lobby/frmMain.h"
#include "login/CredentialStore.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"

#include "support/MessageBoxAnswerer.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

// In the user's runtime folder (on Windows the temporary folder), throwaway for this test.
QString lockPath()
{
    return SingleInstance::lockFile()->fileName();
}

bool checked(const QWidget *window, const QString &action)
{
    const auto *item = window->findChild<QAction *>(action);
    return item && item->isChecked();
}

// Records each window of the program as it is shown, in order, with what the program had
// loaded by then.
class ShowRecorder : public QObject
{
public:
    explicit ShowRecorder(const ClientProgram &program) : m_program(program) { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow()) {
            const frmMain *main = m_program.mainWindow();
            const frmSplash *splash = m_program.splash();
            QString entry = object->objectName();
            if (main)
                entry += u": main %1, scroll lock %2"_s.arg(main->isVisible() ? u"shown"_s : u"hidden"_s,
                                                          checked(main, u"mnuScrollLock"_s) ? u"on"_s : u"off"_s);
            entry += u", splash "_s + (!splash ? u"gone"_s : splash->isVisible() ? u"shown"_s : u"hidden"_s);
            if (splash)
                entry += u" with \""_s + splash->findChild<QLabel *>(u"Label3"_s)->text() + u'"';
            shown << entry;
        }
        return false;
    }

private:
    const ClientProgram &m_program;
};

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private:
    // The single-instance test made by the main window's load, or claimed ahead on a thread of
    // its own as main() does, before the application object (here: before the program).
    static void claimColumn()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("at load") << false;
        QTest::newRow("claimed ahead") << true;
    }
    static std::unique_ptr<SingleInstance::Claim> claimIf(bool ahead)
    {
        return ahead ? std::make_unique<SingleInstance::Claim>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        privateKeyringOrNone();
        ClientProgram::setUpApplication();
    }

    void splashLaysOutItsLabels();
    void startUpOrderAndDots_data() { claimColumn(); }
    void startUpOrderAndDots();
    void secondInstanceEndsAtOnce_data() { claimColumn(); }
    void secondInstanceEndsAtOnce();
    void lockOfACrashedRunDoesNotBlock_data();
    void lockOfACrashedRunDoesNotBlock();
    // Helpers of lockOfACrashedRunDoesNotBlock, run in child processes.
    void holdLockChild();
    void waitChild();
    void restartWhileTheKeyringIsBusy();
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
    QVERIFY(splash.Image1->hasScaledContents());
    // The picture is drawn when the splash is first painted, not before: a splash that is never
    // shown (a second instance) decodes nothing.
    QVERIFY(splash.Image1->pixmap().isNull());
    const QImage painted = splash.grab().toImage();
    QVERIFY(!splash.Image1->pixmap().isNull());
    // At the size it covers, for the screen's resolution; the first paint shows it.
    QCOMPARE(splash.Image1->pixmap().deviceIndependentSize(), QSizeF(365, 309));
    QCOMPARE(splash.Image1->pixmap().devicePixelRatio(), splash.devicePixelRatioF());
    const QImage picture = splash.Image1->pixmap().toImage();
    // A corner that no label covers: the window's (0, 0) is the picture's (8, 8).
    const int ratio = qRound(splash.devicePixelRatioF());
    const QRect corner(0, 0, 60 * ratio, 100 * ratio);
    QCOMPARE(painted.copy(corner).convertToFormat(QImage::Format_RGB32),
             picture.copy(corner.translated(8 * ratio, 8 * ratio)).convertToFormat(QImage::Format_RGB32));
    QVERIFY(painted.copy(corner).pixelColor(30, 30) != QColor(Qt::black));
    // The columns on the right that the picture does not reach are as dark as its sky.
    for (const int y : {5, 150, 295})
        QVERIFY2(painted.pixelColor(painted.width() - 1, y * ratio).lightness() < 60, qPrintable(QString::number(y)));
    // Painted again, it is not drawn again.
    const qint64 drawn = splash.Image1->pixmap().cacheKey();
    splash.grab();
    QCOMPARE(splash.Image1->pixmap().cacheKey(), drawn);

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
        // The point size as pixels at 96 dots per inch, whatever the desktop's font resolution.
        QCOMPARE(e.label->font().pixelSize(), qRound(e.size * 96 / 72));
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
    QFETCH(bool, ahead);
    const auto claim = claimIf(ahead);
    ClientProgram program;
    ShowRecorder recorder(program);
    QVERIFY(program.start(claim.get()));
    // The main window was loaded, with its settings and the version line, before the splash
    // became visible; nothing else is shown yet.
    QCOMPARE(recorder.shown, QStringList{u"frmSplash: main hidden, scroll lock on, splash shown with \"Version: 1.6\""_s});
    QPointer<frmSplash> splash = program.splash();
    frmMain *main = program.mainWindow();
    QVERIFY(splash && main);
    QVERIFY(splash->isVisible());
    QVERIFY(!main->isVisible());
    QVERIFY(!checked(main, u"mSounds"_s));
    QCOMPARE(main->windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    QCOMPARE(main->findChild<QAction *>(u"mnuDisCon"_s)->text(), u"Connect"_s);
    // The run holds the lock: another instance would find it taken.
    {
        QLockFile other(lockPath());
        QVERIFY(!other.tryLock(0));
        QCOMPARE(other.error(), QLockFile::LockFailedError);
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(other.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QCOMPARE(application, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    }

    // The splash's own timers, shortened so that its four seconds pass quickly: each dot tick
    // until the splash goes, and that nothing else is shown before.
    auto *timer1 = splash->findChild<QTimer *>(u"Timer1"_s);
    auto *timer2 = splash->findChild<QTimer *>(u"Timer2"_s);
    QCOMPARE(timer1->interval(), 4000);
    QCOMPARE(timer2->interval(), 200);
    timer2->setInterval(10);
    timer1->setInterval(150);
    auto *label4 = splash->findChild<QLabel *>(u"Label4"_s);
    QStringList dots;
    QObject::connect(timer2, &QTimer::timeout, splash, [&] { dots << label4->text(); });
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 10000);
    QTRY_VERIFY(splash.isNull()); // unloaded
    // The splash hides, then the main window shows, then the login window on top of it.
    QCOMPARE(recorder.shown.mid(1), (QStringList{u"frmMain: main shown, scroll lock on, splash hidden with \"Version: 1.6\""_s,
                                                 u"frmLogin: main shown, scroll lock on, splash hidden with \"Version: 1.6\""_s}));

    // It opens centred on the screen, with its client area below the menu bar at the design size.
    const QWidget *surface = main->findChild<QWidget *>(u"surface"_s);
    QVERIFY(surface);
    QCOMPARE(surface->size(), QSize(602, 530));
    QCOMPARE(main->height(), main->menuBar()->height() + 530);
    // (Its frame is centred; the frame's width is the window system's.)
    const QRect screen = main->screen()->availableGeometry();
    const QPoint middle = main->frameGeometry().center();
    QVERIFY2(qAbs(middle.x() - screen.center().x()) <= 1 && qAbs(middle.y() - screen.center().y()) <= 1,
             qPrintable(u"main window at %1,%2 %3x%4 on %5x%6"_s.arg(main->x()).arg(main->y()).arg(main->width()).arg(main->height())
                            .arg(screen.width()).arg(screen.height())));

    QVERIFY(dots.size() >= 5);
    for (qsizetype i = 0; i < dots.size(); ++i)
        QCOMPARE(dots.at(i), u"Now Loading"_s + QString(i % 4 + 1, u'.'));

    auto *login = main->findChild<frmLogin *>();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QCOMPARE(login->parentWidget(), main);
    main->close();
    program.finish();
}

void tst_Startup::secondInstanceEndsAtOnce()
{
    // The first instance: its lock in the user's runtime folder.
    QLockFile first(lockPath());
    QVERIFY(first.tryLock(0));
    const StoredSettings stored(SettingsStore::defaultApplicationKey());
    const bool existedBefore = stored.exists();
    const QString textBefore = stored.text();
    const QDateTime before = stored.lastWritten();

    {
        QFETCH(bool, ahead);
        const auto claim = claimIf(ahead);
        ClientProgram program;
        ShowRecorder recorder(program);
        MessageBoxAnswerer answerer;
        answerer.arm(QMessageBox::Ok);
        QVERIFY(!program.start(claim.get()));
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(answerer.text(), u"A version of Brisklore is already running."_s);
        QCOMPARE(answerer.title(), u"Brisklore"_s);
        QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        // Only the message was shown; the splash is gone without having been shown.
        for (const QString &window : std::as_const(recorder.shown))
            QVERIFY2(!window.startsWith(u"frm"_s), qPrintable(window));
        QVERIFY(!program.splash());
        frmMain *main = program.mainWindow();
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        // Nothing was read: the option marks are those the window is built with.
        QVERIFY(!checked(main, u"mnuAutoChat"_s));
        QVERIFY(!checked(main, u"mSounds"_s));
        QCOMPARE(main->credentials().state(), CredentialStore::State::Unknown);
        // Closing what is left writes nothing.
        main->close();
        program.finish();
    }
    QCOMPARE(stored.exists(), existedBefore);
    QCOMPARE(stored.text(), textBefore);
    QCOMPARE(stored.lastWritten(), before);
    // The first instance's lock is left alone.
    QVERIFY(first.isLocked());
    QVERIFY(QFile::exists(lockPath()));
}

// Who the lock left by a crashed run names. Its id may be that of a process that is gone, or it
// may have been handed on (Windows and Wine reuse a dead process's id, Wine often at once): to
// the run that now starts, or to another program of the client's name that does not hold the lock.
enum class LeftHolder { Gone, ThisRun, LiveNonHolder };
Q_DECLARE_METATYPE(LeftHolder)

void tst_Startup::lockOfACrashedRunDoesNotBlock_data()
{
    QTest::addColumn<LeftHolder>("holder");
    QTest::addColumn<bool>("ahead");
    for (const bool ahead : {false, true}) {
        const char *when = ahead ? "claimed ahead" : "at load";
        QTest::addRow("id gone, %s", when) << LeftHolder::Gone << ahead;
        QTest::addRow("id of this run, %s", when) << LeftHolder::ThisRun << ahead;
        QTest::addRow("id of a live program of the same name, %s", when) << LeftHolder::LiveNonHolder << ahead;
    }
}

void tst_Startup::lockOfACrashedRunDoesNotBlock()
{
    QFETCH(LeftHolder, holder);
    QFETCH(bool, ahead);

    // A run that took the lock and ended without releasing it leaves its lock file behind.
    QFile::remove(lockPath()); // what an earlier row left
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"BRISKLORE_HOLD_LOCK"_s, lockPath());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"holdLockChild"_s});
    QVERIFY(child.waitForFinished(20000));
    // (Lines end in "\r\n" on Windows.)
    QVERIFY2(child.readAllStandardOutput().contains("locked"), child.readAllStandardError().constData());
    QVERIFY(QFile::exists(lockPath()));

    // The id it names, handed on. The other lines stay as the crashed run (a program of this
    // name, on this machine) wrote them.
    QProcess other;
    qint64 namedId = 0;
    if (holder == LeftHolder::ThisRun) {
        namedId = QCoreApplication::applicationPid();
    } else if (holder == LeftHolder::LiveNonHolder) {
        other.setProcessEnvironment(environment);
        other.start(QCoreApplication::applicationFilePath(), {u"waitChild"_s});
        QVERIFY(other.waitForStarted(20000));
        namedId = other.processId();
    }
    if (namedId != 0) {
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        text = QByteArray::number(namedId) + text.mid(text.indexOf('\n'));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(text), text.size());
        file.close();
        QLockFile probe(lockPath());
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(probe.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, namedId);
        QCOMPARE(application, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    }

    const auto claim = claimIf(ahead);
    ClientProgram program;
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    QVERIFY(program.start(claim.get()));
    QCOMPARE(answerer.count(), 0);
    QVERIFY(program.splash()->isVisible());
    // The lock is this run's now.
    QLockFile probe(lockPath());
    qint64 pid = 0;
    QVERIFY(probe.getLockInfo(&pid, nullptr, nullptr));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QVERIFY(!probe.tryLock(0));
    program.mainWindow()->close();
    program.finish();
    if (other.state() != QProcess::NotRunning) {
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
    }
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

void tst_Startup::waitChild()
{
    if (!qEnvironmentVariableIsSet("BRISKLORE_HOLD_LOCK"))
        QSKIP("runs only as the child process of lockOfACrashedRunDoesNotBlock");
    // Runs until the test ends it, or closes the input when it ends itself.
    while (std::getchar() != EOF) {
    }
}

void tst_Startup::restartWhileTheKeyringIsBusy()
{
    {
        SettingsStore store(SettingsStore::defaultApplicationKey());
        store.save(u"Menu"_s, u"ScrollLock"_s, u"False"_s);
    }
    ClientProgram program;
    QVERIFY(program.start());
    frmMain *main = program.mainWindow();
    QVERIFY(main);
    auto *scrollLock = main->findChild<QAction *>(u"mnuScrollLock"_s);
    QVERIFY(!scrollLock->isChecked());
    scrollLock->trigger();
    // The player exits while the keyring has not answered its first read: the saved passwords
    // wait for it, and the program with them, after its windows have gone. (A password saved in
    // this run keeps the keyring at work at the exit also where it answers the read at once, as
    // Windows' Credential Manager does.)
    main->logins().SavedLogins.append(SavedLogin{u"Keeper1"_s, u"keeperpw1"_s});
    main->close();
    QVERIFY(main->credentials().busy());

    // A new start goes ahead, with the settings that the ending run saved.
    {
        ClientProgram next;
        MessageBoxAnswerer answerer;
        answerer.arm(QMessageBox::Ok);
        QVERIFY(next.start());
        QCOMPARE(answerer.count(), 0);
        QVERIFY(next.splash()->isVisible());
        QVERIFY(checked(next.mainWindow(), u"mnuScrollLock"_s));
        // It holds the lock now.
        QLockFile other(lockPath());
        QVERIFY(!other.tryLock(0));
        // The first program's wait ends; the lock it no longer holds stays with the new run.
        program.finish();
        QVERIFY(!other.tryLock(0));
        next.mainWindow()->close();
        next.finish();
    }
}

BRISKLORE_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
