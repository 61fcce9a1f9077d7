/*
 * Checks how server replies and menu actions create, fill, hide and destroy the side windows owned
 * by the main window. A test logs a fixture in, triggers a reply or an action, then looks the
 * window up among the main window's children by its class. The data-driven test treats the three
 * window classes alike through a kind string, which small helpers turn into a lookup, a count and
 * a text summary. Closing a window only schedules its deletion, so checks that one has gone must
 * let the event loop run.
 */
#include "support/Controls.h"
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "windows/frmNews.h"
#include "windows/frmStats.h"
#include "windows/frmTournament.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

// Replies of the server for the statistics, news and tournament windows: a reply for a window
// that is not open loads it hidden (with its own load request) and fills it; every window
// exists once and the main window's unload closes them.
class TestSideWindows : public QObject
{
    Q_OBJECT

private:
    // Finds the window whether it is shown or hidden and returns null when there is none. A kind
    // other than "stats" or "news" falls through to the tournament window, so a misspelt kind in a
    // data row would test the wrong class.
    static QWidget *windowOf(frmMain &main, const QString &kind)
    {
        if (kind == u"stats"_s)
            return main.findChild<frmStats *>();
        if (kind == u"news"_s)
            return main.findChild<frmNews *>();
        return main.findChild<frmTournament *>();
    }
    static int countOf(frmMain &main, const QString &kind)
    {
        if (kind == u"stats"_s)
            return int(main.findChildren<frmStats *>().size());
        if (kind == u"news"_s)
            return int(main.findChildren<frmNews *>().size());
        return int(main.findChildren<frmTournament *>().size());
    }
    // What the reply put into the window.
    static QString contents(QWidget *window)
    {
        if (auto *w = qobject_cast<frmStats *>(window))
            return control<QLineEdit>(w, u"txtAlliance"_s)->text() + u'/' + control<QLineEdit>(w, u"rbScore"_s)->text();
        if (auto *w = qobject_cast<frmNews *>(window))
            return control<QPlainTextEdit>(w, u"rbNews"_s)->toPlainText();
        auto *w = qobject_cast<frmTournament *>(window);
        // The entry fee is put first even when its box is empty. A reply that fills only the teams
        // therefore reads "/Ann/Bob", with nothing before the first slash.
        QStringList parts{control<QLineEdit>(w, u"iEntryFee"_s)->text()};
        for (int i = 0; i < control<QTreeWidget>(w, u"lstTeams"_s)->topLevelItemCount(); ++i)
            parts << control<QTreeWidget>(w, u"lstTeams"_s)->topLevelItem(i)->text(0);
        for (int i = 0; i < control<QComboBox>(w, u"cmbTeam"_s)->count(); ++i)
            parts << control<QComboBox>(w, u"cmbTeam"_s)->itemText(i);
        return parts.join(u'/');
    }

private Q_SLOTS:
    void replyLoadsTheWindowHidden_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("loadRequest");
        QTest::addColumn<QString>("filled");

        QTest::newRow("statistics") << u"[bre]"_s << u"Bob|Red|1|2|3|4|5|6|7|900|8|9|24"_s << u"stats"_s
                                    << u"[bre]Ann"_s << u"Red/900"_s;
        QTest::newRow("news") << u"[nws]"_s << u"Today: nothing"_s << u"news"_s << u"[nws]"_s << u"Today: nothing"_s;
        QTest::newRow("tournament info") << u"[tif]"_s << u"100|2|3|4"_s << u"tournament"_s << u"[tif]"_s << u"100"_s;
        // The window loads with its own [tif] request whichever reply caused the load, so the
        // teams and names rows expect [tif] as well, and not the tag they deliver.
        QTest::newRow("tournament teams") << u"[ttm]"_s << u"Ann#Bob"_s << u"tournament"_s << u"[tif]"_s << u"/Ann/Bob"_s;
        QTest::newRow("team names") << u"[tdd]"_s << u"Red|Blue"_s << u"tournament"_s << u"[tif]"_s << u"/Red/Blue"_s;
    }

    void replyLoadsTheWindowHidden()
    {
        QFETCH(QString, tag);
        QFETCH(QString, payload);
        QFETCH(QString, kind);
        QFETCH(QString, loadRequest);
        QFETCH(QString, filled);

        ClientFixture f;
        QVERIFY(f.logIn(u"Ann"_s, 95));
        QVERIFY(!windowOf(f.window, kind));

        f.server.sendMessage(tag, ClientFixture::wire(payload));
        QTRY_VERIFY(windowOf(f.window, kind));
        QWidget *window = windowOf(f.window, kind);
        QVERIFY(!window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), &f.window);
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        // Nothing runs the event loop between finding the window and reading it, so the load and
        // the fill have to happen while the same reply is handled.
        QCOMPARE(contents(window), filled);
        QCOMPARE(f.sentLines(), QStringList{loadRequest});

        // A second reply fills the same window and loads nothing.
        QVERIFY(f.deliver(tag, payload));
        QCOMPARE(f.sentLines(), QStringList{});
        QCOMPARE(countOf(f.window, kind), 1);
        QVERIFY(!window->isVisible());

        // After the user closed it, the next reply loads it again.
        window->show();
        window->close();
        // The window is deleted once events run, and the local pointer dangles from then on. The
        // checks below look the window up afresh for that reason.
        QTRY_VERIFY(!windowOf(f.window, kind));
        f.server.sendMessage(tag, ClientFixture::wire(payload));
        QTRY_VERIFY(windowOf(f.window, kind));
        QCOMPARE(contents(windowOf(f.window, kind)), filled);
        QVERIFY(!windowOf(f.window, kind)->isVisible());
        QCOMPARE(f.sentLines(), QStringList{loadRequest});
    }

    void replyRightAfterTheCloseLoadsANewWindow()
    {
        // The closed window is deleted later; until then it no longer counts as loaded.
        ClientFixture f;
        QVERIFY(f.logIn());
        f.action(u"mnuLookup"_s)->trigger();
        QPointer<frmStats> first = f.window.findChild<frmStats *>();
        QVERIFY(first);
        first->close();
        // The reply is handed over by a direct call because waiting for the server would run the
        // event loop and delete the first window. This way both exist for a moment: the closed
        // one, still a child of the main window, and the one that must take the "Gold" figures.
        f.window.ShowStatistics(Protocol::StatisticsReply::parse(ClientFixture::wire(u"Bob|Gold|1|1|1|1|1|1|1|1|1|1|24"_s)));
        const QList<frmStats *> windows = f.window.findChildren<frmStats *>();
        frmStats *second = nullptr;
        for (frmStats *w : windows) {
            if (w != first)
                second = w;
        }
        QVERIFY(second);
        QCOMPARE(control<QLineEdit>(second, u"txtAlliance"_s)->text(), u"Gold"_s);
        QTRY_VERIFY(!first);
        QCOMPARE(f.window.findChildren<frmStats *>().size(), 1);
    }

    void unloadClosesTheSideWindows()
    {
        ClientFixture f;
        QVERIFY(f.logIn(u"Ann"_s, 95));
        f.window.show();
        f.action(u"mnuLookup"_s)->trigger();
        f.action(u"mnuNews"_s)->trigger();
        // The tournament window loaded hidden by a reply is closed as well.
        f.server.sendMessage(u"[tif]"_s, ClientFixture::wire(u"1|2|3|4"_s));
        QTRY_VERIFY(f.window.findChild<frmTournament *>());
        QPointer<QWidget> stats = f.window.findChild<frmStats *>();
        QPointer<QWidget> news = f.window.findChild<frmNews *>();
        QPointer<QWidget> tournament = f.window.findChild<frmTournament *>();
        QVERIFY(stats && news && tournament);

        f.window.close();
        // The pointers are still valid here, as the deletion comes later. The tournament window
        // was never shown, so only its deletion, checked next, says anything about it.
        QVERIFY(!stats->isVisible() && !news->isVisible());
        QTRY_VERIFY(!stats && !news && !tournament);
    }
};

BRISKLORE_TEST_MAIN(TestSideWindows)
#include "tst_sidewindows.moc"
