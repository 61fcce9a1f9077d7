// Playing with the keyboard alone, with keys typed on the desktop's own keyboard and delivered by
// the window system as a player's are (on the X server through XTest, on Windows through
// SendInput): Tab into the research tree, enter a game, research a topic and attack a player; the
// pop-up keys of the tree and of the online list; the focus back where it was when a pop-up
// closes.
#include "Keyboard.h"

#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(Key)

class tst_Keyboard : public QObject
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
    void tap(Key key, std::initializer_list<Key> held = {});

    std::unique_ptr<Keyboard> m_keyboard = Keyboard::open();
};

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

} // namespace

void tst_Keyboard::initTestCase()
{
#ifdef Q_OS_WIN
    QCOMPARE(QGuiApplication::platformName(), u"windows"_s);
#else
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
#endif
    QVERIFY2(m_keyboard->isOpen(), "no X server with the XTest extension");
}

bool tst_Keyboard::start(ClientFixture &f)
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

void tst_Keyboard::tap(Key key, std::initializer_list<Key> held)
{
    QVERIFY2(m_keyboard->tap(key, held), "no such key on the desktop's keyboard");
    // The events come through the toolkit's connection; one turn of the loop is not always enough.
    QTest::qWait(30);
}

void tst_Keyboard::enterResearchAndAttack()
{
    ClientFixture f;
    QVERIFY(start(f));
    QCOMPARE(focusName(), u"cboSend"_s);

    tap(Key::Tab);
    tap(Key::Tab);
    QTRY_COMPARE(focusName(), u"Military1"_s);
    tap(Key::E, {Key::Control});
    QCOMPARE(f.sentLines(), QStringList{u"[jon]"_s});

    // The server starts the game.
    QVERIFY(f.deliver(u"[clr]"_s, QString()));
    QVERIFY(f.deliver(u"[tim]"_s, u"300"_s));
    QVERIFY(f.deliver(u"[poi]"_s, u"40"_s));

    tap(Key::Down);
    tap(Key::Right);
    tap(Key::Right);
    QTRY_COMPARE(focusName(), u"Industry3"_s);
    tap(Key::Menu);
    auto *research = f.window.findChild<QMenu *>(u"mPopMenu"_s);
    QTRY_VERIFY(research->isVisible());
    tap(Key::Return);
    QTRY_VERIFY(!research->isVisible());
    QCOMPARE(f.sentLines(), QStringList{u"[upg]2|3|"_s});
    QTRY_COMPARE(focusName(), u"Industry3"_s);

    tap(Key::Tab);
    QTRY_COMPARE(focusName(), u"rbMessages"_s);
    // Shift+Tab, which the key map types as ISO_Left_Tab, goes back to the topic.
    tap(Key::Tab, {Key::Shift});
    QTRY_COMPARE(focusName(), u"Industry3"_s);
    tap(Key::Tab);
    tap(Key::Tab);
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    tap(Key::Down);
    tap(Key::Menu);
    auto *player = f.window.findChild<QMenu *>(u"mnuWarMenu"_s);
    QTRY_VERIFY(player->isVisible());
    QCOMPARE(f.selectedUser(), u"Bob"_s);
    tap(Key::Return);
    QTRY_VERIFY(!player->isVisible());
    QCOMPARE(f.sentLines(), QStringList{u"[att]Bob"_s});
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
}

void tst_Keyboard::popupKeysOnTheTree_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QList<Key>>("held"); // none, or one key
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Menu") << Key::Menu << QList<Key>{} << u"Military2"_s << u"R"_s << u"1/2"_s;
    QTest::newRow("Shift+F10") << Key::F10 << QList<Key>{Key::Shift} << u"Defense1"_s << u"DDD"_s << u"4/1"_s;
    QTest::newRow("Enter") << Key::Return << QList<Key>{} << u"GoldKnow"_s << u"RRRR"_s << u"5/5"_s;
    QTest::newRow("keypad Enter") << Key::KeypadEnter << QList<Key>{} << u"Pop4"_s << u"DDRRR"_s << u"3/4"_s;
}

// Each pop-up key opens the research pop-up at the topic; Escape closes it, nothing is sent and
// the focus is on the topic again.
void tst_Keyboard::popupKeysOnTheTree()
{
    QFETCH(Key, key);
    QFETCH(QList<Key>, held);
    QFETCH(QString, tile);
    QFETCH(QString, keys);
    QFETCH(QString, selected);

    ClientFixture f;
    QVERIFY(start(f));
    // Backwards from the send box: the online list, the chat pane, the tree.
    for (int i = 0; i < 3; ++i)
        tap(Key::Tab, {Key::Shift});
    QTRY_COMPARE(focusName(), u"Military1"_s);
    for (QChar step : keys)
        tap(step == u'R' ? Key::Right : Key::Down);
    QTRY_COMPARE(focusName(), tile);

    if (!held.isEmpty())
        tap(key, {held.first()});
    else
        tap(key);
    auto *menu = f.window.findChild<QMenu *>(u"mPopMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.selectedTopic(), selected);
    QWidget *target = f.window.findChild<QWidget *>(tile);
    QVERIFY(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()).adjusted(0, 0, 0, 1).contains(menu->pos()));
    tap(Key::Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), tile);
    QCOMPARE(f.sentLines(), QStringList{});
}

void tst_Keyboard::popupKeysOnTheOnlineList_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QList<Key>>("held"); // none, or one key
    QTest::newRow("Menu") << Key::Menu << QList<Key>{};
    QTest::newRow("Shift+F10") << Key::F10 << QList<Key>{Key::Shift};
}

void tst_Keyboard::popupKeysOnTheOnlineList()
{
    QFETCH(Key, key);
    QFETCH(QList<Key>, held);

    ClientFixture f;
    QVERIFY(start(f));
    tap(Key::Tab, {Key::Shift});
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    if (!held.isEmpty())
        tap(key, {held.first()});
    else
        tap(key);
    auto *menu = f.window.findChild<QMenu *>(u"mnuWarMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    // The entry Tab made current is the target.
    QCOMPARE(f.selectedUser(), u"Ann"_s);
    tap(Key::Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), u"lstOnline"_s);
    QCOMPARE(f.sentLines(), QStringList{});
}

BRISKLORE_TEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"

void tst_Keyboard::loginWindowHandsTheKeysBack_data()
{
    QTest::addColumn<Key>("key");
    QTest::newRow("Login") << Key::Return;
    QTest::newRow("Cancel") << Key::Escape;
}

// The login window closes with the keyboard; the next shortcut reaches the main window without a
// click: Ctrl+K flips "Scroll Lock".
void tst_Keyboard::loginWindowHandsTheKeysBack()
{
    QFETCH(Key, key);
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
    tap(Key::K, {Key::Control});
    QTRY_COMPARE(scrollLock->isChecked(), !before);
}
