/*
 * Operates the tournament window with simulated clicks and key presses and checks the message
 * boxes, the requests that reach the scripted server, and the rows, names and figures shown after
 * replies. Most tests start from a helper that logs in, opens the window and consumes its load
 * request, so they begin with nothing recorded. Reading the sent requests also clears them, so a
 * check covers only what was sent since the previous one, and the order of the checks matters. A
 * message box is answered while the click that opened it is still being handled, so the answerer
 * has to be armed before that click.
 */
#include "support/Controls.h"
#include "support/LongText.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "ui/Dialogs.h"
#include "ui/Text.h"
#include "windows/frmTournament.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

// The tournament window through its real tabs, boxes and buttons: the checks and questions of
// every action and what the scripted server receives; the three fill operations through the
// server's replies.
class TestTournament : public QObject
{
    Q_OBJECT

private:
    // Logs in with the level, opens the window from the Global menu and takes its load request.
    static frmTournament *open(ClientFixture &f, int level = 10)
    {
        // A null result means that the log-in, the window or the expected request failed, so
        // callers have to check it before using the window.
        if (!f.logIn(u"Ann"_s, level))
            return nullptr;
        f.action(u"mnuTournament"_s)->trigger();
        auto *w = f.window.findChild<frmTournament *>();
        // Exactly one [tif] must have been sent. Reading it here also removes it from the server's
        // record, so it does not appear in the first check of the calling test.
        if (!w || f.sentLines() != QStringList{u"[tif]"_s})
            return nullptr;
        return w;
    }

    static QStringList tabs(frmTournament *w)
    {
        QStringList captions;
        for (int i = 0; i < control<QTabBar>(w, u"TStrip"_s)->count(); ++i)
            captions << control<QTabBar>(w, u"TStrip"_s)->tabText(i);
        return captions;
    }
    // Clicks the middle of the tab instead of setting the index, because a click on the tab
    // already selected has to reach the window too. By default a failing QVERIFY returns from this
    // helper only: the failure is recorded, but the calling test carries on.
    static void clickTab(frmTournament *w, const QString &caption)
    {
        const int index = tabs(w).indexOf(caption);
        QVERIFY(index >= 0);
        QTest::mouseClick(control<QTabBar>(w, u"TStrip"_s), Qt::LeftButton, {}, control<QTabBar>(w, u"TStrip"_s)->tabRect(index).center());
    }
    // Returns each row as its key and its text, such as "S2=Bob". The key shows which position in
    // the reply the row came from, which its place in the list does not tell once empty elements
    // have been left out.
    static QStringList rows(frmTournament *w)
    {
        QStringList list;
        for (int i = 0; i < control<QTreeWidget>(w, u"lstTeams"_s)->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = control<QTreeWidget>(w, u"lstTeams"_s)->topLevelItem(i);
            list << row->data(0, frmTournament::KeyRole).toString() + u'=' + row->text(0);
        }
        return list;
    }
    static QStringList teamNames(frmTournament *w)
    {
        QStringList names;
        for (int i = 0; i < control<QComboBox>(w, u"cmbTeam"_s)->count(); ++i)
            names << control<QComboBox>(w, u"cmbTeam"_s)->itemText(i);
        return names;
    }
    // The text has to match the row as displayed, blanks and any cut included, and with equal rows
    // the first one is taken. The item's rectangle is in viewport coordinates, so the click goes
    // to the viewport and not to the tree itself. The Teams page has to be showing for the click
    // to land.
    static void selectRow(frmTournament *w, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = control<QTreeWidget>(w, u"lstTeams"_s)->findItems(text, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(control<QTreeWidget>(w, u"lstTeams"_s)->viewport(), Qt::LeftButton, {}, control<QTreeWidget>(w, u"lstTeams"_s)->visualItemRect(found.first()).center());
        QVERIFY(found.first()->isSelected());
    }

private Q_SLOTS:
    void adminTabByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("expected");
        // Levels 89 and 90 sit on either side of the limit from which the Admin tab is present.
        QTest::newRow("level 89") << 89 << QStringList{u"Info"_s, u"Teams"_s};
        QTest::newRow("level 90") << 90 << QStringList{u"Info"_s, u"Teams"_s, u"Admin"_s};
    }

    void adminTabByLevel()
    {
        QFETCH(int, level);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f, level);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Tournament Window"_s);
        QVERIFY(w->isVisible());
        QCOMPARE(w->parentWidget(), &f.window);
        QCOMPARE(tabs(w), expected);
        QCOMPARE(control<QTabBar>(w, u"TStrip"_s)->currentIndex(), 0);
        // A page counts as visible only if the window around it is visible as well, so the three
        // checks also need the window to be on screen. Exactly one page may show.
        QVERIFY(control<QGroupBox>(w, u"fInfo"_s)->isVisible());
        QVERIFY(!control<QGroupBox>(w, u"fTeams"_s)->isVisible());
        QVERIFY(!control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
    }

    void tabsShowTheirPageAndAsk()
    {
        ClientFixture f;
        frmTournament *w = open(f, 95);
        QVERIFY(w);

        // Opening the Teams page asks for the teams with [ttm] and going back to Info asks for the
        // figures with [tif], while the Admin page has nothing to ask for.
        clickTab(w, u"Teams"_s);
        QCOMPARE(f.sentLines(), QStringList{u"[ttm]"_s});
        QVERIFY(control<QGroupBox>(w, u"fTeams"_s)->isVisible() && !control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fAdmin"_s)->isVisible());

        clickTab(w, u"Admin"_s);
        QCOMPARE(f.sentLines(), QStringList{});
        QVERIFY(control<QGroupBox>(w, u"fAdmin"_s)->isVisible() && !control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fTeams"_s)->isVisible());

        clickTab(w, u"Info"_s);
        QCOMPARE(f.sentLines(), QStringList{u"[tif]"_s});
        QVERIFY(control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fTeams"_s)->isVisible() && !control<QGroupBox>(w, u"fAdmin"_s)->isVisible());

        // A click on the selected tab asks again.
        clickTab(w, u"Info"_s);
        QCOMPARE(f.sentLines(), QStringList{u"[tif]"_s});
    }

    void adminTabFollowsTheLevelOfTheLogIn()
    {
        ClientFixture f;
        frmTournament *w = open(f, 95);
        QVERIFY(w);
        // The Admin page is made the current one first, since the case of interest is a page that
        // disappears while the user is looking at it.
        clickTab(w, u"Admin"_s);
        QVERIFY(control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
        QCOMPARE(f.sentLines(), QStringList{});

        // A player below level 90 logs in in the same run: the Admin tab and its page go, and
        // the Information page shows without a request.
        QVERIFY(f.dropConnection());
        QVERIFY(f.logIn(u"Bob"_s, 89));
        QCOMPARE(tabs(w), (QStringList{u"Info"_s, u"Teams"_s}));
        QCOMPARE(control<QTabBar>(w, u"TStrip"_s)->currentIndex(), 0);
        QVERIFY(control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fTeams"_s)->isVisible() && !control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
        // The new log-in request is missing here because the fixture clears it while connecting.
        // What remains would be requests of the window itself, and the change of tabs must not
        // cause any.
        QCOMPARE(f.sentLines(), QStringList{});

        // An administrator again: the tab comes back, last, and the page shown stays.
        clickTab(w, u"Teams"_s);
        QCOMPARE(f.sentLines(), QStringList{u"[ttm]"_s});
        QVERIFY(f.dropConnection());
        QVERIFY(f.logIn(u"Ann"_s, 90));
        QCOMPARE(tabs(w), (QStringList{u"Info"_s, u"Teams"_s, u"Admin"_s}));
        // The Teams page was selected before the connection dropped and has to survive both the
        // loss of the connection and the return of the Admin tab, without asking for the teams
        // again.
        QVERIFY(control<QGroupBox>(w, u"fTeams"_s)->isVisible() && !control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
        QCOMPARE(f.sentLines(), QStringList{});
        clickTab(w, u"Admin"_s);
        QVERIFY(control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
        QCOMPARE(f.sentLines(), QStringList{});
    }

    void adminTabComesWithALogInAfterTheWindowOpened()
    {
        ClientFixture f;
        // There is no connection yet, so the load request of the window cannot go out.
        f.action(u"mnuTournament"_s)->trigger(); // before any log-in: level 0
        auto *w = f.window.findChild<frmTournament *>();
        QVERIFY(w);
        QCOMPARE(tabs(w), (QStringList{u"Info"_s, u"Teams"_s}));

        QVERIFY(f.logIn(u"Ann"_s, 90));
        QCOMPARE(tabs(w), (QStringList{u"Info"_s, u"Teams"_s, u"Admin"_s}));
        QVERIFY(control<QGroupBox>(w, u"fInfo"_s)->isVisible() && !control<QGroupBox>(w, u"fAdmin"_s)->isVisible());
        clickTab(w, u"Admin"_s);
        QVERIFY(control<QGroupBox>(w, u"fAdmin"_s)->isVisible() && !control<QGroupBox>(w, u"fInfo"_s)->isVisible());
        // Neither the new tab nor the log-in makes the window catch up on the load request it
        // could not send when it was opened.
        QCOMPARE(f.sentLines(), QStringList{});
    }

    void createJoin_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("team of blanks") << u"  "_s << u"pw"_s << u"Please Enter a Team Name or Choose one!"_s << QStringList{};
        // With both boxes empty the message is about the team, so the team is checked before the
        // password.
        QTest::newRow("no team, no password") << u""_s << u""_s << u"Please Enter a Team Name or Choose one!"_s << QStringList{};
        QTest::newRow("password of blanks") << u"Red"_s << u"   "_s << u"Please Enter a Team Password!"_s << QStringList{};
        // Blanks are ignored only when testing whether something was entered. The request carries
        // both texts as typed, each followed by a separator.
        QTest::newRow("password with its blanks") << u"Red"_s << u" pw "_s << QString() << QStringList{u"[tjo]Red| pw |"_s};
        QTest::newRow("team with its blanks") << u" Red "_s << u"pw"_s << QString() << QStringList{u"[tjo] Red |pw|"_s};
    }

    void createJoin()
    {
        QFETCH(QString, team);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);

        QTest::keyClicks(control<QComboBox>(w, u"cmbTeam"_s)->lineEdit(), team);
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), password);
        // The answerer is armed for the valid entries too. If a box appeared there against
        // expectation, it would be answered and then reported by the check of answered() below.
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        answerer.arm();
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);

        QCOMPARE(f.sentLines(), expected);
        QCOMPARE(answerer.answered(), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(answerer.text(), message);
            QCOMPARE(answerer.title(), Dialogs::applicationTitle());
            QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            // After a refusal the password stays, so the user only has to correct the entry. Once
            // the request has been sent the box is emptied, while the team name remains in both
            // cases.
            QCOMPARE(control<QLineEdit>(w, u"txtPassword"_s)->text(), password);
        } else {
            QCOMPARE(control<QLineEdit>(w, u"txtPassword"_s)->text(), QString());
        }
        QCOMPARE(control<QComboBox>(w, u"cmbTeam"_s)->currentText(), team);
    }

    void teamNamePickedFromTheList()
    {
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        // The trailing separator adds no item, so the list holds Red at index 0 and Blue at index
        // 1.
        QVERIFY(f.deliver(u"[tdd]"_s, u"Red|Blue|"_s));
        control<QComboBox>(w, u"cmbTeam"_s)->setCurrentIndex(1);
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), u"pw"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);
        QCOMPARE(f.sentLines(), QStringList{u"[tjo]Blue|pw|"_s});
    }

    void kickPlayer_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");
        // The row is looked up with its blanks, as displayed, but the request names the player
        // without them.
        QTest::newRow("yes: the row's text trimmed") << u" Ann "_s << int(QMessageBox::Yes) << QString() << QStringList{u"[tkp]Ann"_s};
        QTest::newRow("no") << u" Ann "_s << int(QMessageBox::No) << QString() << QStringList{};
        // An answer of 0 marks the cases in which no question may be asked, only a notice with an
        // Ok button.
        QTest::newRow("no row selected") << QString() << 0 << u"You must choose a player to kick!"_s << QStringList{};
        QTest::newRow("row of blanks") << u"   "_s << 0 << u"You must choose a player to kick!"_s << QStringList{};
    }

    void kickPlayer()
    {
        QFETCH(QString, row);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        clickTab(w, u"Teams"_s);
        // Gives three rows: a name with blanks around it, one of blanks only, and a plain name.
        // The call after it discards the [ttm] request that the click on the tab caused.
        QVERIFY(f.deliver(u"[ttm]"_s, u" Ann #   #Bob"_s));
        f.sent();
        if (!row.isEmpty())
            selectRow(w, row);

        MessageBoxAnswerer answerer;
        // The notice offers no Yes or No, so an answer of 0 is turned into Ok, the one button it
        // has.
        answerer.arm(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok);
        QTest::mouseClick(control<QPushButton>(w, u"KickPlayer"_s), Qt::LeftButton);

        QVERIFY(answerer.answered());
        // Exactly one box may appear: a refusal must not be followed by the question, nor an
        // answered question by a notice.
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(answerer.title(), Dialogs::applicationTitle());
        if (message.isEmpty()) {
            QCOMPARE(answerer.text(), u"Are you sure you wish to kick this player?"_s);
            QCOMPARE(answerer.buttons(), QMessageBox::Yes | QMessageBox::No);
        } else {
            QCOMPARE(answerer.text(), message);
            QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(f.sentLines(), expected);
    }

    void disbandTeam_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        // The request carries no name. The selected row only decides whether the question is asked
        // at all; it does not choose the team.
        QTest::newRow("yes") << u"Bob"_s << int(QMessageBox::Yes) << QStringList{u"[tdb]"_s};
        QTest::newRow("no") << u"Bob"_s << int(QMessageBox::No) << QStringList{};
        // Disbanding tests the text as it is: blanks are text.
        QTest::newRow("row of blanks asks as well") << u"   "_s << int(QMessageBox::Yes) << QStringList{u"[tdb]"_s};
        // Unlike kicking, disbanding without a selected row shows no notice either: the click
        // simply has no effect.
        QTest::newRow("no row: no question") << QString() << 0 << QStringList{};
    }

    void disbandTeam()
    {
        QFETCH(QString, row);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        clickTab(w, u"Teams"_s);
        QVERIFY(f.deliver(u"[ttm]"_s, u"Ann#   #Bob"_s));
        f.sent();
        if (!row.isEmpty())
            selectRow(w, row);

        MessageBoxAnswerer answerer;
        answerer.arm(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok);
        QTest::mouseClick(control<QPushButton>(w, u"btnDisband"_s), Qt::LeftButton);

        // The answerer is armed in the case without a row as well, so a box that should not appear
        // would be noticed here.
        QCOMPARE(answerer.answered(), answer != 0);
        if (answer) {
            QCOMPARE(answerer.text(), u"Are you sure you wish to disband your team?"_s);
            QCOMPARE(answerer.title(), Dialogs::applicationTitle());
            QCOMPARE(answerer.buttons(), QMessageBox::Yes | QMessageBox::No);
        }
        QCOMPARE(f.sentLines(), expected);
    }

    // The texts are sent as typed, so the blank in " 8" arrives at the server, and two separators
    // with nothing between them end the request. No answerer is armed, as none of the three
    // buttons is expected to ask first. The requests have to arrive in the order of the clicks.
    void adminActions()
    {
        ClientFixture f;
        frmTournament *w = open(f, 90);
        QVERIFY(w);
        clickTab(w, u"Admin"_s);
        QTest::keyClicks(control<QLineEdit>(w, u"EntryFee"_s), u"100"_s);
        QTest::keyClicks(control<QLineEdit>(w, u"MaxTeams"_s), u" 8"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command1"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(w, u"Command2"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(w, u"Command3"_s), Qt::LeftButton);
        QCOMPARE(f.sentLines(), (QStringList{u"[tcr]100| 8||"_s, u"[tst]"_s, u"[ted]"_s}));
    }

    void requestsFollowTheSocketNotTheLogIn()
    {
        // Before the log-in reply the socket is connected: the tournament requests go out.
        ClientFixture f;
        QVERIFY(f.connectSocket());
        f.action(u"mnuTournament"_s)->trigger();
        auto *w = f.window.findChild<frmTournament *>();
        QVERIFY(w);
        QCOMPARE(tabs(w), (QStringList{u"Info"_s, u"Teams"_s})); // level 0
        clickTab(w, u"Teams"_s);
        // Both the load and the click on the tab have sent their request although no level is
        // known yet. The statistics window differs in this: it stays silent until the log-in
        // reply.
        QCOMPARE(f.sentLines(), (QStringList{u"[tif]"_s, u"[ttm]"_s}));
    }

    // Tries the actions of all three pages after the connection has gone. The list can only be
    // filled by the server, so the row needed for kicking and disbanding is delivered and selected
    // before the connection is dropped.
    void nothingSentAfterTheServerClosed()
    {
        ClientFixture f;
        frmTournament *w = open(f, 90);
        QVERIFY(w);
        clickTab(w, u"Teams"_s);
        QVERIFY(f.deliver(u"[ttm]"_s, u"Ann"_s));
        selectRow(w, u"Ann"_s);
        // Empties the record of the load and tab requests made while connected, so that the count
        // at the end covers only the time after the drop.
        f.sent();
        QVERIFY(f.dropConnection());

        MessageBoxAnswerer answerer;
        answerer.arm(QMessageBox::Yes);
        QTest::mouseClick(control<QPushButton>(w, u"KickPlayer"_s), Qt::LeftButton);
        QVERIFY(answerer.answered()); // the question is still asked
        // The answerer is armed a second time because the disband button brings up a box of its
        // own.
        answerer.arm(QMessageBox::Yes);
        QTest::mouseClick(control<QPushButton>(w, u"btnDisband"_s), Qt::LeftButton);
        QVERIFY(answerer.answered());
        clickTab(w, u"Info"_s);
        QTest::keyClicks(control<QComboBox>(w, u"cmbTeam"_s)->lineEdit(), u"Red"_s);
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), u"pw"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(w, u"txtPassword"_s)->text(), u"pw"_s); // kept when nothing went out
        clickTab(w, u"Admin"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command1"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(w, u"Command2"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(w, u"Command3"_s), Qt::LeftButton);
        // Without a connection the fixture cannot send its marker and returns whatever the server
        // has recorded, which has to be nothing.
        QCOMPARE(f.sent().size(), 0);
    }

    void fillTeams_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("expected");
        // The keys count the elements of the reply, not the rows: the empty element takes position
        // 1, so Bob gets S2 although his is the second row.
        QTest::newRow("empty element still counts") << u"Ann##Bob"_s << QStringList{u"S0=Ann"_s, u"S2=Bob"_s};
        QTest::newRow("empty payload") << u""_s << QStringList{};
        QTest::newRow("leading and trailing empty elements") << u"#Cy#"_s << QStringList{u"S1=Cy"_s};
        // A single blank is not an empty element and gets its row, with the blank kept.
        QTest::newRow("blanks are text") << u" "_s << QStringList{u"S0= "_s};
    }

    void fillTeams()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        // Three rows are put in first, so that the test sees whether the next reply replaces the
        // list or adds to it. For the empty payload this is what shows that the old rows are
        // removed.
        QVERIFY(f.deliver(u"[ttm]"_s, u"Old#Rows#Here"_s));
        QCOMPARE(rows(w).size(), 3);
        QVERIFY(f.deliver(u"[ttm]"_s, payload));
        QCOMPARE(rows(w), expected);
    }

    void fillTeamNames_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two names, trailing separator") << u"Red|Blue|"_s << QStringList{u"Red"_s, u"Blue"_s};
        QTest::newRow("empty payload") << u""_s << QStringList{};
        QTest::newRow("empty items skipped") << u"|Red||Blue"_s << QStringList{u"Red"_s, u"Blue"_s};
    }

    void fillTeamNames()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, expected);
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        // Old names are delivered first, and a name is then typed into the editable box. The
        // second reply has to replace the list without touching what the user is typing.
        QVERIFY(f.deliver(u"[tdd]"_s, u"Old|Names"_s));
        QTest::keyClicks(control<QComboBox>(w, u"cmbTeam"_s)->lineEdit(), u"Mine"_s);
        QVERIFY(f.deliver(u"[tdd]"_s, payload));
        QCOMPARE(teamNames(w), expected);
        QCOMPARE(control<QComboBox>(w, u"cmbTeam"_s)->currentText(), u"Mine"_s); // the typed name stays
    }

    void fillInfo()
    {
        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        // Reads the boxes in the order of the reply's fields: entry fee, purse, maximum of teams,
        // maximum of players.
        auto boxes = [w] {
            return QStringList{control<QLineEdit>(w, u"iEntryFee"_s)->text(), control<QLineEdit>(w, u"txtPurse"_s)->text(), control<QLineEdit>(w, u"iMaxTeams"_s)->text(), control<QLineEdit>(w, u"iMaxPlayers"_s)->text()};
        };
        QVERIFY(f.deliver(u"[tif]"_s, u"100|2500|3|12"_s));
        QCOMPARE(boxes(), (QStringList{u"100"_s, u"2500"_s, u"3"_s, u"12"_s}));
        // The figures are shown as text and not converted: blanks, markup and letters have to
        // appear exactly as they were sent.
        QVERIFY(f.deliver(u"[tif]"_s, u"50| 0 |<b>1</b>|x"_s));
        QCOMPARE(boxes(), (QStringList{u"50"_s, u" 0 "_s, u"<b>1</b>"_s, u"x"_s}));

        // A short reply: all four boxes were emptied first, the purse among them, so that no
        // figure of the last tournament stays; the fields present are filled.
        QVERIFY(f.deliver(u"[tif]"_s, u"7"_s));
        QCOMPARE(boxes(), (QStringList{u"7"_s, QString(), QString(), QString()}));
        QVERIFY(f.deliver(u"[tif]"_s, u"8|9"_s));
        QCOMPARE(boxes(), (QStringList{u"8"_s, u"9"_s, QString(), QString()}));
        // An empty reply is still handled as one: it clears all four boxes instead of leaving the
        // 8 and the 9 in place.
        QVERIFY(f.deliver(u"[tif]"_s, QString()));
        QCOMPARE(boxes(), (QStringList{QString(), QString(), QString(), QString()}));
    }

    // Figures, team rows and team names longer than the display limit are shown cut; a row or a
    // name picked for a request is sent whole.
    void longFieldsShownCut_data()
    {
        LongText::addLengthRows();
    }

    void longFieldsShownCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        auto field = [length](const QString &mark) { return LongText::field(mark, length); };
        auto shown = [cut](const QString &value) { return LongText::shown(value, cut); };
        const QString fee = field(u"F"_s), purse = field(u"P"_s);
        // The row's blanks are trimmed for the kick; they fall in the part that is not shown.
        const QString player = field(u"Ann"_s);
        // Two characters are taken off and two blanks added, so the row is exactly as long as the
        // name it was made from and falls on the same side of the display limit.
        const QString row = u" "_s + player.first(player.size() - 2) + u" "_s;
        const QString team = field(u"Red"_s);

        ClientFixture f;
        frmTournament *w = open(f);
        QVERIFY(w);
        QVERIFY(f.deliver(u"[tif]"_s, fee + u'|' + purse + u"|3|4"_s));
        QCOMPARE(control<QLineEdit>(w, u"iEntryFee"_s)->text(), shown(fee));
        QCOMPARE(control<QLineEdit>(w, u"txtPurse"_s)->text(), shown(purse));
        QCOMPARE(control<QLineEdit>(w, u"iMaxTeams"_s)->text(), u"3"_s);

        clickTab(w, u"Teams"_s);
        QVERIFY(f.deliver(u"[ttm]"_s, u"Bob#"_s + row));
        QCOMPARE(rows(w), (QStringList{u"S0=Bob"_s, u"S1="_s + shown(row)}));
        f.sent();
        // The row has to be looked up by its cut text, since that is what the list item holds.
        selectRow(w, shown(row));
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        answerer.arm();
        QTest::mouseClick(control<QPushButton>(w, u"KickPlayer"_s), Qt::LeftButton);
        QVERIFY(answerer.answered());
        // The request is made from the whole text of the row with its outer blanks trimmed, not
        // from the cut text the user sees.
        QCOMPARE(f.sentLines(), QStringList{u"[tkp]"_s + Text::trimSpaces(row)});

        clickTab(w, u"Info"_s);
        QVERIFY(f.deliver(u"[tdd]"_s, u"Blue|"_s + team));
        QCOMPARE(teamNames(w), (QStringList{u"Blue"_s, shown(team)}));
        f.sent();
        control<QComboBox>(w, u"cmbTeam"_s)->setCurrentIndex(1);
        // The box displays the cut name, yet the request below has to carry the whole one, so the
        // displayed text cannot be its source.
        QCOMPARE(control<QComboBox>(w, u"cmbTeam"_s)->currentText(), shown(team));
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), u"pw"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);
        QCOMPARE(f.sentLines(), QStringList{u"[tjo]"_s + team + u"|pw|"_s});

        // Two names that read the same once cut: the one picked is the one sent.
        QVERIFY(f.deliver(u"[tdd]"_s, team + u"1|"_s + team + u"2"_s));
        // The two names differ only in their last character, so equal item texts mean that both
        // were cut. This also limits the lengths that can be tested: even a length shown whole
        // above must exceed the display limit once one more character is added.
        QCOMPARE(control<QComboBox>(w, u"cmbTeam"_s)->itemText(0), control<QComboBox>(w, u"cmbTeam"_s)->itemText(1));
        f.sent();
        control<QComboBox>(w, u"cmbTeam"_s)->setCurrentIndex(1);
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), u"pw"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);
        // Looking the whole name up by the displayed text would find the first of the two items.
        // The request has to follow the selected index, so it ends in "2".
        QCOMPARE(f.sentLines(), QStringList{u"[tjo]"_s + team + u"2|pw|"_s});

        // A name typed by the user is sent as typed, even when it reads like a cut one.
        control<QComboBox>(w, u"cmbTeam"_s)->setEditText(u"Mine [...]"_s);
        QTest::keyClicks(control<QLineEdit>(w, u"txtPassword"_s), u"pw"_s);
        QTest::mouseClick(control<QPushButton>(w, u"Command4"_s), Qt::LeftButton);
        // The ending alone must not make the client treat the text as a shortened list entry,
        // because here it is part of the name the user typed.
        QCOMPARE(f.sentLines(), QStringList{u"[tjo]Mine [...]|pw|"_s});
    }
};

BRISKLORE_TEST_MAIN(TestTournament)
#include "tst_tournament.moc"
