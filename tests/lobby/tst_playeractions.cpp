/*
 * Checks which request reaches the server when a player is picked in the online list and a pop-up
 * entry is chosen, and which player the request names. Each test builds its own client fixture,
 * fills the list through a server message and opens the pop-up with a click or a key. The player
 * picked at that moment is the target, and it is held apart from the list, so later list changes
 * do not alter it. Lines sent during the set-up are taken out before the action, because the
 * comparisons expect only what was sent since the last reading.
 */
#include "support/PostedMarker.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "lobby/OnlineList.h"
#include "ui/Text.h"
#include "windows/frmStats.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

// The online list's pop-up and its three actions, through mouse clicks on the real list and
// menu, with the requests as the scripted server receives them.
class TestPlayerActions : public QObject
{
    Q_OBJECT

private:
    // Passed as int because the data columns are int. Dropped is prepared exactly like LoggedIn;
    // actions() cuts the connection later, once the pop-up is open.
    enum State { LoggedIn, SocketOnly, Dropped };

    static bool prepare(ClientFixture &f, int state)
    {
        // A session that the server ends is ended while the pop-up is open (see actions()).
        if (!(state == SocketOnly ? f.connectSocket() : f.logIn()))
            return false;
        // Records are split by # and fields by |. The first field is the name in column 0 and the
        // third is the value in column 1, so Bob's row reads "Bob" and "20".
        return showList(f, u"Ann|1|10|0#Bob|2|20|0#Cy|3|5|1"_s);
    }

    // The server's online list; waits until the list shows its first name.
    static bool showList(ClientFixture &f, const QString &records)
    {
        // The wait compares the whole first name with the first entry's text, which sets rules for
        // callers. The new list must start with another name than the one on show, or the wait
        // ends before the message arrives. A name long enough to be cut cannot come first, and an
        // empty list cannot be awaited here at all.
        f.server.sendMessage(u"[onl]"_s, ClientFixture::wire(records));
        const QString first = records.section(u'|', 0, 0);
        return QTest::qWaitFor([&] {
            return f.onlineList()->topLevelItemCount() > 0 && f.onlineList()->topLevelItem(0)->text(0) == first;
        });
    }

    // Finds the entry by its shown text, so an entry with a cut name must be asked for by the cut
    // form.
    static void rightClick(ClientFixture &f, const QString &name)
    {
        OnlineList *list = f.onlineList();
        const QList<QTreeWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(items.first()).center());
    }

    // Needs the pop-up already open, since it clicks the middle of the entry's rectangle inside
    // the menu. It returns only after the menu has closed, so a following right-click starts from
    // a closed menu.
    static void choose(ClientFixture &f, QAction *item)
    {
        QMenu *menu = f.menu(u"mnuWarMenu"_s);
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    }

private Q_SLOTS:
    void actions_data()
    {
        QTest::addColumn<int>("state");
        // Holds the action's name, with the answer to its message box after a colon where it asks
        // one.
        QTest::addColumn<QString>("item");
        // The lines in the order they must be sent; an empty list means that nothing may be sent.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("attack") << int(LoggedIn) << u"mnuAttack"_s << QStringList{u"[att]Bob"_s};
        QTest::newRow("statistics: own request from the load, then the player's")
            << int(LoggedIn) << u"mInfo"_s << QStringList{u"[bre]Ann"_s, u"[bre]Bob"_s};
        QTest::newRow("alliance answered yes") << int(LoggedIn) << u"mAlliance:yes"_s << QStringList{u"[aly]Bob"_s};
        QTest::newRow("alliance answered no") << int(LoggedIn) << u"mAlliance:no"_s << QStringList{};
        // Before the log-in reply the socket test holds; the window's own request does not.
        QTest::newRow("attack before the log-in reply") << int(SocketOnly) << u"mnuAttack"_s << QStringList{u"[att]Bob"_s};
        QTest::newRow("statistics before the log-in reply") << int(SocketOnly) << u"mInfo"_s << QStringList{u"[bre]Bob"_s};
        QTest::newRow("alliance before the log-in reply") << int(SocketOnly) << u"mAlliance:yes"_s << QStringList{u"[aly]Bob"_s};
        QTest::newRow("attack after the server closed") << int(Dropped) << u"mnuAttack"_s << QStringList{};
        QTest::newRow("statistics after the server closed") << int(Dropped) << u"mInfo"_s << QStringList{};
        QTest::newRow("alliance yes after the server closed") << int(Dropped) << u"mAlliance:yes"_s << QStringList{};
    }

    void actions()
    {
        QFETCH(int, state);
        QFETCH(QString, item);
        QFETCH(QStringList, expected);

        ClientFixture f;
        QVERIFY(prepare(f, state));
        // Takes out what the log-in sent, so that the comparison below sees the action's own
        // requests alone.
        f.sent();

        rightClick(f, u"Bob"_s);
        QCOMPARE(f.selectedUser(), u"Bob"_s);
        QVERIFY(f.menu(u"mnuWarMenu"_s)->isVisible());
        if (state == Dropped) {
            // The list empties with the session; the pop-up opened before stays and sends nothing.
            QVERIFY(f.dropConnection());
            QCOMPARE(f.onlineList()->topLevelItemCount(), 0);
            QVERIFY(f.menu(u"mnuWarMenu"_s)->isVisible());
        }

        MessageBoxAnswerer answerer;
        // "mAlliance:yes" splits into "mAlliance" and "yes"; "mnuAttack" has no colon and leaves
        // the answer empty, so no box is expected.
        const QString name = item.section(u':', 0, 0);
        const QString answer = item.section(u':', 1);
        if (!answer.isEmpty())
            answerer.arm(answer == u"yes"_s ? QMessageBox::Yes : QMessageBox::No);
        // The answerer has to be armed before this click, because the question comes up as a
        // result of it.
        choose(f, f.window.findChild<QAction *>(name));

        QCOMPARE(f.sentLines(), expected);
        // This also runs for the dropped session: the question is still asked there, and the Yes
        // sends nothing.
        if (!answer.isEmpty()) {
            QVERIFY(answerer.answered());
            QCOMPARE(answerer.text(), u"Are you sure you want to ally with this user?"_s);
            QCOMPARE(answerer.title(), u"Alliance?"_s);
            QCOMPARE(answerer.icon(), QMessageBox::NoIcon);
            QCOMPARE(answerer.buttons(), QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(answerer.defaultButton(), QMessageBox::Yes);
        }
        auto *stats = f.window.findChild<frmStats *>();
        // The statistics window opens even before the log-in reply. After a drop it must not be
        // created at all, which is stricter than being hidden.
        if (name == u"mInfo"_s && state != Dropped) {
            QVERIFY(stats);
            QVERIFY(stats->isVisible());
            QVERIFY(stats->isWindow());
            QCOMPARE(stats->parentWidget(), &f.window);
        } else {
            QVERIFY(!stats);
        }
    }

    // A name too long to show whole is shown cut; every request made on the player carries the
    // whole name.
    void actionsOnACutEntry_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tag");
        // The shortest name that is cut. Its shown form is longer than the name itself, since one
        // character goes and the six of " [...]" are added.
        QTest::newRow("attack, one over the limit") << int(Text::DisplayLimit + 1) << u"mnuAttack"_s << u"[att]"_s;
        QTest::newRow("statistics, far over the limit") << 100'000 << u"mInfo"_s << u"[bre]"_s;
        QTest::newRow("alliance, far over the limit") << 100'000 << u"mAlliance"_s << u"[aly]"_s;
        QTest::newRow("attack, exactly the limit") << int(Text::DisplayLimit) << u"mnuAttack"_s << u"[att]"_s;
    }

    void actionsOnACutEntry()
    {
        QFETCH(int, length);
        QFETCH(QString, item);
        QFETCH(QString, tag);
        QString name;
        // Runs through a to z and starts again, so a length of 28 would end in "zab". Unlike one
        // repeated letter, this shows up characters that are lost or moved in the middle.
        for (int i = 0; i < length; ++i)
            name += QChar(char16_t(u'a' + i % 26));
        const QString level = QString(length, u'7');
        const bool cut = length > Text::DisplayLimit;
        const QString shownName = cut ? name.first(Text::DisplayLimit) + u" [...]"_s : name;
        const QString shownLevel = cut ? level.first(Text::DisplayLimit) + u" [...]"_s : level;

        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuLookup"_s)->trigger(); // the statistics window is open: no load request
        // The long name is the second record because showList() waits for the first name to appear
        // uncut.
        QVERIFY(showList(f, u"Ann|1|10|0#"_s + name + u"|2|"_s + level + u"|1"_s));
        QCOMPARE(f.onlineList()->topLevelItem(1)->text(0), shownName);
        QCOMPARE(f.onlineList()->topLevelItem(1)->text(1), shownLevel);
        f.sent();

        rightClick(f, shownName);
        // The entry was found by its shown text, yet the target must be the full name.
        QCOMPARE(f.selectedUser(), name);
        MessageBoxAnswerer answerer;
        if (item == u"mAlliance"_s)
            answerer.arm(QMessageBox::Yes);
        choose(f, f.action(item));
        QCOMPARE(f.sentLines(), QStringList{tag + name});

        // The next list's entry at the same place names its own player.
        QVERIFY(showList(f, u"Dan|1|10|0#Bob|2|20|0"_s));
        rightClick(f, u"Bob"_s);
        QCOMPARE(f.selectedUser(), u"Bob"_s);
    }

    // Opening the window sends a request for the player's own name, here Ann. With the window
    // already open, choosing the entry must reuse it: one request for Cy and still a single
    // window.
    void statisticsWithTheWindowOpenSendsOnlyThePlayersRequest()
    {
        ClientFixture f;
        QVERIFY(prepare(f, LoggedIn));
        f.action(u"mnuLookup"_s)->trigger();
        QCOMPARE(f.sentLines(), QStringList{u"[bre]Ann"_s});

        rightClick(f, u"Cy"_s);
        choose(f, f.action(u"mInfo"_s));
        QCOMPARE(f.sentLines(), QStringList{u"[bre]Cy"_s});
        QCOMPARE(f.window.findChildren<frmStats *>().size(), 1);
    }

    // The list is replaced while the pop-up is open on Bob. The attack must still go to Bob, who
    // is no longer listed, and not to Eve, who now stands in his place.
    void targetStaysAsRightClickedWhenTheListChanges()
    {
        ClientFixture f;
        QVERIFY(prepare(f, LoggedIn));
        f.sent();

        rightClick(f, u"Bob"_s);
        QVERIFY(showList(f, u"Dan|4|1|0#Eve|5|2|0"_s));
        choose(f, f.action(u"mnuAttack"_s));
        QCOMPARE(f.sentLines(), QStringList{u"[att]Bob"_s});

        // The next right-click takes the new selection.
        rightClick(f, u"Eve"_s);
        choose(f, f.action(u"mnuAttack"_s));
        QCOMPARE(f.sentLines(), QStringList{u"[att]Eve"_s});
    }

    // The Menu key and Shift+F10 open the same pop-up on the selected entry, at the entry. An
    // entry that Tab made current without selecting it is selected first, as the right button's
    // press would.
    void popupFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // One Down key press for each character, whichever it is: "v" moves from Ann to Bob, "vv"
        // to Cy, and an empty string stays on Ann.
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("target");
        QTest::newRow("Menu on the entry chosen with the arrows") << int(Qt::Key_Menu) << int(Qt::NoModifier) << u"v"_s << u"Bob"_s;
        QTest::newRow("Shift+F10 on the entry chosen with the arrows") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << u"vv"_s << u"Cy"_s;
        QTest::newRow("Menu on the current entry, not yet selected") << int(Qt::Key_Menu) << int(Qt::NoModifier) << QString() << u"Ann"_s;
    }

    void popupFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, arrows);
        QFETCH(QString, target);

        ClientFixture f;
        QVERIFY(prepare(f, LoggedIn));
        f.sent();
        f.window.show();
        // A widget gets the keyboard focus only in an active window, so the focus check below
        // depends on this wait.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *list = f.window.findChild<OnlineList *>(u"lstOnline"_s);
        // The Tab reason matters: it makes an entry current without selecting it, which the row
        // without arrows relies on.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        for (QChar arrow : arrows) {
            Q_UNUSED(arrow);
            QTest::keyClick(list, Qt::Key_Down);
        }
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        auto *menu = f.window.findChild<QMenu *>(u"mnuWarMenu"_s);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(f.selectedUser(), target);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(0), target);
        const QRect entry = list->visualItemRect(list->selectedItems().first());
        // The menu is a window of its own with a screen position, so the entry's rectangle is
        // mapped from the viewport to the screen first.
        QVERIFY(QRect(list->viewport()->mapToGlobal(entry.topLeft()), entry.size()).contains(menu->pos()));
        // "Attack Player" is ready for Enter.
        QCOMPARE(menu->activeAction(), f.window.findChild<QAction *>(u"mnuAttack"_s));
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(f.sentLines(), QStringList{u"[att]"_s + target});
    }

    // A pick that finds nothing selected leaves the earlier target as it was.
    void popupKeyOnAnEmptyListOpensNothing()
    {
        ClientFixture f;
        QVERIFY(prepare(f, LoggedIn));
        f.window.show();
        rightClick(f, u"Bob"_s);
        QMenu *menu = f.menu(u"mnuWarMenu"_s);
        QTRY_VERIFY(menu->isVisible());
        // Closed without a choice, which leaves Bob as the target for the final check.
        menu->hide();
        // showList() would wait for a first entry that an empty list never gets, so the message is
        // delivered directly.
        QVERIFY(f.deliver(u"[onl]"_s, QString()));
        OnlineList *list = f.onlineList();
        QCOMPARE(list->topLevelItemCount(), 0);
        QTest::keyClick(list, Qt::Key_Menu);
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(PostedMarker::handled());
        QVERIFY(!menu->isVisible());
        QCOMPARE(f.selectedUser(), u"Bob"_s);
    }

    void rightClickWithoutSelectionOpensNothing()
    {
        ClientFixture f;
        QVERIFY(prepare(f, LoggedIn));
        QCOMPARE(f.selectedUser(), QString());
        rightClick(f, u"Bob"_s);
        QMenu *menu = f.menu(u"mnuWarMenu"_s);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        OnlineList *list = f.onlineList();
        // Bob is still selected from the first click; without this the click below the entries
        // could find him and open the pop-up.
        list->clearSelection();
        // Below the last entry: nothing gets selected.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(10, list->viewport()->height() - 4));
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!menu->isVisible());
        QCOMPARE(f.selectedUser(), u"Bob"_s);

        // Other buttons never open the pop-up, nor pick.
        const QList<QTreeWidgetItem *> items = list->findItems(u"Ann"_s, Qt::MatchExactly);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QVERIFY(!menu->isVisible());
        QCOMPARE(f.selectedUser(), u"Bob"_s);
    }
};

BRISKLORE_TEST_MAIN(TestPlayerActions)
#include "tst_playeractions.moc"
