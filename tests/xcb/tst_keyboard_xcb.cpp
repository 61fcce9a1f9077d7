// Playing with the keyboard alone, with keys typed on the X server's keyboard and delivered by the
// window system as a player's are: Tab into the research tree, enter a game, research a topic and
// attack a player; the pop-up keys of the tree and of the online list; the focus back where it
// was when a pop-up closes.
#include "XcbDesktop.h"

#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <X11/keysym.h>

using namespace Qt::Literals::StringLiterals;

class tst_KeyboardXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void enterResearchAndAttack();
    void popupKeysOnTheTree_data();
    void popupKeysOnTheTree();
    void popupKeysOnTheOnlineList_data();
    void popupKeysOnTheOnlineList();
    void loginWindowHandsTheKeysBack_data();
    void loginWindowHandsTheKeysBack();

private:
    bool start(ClientFixture &f);
    // Types a key and lets the client handle it.
    void tap(quint32 keysym, std::initializer_list<quint32> held = {});

    XcbDesktop m_desktop;
};

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

} // namespace

void tst_KeyboardXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(m_desktop.isOpen(), "no X server with the XTest extension");
}

bool tst_KeyboardXcb::start(ClientFixture &f)
{
    if (!f.logIn() || !f.deliver(u"[onl]"_s, u"Ann|1|10|0#Bob|2|3|0"_s))
        return false;
    f.window.show();
    f.window.activateWindow();
    if (!QTest::qWaitForWindowActive(&f.window))
        return false;
    f.sent();
    return true;
}

void tst_KeyboardXcb::tap(quint32 keysym, std::initializer_list<quint32> held)
{
    QVERIFY2(m_desktop.tap(keysym, held), "no key for the symbol");
    // The events come through the toolkit's connection; one turn of the loop is not always enough.
    QTest::qWait(30);
}

void tst_KeyboardXcb::enterResearchAndAttack()
{
    ClientFixture f;
    QVERIFY(start(f));
    QCOMPARE(focusName(), u"cboSend"_s);

    tap(XK_Tab);
    tap(XK_Tab);
    QTRY_COMPARE(focusName(), u"Military1"_s);
    tap(XK_e, {XK_Control_L});
    QCOMPARE(f.sentLines(), QStringList{u"[jon]"_s});

    // The server starts the game.
    QVERIFY(f.deliver(u"[clr]"_s, QString()));
    QVERIFY(f.deliver(u"[tim]"_s, u"300"_s));
    QVERIFY(f.deliver(u"[poi]"_s, u"40"_s));

    tap(XK_Down);
    tap(XK_Right);
    tap(XK_Right);
    QTRY_COMPARE(focusName(), u"Industry3"_s);
    tap(XK_Menu);
    auto *research = f.window.findChild<QMenu *>(u"mPopMenu"_s);
    QTRY_VERIFY(research->isVisible());
    tap(XK_Return);
    QTRY_VERIFY(!research->isVisible());
    QCOMPARE(f.sentLines(), QStringList{u"[upg]2|3|"_s});
    QTRY_COMPARE(focusName(), u"Industry3"_s);

    tap(XK_Tab);
    QTRY_COMPARE(focusName(), u"rbMessages"_s);
    // Shift+Tab, which the key map types as ISO_Left_Tab, goes back to the topic.
    tap(XK_Tab, {XK_Shift_L});
    QTRY_COMPARE(focusName(), u"Industry3"_s);
    tap(XK_Tab);
    tap(XK_Tab);
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    tap(XK_Down);
    tap(XK_Menu);
    auto *player = f.window.findChild<QMenu *>(u"mnuWarMenu"_s);
    QTRY_VERIFY(player->isVisible());
    QCOMPARE(f.selectedUser(), u"Bob"_s);
    tap(XK_Return);
    QTRY_VERIFY(!player->isVisible());
    QCOMPARE(f.sentLines(), QStringList{u"[att]Bob"_s});
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
}

void tst_KeyboardXcb::popupKeysOnTheTree_data()
{
    QTest::addColumn<quint32>("key");
    QTest::addColumn<quint32>("held");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Menu") << quint32(XK_Menu) << quint32(0) << u"Military2"_s << u"R"_s << u"1/2"_s;
    QTest::newRow("Shift+F10") << quint32(XK_F10) << quint32(XK_Shift_L) << u"Defense1"_s << u"DDD"_s << u"4/1"_s;
    QTest::newRow("Enter") << quint32(XK_Return) << quint32(0) << u"GoldKnow"_s << u"RRRR"_s << u"5/5"_s;
    QTest::newRow("keypad Enter") << quint32(XK_KP_Enter) << quint32(0) << u"Pop4"_s << u"DDRRR"_s << u"3/4"_s;
}

// Each pop-up key opens the research pop-up at the topic; Escape closes it, nothing is sent and
// the focus is on the topic again.
void tst_KeyboardXcb::popupKeysOnTheTree()
{
    QFETCH(quint32, key);
    QFETCH(quint32, held);
    QFETCH(QString, tile);
    QFETCH(QString, keys);
    QFETCH(QString, selected);

    ClientFixture f;
    QVERIFY(start(f));
    // Backwards from the send box: the online list, the chat pane, the tree.
    for (int i = 0; i < 3; ++i)
        tap(XK_Tab, {XK_Shift_L});
    QTRY_COMPARE(focusName(), u"Military1"_s);
    for (QChar step : keys)
        tap(step == u'R' ? XK_Right : XK_Down);
    QTRY_COMPARE(focusName(), tile);

    if (held)
        tap(key, {held});
    else
        tap(key);
    auto *menu = f.window.findChild<QMenu *>(u"mPopMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.selectedTopic(), selected);
    QWidget *target = f.window.findChild<QWidget *>(tile);
    QVERIFY(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()).adjusted(0, 0, 0, 1).contains(menu->pos()));
    tap(XK_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), tile);
    QCOMPARE(f.sentLines(), QStringList{});
}

void tst_KeyboardXcb::popupKeysOnTheOnlineList_data()
{
    QTest::addColumn<quint32>("key");
    QTest::addColumn<quint32>("held");
    QTest::newRow("Menu") << quint32(XK_Menu) << quint32(0);
    QTest::newRow("Shift+F10") << quint32(XK_F10) << quint32(XK_Shift_L);
}

void tst_KeyboardXcb::popupKeysOnTheOnlineList()
{
    QFETCH(quint32, key);
    QFETCH(quint32, held);

    ClientFixture f;
    QVERIFY(start(f));
    tap(XK_Tab, {XK_Shift_L});
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    if (held)
        tap(key, {held});
    else
        tap(key);
    auto *menu = f.window.findChild<QMenu *>(u"mnuWarMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    // The entry Tab made current is the target.
    QCOMPARE(f.selectedUser(), u"Ann"_s);
    tap(XK_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    QCOMPARE(f.sentLines(), QStringList{});
}

BRISKLORE_TEST_MAIN(tst_KeyboardXcb)
#include "tst_keyboard_xcb.moc"

void tst_KeyboardXcb::loginWindowHandsTheKeysBack_data()
{
    QTest::addColumn<quint32>("key");
    QTest::newRow("Login") << quint32(XK_Return);
    QTest::newRow("Cancel") << quint32(XK_Escape);
}

// The login window closes with the keyboard; the next shortcut reaches the main window without a
// click: Ctrl+K flips "Scroll Lock".
void tst_KeyboardXcb::loginWindowHandsTheKeysBack()
{
    QFETCH(quint32, key);
    ClientFixture f;
    QWidget *login = f.showWindow(u"frmLogin"_s);
    QVERIFY(login);
    QVERIFY(QTest::qWaitForWindowActive(login));
    auto *name = login->findChild<QComboBox *>(u"cboUsernames"_s);
    auto *password = login->findChild<QLineEdit *>(u"txtPassword"_s);
    QVERIFY(name && password);
    name->setEditText(u"Annie"_s);
    password->setText(ClientFixture::Password);
    password->setFocus();
    tap(key);
    QTRY_VERIFY(f.window.isActiveWindow());
    auto *scrollLock = f.window.findChild<QAction *>(u"mnuScrollLock"_s);
    QVERIFY(scrollLock);
    const bool before = scrollLock->isChecked();
    tap(XK_k, {XK_Control_L});
    QTRY_COMPARE(scrollLock->isChecked(), !before);
}
