// Faults in what the server sends, through the real main window and connection: a flood of
// messages in one write, a message a byte per write, an oversized news text, a run of bytes with
// no terminator, and every byte of the upper half of the code page.

#include "session/Connection.h"
#include "session/FrameReader.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray message(const QString &tag, const QString &payload)
{
    return Wire::buildMessage(tag, payload);
}

QString chatPayload(const QString &line)
{
    return u"cht\x01"_s + line + u"\x01" "False"_s;
}

} // namespace

class StreamFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hundredThousandMessagesInOneWrite();
    void oneMessageAByteAtATime();
    void eightMebibyteNewsIsShownWhole();
    void unfinishedFloodIsDroppedAndReadingResumes();
    void upperHalfOfTheCodePageRoundTrips();

private:
    std::unique_ptr<ClientFixture> m_client;
};

void StreamFaults::init()
{
    // A logged-in client, its window not shown.
    m_client = std::make_unique<ClientFixture>();
    QVERIFY(m_client->logIn(u"Ann"_s, 1));
    QCOMPARE(m_client->chatLineCount(), 2); // "Connecting as", "Connected as"
}

void StreamFaults::cleanup()
{
    m_client.reset();
}

void StreamFaults::hundredThousandMessagesInOneWrite()
{
    // Counted in the pane of a hidden window: shown, each line would also scroll the pane, which
    // the chat pane's own tests cover; here it is about the framing, and the test stays quick.
    constexpr int Count = 100'000;
    QByteArray flood;
    flood.reserve(Count * 32);
    for (int i = 0; i < Count; ++i)
        flood += message(u"[msg]"_s, chatPayload(u"P%1: line %1"_s.arg(i)));
    m_client->server.sendRaw(flood);

    const QStringList lines = m_client->chatLinesBeforeMarker(120'000);
    QCOMPARE(lines.size(), 2 + Count);
    for (int i = 0; i < Count; ++i) {
        if (lines.at(2 + i) != u"P%1: line %1"_s.arg(i))
            QFAIL(qPrintable(u"line %1 reads \"%2\""_s.arg(i).arg(lines.at(2 + i))));
    }
}

void StreamFaults::oneMessageAByteAtATime()
{
    m_client->server.client()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    int reads = 0;
    QObject::connect(m_client->connection().wsClient(), &QTcpSocket::readyRead, [&reads] { ++reads; });
    const QByteArray bytes = message(u"[msg]"_s, u"tel\x01" "Bob: psst\x01" "True"_s)
        + message(u"[log]"_s, u"Cy has logged in."_s);
    m_client->server.sendRaw(bytes, 1);
    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() >= 4; }, 10'000));
    QCOMPARE(m_client->chatLinesBeforeMarker().mid(2), (QStringList{u"Bob: psst"_s, u"Cy has logged in."_s}));
    // The bytes came in many reads, not one: the test did split the messages.
    QVERIFY2(reads > bytes.size() / 2, qPrintable(u"%1 reads"_s.arg(reads)));
}

void StreamFaults::eightMebibyteNewsIsShownWhole()
{
    QString news;
    news.reserve(8 * 1024 * 1024 + 64);
    for (int i = 0; news.size() < 8 * 1024 * 1024; ++i) {
        news += i % 1000 == 0 ? u"Caf\u00e9 \u20ac%1 and the rest of this line of news\r\n"_s.arg(i, 8)
                              : u"News line %1: the server has more to say than ever.\r\n"_s.arg(i, 8);
    }
    const QByteArray bytes = message(u"[nws]"_s, news);
    QVERIFY(bytes.size() > 8 * 1024 * 1024);
    m_client->server.sendRaw(bytes);

    // The window was not open: the reply loads it, hidden, and fills it.
    QPlainTextEdit *rbNews = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        rbNews = m_client->window.findChild<QPlainTextEdit *>(u"rbNews"_s);
        return rbNews && !rbNews->document()->isEmpty();
    }, 60'000));
    QVERIFY(!rbNews->window()->isVisible());
    QCOMPARE(rbNews->document()->blockCount(), news.count(u"\r\n"_s) + 1);
    QVERIFY(rbNews->toPlainText() == QString(news).replace(u"\r\n"_s, u"\n"_s));
    QCOMPARE(m_client->connection().frameReader().pendingSize(), 0);
}

void StreamFaults::unfinishedFloodIsDroppedAndReadingResumes()
{
    const FrameReader &reader = m_client->connection().frameReader();
    qsizetype mostHeld = 0;
    bool dropped = false;
    // Runs after the connection's own handling of each read.
    QObject::connect(m_client->connection().wsClient(), &QTcpSocket::readyRead, [&] {
        mostHeld = std::max(mostHeld, reader.pendingSize());
        dropped = dropped || reader.isDiscarding();
    });

    // 32 MiB of text that never ends, with tags inside it that must not be taken as messages.
    QByteArray junk(32 * 1024 * 1024, 'x');
    for (qsizetype at = 0; at + 64 < junk.size(); at += 1024 * 1024)
        junk.replace(at, 5, "[log]");
    m_client->server.sendRaw(junk + '\0' + message(u"[msg]"_s, chatPayload(u"Bob: still here"_s)));

    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() >= 3; }, 60'000));
    QCOMPARE(m_client->chatLinesBeforeMarker().mid(2), QStringList{u"Bob: still here"_s});
    QVERIFY(dropped);
    QVERIFY2(mostHeld <= FrameReader::DefaultLimit, qPrintable(u"held %1 bytes"_s.arg(mostHeld)));
    QCOMPARE(reader.pendingSize(), 0);
    QVERIFY(!reader.isDiscarding());
}

void StreamFaults::upperHalfOfTheCodePageRoundTrips()
{
    QByteArray upper;
    for (int b = 0x80; b <= 0xFF; ++b)
        upper += char(b);
    const QByteArray line = QByteArray("Bob: ") + upper;
    m_client->server.sendRaw(QByteArray("[msg]cht\x01") + line + QByteArray("\x01" "False") + '\0');
    QVERIFY(QTest::qWaitFor([this] { return m_client->chatLineCount() >= 3; }, 5000));

    // Shown as the code page's characters; the five bytes it leaves open as the same controls.
    const QString shown = m_client->chatLines().at(2);
    QCOMPARE(shown.size(), 5 + 128);
    QCOMPARE(shown.at(5 + 0x00), QChar(0x20AC));  // 0x80 euro sign
    QCOMPARE(shown.at(5 + 0x01), QChar(0x0081));  // open
    QCOMPARE(shown.at(5 + 0x19), QChar(0x2122));  // 0x99 trade mark
    QCOMPARE(shown.at(5 + 0x1F), QChar(0x0178));  // 0x9F Y with diaeresis
    QCOMPARE(shown.at(5 + 0x20), QChar(0x00A0));  // 0xA0 no-break space, not turned into a blank
    QCOMPARE(shown.at(5 + 0x69), QChar(0x00E9));  // 0xE9 e acute
    QCOMPARE(shown.at(5 + 0x7F), QChar(0x00FF));  // 0xFF y with diaeresis

    // Typed back into the send box, what is shown goes out as the very same bytes.
    m_client->server.clearReceived();
    m_client->sendBox()->setEditText(shown);
    m_client->sendButton()->click();
    QVERIFY(m_client->server.waitForTag(u"[ctc]"_s));
    QCOMPARE(Wire::encode(m_client->server.received().last().payload), QByteArray("c ") + line);
}

BRISKLORE_TEST_MAIN(StreamFaults)
#include "tst_streamfaults.moc"
