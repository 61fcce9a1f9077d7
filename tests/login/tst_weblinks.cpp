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

Q_DECLARE_METATYPE(WebLinks::OpenResult)

class tst_WebLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { privateKeyringOrNone(); }

    void failuresAreTold_data();
    void failuresAreTold();
    void openedAddressSaysNothing();
    void desktopOpenerMapsWhatItCannotOpen_data();
    void desktopOpenerMapsWhatItCannotOpen();
    void bothHelpItemsOpenTheHomePage();
};

void tst_WebLinks::failuresAreTold_data()
{
    QTest::addColumn<WebLinks::OpenResult>("result");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("no browser") << WebLinks::OpenResult::NoHandler << u"https://brisklore.example/"_s
                                << u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s
                                << QMessageBox::Warning;
    QTest::newRow("not found, address as passed") << WebLinks::OpenResult::NotFound << u"  htp:/odd address "_s
                                                  << u"The '  htp:/odd address ' File or Path was Not Found."_s
                                                  << QMessageBox::Warning;
    QTest::newRow("other failure") << WebLinks::OpenResult::Failed << u"mailto:team@brisklore.example"_s
                                   << u"An error occurred attempting to open 'mailto:team@brisklore.example' (ShellExecute code 1)."_s
                                   << QMessageBox::Critical;
}

void tst_WebLinks::failuresAreTold()
{
    QFETCH(WebLinks::OpenResult, result);
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    QStringList asked;
    WebLinks links([&](const QString &a) {
        asked << a;
        return result;
    });
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(address);
    QCOMPARE(asked, QStringList{address});
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), message);
    QCOMPARE(answerer.icon(), icon);
    QCOMPARE(answerer.title(), u"Brisklore"_s);
    QCOMPARE(answerer.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.textFormat(), Qt::PlainText);

    // The link can be used again at once.
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(address);
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(asked.size(), 2);
}

void tst_WebLinks::openedAddressSaysNothing()
{
    int calls = 0;
    WebLinks links([&](const QString &) {
        ++calls;
        return WebLinks::OpenResult::Opened;
    });
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/"_s);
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
    // These never reach the desktop: nothing is launched by this test.
    QFETCH(QString, address);
    QCOMPARE(WebLinks::desktopOpen(address), WebLinks::OpenResult::NotFound);
}

void tst_WebLinks::bothHelpItemsOpenTheHomePage()
{
    Session session;
    frmMain main(session);
    QStringList opened;
    main.webLinks().setOpener([&](const QString &address) {
        opened << address;
        return WebLinks::OpenResult::Opened;
    });
    main.mnuHelpSite->trigger();
    main.mnuHomepage->trigger();
    const QString homepage = QString::fromUtf8(BuildConfig::HomepageAddress);
    QCOMPARE(opened, (QStringList{homepage, homepage}));
    QCOMPARE(main.mnuHelpSite->text(), u"Brisklore Help"_s);
    QCOMPARE(main.mnuHomepage->text(), u"Homepage"_s);

    // A failure from the menu is told the same way, owned by the main window.
    main.webLinks().setOpener([](const QString &) { return WebLinks::OpenResult::NoHandler; });
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    main.mnuHomepage->trigger();
    QCOMPARE(answerer.count(), 1);
    QVERIFY(answerer.text().startsWith(u"No Association Found for HTTP Addresses. "_s));
}

BRISKLORE_TEST_MAIN(tst_WebLinks)
#include "tst_weblinks.moc"
