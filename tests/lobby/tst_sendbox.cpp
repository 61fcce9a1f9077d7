/*
 * Types, pastes and clicks in the main window's send box and compares what the scripted server
 * receives with the history kept in the combo box. Small static helpers find the widgets and
 * produce the input, so the tests take the same path as a user's keys. Each test builds its own
 * ClientFixture, sets mnuAutoChat where the chat prefix matters, and sends with Return or the
 * button. A line that goes out is added to the history in its sent form and the box is cleared,
 * while a refused line leaves both as they were.
 */
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The send box and "Transmit", driven by keys and clicks on the real main window, with what
// the scripted server receives.
class TestSendBox : public QObject
{
    Q_OBJECT

private:
    static QComboBox *box(ClientFixture &f) { return f.window.findChild<QComboBox *>(u"cboSend"_s); }
    static QPushButton *button(ClientFixture &f) { return f.window.findChild<QPushButton *>(u"btnSend"_s); }
    // The keys go to the line edit inside the combo box, which is the part that takes text.
    static void type(ClientFixture &f, const QString &text) { QTest::keyClicks(box(f)->lineEdit(), text); }
    // Tabs and the like cannot be typed into the box, but they can be pasted.
    static void paste(ClientFixture &f, const QString &text)
    {
        // This overwrites the system clipboard, which other programs on the same desktop share.
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(box(f)->lineEdit(), QKeySequence::Paste);
    }
    static void enter(ClientFixture &f) { QTest::keyClick(box(f)->lineEdit(), Qt::Key_Return); }
    static QStringList history(ClientFixture &f)
    {
        // New lines are added at the end, so the result runs from the oldest to the newest.
        QStringList items;
        for (int i = 0; i < box(f)->count(); ++i)
            items << box(f)->itemText(i);
        return items;
    }

private Q_SLOTS:
    void sendsTheLineAsBuilt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("autoChat");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("pasted");

        // With auto chat on, spaces at the ends go first and then the first character decides: a
        // slash is dropped and the rest sent as it is, anything else gets "c " in front. So "
        // /who" becomes "who", and three blanks become "c " with nothing behind it.
        QTest::newRow("auto chat: text gets the chat command") << u"hello"_s << true << u"c hello"_s << false;
        QTest::newRow("auto chat: slash sends a command") << u"/abc"_s << true << u"abc"_s << false;
        // A lone slash still sends a message, with an empty payload. A box with no text at all
        // sends none.
        QTest::newRow("auto chat: slash alone") << u"/"_s << true << u""_s << false;
        QTest::newRow("auto chat: blanks around") << u"  hi  "_s << true << u"c hi"_s << false;
        QTest::newRow("auto chat: blanks before a slash") << u"  /who"_s << true << u"who"_s << false;
        QTest::newRow("auto chat: blanks only") << u"   "_s << true << u"c "_s << false;
        QTest::newRow("auto chat: 250 characters") << QString(250, u'x') << true << (u"c "_s + QString(250, u'x')) << false;
        QTest::newRow("plain: text unchanged") << u"hello"_s << false << u"hello"_s << false;
        QTest::newRow("plain: slash kept") << u"/abc"_s << false << u"/abc"_s << false;
        // With auto chat off the spaces at the ends still go, but no prefix is added and a slash
        // has no special meaning.
        QTest::newRow("plain: blanks around") << u"  c hi  "_s << false << u"c hi"_s << false;
        QTest::newRow("plain: blanks only") << u"   "_s << false << u""_s << false;
        // Only spaces are trimmed: other blanks at either end are part of the line.
        QTest::newRow("auto chat: pasted tab and no-break space stay") << u"  \tgo\u00A0 "_s << true << u"c \tgo\u00A0"_s << true;
        QTest::newRow("auto chat: a tab before the slash makes it chat") << u" \t/who"_s << true << u"c \t/who"_s << true;
        // The space at the end goes and the tab before it stays, because trimming stops at the
        // first character that is not a space.
        QTest::newRow("plain: pasted tabs stay") << u"\t/who\t "_s << false << u"\t/who\t"_s << true;
    }

    void sendsTheLineAsBuilt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, autoChat);
        QFETCH(QString, payload);
        QFETCH(bool, pasted);

        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(autoChat);
        if (pasted)
            paste(f, typed);
        else
            type(f, typed);
        // Checks the input itself first, so that a failed paste shows up here and not as a wrong
        // payload.
        QCOMPARE(box(f)->currentText(), typed);
        enter(f);

        const QList<ReceivedMessage> sent = f.sent();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].tag, u"[ctc]"_s);
        QCOMPARE(sent[0].payload, payload);
        // The history takes the payload, not the typed text: "/abc" is kept as "abc" when auto
        // chat is on.
        QCOMPARE(history(f), QStringList{payload});
        QCOMPARE(box(f)->currentText(), QString());
        QVERIFY(button(f)->isEnabled());
    }

    // Text pasted from anywhere may hold the protocol's delimiter bytes. They are taken out before
    // the line is sent: the server receives exactly one command line, never a forged second
    // message or an extra field.
    void pastedLineCannotForgeAMessage_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("autoChat");
        QTest::addColumn<QString>("payload");

        const QString nul(QChar(0));
        // Character 0 ends a message, so left in place it would make "[dis]" a message of its own.
        // Without it the text joins up as "c hi[dis]" inside one [ctc] message.
        QTest::newRow("a second message after a terminator")
            << (u"hi"_s + nul + u"[dis]"_s) << true << u"c hi[dis]"_s;
        QTest::newRow("a command behind the terminator")
            << (u"/t Bob x"_s + nul + u"[aly]Eve"_s + nul) << true << u"t Bob x[aly]Eve"_s;
        QTest::newRow("field and record separators")
            << (u"a"_s + QChar(1) + u"b"_s + QChar(2) + u"c"_s) << false << u"abc"_s;
        // Nothing is left after the removal, yet an empty line is sent and recorded, since the box
        // was not empty when Return was pressed.
        QTest::newRow("nothing but delimiters") << (nul + QChar(1) + QChar(2)) << false << QString();
    }

    void pastedLineCannotForgeAMessage()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, autoChat);
        QFETCH(QString, payload);

        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(autoChat);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(box(f)->lineEdit(), QKeySequence::Paste);
        QCOMPARE(box(f)->currentText(), pasted); // the box shows what was pasted
        enter(f);

        const QList<ReceivedMessage> sent = f.sent();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].tag, u"[ctc]"_s);
        QCOMPARE(sent[0].payload, payload);
        QCOMPARE(history(f), QStringList{payload});
    }

    // The limit of 250 applies to the text in the box and not to the payload: 250 letters go out
    // as 252 characters with "c " in front, while the 251st letter disables the button.
    void lengthGuard()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(true);

        type(f, QString(250, u'a'));
        QVERIFY(button(f)->isEnabled());
        type(f, u"b"_s);
        QVERIFY(!button(f)->isEnabled());
        // Return and the button are both tried, because a disabled button alone does not prove
        // that the key is held back as well.
        enter(f);
        QTest::mouseClick(button(f), Qt::LeftButton);
        QCOMPARE(f.sent().size(), 0);
        QCOMPARE(box(f)->currentText(), QString(250, u'a') + u'b'); // never cut

        // Removing one character brings the text back to 250, and the button must recover without
        // any other action.
        QTest::keyClick(box(f)->lineEdit(), Qt::Key_Backspace);
        QVERIFY(button(f)->isEnabled());
        QTest::mouseClick(button(f), Qt::LeftButton);
        QCOMPARE(f.sentLines(), QStringList{u"[ctc]c "_s + QString(250, u'a')});

        // Text set by the program is guarded as well.
        box(f)->setEditText(QString(300, u'z'));
        QVERIFY(!button(f)->isEnabled());
        // The guard has to lift again too when the program replaces a long text with a short one.
        box(f)->setEditText(u"short"_s);
        QVERIFY(button(f)->isEnabled());
    }

    void historyHoldsTheLinesAsSent()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(true);

        type(f, u"hello"_s);
        enter(f);
        type(f, u"hello"_s);
        enter(f);
        // Sending the same line twice gives two entries, as duplicates are not merged. The extra
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(history(f), (QStringList{u"c hello"_s, u"c hello"_s}));

        // Picking an entry and sending it again puts the chat command in front once more.
        box(f)->setCurrentIndex(0);
        QCOMPARE(box(f)->currentText(), u"c hello"_s);
        enter(f);
        QCOMPARE(f.sentLines(), (QStringList{u"[ctc]c hello"_s, u"[ctc]c hello"_s, u"[ctc]c c hello"_s}));
        QCOMPARE(history(f), (QStringList{u"c hello"_s, u"c hello"_s, u"c c hello"_s}));
    }

    void nothingSentWhileNotLoggedIn_data()
    {
        QTest::addColumn<int>("state");
        // State 0 matches neither branch in the test, so the fixture stays unconnected.
        QTest::newRow("never connected") << 0;
        QTest::newRow("socket connected, no log-in reply yet") << 1;
        QTest::newRow("connection closed by the server") << 2;
    }

    void nothingSentWhileNotLoggedIn()
    {
        QFETCH(int, state);
        ClientFixture f;
        if (state == 1)
            QVERIFY(f.connectSocket());
        // A full log-in comes before the close, so a logged-in state that outlived the connection
        // would show up as a sent line.
        if (state == 2) {
            QVERIFY(f.logIn());
            QVERIFY(f.dropConnection());
        }
        f.action(u"mnuAutoChat"_s)->setChecked(true);
        // The entry differs from the typed text in case alone. An editable combo box completes
        // without regard to case by default, which could turn "C HELLO" into "c hello".
        box(f)->addItem(u"c hello"_s); // an earlier line of the same words
        // The first item added to an empty combo box becomes current and fills the edit field, so
        // the field is cleared before typing.
        box(f)->clearEditText();

        type(f, u"C HELLO"_s);
        enter(f);
        QTest::mouseClick(button(f), Qt::LeftButton);

        QCOMPARE(f.sent().size(), 0);
        // The text stays as typed, not completed or corrected from the history.
        QCOMPARE(box(f)->currentText(), u"C HELLO"_s);
        QCOMPARE(history(f), QStringList{u"c hello"_s});
    }

    // An untouched box differs from one holding blanks, which does send a line. Here neither
    // Return nor the button may send anything or add an empty entry to the history.
    void emptyBoxSendsNothing()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(true);
        enter(f);
        QTest::mouseClick(button(f), Qt::LeftButton);
        QCOMPARE(f.sent().size(), 0);
        QCOMPARE(box(f)->count(), 0);
    }
};

BRISKLORE_TEST_MAIN(TestSendBox)
#include "tst_sendbox.moc"
