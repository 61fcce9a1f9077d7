// Web links: the three failure messages of OpenAddress, with openers that fail in each way, the
// desktop opener's own mapping of addresses it cannot open, and the two Help items.

#include "KeyringIsolation.h"

#include "lobby/frmMain.h"
#include "login/WebLinks.h"
#include "session/Session.h"

#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include "BuildConfig.h"

#include <QAction>
#include <QTest>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

// Checks how WebLinks turns an opener's outcome into a message box or silence. Most tests pass in
// a lambda as the opener, which records the address and returns a chosen result, so no browser is
// started; MessageBoxAnswerer then reports the box that came up. The desktop opener is called
// directly, with addresses it must turn down itself. The last test goes through the main window's
// Help actions, to show that the menu uses the same path. OpenResult is declared as a metatype
// because it serves as a column type in the data tables.
Q_DECLARE_METATYPE(WebLinks::OpenResult)

class tst_WebLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { privateKeyringOrNone(); }

    void failuresAreTold_data();
    void failuresAreTold();
    void openedAddressSaysNothing_data();
    void openedAddressSaysNothing();
    void desktopOpenerMapsWhatItCannotOpen_data();
    void desktopOpenerMapsWhatItCannotOpen();
    void bothHelpItemsOpenTheHomePage();
};

// A row pairs what the opener returns with the exact text and icon of the box. The two "no
// browser" rows differ only in the code, 0 and 31, and expect the same text; only a Failed result
// names its code, and only when it is not 0.
void tst_WebLinks::failuresAreTold_data()
{
    QTest::addColumn<WebLinks::OpenResult>("result");
    QTest::addColumn<int>("shellCode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("no browser") << WebLinks::OpenResult::NoHandler << 0 << u"https://brisklore.example/"_s
                                << u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s
                                << QMessageBox::Warning;
    QTest::newRow("no browser, shell code 31") << WebLinks::OpenResult::NoHandler << 31 << u"https://brisklore.example/"_s
                                               << u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s
                                               << QMessageBox::Warning;
    // The spaces at both ends are deliberate: the opener and the message must both get the address
    // untrimmed, so tidying it up in OpenAddress would fail this row.
    QTest::newRow("not found, address as passed") << WebLinks::OpenResult::NotFound << 0 << u"  htp:/odd address "_s
                                                  << u"The '  htp:/odd address ' File or Path was Not Found."_s
                                                  << QMessageBox::Warning;
    // Qt's opener tells no code of its own: the message names none.
    QTest::newRow("other failure, no code") << WebLinks::OpenResult::Failed << 0 << u"mailto:team@brisklore.example"_s
                                            << u"An error occurred attempting to open 'mailto:team@brisklore.example'."_s
                                            << QMessageBox::Critical;
    QTest::newRow("other failure, shell code 5") << WebLinks::OpenResult::Failed << 5 << u"mailto:team@brisklore.example"_s
                                                 << u"An error occurred attempting to open 'mailto:team@brisklore.example' (ShellExecute code 5)."_s
                                                 << QMessageBox::Critical;
}

void tst_WebLinks::failuresAreTold()
{
    QFETCH(WebLinks::OpenResult, result);
    QFETCH(int, shellCode);
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    QStringList asked;
    WebLinks links([&](const QString &a) {
        asked << a;
        return WebLinks::Outcome(result, shellCode);
    });
    MessageBoxAnswerer answerer;
    // Armed before the call, because the box opens and is answered inside OpenAddress: the count
    // is read as soon as it returns.
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(address);
    QCOMPARE(asked, QStringList{address});
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), message);
    QCOMPARE(answerer.icon(), icon);
    QCOMPARE(answerer.title(), u"Brisklore"_s);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // Plain text keeps an address that contains markup characters from being rendered as rich
    // text.
    QCOMPARE(answerer.textFormat(), Qt::PlainText);

    // The link can be used again at once.
    answerer.arm(QMessageBox::Ok);
    // Both counts run on from the first call, so 2 means one more request to the opener and one
    // more box.
    links.OpenAddress(address);
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(asked.size(), 2);
}

void tst_WebLinks::openedAddressSaysNothing_data()
{
    QTest::addColumn<WebLinks::OpenResult>("result");
    QTest::newRow("opened") << WebLinks::OpenResult::Opened;
    QTest::newRow("the shell gave up without a reason") << WebLinks::OpenResult::GaveUp;
}

void tst_WebLinks::openedAddressSaysNothing()
{
    QFETCH(WebLinks::OpenResult, result);
    int calls = 0;
    WebLinks links([&](const QString &) {
        ++calls;
        return result;
    });
    MessageBoxAnswerer answerer;
    // Armed although no box is expected, so that one opened by mistake is counted instead of
    // waiting for a click.
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/"_s);
    QTest::qWait(50); // a box would have opened by now
    QCOMPARE(calls, 1);
    QCOMPARE(answerer.count(), 0);
}

void tst_WebLinks::desktopOpenerMapsWhatItCannotOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("no scheme") << u"brisklore.example/help"_s;
    QTest::newRow("not a URL") << u"http://exa mple.com/"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("missing local file") << QUrl::fromLocalFile(u"/nonexistent/brisklore/help.html"_s).toString();
}

void tst_WebLinks::desktopOpenerMapsWhatItCannotOpen()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the shell itself judges every address; the test would launch it");
#endif
    // These never reach the desktop: nothing is launched by this test.
    QFETCH(QString, address);
    const WebLinks::Outcome outcome = WebLinks::desktopOpen(address);
    QCOMPARE(outcome.result, WebLinks::OpenResult::NotFound);
    // 0 stands for no code, as in the failure rows above.
    QCOMPARE(outcome.shellCode, 0);
}

void tst_WebLinks::bothHelpItemsOpenTheHomePage()
{
    Session session;
    frmMain main(session);
    QStringList opened;
    // Set before the actions are triggered, so the clicks reach this lambda and not the desktop.
    main.webLinks().setOpener([&](const QString &address) {
        opened << address;
        return WebLinks::OpenResult::Opened;
    });
    auto *help = main.findChild<QAction *>(u"mnuHelpSite"_s);
    auto *homepageItem = main.findChild<QAction *>(u"mnuHomepage"_s);
    QVERIFY(help && homepageItem);
    help->trigger();
    homepageItem->trigger();
    const QString homepage = QString::fromUtf8(BuildConfig::HomepageAddress);
    // Two entries show that one trigger opens the address once; an unconnected item would leave
    // the list one short.
    QCOMPARE(opened, (QStringList{homepage, homepage}));
    QCOMPARE(help->text(), u"Brisklore Help"_s);
    QCOMPARE(homepageItem->text(), u"Homepage"_s);

    // A failure from the menu is told the same way, owned by the main window.
    main.webLinks().setOpener([](const QString &) { return WebLinks::OpenResult::NoHandler; });
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    homepageItem->trigger();
    QCOMPARE(answerer.count(), 1);
    // The opening words are enough to tell which message it is; failuresAreTold compares the full
    // text.
    QVERIFY(answerer.text().startsWith(u"No Association Found for HTTP Addresses. "_s));
}

BRISKLORE_TEST_MAIN(tst_WebLinks)
#include "tst_weblinks.moc"
