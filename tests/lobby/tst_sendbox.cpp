#include "support/TestMain.h"
#include "support/ClientFixture.h"
#include "ui/Text.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractItemView>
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
        QTest::addColumn<QStringList>("history");

        QTest::newRow("auto chat: text gets the chat command") << u"hello"_s << true << u"c hello"_s << false << QStringList{u"hello"_s};
        QTest::newRow("auto chat: slash sends a command") << u"/abc"_s << true << u"abc"_s << false << QStringList{u"/abc"_s};
        QTest::newRow("auto chat: slash alone") << u"/"_s << true << u""_s << false << QStringList{u"/"_s};
        QTest::newRow("auto chat: blanks around") << u"  hi  "_s << true << u"c hi"_s << false << QStringList{u"hi"_s};
        QTest::newRow("auto chat: blanks before a slash") << u"  /who"_s << true << u"who"_s << false << QStringList{u"/who"_s};
        QTest::newRow("auto chat: blanks only") << u"   "_s << true << u"c "_s << false << QStringList{u""_s};
        QTest::newRow("auto chat: 250 characters") << QString(250, u'x') << true << (u"c "_s + QString(250, u'x')) << false << QStringList{QString(250, u'x')};
        QTest::newRow("plain: text unchanged") << u"hello"_s << false << u"hello"_s << false << QStringList{u"hello"_s};
        QTest::newRow("plain: slash kept") << u"/abc"_s << false << u"/abc"_s << false << QStringList{u"/abc"_s};
        QTest::newRow("plain: blanks around") << u"  c hi  "_s << false << u"c hi"_s << false << QStringList{u"c hi"_s};
        QTest::newRow("plain: blanks only") << u"   "_s << false << u""_s << false << QStringList{u""_s};
        // Only spaces are trimmed: other blanks at either end are part of the line.
        QTest::newRow("auto chat: pasted tab and no-break space stay") << u"  \tgo\u00A0 "_s << true << u"c \tgo\u00A0"_s << true << QStringList{u"\tgo\u00A0"_s};
        QTest::newRow("auto chat: a tab before the slash makes it chat") << u" \t/who"_s << true << u"c \t/who"_s << true << QStringList{u"\t/who"_s};
        QTest::newRow("plain: pasted tabs stay") << u"\t/who\t "_s << false << u"\t/who\t"_s << true << QStringList{u"\t/who\t"_s};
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
        QCOMPARE(box(f)->currentText(), typed);
        enter(f);

        const QList<ReceivedMessage> sent = f.sent();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].tag, u"[ctc]"_s);
        QCOMPARE(sent[0].payload, payload);
        // The history keeps the line as typed, only the spaces around it trimmed.
        QTEST(history(f), "history");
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

        // Sent again from the history, the line is just as harmless.
        QCOMPARE(box(f)->count(), 1);
        box(f)->setCurrentIndex(0);
        enter(f);

        const QList<ReceivedMessage> sent = f.sent();
        QCOMPARE(sent.size(), 2);
        for (const ReceivedMessage &message : sent) {
            QCOMPARE(message.tag, u"[ctc]"_s);
            QCOMPARE(message.payload, payload);
        }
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

    // A line picked from the history goes out as it did when it was typed: a tell stays a tell
    // and a chat line gets one chat command, not a second one in front of the first.
    void lineFromTheHistoryIsSentAsFirstMeant_data()
    {
        QTest::addColumn<bool>("autoChat");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("payload");

        QTest::newRow("auto chat: a tell") << true << u"/t Ann secret plan"_s << u"t Ann secret plan"_s;
        QTest::newRow("auto chat: a chat line") << true << u"hello"_s << u"c hello"_s;
        QTest::newRow("auto chat: blanks around a command") << true << u"  /who "_s << u"who"_s;
        QTest::newRow("plain: a command") << false << u"c hello"_s << u"c hello"_s;
    }

    void lineFromTheHistoryIsSentAsFirstMeant()
    {
        QFETCH(bool, autoChat);
        QFETCH(QString, typed);
        QFETCH(QString, payload);

        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuAutoChat"_s)->setChecked(autoChat);
        type(f, typed);
        enter(f);
        type(f, typed);
        enter(f);
        QCOMPARE(box(f)->count(), 2); // the same line twice makes two entries

        // Picked from the drop-down by the keyboard, then sent with Enter.
        QTest::keyClick(box(f), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box(f)->view()->isVisible());
        QTest::keyClick(box(f)->view(), Qt::Key_Home);
        QTest::keyClick(box(f)->view(), Qt::Key_Return);
        QTRY_VERIFY(!box(f)->view()->isVisible());
        QCOMPARE(box(f)->currentText(), Text::trimSpaces(typed));
        enter(f);

        QCOMPARE(f.sentLines(), QStringList(3, u"[ctc]"_s + payload));
        QCOMPARE(history(f), QStringList(3, Text::trimSpaces(typed)));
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
