// A full room on the development server: a crowd chatting while hostile clients try every abuse
// at once, and a player who falls behind reading. Nobody who behaves is dropped; each abuser is
// refused or dropped for its own doing.

#include "TestClient.h"

#include "devserver/ClientSession.h"
#include "session/FrameReader.h"
#include "session/Protocol.h"
#include "session/Rules.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QIODevice>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray chat(const QString &text)
{
    return Protocol::CommandLine{u"c "_s + text}.build();
}

// The server's end of a connection held in memory, whose peer reads only when the test says so:
// what the server writes waits in the connection, as in the buffers of a slow network, until
// drain().
class SlowConnection : public QIODevice
{
public:
    SlowConnection() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    void deliver(const QByteArray &bytes)
    {
        m_in += bytes;
        Q_EMIT readyRead();
    }
    // The peer reads everything that waited; the messages, decoded.
    QList<ServerMessage> drain()
    {
        const QByteArray out = std::exchange(m_out, {});
        FrameReader reader;
        reader.append(out);
        QList<ServerMessage> messages;
        while (const std::optional<QByteArrayView> bytes = reader.next()) {
            const QString text = Wire::decode(*bytes);
            messages << ServerMessage{text.left(Wire::TagLength), text.mid(Wire::TagLength)};
        }
        Q_EMIT bytesWritten(out.size());
        return messages;
    }
    bool waitingFor(QByteArrayView part) const { return m_out.contains(part); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_in.size() + QIODevice::bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_out.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_in.size());
        std::memcpy(data, m_in.constData(), size_t(n));
        m_in.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_out.append(data, size);
        return size;
    }

private:
    QByteArray m_in;
    QByteArray m_out;
};

} // namespace

class tst_DevServerLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void crowdChatsThroughEveryAbuse();
    void playerBehindMissesChatterNotReplies();

private:
    std::unique_ptr<DevServer> m_server;
};

void tst_DevServerLoad::cleanup()
{
    m_server.reset();
}

void tst_DevServerLoad::crowdChatsThroughEveryAbuse()
{
    ServerOptions options;
    options.passwordIterations = 16;
    options.logInTimeoutMs = 1000;
    m_server = startServer(options);
    QVERIFY(m_server);
    const quint16 port = m_server->port();

    constexpr int CrowdSize = 30;
    constexpr int Rounds = 3;
    std::vector<std::unique_ptr<TestClient>> crowd;
    for (int i = 0; i < CrowdSize; ++i) {
        crowd.push_back(std::make_unique<TestClient>(port));
        QVERIFY(crowd.back()->open());
        crowd.back()->sendRaw(logInRequest(u"Crowd%1"_s.arg(i)));
    }
    for (auto &member : crowd)
        QVERIFY(member->waitForTag(Tag::Con));
    const auto crowdName = [](int i) { return u"Crowd%1"_s.arg(i); };

    // Everyone who misbehaves, at once.
    TestClient longName(port);
    QVERIFY(longName.open());
    longName.sendRaw(logInRequest(QString(60000, u'L')));

    TestClient burster(port);
    QVERIFY(burster.logIn(u"Bbbbbbbbbbbbbbbbbbbb"_s, u"secret1"_s));
    QByteArray burst;
    for (int i = 0; i < 30; ++i)
        burst += chat(u"burst %1 "_s.arg(i) + QString(Rules::ChatLineLength - 9, u'b'));
    for (int i = 0; i < CrowdSize; ++i)
        burst += Protocol::CommandLine{u"t "_s + crowdName(i) + u' ' + QString(Rules::ChatLineLength - 10, u't')}.build();
    burster.sendRaw(burst);

    const QHostAddress elsewhere = otherLoopbackAddress();
    std::vector<std::unique_ptr<TestClient>> guessers;
    if (!elsewhere.isNull()) { // failed log-ins from the crowd's own address would lock it out
        for (int i = 0; i < 50; ++i) {
            guessers.push_back(std::make_unique<TestClient>(port));
            guessers.back()->setSourceAddress(elsewhere);
            QVERIFY(guessers.back()->open());
            guessers.back()->sendRaw(logInRequest(crowdName(0), u"guess%1"_s.arg(i)));
        }
    }

    std::vector<std::unique_ptr<TestClient>> idlers;
    for (int i = 0; i < 200; ++i) {
        idlers.push_back(std::make_unique<TestClient>(port));
        QVERIFY(idlers.back()->open());
    }

    std::vector<std::unique_ptr<TestClient>> churners;
    for (int i = 0; i < 40; ++i) {
        churners.push_back(std::make_unique<TestClient>(port));
        QVERIFY(churners.back()->open());
        churners.back()->sendRaw(logInRequest(u"Churn%1"_s.arg(i)) + Protocol::build(Protocol::PlainRequest::Disconnect));
    }

    TestClient overlong(port);
    QVERIFY(overlong.logIn(u"Overlong"_s, u"secret1"_s));
    overlong.sendRaw("[ctc]c " + QByteArray(100 * 1024, 'o'));

    TestClient flooder(port);
    QVERIFY(flooder.logIn(u"Flooder"_s, u"secret1"_s));
    QByteArray flood;
    for (int i = 0; i < 1000; ++i)
        flood += Protocol::build(Protocol::PlainRequest::News);
    flooder.sendRaw(flood);

    QTcpSocket nonReader; // logs in and never reads a byte
    nonReader.setReadBufferSize(1024);
    nonReader.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(nonReader.waitForConnected(5000));
    nonReader.write(logInRequest(u"Nonreader"_s));

    // Meanwhile the crowd chats, and everyone hears everyone.
    for (int round = 0; round < Rounds; ++round) {
        for (int i = 0; i < CrowdSize; ++i)
            crowd[i]->sendRaw(chat(u"round %1 from %2"_s.arg(round).arg(crowdName(i))));
        for (auto &member : crowd) {
            for (int i = 0; i < CrowdSize; ++i) {
                const QString line = crowdName(i) + u": round %1 from "_s.arg(round) + crowdName(i);
                QVERIFY2(member->waitFor([&](const ServerMessage &m) { return m.isLine(u"cht") && m.lineText() == line; }),
                         qPrintable(member->name() + u" missed "_s + line));
            }
        }
    }

    // Each abuser got what it asked for.
    QVERIFY(longName.waitForLine(u"blk"_s, u"4 to 20 letters and digits"_s));
    QVERIFY(longName.waitForDisconnect());
    QVERIFY(burster.waitForLine(u"blk"_s, u"chatting too fast"_s));
    for (auto &guesser : guessers)
        QVERIFY(guesser->waitForDisconnect());
    if (!guessers.empty()) {
        qsizetype refused = 0;
        for (auto &guesser : guessers) {
            QVERIFY(guesser->receivedWithTag(Tag::Con).isEmpty());
            refused += guesser->waitForLine(u"blk"_s, u"Too many failed log-ins"_s, 0).has_value();
        }
        QVERIFY2(refused > 0, "no guess was refused unchecked");
    }
    for (auto &churner : churners)
        QVERIFY(churner->waitForDisconnect());
    QVERIFY(overlong.waitForLine(u"blk"_s, u"Your message is too long"_s));
    QVERIFY(overlong.waitForDisconnect());
    QVERIFY(flooder.waitForLine(u"blk"_s, u"too fast"_s));
    QVERIFY(flooder.waitForDisconnect());
    for (auto &idler : idlers)
        QVERIFY(idler->waitForDisconnect());

    // Nobody who behaved was dropped, or even warned; the burst reached them within its budget.
    for (auto &member : crowd) {
        QVERIFY2(member->isConnected(), qPrintable(member->name()));
        qsizetype burstLines = 0;
        for (const ServerMessage &m : member->received()) {
            QVERIFY2(!m.isLine(u"blk"), qPrintable(member->name() + u": "_s + m.lineText()));
            burstLines += m.isLine(u"cht") && m.lineText().startsWith(u"Bbbbbbbbbbbbbbbbbbbb: burst"_s);
        }
        QVERIFY2(burstLines <= qsizetype(ClientSession::BurstChatLines) + 5, qPrintable(QString::number(burstLines)));
    }
    QStringList online = m_server->playersOnline();
    for (int i = 0; i < CrowdSize; ++i)
        QVERIFY2(online.contains(crowdName(i)), qPrintable(crowdName(i)));
    for (const QString &name : online)
        QVERIFY2(!name.startsWith(u"Churn"_s) && name != u"Flooder"_s && name != u"Overlong"_s, qPrintable(name));

    // The room still takes newcomers.
    TestClient late(port);
    QVERIFY(late.logIn(u"Latecomer"_s, u"secret1"_s));
    late.send(Tag::Ctc, u"c hello all"_s);
    for (auto &member : crowd)
        QVERIFY(member->waitForLine(u"cht"_s, u"Latecomer: hello all"_s));
}

void tst_DevServerLoad::playerBehindMissesChatterNotReplies()
{
    ServerOptions options;
    options.passwordIterations = 16;
    options.news = QString(60000, u'n');
    m_server = startServer(options);
    QVERIFY(m_server);
    TestClient annie(m_server->port());
    QVERIFY(annie.logIn(u"Annie"_s, u"secret1"_s));

    QPointer<SlowConnection> slow = new SlowConnection;
    m_server->addConnection(slow);
    slow->deliver(logInRequest(u"Slowpoke"_s));
    QTRY_VERIFY(m_server->playersOnline().contains(u"Slowpoke"_s));
    QTRY_VERIFY(slow->waitingFor("[onl]"));
    slow->drain();

    // Its own replies pile up unread, past the point where chatter is left out...
    const QByteArray news = Protocol::build(Protocol::PlainRequest::News);
    slow->deliver(news + news + news + news + news);
    QVERIFY(slow->bytesToWrite() > ClientSession::ChatterLimit);
    QVERIFY(slow->bytesToWrite() < ClientSession::OutputLimit);

    // ... so what others say does not reach it, while the replies to it still do.
    annie.send(Tag::Ctc, u"c one"_s);
    annie.send(Tag::Ctc, u"c two"_s);
    TestClient bobby(m_server->port());
    QVERIFY(bobby.logIn(u"Bobby"_s, u"secret1"_s));
    QVERIFY(annie.waitForLine(u"cht"_s, u"Annie: two"_s));
    QVERIFY(annie.waitFor([](const ServerMessage &m) { return m.tag == Tag::Onl && m.payload.contains(u"Bobby"_s); }));
    slow->deliver(Protocol::StatisticsRequest{u"Annie"_s}.build());
    QTRY_VERIFY(slow->waitingFor("[bre]Annie"));
    QVERIFY(m_server->playersOnline().contains(u"Slowpoke"_s));
    QVERIFY(!slow->waitingFor("Annie: one"));
    QVERIFY(!slow->waitingFor("Bobby has logged in."));

    // Once it has read what waited, it hears how much it missed and gets the list as it is.
    const QList<ServerMessage> backlog = slow->drain();
    QCOMPARE(std::count_if(backlog.begin(), backlog.end(), [](const ServerMessage &m) { return m.tag == Tag::Nws; }), 5);
    QTRY_VERIFY(slow->waitingFor("fell behind"));
    const QList<ServerMessage> after = slow->drain();
    const auto notice = std::find_if(after.begin(), after.end(), [](const ServerMessage &m) { return m.isLine(u"blk"); });
    QVERIFY(notice != after.end());
    // Two chat lines, a log-in notice and at least one online list.
    QVERIFY2(notice->lineText().startsWith(u"Your connection fell behind: "_s)
                 && notice->lineText().section(u' ', 4, 4).toInt() >= 4,
             qPrintable(notice->lineText()));
    const auto list = std::find_if(after.begin(), after.end(), [](const ServerMessage &m) { return m.tag == Tag::Onl; });
    QVERIFY(list != after.end());
    QVERIFY(list->payload.contains(u"Bobby"_s));
    annie.send(Tag::Ctc, u"c three"_s);
    QTRY_VERIFY(slow->waitingFor("Annie: three"));

    // Its own replies past the limit end only its connection.
    for (int i = 0; i < 20; ++i)
        slow->deliver(news);
    QTRY_VERIFY(!m_server->playersOnline().contains(u"Slowpoke"_s));
    QVERIFY(annie.waitFor([](const ServerMessage &m) { return m.tag == Tag::Log && m.payload == u"Slowpoke has logged out."_s; }));
    QVERIFY(annie.isConnected() && bobby.isConnected());
}

BRISKLORE_TEST_MAIN(tst_DevServerLoad)
#include "tst_devserver_load.moc"
