// The menu shortcuts where the player types: with the focus in the send box, the chat pane, the
// online list or on the board, every shortcut of the menus runs its item, on the desktop's own
// key scheme (the xcb platform under Xvfb: there a line edit binds Ctrl+E, Ctrl+K and others to
// keys of its own; and Windows' under Wine). The send box keeps the keys no menu item uses.

#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window, shown and active, with the home page opener stood in.
struct ShownWindow : ClientFixture
{
    int pagesOpened = 0;

    ShownWindow()
    {
        window.webLinks().setOpener([this](const QString &) {
            ++pagesOpened;
            return WebLinks::OpenResult::Opened;
        });
        window.show();
        window.activateWindow();
    }

    QLineEdit *sendLine() const { return sendBox()->lineEdit(); }
};

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void menuShortcutsWorkWhereverTheFocusIs_data();
    void menuShortcutsWorkWhereverTheFocusIs();
    void sendBoxKeepsItsOwnKeys_data();
    void sendBoxKeepsItsOwnKeys();
};

void ShortcutsTest::initTestCase()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb"_s && platform != u"windows"_s)
        QSKIP("runs on the xcb platform, under the X server that tests/support/run-on-xvfb starts, or on Windows");
}

void ShortcutsTest::menuShortcutsWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeyCombination>("keys");

    const QList<std::pair<QString, QKeyCombination>> shortcuts = {
        {u"mnuDisCon"_s, Qt::Key_F1},
        {u"mnuExit"_s, Qt::Key_F12},
        {u"mnuCity"_s, Qt::CTRL | Qt::Key_E},
        {u"mAuto"_s, Qt::CTRL | Qt::Key_M},
        {u"mnuLookup"_s, Qt::CTRL | Qt::Key_L},
        {u"mnuTournament"_s, Qt::CTRL | Qt::Key_T},
        {u"mnuScrollLock"_s, Qt::CTRL | Qt::Key_K},
        {u"mnuFilter"_s, Qt::CTRL | Qt::Key_F},
        {u"mnuFind"_s, Qt::CTRL | Qt::SHIFT | Qt::Key_F},
        {u"mnuClear"_s, Qt::Key_F6},
        {u"mnuHelpSite"_s, Qt::Key_F2},
        {u"mnuNews"_s, Qt::Key_F3},
        {u"mnuHomepage"_s, Qt::Key_F8},
    };
    // A topic tile stands for the board.
    for (const QString &focus : {u"cboSend"_s, u"rbMessages"_s, u"lstOnline"_s, u"Military1"_s}) {
        for (const auto &[action, keys] : shortcuts) {
            QTest::addRow("%s in %s", qPrintable(QKeySequence(keys).toString()), qPrintable(focus))
                << focus << action << keys;
        }
    }
}

void ShortcutsTest::menuShortcutsWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(QString, action);
    QFETCH(QKeyCombination, keys);

    ShownWindow shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    auto *item = shown.window.findChild<QAction *>(action);
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(keys));
    auto *target = shown.window.findChild<QWidget *>(focus);
    QVERIFY(target);
    QLineEdit *line = shown.sendLine();
    line->setText(u"half a line"_s);
    line->setCursorPosition(4);
    target->setFocus(Qt::OtherFocusReason);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == target || target->isAncestorOf(focused));

    QSignalSpy triggered(item, &QAction::triggered);
    QTest::keyClick(focused, keys.key(), keys.keyboardModifiers());
    QCOMPARE(triggered.size(), 1);
    // The key went to the menu, not to the line edit as well.
    QCOMPARE(line->text(), u"half a line"_s);
    QCOMPARE(line->cursorPosition(), 4);
    QCOMPARE(shown.pagesOpened, action == u"mnuHelpSite"_s || action == u"mnuHomepage"_s ? 1 : 0);
}

void ShortcutsTest::sendBoxKeepsItsOwnKeys_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    // "half a line" with the cursor after "half".
    QTest::newRow("Home") << QKeyCombination(Qt::Key_Home) << u"half a line"_s << 0;
    QTest::newRow("End") << QKeyCombination(Qt::Key_End) << u"half a line"_s << 11;
    QTest::newRow("Left") << QKeyCombination(Qt::Key_Left) << u"half a line"_s << 3;
    QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace) << u"hal a line"_s << 3;
    QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete) << u"halfa line"_s << 4;
    QTest::newRow("Ctrl+Right") << (Qt::CTRL | Qt::Key_Right) << u"half a line"_s << 5;
    QTest::newRow("Ctrl+Backspace") << (Qt::CTRL | Qt::Key_Backspace) << u" a line"_s << 0;
    QTest::newRow("Ctrl+A, then typing") << (Qt::CTRL | Qt::Key_A) << u"x"_s << 1;
}

void ShortcutsTest::sendBoxKeepsItsOwnKeys()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    ShownWindow shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QList<QAction *> menuItems;
    for (QAction *action : shown.window.findChildren<QAction *>()) {
        if (!action->shortcut().isEmpty())
            menuItems << action;
    }
    QVERIFY(menuItems.size() >= 12);
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction *action : std::as_const(menuItems))
        spies << std::make_shared<QSignalSpy>(action, &QAction::triggered);

    QLineEdit *line = shown.sendLine();
    shown.sendBox()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), u"half a line"_s);
    line->setCursorPosition(4);
    QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    if (keys == (Qt::CTRL | Qt::Key_A))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCOMPARE(line->text(), text);
    QCOMPARE(line->cursorPosition(), cursor);
    for (const auto &spy : std::as_const(spies))
        QCOMPARE(spy->size(), 0);
}

BRISKLORE_TEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
