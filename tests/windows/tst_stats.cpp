/*
 * Runs the statistics window inside a complete client and checks both directions: which requests
 * reach the scripted server, and what the captions, figures and award list show after a reply.
 * Payloads are written with "|" and "#" and converted to the wire's separators by the fixture.
 * Tests either wait for the caption to carry the name just sent, or deliver the reply followed by
 * a marker and read the window once the marker has been shown. Those that check for leftovers
 * first fill the window for one player, then send a second reply under another name.
 */
#include "support/Controls.h"
#include "support/LongText.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "session/Rules.h"
#include "ui/Text.h"
#include "windows/frmStats.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

// The statistics window: its requests as the scripted server receives them, and its contents
// as the server's replies fill them through the dispatcher.
class TestStats : public QObject
{
    Q_OBJECT

private:
    // A complete reply: the name in field 0, eleven figures in fields 1 to 11, and the award codes
    // in field 12, separated by "#". No two figures are equal, so a value put into the wrong box
    // makes a comparison fail.
    static constexpr auto Full = u"Ann|Red|17|3|9|120|4|6|1|15230|40|2|6#11#20";

    static QStringList awards(frmStats *w)
    {
        QStringList rows;
        for (int i = 0; i < control<QTreeWidget>(w, u"lstAwards"_s)->topLevelItemCount(); ++i)
            rows << control<QTreeWidget>(w, u"lstAwards"_s)->topLevelItem(i)->text(0);
        return rows;
    }
    // A box that does not exist yields a text such as "<missing txtWins>", so the comparison fails
    // with the name in its output instead of the test crashing on a null pointer.
    static QString text(frmStats *w, const QString &name)
    {
        auto *field = w->findChild<QLineEdit *>(name);
        return field ? field->text() : u"<missing %1>"_s.arg(name);
    }

    // Sends a reply and waits until the window shows the name it carries.
    static frmStats *reply(ClientFixture &f, const QString &payload)
    {
        f.server.sendMessage(u"[bre]"_s, ClientFixture::wire(payload));
        // The expected caption goes through the same escaping as the window's own, otherwise a
        // name with "&" would never match. The name is the text before the first "|", or the whole
        // payload when it has none.
        const QString caption = SideWindow::literalCaption(u"Statistics for '"_s + payload.section(u'|', 0, 0) + u'\'');
        frmStats *w = nullptr;
        // The window is looked up again on each poll because the reply itself may create it. The
        // caption proves something only if it differs from the one already shown: a second reply
        // for the same name would end the wait before that reply had been handled. On a timeout
        // the result is null, which callers must check.
        const bool shown = QTest::qWaitFor([&] {
            w = f.window.findChild<frmStats *>();
            return w && control<QGroupBox>(w, u"frmUserData"_s)->title() == caption;
        });
        return shown ? w : nullptr;
    }

private Q_SLOTS:
    void replyFillsEveryField()
    {
        ClientFixture f;
        // The player logged in is not the one in the reply, so "Ann" in the captions can only have
        // come from the reply.
        QVERIFY(f.logIn(u"Zed"_s));
        frmStats *w = reply(f, QString::fromUtf16(Full));
        QVERIFY(w);

        QCOMPARE(control<QGroupBox>(w, u"frmUserData"_s)->title(), u"Statistics for 'Ann'"_s);
        QCOMPARE(control<QGroupBox>(w, u"frmAward"_s)->title(), u"Awards for 'Ann'"_s);
        const QList<std::pair<QString, QString>> expected = {
            {u"txtAlliance"_s, u"Red"_s}, {u"txtID"_s, u"17"_s}, {u"txtWins"_s, u"3"_s},
            {u"txtPlayed"_s, u"9"_s}, {u"txtResearch"_s, u"120"_s}, {u"txtLost"_s, u"4"_s},
            {u"txtDestroy"_s, u"6"_s}, {u"txtScrew"_s, u"1"_s}, {u"rbScore"_s, u"15230"_s},
            {u"txtBlocks"_s, u"40"_s}, {u"txtAllianceWins"_s, u"2"_s},
        };
        for (const auto &[name, value] : expected)
            QCOMPARE(text(w, name), value);
        // Codes 6, 11 and 20 become three rows in the order in which the reply lists them.
        QCOMPARE(awards(w), (QStringList{u"Red Award - 10,000 Total Score"_s, u"Winner Award - 1 Win"_s,
                                          u"Barrier Award - 25 Blocks"_s}));
    }

    void awardField_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QStringList>("rows");
        // Code 24 adds an ordinary row with this text. It differs from an empty award field, which
        // leaves the list without rows.
        QTest::newRow("no awards") << u"24"_s << QStringList{u"No awards for this user!"_s};
        QTest::newRow("zero skipped, unknown code ignored") << u"0#99"_s << QStringList{};
        QTest::newRow("empty field") << u""_s << QStringList{};
        // The field splits into an empty record, "1" and two more empty records; only the "1"
        // gives a row.
        QTest::newRow("empty records between codes") << u"#1##"_s << QStringList{u"Gold Award - 1,000,000 Total Score"_s};
        // A code has to be a number as a whole: "7a" must not be read as 7, which would show the
        // Overlord Ace Award.
        QTest::newRow("not numbers, negative, leading number only") << u"x#-3#7a"_s << QStringList{};
        QTest::newRow("duplicates kept, blanks and decimals compare as numbers")
            << u"22# 22 #22.0"_s << QStringList(3, u"Light Blue Award - 25,000 Total Score"_s);
        QTest::newRow("order of the reply, not of the table") << u"23#21"_s
            << QStringList{u"Obstacle Award - 50 Blocks"_s, u"Orange Award - 1,000 Total Score"_s};
    }

    // The first reply puts three awards under Ann, so rows left over from it would show up in the
    // second check. The second payload is "Bob" followed by twelve separators and the codes, which
    // leaves the eleven figures empty and places the codes in field 12.
    void awardField()
    {
        QFETCH(QString, codes);
        QFETCH(QStringList, rows);
        ClientFixture f;
        QVERIFY(f.logIn());
        frmStats *w = reply(f, u"Ann|Red|17|3|9|120|4|6|1|15230|40|2|6#11#20"_s);
        QVERIFY(w);
        QCOMPARE(awards(w).size(), 3);
        // A second reply replaces the whole list.
        w = reply(f, u"Bob"_s + QString(12, u'|') + codes);
        QVERIFY(w);
        QCOMPARE(awards(w), rows);
        QCOMPARE(control<QGroupBox>(w, u"frmAward"_s)->title(), u"Awards for 'Bob'"_s);
    }

    // A reply that ends early shows only what it holds: nothing of the player shown before stays
    // under the new name, neither a figure beyond the reply's end nor an award.
    void shortReplyShowsOnlyWhatItHolds_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QStringList>("rows");

        // One empty text for each of the eleven figure boxes. The rows below replace only those
        // entries that their payload reaches.
        const QStringList none(11, QString());
        QTest::newRow("the name alone") << u"Bob"_s << none << QStringList{};
        QStringList two = none;
        two[0] = u"Blue"_s;
        two[1] = u"99"_s;
        QTest::newRow("two figures") << u"Bob|Blue|99"_s << two << QStringList{};
        const QStringList all{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u"j"_s, u"k"_s};
        // Here the reply ends after field 11. The missing award field has to give an empty list,
        // not the "No awards" row that code 24 stands for in the row after it.
        QTest::newRow("every figure, no award field") << u"Bob|a|b|c|d|e|f|g|h|i|j|k"_s << all << QStringList{};
        QTest::newRow("extra fields after the awards ignored") << u"Bob|a|b|c|d|e|f|g|h|i|j|k|24|more"_s << all
                                                              << QStringList{u"No awards for this user!"_s};
    }

    void shortReplyShowsOnlyWhatItHolds()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, figures);
        QFETCH(QStringList, rows);
        ClientFixture f;
        QVERIFY(f.logIn());
        // Every box and the award list are filled first, so that a value the short reply fails to
        // clear is seen under Bob's name.
        frmStats *w = reply(f, QString::fromUtf16(Full));
        QVERIFY(w);
        QCOMPARE(awards(w).size(), 3);

        w = reply(f, payload);
        QVERIFY(w);
        QCOMPARE(control<QGroupBox>(w, u"frmUserData"_s)->title(), u"Statistics for 'Bob'"_s);
        QCOMPARE(control<QGroupBox>(w, u"frmAward"_s)->title(), u"Awards for 'Bob'"_s);
        // The names stand in the order of the reply's fields, because the texts read through them
        // are compared position by position with the figures of the data row: entry 0 is field 1,
        // entry 8 is the score in field 9.
        const QStringList names{u"txtAlliance"_s, u"txtID"_s, u"txtWins"_s, u"txtPlayed"_s, u"txtResearch"_s, u"txtLost"_s,
                                u"txtDestroy"_s, u"txtScrew"_s, u"rbScore"_s, u"txtBlocks"_s, u"txtAllianceWins"_s};
        QStringList shown;
        for (const QString &name : names)
            shown << text(w, name);
        QCOMPARE(shown, figures);
        QCOMPARE(awards(w), rows);
    }

    // Markup in a name or an alliance has to appear as typed. The wait in the reply helper builds
    // its caption with the client's own escaping function, so it would accept whatever that
    // function returns; the literal captions compared below are what pin the result.
    void serverTextIsPlain()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        frmStats *w = reply(f, u"<b>A&B</b>|<i>x</i>|1|1|1|1|1|1|1|1|1|1|24"_s);
        QVERIFY(w);
        QCOMPARE(text(w, u"txtAlliance"_s), u"<i>x</i>"_s);
        // The access-key marker is doubled so that the "&" shows.
        QCOMPARE(control<QGroupBox>(w, u"frmUserData"_s)->title(), u"Statistics for '<b>A&&B</b>'"_s);
    }

    // A reply of thousands of awards shows what adding its awards one at a time, and fitting the
    // column after each, showed: the same rows in the same order, with the same texts and
    // colours, and the column as wide as that fill left it.
    void largeAwardReplyAsTheOneByOneFill()
    {
        // More rows than the list measures when it fits its column (QHeaderView's precision).
        constexpr int Count = 1'300;
        QStringList codes;
        // Since 7 and 26 have no common factor, the codes run through 0 to 25 in a mixed order, 0,
        // 7, 14, 21, 2 and so on, and start over after 26 steps. The 1,300 codes make 50 full
        // rounds.
        for (int i = 0; i < Count; ++i)
            codes << QString::number((i * 7) % 26); // 0 and 25 name no award
        ClientFixture f;
        QVERIFY(f.logIn());
        // The menu action shows the window, which the checks of column width and scroll range
        // need; a reply alone would load it hidden.
        f.action(u"mnuLookup"_s)->trigger();
        // A list of short texts first, long enough to scroll: the one that replaces it must
        // fit its column anew, though the list keeps its size.
        QVERIFY(reply(f, u"Bob|a|b|c|d|e|f|g|h|i|j|k|"_s + QStringList(100, u"10"_s).join(u'#')));
        // Lets the layout pending for the short list run, so that the long reply meets a list
        // which has already been laid out and fitted.
        QTest::qWait(0);
        frmStats *w = reply(f, u"Ann|a|b|c|d|e|f|g|h|i|j|k|"_s + codes.join(u'#'));
        QVERIFY(w);
        QTest::qWait(0); // the list lays itself out
        QTreeWidget *list = control<QTreeWidget>(w, u"lstAwards"_s);
        // Describes each row as text, foreground and background. A row without a brush of its own
        // reads as the default brush, which is black. The rows added by hand further down set no
        // brush, so the comparison holds the reply's rows to the same colours.
        auto shown = [list] {
            QStringList rows;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *row = list->topLevelItem(i);
                rows << row->text(0) + u'/' + row->data(0, Qt::ForegroundRole).value<QBrush>().color().name()
                        + u'/' + row->data(0, Qt::BackgroundRole).value<QBrush>().color().name();
            }
            return rows;
        };
        const QStringList byReply = shown();
        // Taken before the list is cleared, as the reference for the fill by hand, which works on
        // the same widget and changes its column.
        const int width = list->columnWidth(0);
        // 24 of the 26 codes name a row, so 1,300 * 24 / 26 gives exactly 1,200. Multiplying first
        // keeps the integer division exact.
        QCOMPARE(byReply.size(), Count * 24 / 26);
        QVERIFY(byReply.first().startsWith(u"Overlord Ace Award - 1,000 Wins/"_s)); // code 7, after a 0


        // The same list filled the old way, in the same widget.
        list->clear();
        // The column is fitted after each row and widened to the viewport when narrower. A single
        // fit at the end would be no substitute: it measures only part of a list this long, so the
        // width reached can depend on the steps before it. Codes 0 and 25 give a null award and
        // add nothing. The list owns the rows added to it.
        for (const QString &code : codes) {
            if (const Rules::Award *award = Rules::awardOfCode(code.toInt())) {
                list->addTopLevelItem(new QTreeWidgetItem({award->text.toString()}));
                list->resizeColumnToContents(0);
                if (list->columnWidth(0) < list->viewport()->width())
                    list->setColumnWidth(0, list->viewport()->width());
            }
        }
        QTest::qWait(0);
        QCOMPARE(shown(), byReply);
        QCOMPARE(list->columnWidth(0), width);
        // The texts are wider than the list: the column was fitted to them, not to the list.
        QVERIFY(width > list->viewport()->width());
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    }

    // The name and the figures are shown whole up to the display limit and cut beyond it.
    void longFieldsShownCut_data()
    {
        LongText::addLengthRows();
    }

    // Gives the name and all eleven figures the length under test, each with a different mark, and
    // checks that every box shows its own field, whole or cut as the data row says.
    void longFieldsShownCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        auto field = [length](const QString &mark) { return LongText::field(mark, length); };
        auto shown = [cut](const QString &value) { return LongText::shown(value, cut); };
        ClientFixture f;
        QVERIFY(f.logIn());
        QStringList fields{field(u"N"_s)};
        for (int k = 1; k <= 11; ++k)
            fields << field(QString::number(k));
        fields << u"24"_s;
        // The reply is delivered with a marker because the caption cannot be waited for here: the
        // reply helper expects the full name in it, and a cut name would never match.
        QVERIFY(f.deliver(u"[bre]"_s, fields.join(u'|')));
        frmStats *w = f.window.findChild<frmStats *>();
        QVERIFY(w);
        QCOMPARE(control<QGroupBox>(w, u"frmUserData"_s)->title(), u"Statistics for '"_s + shown(fields[0]) + u'\'');
        QCOMPARE(control<QGroupBox>(w, u"frmAward"_s)->title(), u"Awards for '"_s + shown(fields[0]) + u'\'');
        const char16_t *byField[] = {u"txtAlliance", u"txtID", u"txtWins", u"txtPlayed", u"txtResearch", u"txtLost",
                                     u"txtDestroy", u"txtScrew", u"rbScore", u"txtBlocks", u"txtAllianceWins"};
        // Field 0 is the name, so figure k belongs to entry k - 1 of the array: field 9, for
        // example, goes to rbScore at index 8.
        for (int k = 1; k <= 11; ++k)
            QCOMPARE(text(w, QString::fromUtf16(byField[k - 1])), shown(fields[k]));
        QCOMPARE(awards(w), QStringList{u"No awards for this user!"_s});
    }

    void addAward_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        // In the order in which the codes are tested.
        QTest::newRow("1") << u"1"_s << u"Gold Award - 1,000,000 Total Score"_s;
        QTest::newRow("2") << u"2"_s << u"Silver Award - 500,000 Total Score"_s;
        QTest::newRow("3") << u"3"_s << u"Purple Award - 250,000 Total Score"_s;
        QTest::newRow("4") << u"4"_s << u"Green Award - 100,000 Total Score"_s;
        QTest::newRow("5") << u"5"_s << u"Blue Award - 50,000 Total Score"_s;
        // Codes 22, 21 and 23 stand out of numeric sequence because each group runs from its
        // highest threshold down: 22 with 25,000 falls between 5 with 50,000 and 6 with 10,000.
        QTest::newRow("22") << u"22"_s << u"Light Blue Award - 25,000 Total Score"_s;
        QTest::newRow("6") << u"6"_s << u"Red Award - 10,000 Total Score"_s;
        QTest::newRow("21") << u"21"_s << u"Orange Award - 1,000 Total Score"_s;
        QTest::newRow("7") << u"7"_s << u"Overlord Ace Award - 1,000 Wins"_s;
        QTest::newRow("8") << u"8"_s << u"Master Ace Award - 500 Wins"_s;
        QTest::newRow("9") << u"9"_s << u"Pro Ace Award - 100 Wins"_s;
        QTest::newRow("10") << u"10"_s << u"Ace Award - 10 Wins"_s;
        QTest::newRow("11") << u"11"_s << u"Winner Award - 1 Win"_s;
        QTest::newRow("12") << u"12"_s << u"Devastation Award - 5,000 Research Destroyed"_s;
        QTest::newRow("13") << u"13"_s << u"Carnage Award - 1,000 Research Destroyed"_s;
        QTest::newRow("14") << u"14"_s << u"Massacre Award - 250 Research Destroyed"_s;
        QTest::newRow("15") << u"15"_s << u"Ruin Award - 100 Research Destroyed"_s;
        QTest::newRow("16") << u"16"_s << u"Wreckage Award - 50 Research Destroyed"_s;
        QTest::newRow("17") << u"17"_s << u"Fortification Award - 1,000 Blocks"_s;
        QTest::newRow("18") << u"18"_s << u"Restraint Award - 500 Blocks"_s;
        QTest::newRow("19") << u"19"_s << u"Blockade Award - 100 Blocks"_s;
        QTest::newRow("23") << u"23"_s << u"Obstacle Award - 50 Blocks"_s;
        QTest::newRow("20") << u"20"_s << u"Barrier Award - 25 Blocks"_s;
        QTest::newRow("24") << u"24"_s << u"No awards for this user!"_s;
        // An empty expected text means that the code must add no row at all, not a blank one.
        QTest::newRow("0 names no award") << u"0"_s << QString();
        QTest::newRow("25 names no award") << u"25"_s << QString();
        QTest::newRow("7a names no award") << u"7a"_s << QString();
        QTest::newRow("empty names no award") << u""_s << QString();
        QTest::newRow("written with a point and blanks") << u" 6.0 "_s << u"Red Award - 10,000 Total Score"_s;
        // The value lies beyond the range of a double, so this covers a conversion that overflows.
        QTest::newRow("a number too large names no award") << u"1e999"_s << QString();
        QTest::newRow("negative names no award") << u"-6"_s << QString();
    }

    // Each code of a reply's award field, twice: duplicates are shown twice.
    void addAward()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        ClientFixture f;
        QVERIFY(f.logIn());
        // Code "6" is sent as "6#6" and has to give two equal rows. The empty code becomes "#",
        // two empty records, and gives none. The window need not be waited for afterwards, since
        // the reply has been handled once the marker shows.
        QVERIFY(f.deliver(u"[bre]"_s, u"Ann|a|b|c|d|e|f|g|h|i|j|k|"_s + code + u'#' + code));
        frmStats *w = f.window.findChild<frmStats *>();
        QVERIFY(w);
        QCOMPARE(awards(w), text.isEmpty() ? QStringList() : QStringList(2, text));
    }

    void loadAsksForTheOwnStatistics_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("logged in") << true << QStringList{u"[bre]Ann"_s};
        // Opening the window still works in this state, but its request has to be held back until
        // the log-in reply has arrived.
        QTest::newRow("socket connected, no log-in reply yet") << false << QStringList{};
    }

    void loadAsksForTheOwnStatistics()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, expected);
        ClientFixture f;
        QVERIFY(loggedIn ? f.logIn() : f.connectSocket());

        f.action(u"mnuLookup"_s)->trigger();
        auto *w = f.window.findChild<frmStats *>();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), &f.window);
        QCOMPARE(w->windowTitle(), u"Search Online User"_s);
        // No reply is sent in this test, so the captions keep the placeholder name that the window
        // starts with.
        QCOMPARE(control<QGroupBox>(w, u"frmUserData"_s)->title(), u"Statistics for 'none'"_s);
        QCOMPARE(control<QGroupBox>(w, u"frmAward"_s)->title(), u"Awards for 'none'"_s);
        // The fixture sends its marker as soon as the socket is connected, logged in or not. An
        // empty list therefore means that no request was sent, not that one was still on its way.
        QCOMPARE(f.sentLines(), expected);

        // Shown again while open: no new load.
        f.action(u"mnuLookup"_s)->trigger();
        QCOMPARE(f.sentLines(), QStringList{});
        QCOMPARE(f.window.findChildren<frmStats *>().size(), 1);

        // Closed and opened again: loaded anew.
        w->close();
        // The old window stays a child until its deferred deletion runs, so its end is awaited
        // before the menu action is tried again. The local pointer must not be used after this.
        QTRY_VERIFY(!f.window.findChild<frmStats *>());
        f.action(u"mnuLookup"_s)->trigger();
        QCOMPARE(f.sentLines(), expected);
    }

    void searchUser_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("expected");
        // Blanks only decide whether a request is sent. A name that has other characters goes out
        // exactly as typed, with its leading and trailing blanks.
        QTest::newRow("name with its blanks") << u"  Bob "_s << false << QStringList{u"[bre]  Bob "_s};
        QTest::newRow("Enter presses Search User") << u"Cy"_s << true << QStringList{u"[bre]Cy"_s};
        QTest::newRow("blanks only") << u"   "_s << false << QStringList{};
        QTest::newRow("blanks only, by Enter") << u"   "_s << true << QStringList{};
        QTest::newRow("empty") << u""_s << false << QStringList{};
    }

    void searchUser()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, expected);
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuLookup"_s)->trigger();
        auto *w = f.window.findChild<frmStats *>();
        QVERIFY(w);
        // Drops the [bre] request made by the load; otherwise it would stand in front of the
        // search request in the comparison below.
        f.sent();

        auto *input = w->findChild<QLineEdit *>(u"UserInput"_s);
        auto *search = w->findChild<QPushButton *>(u"btnLoad"_s);
        QVERIFY(input && search);
        QCOMPARE(search->text(), u"Search User"_s);
        QTest::keyClicks(input, typed);
        if (byEnter)
            QTest::keyClick(input, Qt::Key_Return);
        else
            QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(f.sentLines(), expected);
        // The typed text has to stay in the box in both cases, whether a request was sent or not.
        QCOMPARE(input->text(), typed);
    }

    // With the socket connected but no log-in reply yet, neither the load of the window nor a
    // search for a valid name may send anything. The single check at the end covers both.
    void searchUserNeedsTheLogIn()
    {
        ClientFixture f;
        QVERIFY(f.connectSocket());
        f.action(u"mnuLookup"_s)->trigger();
        auto *w = f.window.findChild<frmStats *>();
        QVERIFY(w);
        QTest::keyClicks(control<QLineEdit>(w, u"UserInput"_s), u"Bob"_s);
        QTest::mouseClick(control<QPushButton>(w, u"btnLoad"_s), Qt::LeftButton);
        QCOMPARE(f.sentLines(), QStringList{});
    }
};

BRISKLORE_TEST_MAIN(TestStats)
#include "tst_stats.moc"
