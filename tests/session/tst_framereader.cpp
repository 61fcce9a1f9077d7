// Cutting the received byte stream into whole messages.

#include "session/FrameReader.h"
#include "support/TestMain.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The next message, copied out of the reader.
std::optional<QByteArray> take(FrameReader &reader)
{
    const std::optional<QByteArrayView> message = reader.next();
    if (!message)
        return std::nullopt;
    return message->toByteArray();
}

// Feeds the chunks in order and collects every whole message that comes out after each one. The
// chunks go in as the socket's reads (byte arrays the reader may keep) or as views of bytes that
// the reader must copy.
QList<QByteArray> feed(FrameReader &reader, const QList<QByteArray> &chunks, bool asViews = false)
{
    QList<QByteArray> messages;
    for (const QByteArray &chunk : chunks) {
        if (asViews)
            reader.append(QByteArrayView(chunk));
        else
            reader.append(chunk);
        while (const auto message = reader.next())
            messages << message->toByteArray();
    }
    return messages;
}

QByteArray z(const char *text)
{
    return QByteArray(text) + '\0';
}

} // namespace

class FrameReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void tailIsKeptAcrossAppends();
    void oversized_data();
    void oversized();
    void floodWithoutTerminatorStaysBounded();
    void messagesAtTheLimitInReads();
    void viewsOfTheBuffer();
    void theReadStaysTheCallers();
    void unfinishedMessageAtTheEnd_data();
    void unfinishedMessageAtTheEnd();
};

void FrameReaderTest::messages_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("one message") << QList<QByteArray>{z("[cap]x")} << QList<QByteArray>{"[cap]x"};
    QTest::newRow("two in one read") << QList<QByteArray>{z("[cap]a") + z("[log]b")}
                                     << QList<QByteArray>{"[cap]a", "[log]b"};
    QTest::newRow("empty messages between terminators")
        << QList<QByteArray>{z("a") + z("") + z("b")} << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("nothing before the terminator") << QList<QByteArray>{z("")} << QList<QByteArray>{""};
    QTest::newRow("unterminated message is not handed out")
        << QList<QByteArray>{z("[cap]a") + "[msg]cht"} << QList<QByteArray>{"[cap]a"};
    QTest::newRow("split inside the tag") << QList<QByteArray>{"[m", z("sg]x")} << QList<QByteArray>{"[msg]x"};
    QTest::newRow("split right before the terminator")
        << QList<QByteArray>{"[cap]abc", z("")} << QList<QByteArray>{"[cap]abc"};
    QTest::newRow("split right after the terminator")
        << QList<QByteArray>{z("[cap]a"), z("[cap]b")} << QList<QByteArray>{"[cap]a", "[cap]b"};
    QTest::newRow("one message over three reads")
        << QList<QByteArray>{"[ms", "g]c", z("ht")} << QList<QByteArray>{"[msg]cht"};
    QTest::newRow("end of one and start of the next in one read")
        << QList<QByteArray>{"[cap]a", QByteArray("bc") + '\0' + "[log]d", z("e")}
        << QList<QByteArray>{"[cap]abc", "[log]de"};
    QTest::newRow("empty reads change nothing")
        << QList<QByteArray>{"", "[cap]", "", z("x"), ""} << QList<QByteArray>{"[cap]x"};
    QTest::newRow("bytes above 0x7F pass unchanged")
        << QList<QByteArray>{z("\x80\xff\x01\x02")} << QList<QByteArray>{"\x80\xff\x01\x02"};
}

void FrameReaderTest::messages()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, expected);
    FrameReader reader;
    QCOMPARE(feed(reader, chunks), expected);
    FrameReader copying;
    QCOMPARE(feed(copying, chunks, true), expected);
}

void FrameReaderTest::tailIsKeptAcrossAppends()
{
    FrameReader reader;
    reader.append(QByteArray(z("[cap]a") + "[msg]ch"));
    QCOMPARE(take(reader), std::optional<QByteArray>("[cap]a"));
    QCOMPARE(reader.next(), std::nullopt);
    QCOMPARE(reader.pendingSize(), 7);

    reader.append("t");
    QCOMPARE(reader.next(), std::nullopt); // still no terminator: asking again changes nothing
    QCOMPARE(reader.next(), std::nullopt);
    QCOMPARE(reader.pendingSize(), 8);

    reader.append(z(""));
    QCOMPARE(take(reader), std::optional<QByteArray>("[msg]cht"));
    QCOMPARE(reader.next(), std::nullopt);
    QCOMPARE(reader.pendingSize(), 0);
}

void FrameReaderTest::oversized_data()
{
    // A reader with a limit of 8 bytes per message.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("exactly the limit is kept") << QList<QByteArray>{z("12345678")} << QList<QByteArray>{"12345678"};
    QTest::newRow("over the limit in one read is dropped, the next kept")
        << QList<QByteArray>{z("123456789") + z("ok")} << QList<QByteArray>{"ok"};
    QTest::newRow("over the limit across reads: resumes after its terminator")
        << QList<QByteArray>{"before", QByteArray(1, '\0') + "123456", "789abc", "def", QByteArray("gh") + '\0' + "af", z("ter")}
        << QList<QByteArray>{"before", "after"};
    QTest::newRow("terminator arrives alone after the drop")
        << QList<QByteArray>{"123456789", "0", z(""), z("next")} << QList<QByteArray>{"next"};
    QTest::newRow("several messages after the drop in one read")
        << QList<QByteArray>{"123456789", QByteArray("xx") + '\0' + z("a") + z("b") + "c", z("")}
        << QList<QByteArray>{"a", "b", "c"};
    QTest::newRow("a message of the limit after a dropped one")
        << QList<QByteArray>{"123456789", z("x") + "ABCD", z("EFGH")} << QList<QByteArray>{"ABCDEFGH"};
}

void FrameReaderTest::oversized()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, expected);
    FrameReader reader(8);
    QCOMPARE(feed(reader, chunks), expected);
    QVERIFY(!reader.isDiscarding());
    FrameReader copying(8);
    QCOMPARE(feed(copying, chunks, true), expected);
}

void FrameReaderTest::floodWithoutTerminatorStaysBounded()
{
    FrameReader reader(1024);
    const QByteArray block(300, 'x');
    for (int i = 0; i < 100; ++i) {
        reader.append(block);
        QCOMPARE(reader.next(), std::nullopt);
        QVERIFY2(reader.pendingSize() <= 1024 + block.size(), "the reader holds more than one message's worth");
    }
    QVERIFY(reader.isDiscarding());
    reader.append(QByteArray(QByteArray("tail") + '\0' + z("[cap]after")));
    QCOMPARE(take(reader), std::optional<QByteArray>("[cap]after"));
    QCOMPARE(reader.next(), std::nullopt);
}

// Messages of about the default limit, as the connection hands them over in reads of 32 KiB: the
// one of the limit comes out whole, the one a byte longer is dropped, and the next one is kept.
void FrameReaderTest::messagesAtTheLimitInReads()
{
    QByteArray atLimit(FrameReader::DefaultLimit, 'a');
    for (qsizetype i = 0; i < atLimit.size(); i += 4093)
        atLimit[i] = char('b' + i % 23);
    const QByteArray stream = z("first") + atLimit + '\0' + QByteArray(FrameReader::DefaultLimit + 1, 'c') + '\0'
        + atLimit.left(3 * 1024 * 1024) + '\0' + z("last");
    QList<QByteArray> reads;
    for (qsizetype at = 0; at < stream.size(); at += 32 * 1024)
        reads << stream.mid(at, 32 * 1024);
    for (const bool asViews : {false, true}) {
        FrameReader reader;
        const QList<QByteArray> messages = feed(reader, reads, asViews);
        QCOMPARE(messages.size(), 4);
        QCOMPARE(messages.at(0), "first");
        QVERIFY(messages.at(1) == atLimit);
        QVERIFY(messages.at(2) == atLimit.left(3 * 1024 * 1024));
        QCOMPARE(messages.at(3), "last");
        QCOMPARE(reader.pendingSize(), 0);
    }
}

void FrameReaderTest::viewsOfTheBuffer()
{
    // Each message is a view that holds until the next call, also the last one of a read, whose
    // bytes the reader lets go only then; a message split across reads is whole in its view.
    FrameReader reader;
    reader.append(QByteArray(z("[cap]a") + z("[log]bc") + "[msg]c"));
    const std::optional<QByteArrayView> first = reader.next();
    QVERIFY(first);
    QCOMPARE(first->toByteArray(), QByteArray("[cap]a"));
    const std::optional<QByteArrayView> second = reader.next();
    QVERIFY(second);
    QCOMPARE(second->toByteArray(), QByteArray("[log]bc"));
    QCOMPARE(reader.next(), std::nullopt);

    const QByteArray read = z("ht") + z("[cap]end");
    reader.append(read);
    const std::optional<QByteArrayView> joined = reader.next();
    QVERIFY(joined);
    QCOMPARE(joined->toByteArray(), QByteArray("[msg]cht"));
    const std::optional<QByteArrayView> last = reader.next();
    QVERIFY(last);
    QCOMPARE(last->toByteArray(), QByteArray("[cap]end"));
    // Only the message that began in the read before was put together; the rest of the read was
    // not copied: its messages are views of the read itself.
    QVERIFY(last->data() == read.constData() + 3);
    QCOMPARE(reader.pendingSize(), 0);
    QCOMPARE(reader.next(), std::nullopt);

    // A message that is the whole read.
    reader.append(z("[cap]only"));
    const std::optional<QByteArrayView> only = reader.next();
    QVERIFY(only);
    QCOMPARE(only->toByteArray(), QByteArray("[cap]only"));
    QCOMPARE(only->toByteArray(), QByteArray("[cap]only")); // still there until the next call
    QCOMPARE(reader.next(), std::nullopt);
}

void FrameReaderTest::theReadStaysTheCallers()
{
    // The reader keeps a read without copying it, yet neither side sees what the other does next:
    // the caller reusing its array leaves the reader's messages whole, and the reader dropping
    // the bytes it handed out leaves the caller's array as it was.
    FrameReader reader;
    QByteArray read = z("[cap]a") + "[msg]ch";
    const QByteArray original = read;
    reader.append(read);
    QCOMPARE(take(reader), std::optional<QByteArray>("[cap]a"));
    reader.append(QByteArray("t"));
    QCOMPARE(read, original);
    read.fill('x');
    reader.append(z(""));
    QCOMPARE(take(reader), std::optional<QByteArray>("[msg]cht"));
    QCOMPARE(read, QByteArray(original.size(), 'x'));

    QByteArray again = z("[cap]b") + "[cap]";
    reader.append(again);
    again.clear();
    again.squeeze();
    reader.append(z("c"));
    QCOMPARE(take(reader), std::optional<QByteArray>("[cap]b"));
    QCOMPARE(take(reader), std::optional<QByteArray>("[cap]c"));
    QCOMPARE(take(reader), std::nullopt);
}

// When the stream ends, the bytes after the last terminator are the last message.
void FrameReaderTest::unfinishedMessageAtTheEnd_data()
{
    // A reader with a limit of 8 bytes per message.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<std::optional<QByteArray>>("last");

    QTest::newRow("nothing waits") << QList<QByteArray>{z("[cap]a")} << std::optional<QByteArray>();
    QTest::newRow("nothing at all") << QList<QByteArray>{} << std::optional<QByteArray>();
    QTest::newRow("after whole messages") << QList<QByteArray>{z("a") + "[log]b"} << std::optional<QByteArray>("[log]b");
    QTest::newRow("over several reads") << QList<QByteArray>{"[lo", "g]", "bc"} << std::optional<QByteArray>("[log]bc");
    QTest::newRow("carried from an earlier read") << QList<QByteArray>{z("a") + "[lo", "g]b"}
                                                  << std::optional<QByteArray>("[log]b");
    QTest::newRow("exactly the limit") << QList<QByteArray>{"1234", "5678"} << std::optional<QByteArray>("12345678");
    QTest::newRow("the rest of a dropped message") << QList<QByteArray>{"123456789", "abc"} << std::optional<QByteArray>();
    QTest::newRow("after a dropped message") << QList<QByteArray>{"123456789", z("x") + "ok"}
                                             << std::optional<QByteArray>("ok");
}

void FrameReaderTest::unfinishedMessageAtTheEnd()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(std::optional<QByteArray>, last);
    for (const bool asViews : {false, true}) {
        FrameReader reader(8);
        feed(reader, chunks, asViews);
        QCOMPARE(reader.takeUnfinished(), last);
        // Taken once: the reader is empty, and what comes next starts afresh.
        QCOMPARE(reader.pendingSize(), 0);
        QVERIFY(!reader.isDiscarding());
        QCOMPARE(reader.takeUnfinished(), std::optional<QByteArray>());
        QCOMPARE(feed(reader, {z("new")}), QList<QByteArray>{"new"});
    }
}

BRISKLORE_TEST_MAIN(FrameReaderTest)
#include "tst_framereader.moc"
