// The main window itself: its menu tree, where its controls stand at the design size, the
// single-instance test of its load, and the "[dis]" of its unload. (How it grows, shrinks and
// keeps its place: tst_windowlayout and, under a window manager, tst_window_xcb.)

#include "lobby/SingleInstance.h"
#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "support/ClientFixture.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QLockFile>
#include <QTest>
#include <QTreeWidget>

#include <optional>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// In the user's runtime folder (on Windows the temporary folder), throwaway for this test.
QString lockFilePath()
{
    // The path is asked of SingleInstance rather than spelled out, so the files the tests plant
    // stand exactly where its lock file goes, even if that place changes.
    return SingleInstance::lockFile()->fileName();
}

// The object names of a menu's items in order, separators included.
QStringList itemNames(const QMenu *menu)
{
    // An item without an object name gives an empty string here, so the result has as many entries
    // as the menu has actions.
    QStringList names;
    for (const QAction *action : menu->actions())
        names << action->objectName();
    return names;
}

#ifdef Q_OS_LINUX
// While it exists, the process can open no file: every free descriptor below the lowered limit
// is taken.
class NoFreeFileDescriptors
{
public:
    // Lowers the process's limit to just above the highest descriptor in use, then fills the gaps
    // below it. Filling up to the normal limit could take a very large number of opens.
    NoFreeFileDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        // Starts at 2 so that the three standard streams stay below the limit even if the listing
        // yields nothing.
        int highest = 2;
        // The entries are links named by descriptor number. QDir::System is needed beside
        // QDir::Files because links to sockets and pipes don't count as regular files.
        for (const QString &entry : QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, entry.toInt());
        // A copy, so that m_limit keeps the old values for the destructor. Just the soft limit
        // changes; lowering the hard one could not be undone by an ordinary user.
        rlimit lowered = m_limit;
        // The limit is one more than the highest number allowed. With descriptors 0, 1, 2, 5 and 9
        // open, highest is 9 and the limit 10, which leaves 3, 4, 6, 7 and 8 to be filled.
        lowered.rlim_cur = rlim_t(highest) + 1;
        setrlimit(RLIMIT_NOFILE, &lowered);
        // open() returns the lowest free number, so the loop closes the gaps from the bottom and
        // ends when the call fails for want of a descriptor.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            m_taken.append(fd);
    }
    // Gives back the descriptors taken and the old limit; without this the rest of the test
    // program could open no file either.
    ~NoFreeFileDescriptors()
    {
        // Closes just the descriptors opened by the constructor; those that were open before it
        // belong to others.
        for (const int fd : std::as_const(m_taken))
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    // A copy would close the same descriptors a second time, by when their numbers may have been
    // given to other files.
    NoFreeFileDescriptors(const NoFreeFileDescriptors &) = delete;
    NoFreeFileDescriptors &operator=(const NoFreeFileDescriptors &) = delete;

private:
    // The limit as it was before the constructor lowered it, for the destructor to put back.
    rlimit m_limit{};
    QList<int> m_taken;
};
#else
// Elsewhere the type is empty, so that the std::optional in lockErrorsStartWithoutTheGuard still
// compiles. The data row that fills the optional exists on Linux alone.
struct NoFreeFileDescriptors
{
};
#endif

} // namespace

// Checks the window at three stages: just constructed, after Form_Load, and closed over a
// connection to a scripted server. The tests share no members, but those that load a window meet
// at one lock file, so a window must be gone before the next test starts. A Session is declared
// before its frmMain so that it outlives the window that refers to it.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that one adds. The column names there must match the QFETCH names.
    void menuBar_data();
    void menuBar();
    void menuItems_data();
    void menuItems();
    void menuOrderAndSeparators_data();
    void menuOrderAndSeparators();
    void checkMarksBeforeSettings();
    void popupMenusStayOffTheMenuBar();
    void controls_data();
    void controls();
    void loadRunsInitClient();
    void secondInstance();
    void staleLockDoesNotBlock();
    void lockErrorsStartWithoutTheGuard_data();
    void lockErrorsStartWithoutTheGuard();
    void closingWhileLoggedInSendsOneDis();
    void closingWhileNotLoggedInSendsNothing();
};

// The ampersand stands before the letter used with Alt. "Global" marks its second letter because
// Alt+G already belongs to "Game".
void MainWindowTest::menuBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QKeySequence>("accessKey");

    QTest::newRow("File") << u"mnuFile"_s << u"&File"_s << QKeySequence(Qt::ALT | Qt::Key_F);
    QTest::newRow("Game") << u"mnuView"_s << u"&Game"_s << QKeySequence(Qt::ALT | Qt::Key_G);
    QTest::newRow("Global") << u"mnuGlobal"_s << u"G&lobal"_s << QKeySequence(Qt::ALT | Qt::Key_L);
    QTest::newRow("Options") << u"mnuOptions"_s << u"&Options"_s << QKeySequence(Qt::ALT | Qt::Key_O);
    QTest::newRow("Help") << u"mnuHelp"_s << u"&Help"_s << QKeySequence(Qt::ALT | Qt::Key_H);
}

void MainWindowTest::menuBar()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QKeySequence, accessKey);

    Session session;
    frmMain window(session);
    auto *menu = window.findChild<QMenu *>(name);
    QVERIFY(menu);
    QCOMPARE(menu->title(), title);
    // Derives the key from the title itself: "G&lobal" gives Alt+L. A title that lost its
    // ampersand would give an empty sequence and fail.
    QCOMPARE(QKeySequence::mnemonic(menu->title()), accessKey);

    // The menu bar holds the five menus in this order.
    QStringList onBar;
    // An action on the bar without a menu adds an empty string instead of being skipped, so a
    // stray sixth entry makes the comparison below fail.
    for (const QAction *action : window.menuBar()->actions())
        onBar << (action->menu() ? action->menu()->objectName() : QString());
    QCOMPARE(onBar, (QStringList{u"mnuFile"_s, u"mnuView"_s, u"mnuGlobal"_s, u"mnuOptions"_s, u"mnuHelp"_s}));
}

// Captions and keys as they stand on a window that has been constructed but not loaded. An empty
// QKeySequence demands that the item has no shortcut, not that the shortcut goes unchecked.
void MainWindowTest::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");

    // Qt Test wants a value of exactly the column's type. The lambda takes both a plain key, such
    // as F1, and a combination, such as Ctrl+E, and makes a QKeySequence of either.
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    // This caption holds until the load; loadRunsInitClient expects "Connect" afterwards.
    QTest::newRow("Connect/Disconnect") << u"mnuFile"_s << u"mnuDisCon"_s << u"Connect/Disconnect"_s << key(Qt::Key_F1) << false;
    QTest::newRow("Exit") << u"mnuFile"_s << u"mnuExit"_s << u"Exit"_s << key(Qt::Key_F12) << false;
    QTest::newRow("Enter Game") << u"mnuView"_s << u"mnuCity"_s << u"Enter Game"_s << key(Qt::CTRL | Qt::Key_E) << false;
    QTest::newRow("Auto Ready") << u"mnuView"_s << u"mAuto"_s << u"Auto Ready"_s << key(Qt::CTRL | Qt::Key_M) << true;
    QTest::newRow("Statistics Lookup") << u"mnuGlobal"_s << u"mnuLookup"_s << u"Statistics Lookup"_s << key(Qt::CTRL | Qt::Key_L) << false;
    QTest::newRow("Auto Chat") << u"mnuOptions"_s << u"mnuAutoChat"_s << u"Auto Chat"_s << QKeySequence() << true;
    QTest::newRow("Sounds") << u"mnuOptions"_s << u"mSounds"_s << u"Sounds"_s << QKeySequence() << true;
    QTest::newRow("Scroll Lock") << u"mnuOptions"_s << u"mnuScrollLock"_s << u"Scroll Lock"_s << key(Qt::CTRL | Qt::Key_K) << true;
    QTest::newRow("Language Filter") << u"mnuOptions"_s << u"mnuFilter"_s << u"Language Filter"_s << key(Qt::CTRL | Qt::Key_F) << true;
    QTest::newRow("Clear Window") << u"mnuOptions"_s << u"mnuClear"_s << u"Clear Window"_s << key(Qt::Key_F6) << false;
    QTest::newRow("Ignore Logins") << u"mnuOptions"_s << u"mnuLogins"_s << u"Ignore Logins"_s << QKeySequence() << true;
    QTest::newRow("Notifications") << u"mnuOptions"_s << u"mnuNotifications"_s << u"Notifications"_s << QKeySequence() << true;
    QTest::newRow("Reconnect Automatically") << u"mnuOptions"_s << u"mnuReconnect"_s << u"Reconnect Automatically"_s << QKeySequence() << true;
    QTest::newRow("Timestamps") << u"mnuOptions"_s << u"mnuTimestamps"_s << u"Timestamps"_s << QKeySequence() << true;
    // Shift is part of this shortcut because Ctrl+F alone is the Language Filter's; two items with
    // the same keys would make the shortcut ambiguous.
    QTest::newRow("Find in Chat...") << u"mnuOptions"_s << u"mnuFind"_s << u"Find in Chat..."_s
                                     << key(Qt::CTRL | Qt::SHIFT | Qt::Key_F) << false;
    QTest::newRow("Brisklore Help") << u"mnuHelp"_s << u"mnuHelpSite"_s << u"Brisklore Help"_s << key(Qt::Key_F2) << false;
    QTest::newRow("News") << u"mnuHelp"_s << u"mnuNews"_s << u"News"_s << key(Qt::Key_F3) << false;
    QTest::newRow("Homepage") << u"mnuHelp"_s << u"mnuHomepage"_s << u"Homepage"_s << key(Qt::Key_F8) << false;
    QTest::newRow("About Brisklore") << u"mnuHelp"_s << u"mnuAbout"_s << u"About Brisklore"_s << QKeySequence() << false;
    QTest::newRow("Research This") << u"mPopMenu"_s << u"mResearch"_s << u"Research This"_s << QKeySequence() << false;
    QTest::newRow("Information") << u"mPopMenu"_s << u"mnuInfo"_s << u"Information"_s << QKeySequence() << false;
    QTest::newRow("Attack Player") << u"mnuWarMenu"_s << u"mnuAttack"_s << u"Attack Player"_s << QKeySequence() << false;
    QTest::newRow("Statistics") << u"mnuWarMenu"_s << u"mInfo"_s << u"Statistics"_s << QKeySequence() << false;
    QTest::newRow("Form Alliance") << u"mnuWarMenu"_s << u"mAlliance"_s << u"Form Alliance"_s << QKeySequence() << false;
    // The caption with no player chosen. Once the pop-up opens on an ignored player, the same
    // action reads "Stop Ignoring".
    QTest::newRow("Ignore Player") << u"mnuWarMenu"_s << u"mnuIgnore"_s << u"Ignore Player"_s << QKeySequence() << false;
}

void MainWindowTest::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);

    Session session;
    frmMain window(session);
    auto *owner = window.findChild<QMenu *>(menu);
    QVERIFY(owner);
    auto *action = owner->findChild<QAction *>(name);
    if (!action) {
        // Actions belong to the window or to their menu depending on how they were made.
        action = window.findChild<QAction *>(name);
    }
    QVERIFY(action);
    // Needed because the search above may have gone through the whole window: an action found
    // there could sit in another menu, or in none.
    QVERIFY(owner->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isCheckable(), checkable);
}

// Separators are listed by object name like the items, so their places are checked too. A new item
// needs a row in menuItems_data as well to have its caption and shortcut checked.
void MainWindowTest::menuOrderAndSeparators_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("File") << u"mnuFile"_s << QStringList{u"mnuDisCon"_s, u"mnuSplit1"_s, u"mnuExit"_s};
    QTest::newRow("Game") << u"mnuView"_s << QStringList{u"mnuCity"_s, u"mAuto"_s};
    QTest::newRow("Global") << u"mnuGlobal"_s << QStringList{u"mnuLookup"_s};
    QTest::newRow("Options") << u"mnuOptions"_s
                             << QStringList{u"mnuAutoChat"_s, u"mSounds"_s, u"mnuSplit5"_s, u"mnuScrollLock"_s,
                                            u"mnuFilter"_s, u"mnuClear"_s, u"mnuSplit9"_s, u"mnuLogins"_s,
                                            u"mnuSplit10"_s, u"mnuNotifications"_s, u"mnuReconnect"_s, u"mnuTimestamps"_s,
                                            u"mnuSplit11"_s, u"mnuFind"_s};
    // About is the last item, behind a separator of its own.
    QTest::newRow("Help") << u"mnuHelp"_s
                          << QStringList{u"mnuHelpSite"_s, u"mnuNews"_s, u"mnuSplit3"_s, u"mnuHomepage"_s, u"mnuSplitAbout"_s, u"mnuAbout"_s};
    QTest::newRow("PopMenu") << u"mPopMenu"_s << QStringList{u"mResearch"_s, u"mnuInfo"_s};
    // The client's own item after the three, behind a separator.
    QTest::newRow("WarMenu") << u"mnuWarMenu"_s << QStringList{u"mnuAttack"_s, u"mInfo"_s, u"mAlliance"_s, u"mnuSplitIgnore"_s, u"mnuIgnore"_s};
}

void MainWindowTest::menuOrderAndSeparators()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    Session session;
    frmMain window(session);
    auto *owner = window.findChild<QMenu *>(menu);
    QVERIFY(owner);
    // The listed items in this order; an item that another part of the client adds to a menu
    // may stand between them.
    QStringList listed;
    // Keeps the menu's own order and drops names that the row doesn't list. If a menu held
    // mnuCity, another item and mAuto, listed would be mnuCity, mAuto and the row would pass.
    for (const QString &name : itemNames(owner)) {
        if (items.contains(name))
            listed << name;
    }
    // Fails if a listed item is missing, out of order or there twice.
    QCOMPARE(listed, items);
    // Runs over the whole menu, unlisted items included. A separator must have a name that begins
    // with "mnuSplit", and an ordinary item must not.
    for (const QAction *action : owner->actions())
        QCOMPARE(action->isSeparator(), action->objectName().startsWith(u"mnuSplit"_s));
}

// Form_Load is not called here, so these are the marks the constructor gives. The pop-up menus are
// gathered too, which shows that none of their items can be checked.
void MainWindowTest::checkMarksBeforeSettings()
{
    Session session;
    frmMain window(session);
    QStringList checkable;
    QStringList checked;
    QList<QAction *> items;
    for (const QString &menu : {u"mnuFile"_s, u"mnuView"_s, u"mnuGlobal"_s, u"mnuOptions"_s, u"mnuHelp"_s,
                                u"mPopMenu"_s, u"mnuWarMenu"_s})
        items += window.findChild<QMenu *>(menu)->actions();
    for (const QAction *action : std::as_const(items)) {
        if (action->isCheckable())
            checkable << action->objectName();
        if (action->isChecked())
            checked << action->objectName();
    }
    // Sorted so that the order of the menus doesn't matter. The comparison goes by character code,
    // with capitals before small letters, which puts mAuto and mSounds ahead of the names that
    // begin with "mnu".
    checkable.sort();
    QCOMPARE(checkable, (QStringList{u"mAuto"_s, u"mSounds"_s, u"mnuAutoChat"_s, u"mnuFilter"_s, u"mnuLogins"_s,
                                     u"mnuNotifications"_s, u"mnuReconnect"_s, u"mnuScrollLock"_s, u"mnuTimestamps"_s}));
    QCOMPARE(checked, QStringList{u"mnuFilter"_s});

    // A click only flips the mark.
    auto *logins = window.findChild<QAction *>(u"mnuLogins"_s);
    // Triggered twice, to show that the mark goes on and comes off again, leaving the item as it
    // was found.
    logins->trigger();
    QVERIFY(logins->isChecked());
    logins->trigger();
    QVERIFY(!logins->isChecked());
}

void MainWindowTest::popupMenusStayOffTheMenuBar()
{
    Session session;
    frmMain window(session);
    auto *pop = window.findChild<QMenu *>(u"mPopMenu"_s);
    auto *war = window.findChild<QMenu *>(u"mnuWarMenu"_s);
    // Must come before the loop: an action without a menu returns null there, and a null pop or
    // war would then be taken for a match.
    QVERIFY(pop && war);
    QCOMPARE(pop->title(), u"PopMenu"_s);
    QCOMPARE(war->title(), u"WarMenu"_s);
    for (const QAction *action : window.menuBar()->actions()) {
        QVERIFY(action->menu() != pop);
        QVERIFY(action->menu() != war);
    }
    // The window is shown because a pop-up could not be seen to open with it otherwise; before
    // that the last two checks would prove little.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!pop->isVisible());
    QVERIFY(!war->isVisible());
}

// Sizes and places in pixels at the design size. An empty family tells controls() to leave the
// font alone, as for btnSend, whose 0.0 is never compared.
void MainWindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("pointSize");

    QTest::newRow("Label6") << u"Label6"_s << QRect(504, 24, 81, 73) << u"Comic Sans MS"_s << 7.5;
    QTest::newRow("TickTime") << u"TickTime"_s << QRect(464, 288, 105, 17) << u"Comic Sans MS"_s << 9.75;
    QTest::newRow("Research") << u"Research"_s << QRect(464, 312, 121, 17) << u"Comic Sans MS"_s << 9.75;
    QTest::newRow("rbMessages") << u"rbMessages"_s << QRect(8, 336, 441, 153) << u"Times New Roman"_s << 12.0;
    QTest::newRow("lstOnline") << u"lstOnline"_s << QRect(456, 336, 137, 150) << u"Times New Roman"_s << 9.75;
    QTest::newRow("cboSend") << u"cboSend"_s << QRect(8, 496, 489, 23) << u"Times New Roman"_s << 9.75;
    QTest::newRow("btnSend") << u"btnSend"_s << QRect(504, 496, 89, 25) << QString() << 0.0;
}

void MainWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, family);
    QFETCH(qreal, pointSize);

    Session session;
    frmMain window(session);
    // Shown first, because the menu bar gets its final height, which the positions below depend
    // on, when the window is laid out.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    // Positions count from the top-left corner of the client area below the menu bar.
    const QPoint clientOrigin(0, window.menuBar()->geometry().bottom() + 1);
    // bottom() is the last row inside the bar, hence the 1 added above. With a bar 22 pixels high,
    // bottom() is 21 and the origin 22, so Label6 must stand at 46 in the window to give its 24.
    // mapTo also covers a control nested in another widget.
    QCOMPARE(QRect(control->mapTo(&window, QPoint(0, 0)) - clientOrigin, control->size()), rect);
    if (!family.isEmpty()) {
        // family() returns the name that was asked for, not the font found in its place, so the
        // check holds on a machine without these fonts.
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSizeF(), pointSize);
    }
}

void MainWindowTest::loadRunsInitClient()
{
    Session session;
    frmMain window(session);
    QVERIFY(window.windowTitle().isEmpty()); // no caption until the load sets one
    // True means that the start may go ahead. secondInstance shows the other result, where the
    // caption and ClientVersion stay empty.
    QVERIFY(window.Form_Load());
    QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    QCOMPARE(window.findChild<QAction *>(u"mnuDisCon"_s)->text(), u"Connect"_s);
    QCOMPARE(session.Connected, false);
    QCOMPARE(session.ClientVersion, u"1.6"_s);
    // The language filter has its word list.
    QCOMPARE(window.FilterLanguage(u"Damn"_s), u"****"_s);
}

void MainWindowTest::secondInstance()
{
    Session firstSession;
    // Held by pointer so that it can be destroyed in the middle of the test, while its Session
    // lives on.
    auto first = std::make_unique<frmMain>(firstSession);
    QVERIFY(first->Form_Load());

    Session secondSession;
    {
        frmMain second(secondSession);
        MessageBoxAnswerer answerer;
        // Armed before the load, because the message box holds Form_Load until it is answered;
        // arming afterwards would come too late.
        answerer.arm(QMessageBox::Ok);
        // Both windows live in the same process, so the guard has to refuse a second holder there
        // too, not merely another process.
        QVERIFY(!second.Form_Load());
        QVERIFY(answerer.answered());
        QCOMPARE(answerer.text(), u"A version of Brisklore is already running."_s);
        QCOMPARE(answerer.title(), u"Brisklore"_s);
        QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(answerer.count(), 1);
        // Nothing was set up for the second one.
        QVERIFY(second.windowTitle().isEmpty());
        QVERIFY(secondSession.ClientVersion.isEmpty());
    }
    // The first one is untouched.
    QCOMPARE(first->windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);

    // Once the first ends, the next start goes ahead.
    first.reset();
    // The third window stands for the next start: it loads only if the first one's end released
    // the lock and the refused second left nothing behind.
    Session thirdSession;
    frmMain third(thirdSession);
    QVERIFY(third.Form_Load());
}

void MainWindowTest::staleLockDoesNotBlock()
{
    // A lock left behind by a run that crashed: it names a process that no longer exists.
    QProcess child;
    // The test program itself serves as the child. With "-functions" Qt Test lists its test
    // functions and exits, so the child ends soon without running this test again.
    child.start(QCoreApplication::applicationFilePath(), {u"-functions"_s});
    QVERIFY(child.waitForStarted());
    const qint64 deadPid = child.processId();
    // Waits until the child has ended, so that its number names no running process when the load
    // looks at the lock.
    QVERIFY(child.waitForFinished());
    {
        QFile lock(lockFilePath());
        // A lock still there would mean that an earlier window is holding it, and writing over it
        // would test something else.
        QVERIFY(!lock.exists());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The layout of a QLockFile: process number, application name and host name on lines of
        // their own, the host left empty. A dead process 4711 gives "4711", "Brisklore" and an
        // empty line. The block's end closes the file, so the text is on disk before the load.
        lock.write(QByteArray::number(deadPid) + "\nBrisklore\n\n");
    }

    Session session;
    frmMain window(session);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    QVERIFY(window.Form_Load()); // a message box would have held the load until answered
    QVERIFY(!answerer.answered());
    QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
}

void MainWindowTest::lockErrorsStartWithoutTheGuard_data()
{
    // A keyword that the test turns into the damage itself; a new row needs its own branch there,
    // or it runs with nothing damaged.
    QTest::addColumn<QString>("damage");
    // A run that ended between creating its lock file and writing its name into it.
    QTest::newRow("empty lock file") << u"empty"_s;
    QTest::newRow("lock file that names nobody") << u"junk"_s;
    QTest::newRow("folder in the lock's place") << u"folder"_s;
#ifdef Q_OS_LINUX
    // An I/O error: the process has no file descriptor left.
    QTest::newRow("no file can be opened") << u"no descriptors"_s;
#endif
}

void MainWindowTest::lockErrorsStartWithoutTheGuard()
{
    QFETCH(QString, damage);
    const QString path = lockFilePath();
    QVERIFY(!QFileInfo::exists(path));
    // Runs however the test ends, a failed check included, so that the damage can't reach later
    // tests. One call removes a file and the other a folder; the one that doesn't apply changes
    // nothing.
    const auto restore = qScopeGuard([&] {
        QFile::remove(path);
        QDir(path).removeRecursively();
    });
    if (damage == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (damage == u"empty"_s || damage == u"junk"_s) {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        if (damage == u"junk"_s)
            lock.write("\xff\xfe not a lock \x01\x02");
    }

    {
        Session session;
        frmMain window(session);
        MessageBoxAnswerer answerer;
        answerer.arm(QMessageBox::Ok);
        // An optional, so that the shortage starts after the window and the answerer are built and
        // covers little more than the load.
        std::optional<NoFreeFileDescriptors> exhausted;
        if (damage == u"no descriptors"_s)
            exhausted.emplace();
        const bool loaded = window.Form_Load();
        // Lifted before the result is checked, since reporting a failure and closing the window
        // may need descriptors of their own.
        exhausted.reset();
        QVERIFY(loaded);
        // The load must not merely succeed but do so without a message box, unlike the refusal in
        // secondInstance.
        QCOMPARE(answerer.count(), 0);
        QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
        QCOMPARE(session.ClientVersion, u"1.6"_s);
        window.close();
    }
    // What stood in the lock's place is left alone.
    QCOMPARE(QFileInfo(path).isDir(), damage == u"folder"_s);
    // With "no descriptors" both expectations are false: nothing was planted, and nothing may be
    // left at the path once the window is gone.
    QCOMPARE(QFileInfo(path).isFile(), damage == u"empty"_s || damage == u"junk"_s);
}

void MainWindowTest::closingWhileLoggedInSendsOneDis()
{
    // Declared outside the block so that it outlives the client and can still be asked what
    // arrived after the window and its connection are gone.
    ScriptedServer server;
    {
        ClientFixture f(&server);
        QVERIFY(f.loaded);
        f.window.show();
        QVERIFY(f.logIn());

        f.action(u"mnuExit"_s)->trigger(); // "Exit" closes the window
        QVERIFY(!f.window.isVisible());
        QVERIFY(server.waitForTag(u"[dis]"_s));
    }
    // The window is gone and with it the connection: everything it sent has arrived.
    QVERIFY(server.waitForDisconnect());
    // The whole list is compared, so a second "[dis]", one from the menu item and one from the
    // window's end for example, would fail.
    QCOMPARE(server.receivedTags(), QStringList{u"[dis]"_s});
    QCOMPARE(server.received().at(0).payload, QString());
}

void MainWindowTest::closingWhileNotLoggedInSendsNothing()
{
    ScriptedServer server;
    {
        ClientFixture f(&server);
        QVERIFY(f.loaded);
        f.window.show();
        // TCP connected but the server never answered "[con]": not logged in.
        f.start();
        // Waiting for "[con]" proves that the connection carries data. Without it a missing
        // "[dis]" could simply mean that the client had never connected.
        QVERIFY(server.waitForTag(u"[con]"_s));
        QVERIFY(f.connection().socketConnected());
        QVERIFY(!f.session.Connected);

        f.window.close();
        QVERIFY(!f.window.isVisible());
    }
    // That something was not sent can be judged only once the connection has ended; checked
    // earlier, a "[dis]" still on its way would be missed.
    QVERIFY(server.waitForDisconnect());
    QCOMPARE(server.receivedTags(), QStringList{u"[con]"_s});
}

BRISKLORE_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
