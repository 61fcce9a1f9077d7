// The chat pane fed through the real connection from a scripted server: lines that arrive in one
// read keep their order against every other effect of the messages between them, a line too long
// to lay out is shown cut, and the window keeps answering while the server floods it.

#include "lobby/ChatPane.h"
#include "lobby/OnlineList.h"
#include "session/Connection.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"
#include "ui/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray chat(const QString &kind, const QString &line)
{
    return Wire::buildMessage(u"[msg]"_s, QString(kind + u'\x01' + line + u"\x01" "False"_s));
}

// The line as its runs of colour, "text@r,g,b", neighbouring fragments of one colour merged.
QStringList runs(const QTextBlock &block)
{
    QStringList out;
    QString text;
    QColor colour;
    const auto push = [&] {
        if (!text.isEmpty())
            out << text + u'@' + QString::number(colour.red()) + u',' + QString::number(colour.green()) + u','
                    + QString::number(colour.blue());
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QColor c = fragment.charFormat().foreground().color();
        if (!text.isEmpty() && c != colour) {
            push();
            text.clear();
        }
        text += fragment.text();
        colour = c;
    }
    push();
    return out;
}

QString colourRun(const QString &text, int r, int g, int b)
{
    return text + u"@%1,%2,%3"_s.arg(r).arg(g).arg(b);
}

} // namespace

class ChatFloodTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void linesKeepTheirPlaceAmongOtherEffects_data();
    void linesKeepTheirPlaceAmongOtherEffects();
    void linesOfOneReadAreOneEdit();
    void longLineIsShownCut_data();
    void longLineIsShownCut();
    void typedLineGoesOutDuringAFlood();
    void closeAfterAFloodShowsItAllFirst();

private:
    std::unique_ptr<ClientFixture> m_client;
};

void ChatFloodTest::init()
{
    m_client = std::make_unique<ClientFixture>();
    QVERIFY(m_client->logIn(u"Ann"_s, 1));
    QCOMPARE(m_client->chatLineCount(), 2); // "Connecting as", "Connected as"
}

void ChatFloodTest::cleanup()
{
    m_client.reset();
}

void ChatFloodTest::linesKeepTheirPlaceAmongOtherEffects_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("payload");

    QTest::newRow("online list") << u"[onl]"_s << u"Bob|1|5|0#Cy|2|7|1"_s;
    QTest::newRow("statistics window") << u"[bre]"_s << u"Bob|Red|1|2|3|4|5|6|7|900|8|9|24"_s;
    QTest::newRow("news window") << u"[nws]"_s << u"Server news"_s;
}

// Chat lines, then a message with another effect, then chat lines, all in one write: when the
// other effect happens, the pane shows exactly the lines before it, and the lines after it follow.
void ChatFloodTest::linesKeepTheirPlaceAmongOtherEffects()
{
    QFETCH(QString, tag);
    QFETCH(QString, payload);

    QStringList seen;
    const auto record = [&](const QString &what) {
        seen << what + u" after " + m_client->chatLines().constLast();
    };
    // The online list fills its rows; a side window comes into being as a child of the window.
    QObject::connect(m_client->onlineList()->model(), &QAbstractItemModel::rowsInserted, m_client->chatPane(),
                     [&] { record(u"online row"_s); });
    struct ChildWatch : QObject
    {
        std::function<void()> onChild;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded)
                onChild();
            return false;
        }
    } watch;
    const qsizetype childrenBefore = m_client->window.children().size();
    watch.onChild = [&] {
        if (m_client->window.children().size() > childrenBefore)
            record(u"child"_s);
    };
    m_client->window.installEventFilter(&watch);

    QByteArray bytes;
    for (int i = 0; i < 5; ++i)
        bytes += chat(u"cht"_s, u"P%1: before"_s.arg(i));
    bytes += Wire::buildMessage(tag, ClientFixture::wire(payload));
    for (int i = 0; i < 5; ++i)
        bytes += chat(i % 2 ? u"tel"_s : u"blk"_s, u"Q%1: after"_s.arg(i));
    m_client->server.sendRaw(bytes);

    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() == 12; }));
    m_client->window.removeEventFilter(&watch);
    QVERIFY2(!seen.isEmpty(), "the message had no effect that the test sees");
    for (const QString &what : seen)
        QVERIFY2(what.endsWith(u" after P4: before"_s), qPrintable(seen.join(u"; ")));
    const QStringList lines = m_client->chatLines();
    QCOMPARE(lines.at(6), u"P4: before"_s);
    QCOMPARE(lines.at(7), u"Q0: after"_s);
    QCOMPARE(lines.at(11), u"Q4: after"_s);
}

// Lines that arrive together are written as one edit of the document, not one each.
void ChatFloodTest::linesOfOneReadAreOneEdit()
{
    constexpr int Count = 200;
    QByteArray bytes;
    for (int i = 0; i < Count; ++i)
        bytes += chat(u"cht"_s, u"P%1: line"_s.arg(i));
    QSignalSpy edits(m_client->chatPane()->document(), &QTextDocument::contentsChanged);
    m_client->server.sendRaw(bytes);
    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() == 2 + Count; }));
    // A few reads at most for some 3 KB on the loopback interface.
    QVERIFY2(edits.size() <= 5, qPrintable(QString::number(edits.size())));
}

void ChatFloodTest::longLineIsShownCut_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("expected");

    const QString blanks = QString(200'000, u'x').replace(7, 1, u' ');
    const QString shownOf = u"Bob: "_s + QString(Text::DisplayLimit - 5, u'y');
    QTest::newRow("chat line: name colour, then the rest, cut")
        << chat(u"cht"_s, u"Bob: "_s + QString(300'000, u'y'))
        << QStringList{colourRun(u"Bob:"_s, 0, 0, 128), colourRun(shownOf.mid(4) + Text::CutMark, 64, 64, 192)};
    QTest::newRow("first colon beyond the cut: all of it the name part")
        << chat(u"tel"_s, QString(100'000, u'n') + u": hi"_s)
        << QStringList{colourRun(QString(Text::DisplayLimit, u'n') + Text::CutMark, 176, 0, 0)};
    // A line that long reaches the window shortened, with its first ':' kept: the colours are as
    // for the whole line, wherever that ':' is, or when there is none.
    QTest::newRow("first colon far beyond the cut, near the end")
        << chat(u"tel"_s, QString(1'000'000, u'n') + u":"_s + QString(10, u'n'))
        << QStringList{colourRun(QString(Text::DisplayLimit, u'n') + Text::CutMark, 176, 0, 0)};
    QTest::newRow("first colon beyond the cut, second one far beyond")
        << chat(u"tel"_s, QString(20'000, u'n') + u":"_s + QString(200'000, u'n') + u":"_s)
        << QStringList{colourRun(QString(Text::DisplayLimit, u'n') + Text::CutMark, 176, 0, 0)};
    QTest::newRow("no colon at all: all of it the rest")
        << chat(u"tel"_s, QString(1'000'000, u'n'))
        << QStringList{colourRun(QString(Text::DisplayLimit, u'n') + Text::CutMark, 215, 0, 0)};
    QTest::newRow("long line without its flag: not shown")
        << Wire::buildMessage(u"[msg]"_s, QString(u"cht"_s + u'\x01' + u"Bob: "_s + QString(300'000, u'y')))
        << QStringList{};
    QTest::newRow("long line with an unreadable flag: not shown")
        << chat(u"cht"_s, u"Bob: "_s + QString(300'000, u'y')).replace("False", "Flase")
        << QStringList{};
    QTest::newRow("long line with a field after the flag: shown")
        << Wire::buildMessage(u"[msg]"_s, QString(u"cht"_s + u'\x01' + u"Bob: "_s + QString(300'000, u'y') + u'\x01' + u"True"_s + u'\x01' + u"more"_s))
        << QStringList{colourRun(u"Bob:"_s, 0, 0, 128), colourRun(shownOf.mid(4) + Text::CutMark, 64, 64, 192)};
    QTest::newRow("login notice")
        << Wire::buildMessage(u"[log]"_s, blanks)
        << QStringList{colourRun(blanks.left(Text::DisplayLimit) + Text::CutMark, 0, 0, 0)};
    // The language filter is on by default; a listed word across the cut is masked where it shows.
    const QString across = u"Bob: "_s + QString(Text::DisplayLimit - 7, u'y') + u"damn"_s + QString(100'000, u'y');
    QTest::newRow("listed word across the cut")
        << chat(u"cht"_s, across)
        << QStringList{colourRun(u"Bob:"_s, 0, 0, 128),
                       colourRun(u" "_s + QString(Text::DisplayLimit - 7, u'y') + u"**"_s + Text::CutMark, 64, 64, 192)};
    QTest::newRow("just at the limit: whole")
        << chat(u"blk"_s, QString(Text::DisplayLimit, u'z'))
        << QStringList{colourRun(QString(Text::DisplayLimit, u'z'), 0, 0, 0)};
}

void ChatFloodTest::longLineIsShownCut()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, expected);

    m_client->server.sendRaw(message + chat(u"blk"_s, u"next"_s));
    if (expected.isEmpty()) {
        // Not a message that can be read: only the line after it shows.
        QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() == 3; }));
        QCOMPARE(m_client->chatLines().at(2), u"next"_s);
        return;
    }
    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() == 4; }));
    const QTextDocument *document = m_client->chatPane()->document();
    QCOMPARE(runs(document->findBlockByNumber(2)), expected);
    QCOMPARE(m_client->chatLines().at(3), u"next"_s);
}

// While the server floods the pane, a line typed into the send box goes out long before the flood
// has been shown: reading gives the event loop its turns.
void ChatFloodTest::typedLineGoesOutDuringAFlood()
{
    constexpr int Count = 100'000;
    QByteArray flood;
    flood.reserve(Count * 40);
    for (int i = 0; i < Count; ++i)
        flood += chat(u"cht"_s, u"P%1: flood line %1"_s.arg(i));
    m_client->server.clearReceived();
    m_client->server.sendRaw(flood);
    // As much of the flood as the system takes is on its way before the client reads any of it,
    // as from a server of its own.
    QTcpSocket *socket = m_client->server.client();
    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(200)) {
    }

    // The line is typed while the flood waits: the keys wait in the event queue like a user's.
    // When the client's socket has written it, the pane has shown the lines of a few turns of
    // reading at most, not all it could read.
    qsizetype shownWhenSent = -1;
    QObject::connect(m_client->connection().wsClient(), &QIODevice::bytesWritten, m_client->chatPane(), [&] {
        if (shownWhenSent < 0)
            shownWhenSent = m_client->chatLineCount() - 2;
    });
    QComboBox *box = m_client->sendBox();
    box->lineEdit()->setText(u"hello during the flood"_s);
    QCoreApplication::postEvent(box->lineEdit(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(box->lineEdit(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));

    QVERIFY(QTest::qWaitFor([&] { return !m_client->server.received().isEmpty(); }, 60'000));
    QCOMPARE(m_client->server.received().constFirst().tag, u"[ctc]"_s);
    QVERIFY(m_client->server.received().constFirst().payload.contains(u"hello during the flood"_s));
    // The keys, the send and the socket take a few turns of their own.
    const qsizetype turnsOfLines = 5 * Connection::ReadBudgetBytes / (flood.size() / Count);
    QVERIFY2(shownWhenSent >= 0 && shownWhenSent <= turnsOfLines,
             qPrintable(u"%1 lines shown, a turn's budget %2"_s.arg(shownWhenSent).arg(turnsOfLines / 5)));

    // Nothing of the flood is lost or reordered by the turns.
    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() == 2 + Count; }, 120'000));
    const QStringList lines = m_client->chatLines();
    for (int i = 0; i < Count; i += 997)
        QCOMPARE(lines.at(2 + i), u"P%1: flood line %1"_s.arg(i));
    QCOMPARE(lines.constLast(), u"P%1: flood line %1"_s.arg(Count - 1));
}

// The server floods and closes at once: everything it sent is shown before "Disconnected", once,
// though most of it was still waiting for its turn when the close came; the wait for the next
// log-in follows.
void ChatFloodTest::closeAfterAFloodShowsItAllFirst()
{
    constexpr int Count = 50'000;
    QByteArray flood;
    for (int i = 0; i < Count; ++i)
        flood += chat(u"cht"_s, u"P%1: last words %1"_s.arg(i));
    m_client->server.sendRaw(flood);
    QTcpSocket *socket = m_client->server.client();
    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(200)) {
    }
    m_client->server.closeClient();

    QVERIFY(QTest::qWaitFor([this] { return !m_client->captionSaysConnected(); }, 60'000));
    const QStringList lines = m_client->chatLinesBeforeMarker();
    QCOMPARE(lines.size(), 2 + Count + 2);
    QCOMPARE(lines.at(2), u"P0: last words 0"_s);
    QCOMPARE(lines.at(1 + Count), u"P%1: last words %1"_s.arg(Count - 1));
    QCOMPARE(lines.mid(2 + Count), (QStringList{u"Disconnected"_s, u"Reconnecting in 2 seconds..."_s}));
}

BRISKLORE_TEST_MAIN(ChatFloodTest)
#include "tst_chatflood.moc"
