/*
 * Drives a real main window against the scripted server and looks at the news window from outside,
 * through its child widgets and the requests the server received. Each test function builds its
 * own ClientFixture, so no window, connection or recorded request carries over to the next. Text
 * gets in either through the socket, where the tests have to wait for it, or straight through a
 * Dispatcher, where the result is compared at once. Reading the sent requests also clears them, so
 * every comparison covers just what was sent since the one before.
 */
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "session/Dispatcher.h"
#include "ui/Text.h"
#include "windows/frmNews.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The news window opened from Help "News": its request on every load and its text.
class TestNews : public QObject
{
    Q_OBJECT

private:
    // The window must not be null. toPlainText() separates lines with "\n" alone, which is why the
    // expected texts contain no carriage return.
    static QString news(frmNews *w) { return w->findChild<QPlainTextEdit *>(u"rbNews"_s)->toPlainText(); }

private Q_SLOTS:
    void everyLoadAsks()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuNews"_s)->trigger();
        auto *w = f.window.findChild<frmNews *>();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), &f.window);
        QCOMPARE(w->windowTitle(), u"News"_s);
        // The log-in request is not in this list because connectSocket() cleared it. The news
        // request has no payload, so its line is the bare tag.
        QCOMPARE(f.sentLines(), QStringList{u"[nws]"_s});

        // Chosen again while open: the same window, no new request.
        f.action(u"mnuNews"_s)->trigger();
        QCOMPARE(f.sentLines(), QStringList{});

        auto *close = w->findChild<QPushButton *>(u"btnClose"_s);
        QVERIFY(close);
        QCOMPARE(close->text(), u"Close"_s);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing does not delete the window at once. The next choice of the menu counts as a
        // fresh load, with a request, after the old window is gone.
        QTRY_VERIFY(!f.window.findChild<frmNews *>());

        f.action(u"mnuNews"_s)->trigger();
        QVERIFY(f.window.findChild<frmNews *>());
        QCOMPARE(f.sentLines(), QStringList{u"[nws]"_s});
    }

    // The socket is open here but the session is not logged in. The marker behind sentLines() can
    // therefore still reach the server, and the empty list shows that the log-in state held the
    // request back, not a missing connection.
    void noRequestBeforeTheLogIn()
    {
        ClientFixture f;
        QVERIFY(f.connectSocket());
        f.action(u"mnuNews"_s)->trigger();
        auto *w = f.window.findChild<frmNews *>();
        QVERIFY(w);
        QCOMPARE(f.sentLines(), QStringList{});
        QCOMPARE(news(w), QString());
    }

    void newsReplacesTheWholeText()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuNews"_s)->trigger();
        auto *w = f.window.findChild<frmNews *>();
        QVERIFY(w);

        // The markup characters must come out literally: the text is shown as plain text, not read
        // as HTML.
        f.server.sendMessage(u"[nws]"_s, u"First line\r\nSecond <b>line</b> & more"_s);
        QTRY_COMPARE(news(w), u"First line\nSecond <b>line</b> & more"_s);
        f.server.sendMessage(u"[nws]"_s, u"Other"_s);
        QTRY_COMPARE(news(w), u"Other"_s);
        // An empty payload is a valid news text and clears the window. It follows "Other", so an
        // ignored message would leave that text standing and fail here.
        f.server.sendMessage(u"[nws]"_s, QString());
        QTRY_COMPARE(news(w), QString());
        QCOMPARE(f.window.findChildren<frmNews *>().size(), 1);
    }

    // Each line longer than the display limit is shown cut; shorter lines and the line breaks
    // stay as they are. The decoded message goes through the dispatcher into the main window, so
    // that texts the code page cannot carry (a surrogate pair) are tried as well.
    void longLinesShownCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString limit(Text::DisplayLimit, u'a');
        // A cut line keeps DisplayLimit characters and gains six more for the mark, so a line one
        // over the limit is shown longer than it was sent.
        const QString cut = limit + u" [...]"_s;
        // One character to the reader, but two UTF-16 units in a QString, and it is units that the
        // limit counts.
        const QString smile = QString::fromUtf16(u"\U0001F600");
        QTest::newRow("exactly the limit") << limit << limit;
        QTest::newRow("one over the limit") << limit + u'b' << cut;
        QTest::newRow("far over the limit") << limit + QString(1'000'000, u'b') << cut;
        // With a limit of n, the pair takes units n and n+1. A cut after n units would leave half
        // of it, so the cut moves back to n-1.
        QTest::newRow("a surrogate pair at the cut stays whole or goes whole")
            << QString(Text::DisplayLimit - 1, u'a') + smile + u'b'
            << QString(Text::DisplayLimit - 1, u'a') + u" [...]"_s;
        // Here the pair takes units n-1 and n, so it just fits and only the "b" behind it goes.
        QTest::newRow("a surrogate pair just inside the limit")
            << QString(Text::DisplayLimit - 2, u'a') + smile + u'b' << QString(Text::DisplayLimit - 2, u'a') + smile + u" [...]"_s;
        QTest::newRow("one long line among short ones, every kind of break")
            << u"first\r\n"_s + limit + u"bbb\nafter\rlast\n"_s << u"first\n"_s + cut + u"\nafter\nlast\n"_s;
        QTest::newRow("two long lines, empty lines between")
            << limit + u"x\n\n\n"_s + limit + u"y"_s << cut + u"\n\n\n"_s + cut;
        // The whole text is about fifty times the limit, so this fails if the limit is applied to
        // the text instead of to each line.
        QTest::newRow("many lines at the limit stay whole")
            << QStringList(50, limit).join(u'\n') << QStringList(50, limit).join(u'\n');
        // The five characters between the lines are four breaks: two line feeds, a lone carriage
        // return, and a carriage return with its line feed.
        QTest::newRow("lines at the limit around empty lines stay whole")
            << limit + u"\n\n\r\r\n"_s + limit << limit + u"\n\n\n\n"_s + limit;
        QTest::newRow("a break first, then a line at the limit") << u"\r"_s + limit + u"\n"_s << u"\n"_s + limit + u"\n"_s;
        QTest::newRow("a lone carriage return ends a line")
            << QStringList(3, limit).join(u'\r') << QStringList(3, limit).join(u'\n');
        // Each line is exactly at the limit, so counting the carriage return as part of the line
        // would cut it.
        QTest::newRow("carriage return and line feed end a line once")
            << QStringList(3, limit).join(u"\r\n"_s) << QStringList(3, limit).join(u'\n');
    }

    void longLinesShownCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuNews"_s)->trigger();
        auto *w = f.window.findChild<frmNews *>();
        QVERIFY(w);
        // The dispatcher handles the message within this call, so the next line compares without
        // waiting.
        Dispatcher(f.session, f.window).dispatch(QString(u"[nws]"_s + text));
        QCOMPARE(news(w), shown);
    }

    // A news text with one line of several megabytes, as the server sends it: the window stays
    // the same one and shows that line cut, the rest whole.
    void longLineFromTheServer()
    {
        ClientFixture f;
        QVERIFY(f.logIn());
        const QString line = QString(4'000'000, u'z');
        f.server.sendMessage(u"[nws]"_s, u"Today:\r\n"_s + line + u"\r\nThe end"_s);
        frmNews *w = nullptr;
        // The window is looked up again on each attempt, since it does not exist until the reply
        // has loaded it. The null check has to come first because news() uses the pointer, and the
        // text is awaited too, so that an empty new window does not end the wait.
        QTRY_VERIFY((w = f.window.findChild<frmNews *>()) && !news(w).isEmpty());
        // Nobody chose the menu entry in this test; the window was loaded by the reply alone and
        // stays hidden.
        QVERIFY(!w->isVisible());
        QCOMPARE(news(w), u"Today:\n"_s + QString(Text::DisplayLimit, u'z') + u" [...]\nThe end"_s);
    }
};

BRISKLORE_TEST_MAIN(TestNews)
#include "tst_news.moc"
