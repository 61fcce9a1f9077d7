#include "support/TestMain.h"
#include "support/ClientFixture.h"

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
        QCOMPARE(f.sentLines(), QStringList{u"[nws]"_s});

        // Chosen again while open: the same window, no new request.
        f.action(u"mnuNews"_s)->trigger();
        QCOMPARE(f.sentLines(), QStringList{});

        auto *close = w->findChild<QPushButton *>(u"btnClose"_s);
        QVERIFY(close);
        QCOMPARE(close->text(), u"Close"_s);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!f.window.findChild<frmNews *>());

        f.action(u"mnuNews"_s)->trigger();
        QVERIFY(f.window.findChild<frmNews *>());
        QCOMPARE(f.sentLines(), QStringList{u"[nws]"_s});
    }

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

        f.server.sendMessage(u"[nws]"_s, u"First line\r\nSecond <b>line</b> & more"_s);
        QTRY_COMPARE(news(w), u"First line\nSecond <b>line</b> & more"_s);
        f.server.sendMessage(u"[nws]"_s, u"Other"_s);
        QTRY_COMPARE(news(w), u"Other"_s);
        f.server.sendMessage(u"[nws]"_s, QString());
        QTRY_COMPARE(news(w), QString());
        QCOMPARE(f.window.findChildren<frmNews *>().size(), 1);
    }
};

BRISKLORE_TEST_MAIN(TestNews)
#include "tst_news.moc"
