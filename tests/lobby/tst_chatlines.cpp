// The client's own additions to the chat lines, through the real window and the scripted server:
// time stamps (Options > Timestamps), the mark on lines that name the player, web addresses as
// links and the click that opens one through the program's link opener. Each line is read back
// from the pane's document: its text, and the colour, weight, background and link property of
// each run of it.

#include "lobby/ChatPane.h"
#include "lobby/LinkFinder.h"
#include "login/WebLinks.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"
#include "ui/Text.h"

#include <QAction>
#include <QDateTime>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// One run of a line in one format, as "text@r,g,b" followed by "+bold", "+bg=r,g,b" and "+link"
// where they apply; neighbouring fragments of one format are merged.
QString describe(const QTextCharFormat &format)
{
    const auto rgb = [](const QColor &c) -> QString {
        return QString::number(c.red()) + u',' + QString::number(c.green()) + u',' + QString::number(c.blue());
    };
    QString d = u'@' + rgb(format.foreground().color());
    if (format.fontWeight() >= QFont::Bold)
        d += u"+bold"_s;
    if (format.background().style() != Qt::NoBrush)
        d += u"+bg="_s + rgb(format.background().color());
    if (format.boolProperty(ChatPane::LinkProperty))
        d += u"+link"_s;
    return d;
}

QStringList runs(const QTextBlock &block)
{
    QStringList out;
    QString text;
    QString format;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString f = describe(fragment.charFormat());
        if (!text.isEmpty() && f != format) {
            out << text + format;
            text.clear();
        }
        text += fragment.text();
        format = f;
    }
    if (!text.isEmpty())
        out << text + format;
    return out;
}

// The links of a line: the runs of characters that carry the link property.
QStringList linkRuns(const QTextBlock &block)
{
    QStringList out;
    QString link;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().boolProperty(ChatPane::LinkProperty)) {
            link += fragment.text();
        } else if (!link.isEmpty()) {
            out << link;
            link.clear();
        }
    }
    if (!link.isEmpty())
        out << link;
    return out;
}

// A chat message with any text (a "#" or "|" in it stays itself), then a marker line; true once
// the pane shows the marker.
bool deliverLine(ClientFixture &f, const QString &kind, const QString &text)
{
    static int markers = 0;
    const QString marker = u"line marker "_s + QString::number(++markers);
    f.server.sendMessage(u"[msg]"_s, kind + QChar(Wire::FieldSeparator) + text + QChar(Wire::FieldSeparator) + u"False"_s);
    f.server.sendMessage(u"[msg]"_s, u"blk"_s + QChar(Wire::FieldSeparator) + marker + QChar(Wire::FieldSeparator) + u"False"_s);
    // A line stamped with its time ends with the marker.
    return QTest::qWaitFor([&] { return f.chatLines().last().endsWith(marker); });
}

// The line before the last marker.
QTextBlock lastLine(ClientFixture &f)
{
    return f.chatPane()->document()->lastBlock().previous().previous();
}

const QString Chat = u"@0,0,128"_s;
const QString ChatRest = u"@64,64,192"_s;

} // namespace

class tst_ChatLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timestamps_data();
    void timestamps();
    void timestampsFromTheMomentChecked();
    void namesThePlayer_data();
    void namesThePlayer();
    void theNameIsTheServersSpelling();
    void links_data();
    void links();
    void clickOpensExactlyTheAddressShown();
    void failedOpenSaysSo();
};

void tst_ChatLines::timestamps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // the runs, with "T" for the stamp's "[HH:MM] "

    // The stamp takes the colour of the text it stands in front of.
    QTest::newRow("chat") << u"cht"_s << u"Bob: hello"_s << QStringList{u"TBob:"_s + Chat, u" hello"_s + ChatRest};
    QTest::newRow("tell") << u"tel"_s << u"Bob tells you: hi"_s
                          << QStringList{u"TBob tells you:@176,0,0"_s, u" hi@215,0,0"_s};
    QTest::newRow("black") << u"blk"_s << u"Bob has logged in."_s << QStringList{u"TBob has logged in.@0,0,0"_s};
    QTest::newRow("named kind without a colon") << u"cht"_s << u"no colon"_s << QStringList{u"Tno colon"_s + ChatRest};
    QTest::newRow("line past the display limit: the stamp does not count")
        << u"cht"_s << u"Bob:"_s + QString(Text::DisplayLimit, u'x')
        << QStringList{u"TBob:"_s + Chat, QString(Text::DisplayLimit - 4, u'x') + Text::CutMark.toString() + ChatRest};
}

void tst_ChatLines::timestamps()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    ClientFixture f;
    QVERIFY(f.logIn());
    QAction *timestamps = f.action(u"mnuTimestamps"_s);
    QVERIFY(timestamps->isCheckable());
    QVERIFY(!timestamps->isChecked()); // off unless the settings say otherwise
    QVERIFY(deliverLine(f, kind, text));
    QCOMPARE(lastLine(f).text(), Text::cutForDisplay(text));

    timestamps->trigger();
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(deliverLine(f, kind, text));
    const QDateTime after = QDateTime::currentDateTime();
    const QTextBlock line = lastLine(f);
    // The local time of its arrival, to the minute.
    const QString stamp = line.text().first(ChatPane::StampSize);
    QVERIFY2(stamp == before.toString(u"[HH:mm] "_s) || stamp == after.toString(u"[HH:mm] "_s), qPrintable(stamp));
    QStringList shown = runs(line);
    QVERIFY(shown.first().startsWith(stamp));
    shown.first().replace(0, stamp.size(), u"T"_s);
    QCOMPARE(shown, expected);
}

void tst_ChatLines::timestampsFromTheMomentChecked()
{
    ClientFixture f;
    QVERIFY(f.logIn());
    QVERIFY(deliverLine(f, u"cht"_s, u"Bob: before"_s));
    QAction *timestamps = f.action(u"mnuTimestamps"_s);
    timestamps->trigger();
    // Lines that come in one read are stamped alike, and the lines shown before keep their form.
    const QString f1 = QChar(Wire::FieldSeparator);
    QByteArray read;
    for (int i = 0; i < 50; ++i)
        read += Wire::buildMessage(u"[msg]", QString(u"cht"_s + f1 + u"Cy: line "_s + QString::number(i) + f1 + u"False"_s));
    f.server.sendRaw(read);
    QVERIFY(deliverLine(f, u"blk"_s, u"after"_s));
    const QStringList lines = f.chatLines();
    // "Bob: before" and its marker line, then the lines that came after the check.
    const qsizetype first = lines.indexOf(u"Bob: before"_s) + 2;
    QVERIFY(first >= 2);
    static const QRegularExpression stamped(u"^\\[\\d\\d:\\d\\d\\] "_s);
    QVERIFY(!stamped.match(lines.at(first - 1)).hasMatch());
    for (qsizetype i = first; i < lines.size(); ++i)
        QVERIFY2(stamped.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
    QCOMPARE(lines.at(first).mid(ChatPane::StampSize), u"Cy: line 0"_s);

    // Unchecked, the next lines come without; those stamped keep their stamps.
    timestamps->trigger();
    QVERIFY(deliverLine(f, u"cht"_s, u"Dee: plain again"_s));
    QCOMPARE(lastLine(f).text(), u"Dee: plain again"_s);
    QVERIFY(stamped.match(f.chatLines().at(first)).hasMatch());
}

void tst_ChatLines::namesThePlayer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Ann is logged in. A marked line is bold on a light shade of its colour, every part of it.
    const QString chatMark = u"+bold+bg=226,226,245"_s;
    QTest::newRow("chat naming the player") << u"cht"_s << u"Bob: hi Ann"_s
                                            << QStringList{u"Bob:"_s + Chat + chatMark, u" hi Ann"_s + ChatRest + chatMark};
    QTest::newRow("in another case, before punctuation") << u"cht"_s << u"Bob: ANN, look!"_s
                                                         << QStringList{u"Bob:"_s + Chat + chatMark, u" ANN, look!"_s + ChatRest + chatMark};
    QTest::newRow("announcement") << u"ann"_s << u"Server: ann wins"_s
                                  << QStringList{u"Server:@0,128,128+bold+bg=216,241,241"_s, u" ann wins@0,164,164+bold+bg=216,241,241"_s};
    QTest::newRow("team") << u"tem"_s << u"Red: cover Ann"_s
                          << QStringList{u"Red:@0,140,0+bold+bg=216,244,216"_s, u" cover Ann@0,183,0+bold+bg=216,244,216"_s};
    QTest::newRow("named line without a colon") << u"cht"_s << u"Ann is here"_s
                                                << QStringList{u"Ann is here"_s + ChatRest + chatMark};
    // Not marked.
    QTest::newRow("inside a longer word") << u"cht"_s << u"Bob: Annie and Hannah"_s
                                          << QStringList{u"Bob:"_s + Chat, u" Annie and Hannah"_s + ChatRest};
    QTest::newRow("at the end of a longer word") << u"cht"_s << u"Bob: JoAnn and MaryANN!"_s
                                                 << QStringList{u"Bob:"_s + Chat, u" JoAnn and MaryANN!"_s + ChatRest};
    QTest::newRow("joined to digits") << u"cht"_s << u"Bob: Ann2 is not Ann_"_s
                                      << QStringList{u"Bob:"_s + Chat, u" Ann2 is not Ann_"_s + ChatRest};
    QTest::newRow("the player's own line") << u"cht"_s << u"Ann: I am Ann"_s
                                           << QStringList{u"Ann:"_s + Chat, u" I am Ann"_s + ChatRest};
    QTest::newRow("the player's own line, another case") << u"tem"_s << u"aNN: Ann here"_s
                                                         << QStringList{u"aNN:@0,140,0"_s, u" Ann here@0,183,0"_s};
    QTest::newRow("only in the name part") << u"cht"_s << u"Ann Lee: hello"_s
                                           << QStringList{u"Ann Lee:"_s + Chat, u" hello"_s + ChatRest};
    QTest::newRow("admin line") << u"adm"_s << u"Mod: Ann, stop"_s << QStringList{u"Mod:@128,0,255"_s, u" Ann, stop@168,81,255"_s};
    QTest::newRow("tell") << u"tel"_s << u"Bob tells you: Ann?"_s << QStringList{u"Bob tells you:@176,0,0"_s, u" Ann?@215,0,0"_s};
    QTest::newRow("notice") << u"blk"_s << u"Ann has logged in."_s << QStringList{u"Ann has logged in.@0,0,0"_s};
    QTest::newRow("pln") << u"pln"_s << u"Bob: attacked Ann"_s << QStringList{u"Bob:@64,128,128"_s, u" attacked Ann@78,156,156"_s};
    QTest::newRow("only past the display limit") << u"cht"_s << u"Bob:"_s + QString(Text::DisplayLimit, u'x') + u" Ann"_s
                                                 << QStringList{u"Bob:"_s + Chat, QString(Text::DisplayLimit - 4, u'x') + Text::CutMark.toString() + ChatRest};
}

void tst_ChatLines::namesThePlayer()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    ClientFixture f;
    QVERIFY(f.logIn(u"Ann"_s));
    QVERIFY(deliverLine(f, kind, text));
    QCOMPARE(runs(lastLine(f)), expected);
}

void tst_ChatLines::theNameIsTheServersSpelling()
{
    ClientFixture f;
    // Typed "ann" at the login; the server knows the player as "Anna".
    f.start(u"ann"_s);
    QVERIFY(f.server.waitForTag(u"[con]"_s));
    f.server.sendMessage(u"[con]"_s, u"Anna"_s + QChar(Wire::FieldSeparator) + u"10"_s);
    QTRY_VERIFY(f.session.Connected);
    QVERIFY(deliverLine(f, u"cht"_s, u"Bob: ann?"_s));
    QVERIFY(!runs(lastLine(f)).join(u' ').contains(u"+bold"_s));
    QVERIFY(deliverLine(f, u"cht"_s, u"Bob: anna?"_s));
    QVERIFY(runs(lastLine(f)).join(u' ').contains(u"+bold"_s));
}

void tst_ChatLines::links_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // the links of the line

    const QString path(2000 - 20, u'a');
    const QString long2000 = u"https://example.org/"_s + path; // 2,000 characters
    QCOMPARE(long2000.size(), 2000);

    QTest::newRow("http") << u"cht"_s << u"Bob: see http://example.org/rules now"_s << QStringList{u"http://example.org/rules"_s};
    QTest::newRow("https, query and fragment") << u"cht"_s << u"Bob: https://a.example/p?q=1&r=2#top"_s
                                               << QStringList{u"https://a.example/p?q=1&r=2#top"_s};
    QTest::newRow("two, and the sentence's end stays outside")
        << u"cht"_s << u"Bob: http://a.example/x, and (https://b.example/y_(z))."_s
        << QStringList{u"http://a.example/x"_s, u"https://b.example/y_(z)"_s};
    QTest::newRow("in angle brackets and quotes") << u"cht"_s << u"Bob: <http://a.example/> \"https://b.example\""_s
                                                  << QStringList{u"http://a.example/"_s, u"https://b.example"_s};
    QTest::newRow("scheme in capitals") << u"cht"_s << u"Bob: HTTPS://A.EXAMPLE/X"_s << QStringList{u"HTTPS://A.EXAMPLE/X"_s};
    QTest::newRow("a whole black line") << u"blk"_s << u"http://a.example/news"_s << QStringList{u"http://a.example/news"_s};
    QTest::newRow("across the name part") << u"ann"_s << u"http://a.example is up"_s << QStringList{u"http://a.example"_s};
    QTest::newRow("2,000 characters") << u"cht"_s << u"Bob: "_s + long2000 << QStringList{long2000};
    QStringList sixteen;
    QString many = u"Bob:"_s;
    for (int i = 0; i < 20; ++i) {
        const QString address = u"http://a%1.example"_s.arg(i);
        many += u' ' + address;
        if (i < LinkFinder::MaxPerLine)
            sixteen << address;
    }
    QTest::newRow("the first 16 of a line") << u"cht"_s << many << sixteen;
    // Not links.
    QTest::newRow("2,001 characters") << u"cht"_s << u"Bob: "_s + long2000 + u'a' << QStringList{};
    QTest::newRow("a character no URL holds") << u"cht"_s << u"Bob: http://bad<host>/x http://a.example/\u00e9 http://a.example/{x}"_s
                                              << QStringList{};
    QTest::newRow("a broken escape") << u"cht"_s << u"Bob: http://a.example/%zz"_s << QStringList{};
    QTest::newRow("no host") << u"cht"_s << u"Bob: http:// and https:///path"_s << QStringList{};
    QTest::newRow("other schemes") << u"cht"_s << u"Bob: ftp://a.example javascript://a.example file:///etc/passwd"_s << QStringList{};
    QTest::newRow("inside a word or another scheme") << u"cht"_s << u"Bob: xhttp://a.example git+https://a.example"_s << QStringList{};
    QTest::newRow("markup stays text") << u"cht"_s << u"Bob: <a href=\"http://evil.example\">x</a>"_s << QStringList{};
    QTest::newRow("cut by the display limit") << u"cht"_s
                                              << u"Bob: http://a.example/"_s + QString(Text::DisplayLimit, u'b')
                                              << QStringList{};
}

void tst_ChatLines::links()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    ClientFixture f;
    QVERIFY(f.logIn());
    QVERIFY(deliverLine(f, kind, text));
    const QTextBlock line = lastLine(f);
    // The text itself is shown as it came.
    QCOMPARE(line.text(), Text::cutForDisplay(text));
    QCOMPARE(linkRuns(line), expected);
    // Each link is underlined in the colour of its part of the line; the finder takes it whole.
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QCOMPARE(format.fontUnderline(), format.boolProperty(ChatPane::LinkProperty));
    }
    for (const QString &link : expected)
        QVERIFY(LinkFinder::isAddress(link));
}

namespace {

// The middle of the character at a position of the pane's document, in the viewport.
QPoint pointOf(ChatPane *pane, int position)
{
    QTextCursor cursor(pane->document());
    cursor.setPosition(position);
    const QRect left = pane->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = pane->cursorRect(cursor);
    return QPoint((left.left() + right.left()) / 2, left.center().y());
}

} // namespace

void tst_ChatLines::clickOpensExactlyTheAddressShown()
{
    ClientFixture f;
    QStringList opened;
    f.window.webLinks().setOpener([&opened](const QString &address) {
        opened << address;
        return WebLinks::Outcome(WebLinks::OpenResult::Opened);
    });
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    const QString address = u"https://a.example/x?y=1#z"_s;
    QVERIFY(deliverLine(f, u"cht"_s, u"Bob: look at "_s + address + u" please"_s));
    ChatPane *pane = f.chatPane();
    const QTextBlock line = lastLine(f);
    const int start = line.position() + int(line.text().indexOf(address));
    QApplication::processEvents();

    // A click on the text beside it opens nothing.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pointOf(pane, line.position() + 2));
    QCOMPARE(opened, QStringList());
    QVERIFY(!pane->linkAt(pointOf(pane, line.position() + 2)));
    // Nor does the right button.
    QTest::mouseClick(pane->viewport(), Qt::RightButton, {}, pointOf(pane, start + 3));
    QCOMPARE(opened, QStringList());

    // A click on it, at its first, middle or last character, opens it as shown.
    for (const int at : {start, start + 10, start + int(address.size()) - 1}) {
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pointOf(pane, at));
        QCOMPARE(opened, QStringList{address});
        opened.clear();
    }
    // A press on it that ends elsewhere, after the line, opens nothing.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, pointOf(pane, start + 3));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, pointOf(pane, line.position() + 2));
    QCOMPARE(opened, QStringList());
}

void tst_ChatLines::failedOpenSaysSo()
{
    ClientFixture f;
    f.window.webLinks().setOpener([](const QString &) { return WebLinks::Outcome(WebLinks::OpenResult::NoHandler, 31); });
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QVERIFY(deliverLine(f, u"cht"_s, u"Bob: http://a.example/"_s));
    const QTextBlock line = lastLine(f);
    QApplication::processEvents();
    MessageBoxAnswerer answerer;
    answerer.arm();
    QTest::mouseClick(f.chatPane()->viewport(), Qt::LeftButton, {}, pointOf(f.chatPane(), line.position() + 8));
    QTRY_VERIFY(answerer.answered());
    QCOMPARE(answerer.text(), u"No Association Found for HTTP Addresses. A Web Browser Should be Installed or Reinstalled."_s);
}

BRISKLORE_TEST_MAIN(tst_ChatLines)
#include "tst_chatlines.moc"
