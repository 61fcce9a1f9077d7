// Web links: the three failure messages of OpenAddress, with openers that fail in each way, the
// desktop opener's own mapping of addresses it cannot open (on Windows ShellExecute's result codes,
// through to the messages), and the two Help items. Outside Windows the desktop's opener is
// xdg-open: a scripted one on PATH answers with each exit code, takes its time, or is never asked.

#include "KeyringIsolation.h"

#include "lobby/frmMain.h"
#include "login/WebLinks.h"
#include "session/Session.h"

#include "support/PostedMarker.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include "BuildConfig.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

// Checks how WebLinks turns an opener's outcome into a message box or silence. Most tests pass in
// a lambda as the opener, which records the address and returns a chosen result, so no browser is
// started; MessageBoxAnswerer then reports the box that came up. The desktop opener is called
// directly, with addresses it must turn down itself. The last test goes through the main window's
// Help actions, to show that the menu uses the same path. OpenResult is declared as a metatype
// because it serves as a column type in the data tables.
Q_DECLARE_METATYPE(WebLinks::OpenResult)

namespace {

#ifndef Q_OS_WIN
// An xdg-open of the test's own, first on PATH while it lives. Each run appends its argument
// count and arguments to "calls" and touches "started"; while "hold" exists it waits for "go";
// then it exits with the code in "code", or is killed when that reads "crash".
class ScriptedXdgOpen
{
public:
    ScriptedXdgOpen() : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(u"xdg-open"_s));
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "printf '%s\\n' \"$#\" \"$@\" >> \"$dir/calls\"\n"
                     ": > \"$dir/started\"\n"
                     "i=0\n"
                     "while [ -e \"$dir/hold\" ] && [ ! -e \"$dir/go\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                     "code=$(cat \"$dir/code\")\n"
                     "[ \"$code\" = crash ] && kill -9 $$\n"
                     "exit \"$code\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        exitWith(u"0"_s);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~ScriptedXdgOpen() { qputenv("PATH", m_path); }

    ScriptedXdgOpen(const ScriptedXdgOpen &) = delete;
    ScriptedXdgOpen &operator=(const ScriptedXdgOpen &) = delete;

    void exitWith(const QString &code) { write(u"code"_s, code.toUtf8()); }
    // The next runs wait until release().
    void hold()
    {
        QFile::remove(m_dir.filePath(u"go"_s));
        write(u"hold"_s, {});
    }
    void release() { write(u"go"_s, {}); }
    bool started() const { return QFile::exists(m_dir.filePath(u"started"_s)); }
    // Each run's arguments, one list per run.
    QList<QStringList> calls() const
    {
        QFile file(m_dir.filePath(u"calls"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QList<QStringList> runs;
        while (!lines.isEmpty() && !lines.first().isEmpty()) {
            const int count = lines.takeFirst().toInt();
            runs << lines.mid(0, count);
            lines = lines.mid(count);
        }
        return runs;
    }

private:
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
};
#endif

// Takes the addresses that QDesktopServices hands to a registered handler.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class tst_WebLinks : public QObject
{
    Q_OBJECT

    // Files for the shell to open that open nothing.
    QTemporaryDir m_files;

private Q_SLOTS:
    void initTestCase() { privateKeyringOrNone(); }

    void failuresAreTold_data();
    void failuresAreTold();
    void openedAddressSaysNothing_data();
    void openedAddressSaysNothing();
    void desktopOpenerMapsWhatItCannotOpen_data();
    void desktopOpenerMapsWhatItCannotOpen();
    void bothHelpItemsOpenTheHomePage();
#ifndef Q_OS_WIN // the desktop's opener outside Windows
    void xdgOpenExitCodesAreTold_data();
    void xdgOpenExitCodesAreTold();
    void xdgOpenDoesNotHoldTheWindow();
    void xdgOpenAnsweringLateIsNotTold();
    void insideASandboxThePortalOpensIt();
#endif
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
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/"_s);
    QVERIFY(PostedMarker::handled()); // a box would have opened by now
    QCOMPARE(calls, 1);
    QCOMPARE(answerer.count(), 0);
}

void tst_WebLinks::desktopOpenerMapsWhatItCannotOpen_data()
{
    QTest::addColumn<QString>("address");
#ifdef Q_OS_WIN
    // ShellExecute's code and the message it leads to (%1: the code); none of these opens
    // anything. (Wine answers 2 where Windows may answer 3 for a missing folder.)
    QTest::addColumn<WebLinks::OpenResult>("result");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("message");
    const QString missing = u"C:\\nonexistent\\brisklore\\help.html"_s;
    QTest::newRow("missing file") << missing << WebLinks::OpenResult::NotFound << QList<int>{2, 3}
                                  << u"The '"_s + missing + u"' File or Path was Not Found."_s;
    const QString noAssociation = u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s;
    QTest::newRow("a scheme no program takes") << u"brisklore-unregistered:help"_s << WebLinks::OpenResult::NoHandler
                                               << QList<int>{31} << noAssociation;
    const QString unknownType = QDir::toNativeSeparators(m_files.filePath(u"help.brisklore-unregistered"_s));
    QFile(unknownType).open(QIODevice::WriteOnly);
    QTest::newRow("a file type no program opens") << unknownType << WebLinks::OpenResult::NoHandler << QList<int>{31}
                                                  << noAssociation;
    const QString notAProgram = QDir::toNativeSeparators(m_files.filePath(u"help.exe"_s));
    {
        QFile file(notAProgram);
        if (file.open(QIODevice::WriteOnly))
            file.write("MZ, but no program");
    }
    QTest::newRow("a program that is none") << notAProgram << WebLinks::OpenResult::Failed << QList<int>{11}
                                            << u"An error occurred attempting to open '"_s + notAProgram
                                                   + u"' (ShellExecute code %1)."_s;
#else
    QTest::newRow("no scheme") << u"brisklore.example/help"_s;
    QTest::newRow("not a URL") << u"http://exa mple.com/"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("missing local file") << QUrl::fromLocalFile(u"/nonexistent/brisklore/help.html"_s).toString();
#endif
}

void tst_WebLinks::desktopOpenerMapsWhatItCannotOpen()
{
    QFETCH(QString, address);
#ifdef Q_OS_WIN
    // The shell judges every address itself; these name nothing that it can open.
    QFETCH(WebLinks::OpenResult, result);
    QFETCH(QList<int>, codes);
    QFETCH(QString, message);
    const WebLinks::Outcome outcome = WebLinks::desktopOpen(address);
    QCOMPARE(outcome.result, result);
    QVERIFY2(codes.contains(outcome.shellCode), qPrintable(QString::number(outcome.shellCode)));
    // The code reaches the player through the program's own opener.
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    WebLinks().OpenAddress(address);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), message.contains(u"%1"_s) ? message.arg(outcome.shellCode) : message);
    QCOMPARE(answerer.icon(), result == WebLinks::OpenResult::Failed ? QMessageBox::Critical : QMessageBox::Warning);
#else
    // These never reach the desktop: the desktop's opener is not started.
    const WebLinks::Outcome outcome = WebLinks::desktopOpen(address);
    QCOMPARE(outcome.result, WebLinks::OpenResult::NotFound);
    QCOMPARE(outcome.shellCode, 0);

    ScriptedXdgOpen xdgOpen;
    WebLinks links;
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(address);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), u"The '"_s + address + u"' File or Path was Not Found."_s);
    QVERIFY(!links.openerRunning());
    QVERIFY(xdgOpen.calls().isEmpty());
#endif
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
    auto *help = main.findChild<QAction *>(u"mnuHelpSite"_s);
    auto *homepageItem = main.findChild<QAction *>(u"mnuHomepage"_s);
    QVERIFY(help && homepageItem);
    help->trigger();
    homepageItem->trigger();
    const QString homepage = QString::fromUtf8(BuildConfig::HomepageAddress);
    QCOMPARE(opened, (QStringList{homepage, homepage}));
    QCOMPARE(help->text(), u"Brisklore Help"_s);
    QCOMPARE(homepageItem->text(), u"Homepage"_s);

    // A failure from the menu is told the same way, owned by the main window.
    main.webLinks().setOpener([](const QString &) { return WebLinks::OpenResult::NoHandler; });
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    homepageItem->trigger();
    QCOMPARE(answerer.count(), 1);
    QVERIFY(answerer.text().startsWith(u"No Association Found for HTTP Addresses. "_s));
}

#ifndef Q_OS_WIN
void tst_WebLinks::xdgOpenExitCodesAreTold_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("message"); // empty: nothing is told
    QTest::addColumn<QMessageBox::Icon>("icon");

    const QString address = QString::fromUtf8(BuildConfig::HomepageAddress);
    QTest::newRow("0 opened") << u"0"_s << QString() << QMessageBox::NoIcon;
    QTest::newRow("3 no browser") << u"3"_s
                                  << u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s
                                  << QMessageBox::Warning;
    QTest::newRow("2 no such file") << u"2"_s << u"The '"_s + address + u"' File or Path was Not Found."_s
                                    << QMessageBox::Warning;
    QTest::newRow("4 the action failed") << u"4"_s
                                         << u"An error occurred attempting to open '"_s + address + u"' (ShellExecute code 4)."_s
                                         << QMessageBox::Critical;
    QTest::newRow("1 a wrong command line") << u"1"_s
                                            << u"An error occurred attempting to open '"_s + address + u"' (ShellExecute code 1)."_s
                                            << QMessageBox::Critical;
    QTest::newRow("crashed, no code") << u"crash"_s << u"An error occurred attempting to open '"_s + address + u"'."_s
                                      << QMessageBox::Critical;
}

void tst_WebLinks::xdgOpenExitCodesAreTold()
{
    QFETCH(QString, exit);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);
    ScriptedXdgOpen xdgOpen;
    xdgOpen.exitWith(exit);
    // Through the Help item of a real main window, which owns the message.
    Session session;
    frmMain main(session);
    main.show();
    auto *homepageItem = main.findChild<QAction *>(u"mnuHomepage"_s);
    QVERIFY(homepageItem);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    homepageItem->trigger();
    QTRY_VERIFY(!main.webLinks().openerRunning());
    QCOMPARE(answerer.count(), message.isEmpty() ? 0 : 1);
    // xdg-open was given the address, alone.
    const QString address = QString::fromUtf8(BuildConfig::HomepageAddress);
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{QStringList{address}});
    if (message.isEmpty())
        return;
    QCOMPARE(answerer.text(), message);
    QCOMPARE(answerer.icon(), icon);
    QCOMPARE(answerer.title(), u"Brisklore"_s);
    QCOMPARE(answerer.textFormat(), Qt::PlainText);

    // The item can be used again at once, and is told again.
    answerer.arm(QMessageBox::Ok);
    homepageItem->trigger();
    QTRY_COMPARE(answerer.count(), 2);
    QTRY_VERIFY(!main.webLinks().openerRunning());
    QCOMPARE(xdgOpen.calls().size(), 2);
}

void tst_WebLinks::xdgOpenDoesNotHoldTheWindow()
{
    ScriptedXdgOpen xdgOpen;
    xdgOpen.exitWith(u"3"_s);
    xdgOpen.hold();
    Session session;
    frmMain main(session);
    main.show();
    auto *help = main.findChild<QAction *>(u"mnuHelpSite"_s);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    help->trigger();
    // The window goes on while xdg-open runs: its own timers tick, nothing is told yet.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY(xdgOpen.started());
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(main.webLinks().openerRunning());
    QCOMPARE(answerer.count(), 0);
    xdgOpen.release();
    QTRY_COMPARE(answerer.count(), 1);
    QVERIFY(answerer.text().startsWith(u"No Association Found for HTTP Addresses. "_s));

    // Closed before xdg-open answers, the window is told nothing.
    xdgOpen.hold();
    answerer.arm(QMessageBox::Ok);
    help->trigger();
    QTRY_VERIFY(xdgOpen.calls().size() == 2);
    main.close();
    xdgOpen.release();
    QTRY_VERIFY(!main.webLinks().openerRunning());
    QCOMPARE(answerer.count(), 1);
}

void tst_WebLinks::xdgOpenAnsweringLateIsNotTold()
{
    // An xdg-open that waits for the browser it started ends when the player closes the browser;
    // what it says then is no answer to the request.
    ScriptedXdgOpen xdgOpen;
    xdgOpen.exitWith(u"4"_s);
    xdgOpen.hold();
    WebLinks links;
    QCOMPARE(WebLinks::OpenerAnswerMs, 10000);
    links.setOpenerAnswerMs(0);
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/help"_s);
    QTRY_VERIFY(xdgOpen.started());
    xdgOpen.release();
    QTRY_VERIFY(!links.openerRunning());
    QCOMPARE(answerer.count(), 0);
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{QStringList{u"https://brisklore.example/help"_s}});
}

void tst_WebLinks::insideASandboxThePortalOpensIt()
{
    // Inside a Snap (or Flatpak) Qt's opener goes through the desktop portal; here a handler
    // registered with QDesktopServices stands in for the portal. xdg-open is not run.
    ScriptedXdgOpen xdgOpen;
    xdgOpen.exitWith(u"3"_s);
    UrlRecorder portal;
    QDesktopServices::setUrlHandler(u"https"_s, &portal, "open");
    qputenv("SNAP", "/snap/brisklore/x1");
    WebLinks links;
    MessageBoxAnswerer answerer;
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/news"_s);
    qunsetenv("SNAP");
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(portal.urls, QList<QUrl>{QUrl(u"https://brisklore.example/news"_s)});
    QVERIFY(!links.openerRunning());
    QCOMPARE(answerer.count(), 0);
    QVERIFY(xdgOpen.calls().isEmpty());

    // Outside it, the same address goes to xdg-open, whatever Qt would do with it.
    QDesktopServices::setUrlHandler(u"https"_s, &portal, "open");
    answerer.arm(QMessageBox::Ok);
    links.OpenAddress(u"https://brisklore.example/news"_s);
    QTRY_VERIFY(!links.openerRunning());
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(portal.urls.size(), 1);
    QCOMPARE(xdgOpen.calls().size(), 1);
    QCOMPARE(answerer.count(), 1);

    // Where no xdg-open is installed, Qt's opener is asked (and finds whatever else there is).
    QTemporaryDir bare;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bare.path()));
    QDesktopServices::setUrlHandler(u"https"_s, &portal, "open");
    links.OpenAddress(u"https://brisklore.example/rules"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    qputenv("PATH", path);
    QCOMPARE(portal.urls.size(), 2);
    QCOMPARE(portal.urls.last(), QUrl(u"https://brisklore.example/rules"_s));
    QVERIFY(!links.openerRunning());
    QCOMPARE(xdgOpen.calls().size(), 1);
}
#endif

BRISKLORE_TEST_MAIN(tst_WebLinks)
#include "tst_weblinks.moc"
