// Feeds arbitrary bytes from one client of the development server, cut into arbitrary reads,
// through its connection's framing and flood budget, the parsing of every request and the parts of
// the server that answer them. A second client, "Keeper", an administrator, is logged in beside it
// and must not notice anything but what the server tells everyone.
//
// Both clients talk to a fresh server over in-memory connections (no sockets), so that an input
// runs in microseconds and always starts from the same state. Games start at once and tick on
// every turn of the event loop, which the harness gives between two reads.
//
// Input layout (see fuzz/README.md):
//   byte 0   bit 0: the client is logged in as "Fuzzer" before its bytes arrive
//            bit 1: "Fuzzer" is an administrator
//            bit 2: Keeper has opened a tournament and created the team "Red" (password "pw")
//            bit 3: Keeper waits for the next game
//   byte 1   count c of read sizes (modulo 16); then c bytes, each a read size minus one. The sizes
//            are used in turn until the stream is used up; with c = 0 the stream is one read.
//   rest     the byte stream as the server's connection receives it.
//
// Besides the sanitizers, these hold for every input:
//   - every message the server writes to either client is one whole message of a server tag whose
//     payload its parser reads in full (the server builds its replies with the protocol module);
//   - Keeper stays connected and online, and after the client has gone the server holds exactly
//     one connection, Keeper's, who still gets an answer to a chat line.

#include "devserver/DevServer.h"
#include "devserver/ServerOptions.h"
#include "session/Protocol.h"
#include "session/Wire.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Protocol;
using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "fuzz_devserver: %s %s\n", what, detail.toHex(' ').left(400).constData());
    std::abort();
}

void check(bool condition, const char *what, const QByteArray &detail = {})
{
    if (!condition)
        fail(what, detail);
}

// One end of an in-memory connection, the server's: what the client sends arrives through
// deliver(); what the server writes goes to the client's sink, which outlives the connection (the
// server deletes a connection with its session).
class MemoryConnection : public QIODevice
{
public:
    explicit MemoryConnection(QByteArray &sink) : m_out(sink) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    void deliver(QByteArrayView bytes)
    {
        m_in.append(bytes.data(), bytes.size());
        Q_EMIT readyRead();
    }
    // The client has gone.
    void endFromPeer() { Q_EMIT readChannelFinished(); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_in.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_in.size() - m_at);
        std::memcpy(data, m_in.constData() + m_at, size_t(n));
        m_at += n;
        if (m_at == m_in.size()) {
            m_in.clear();
            m_at = 0;
        }
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_out.append(data, size);
        return size;
    }

private:
    QByteArray m_in;
    qsizetype m_at = 0;
    QByteArray &m_out;
};

// Whether the payload of a server message of that tag reads in full.
bool readsInFull(QStringView tag, QStringView payload)
{
    if (tag == Tag::Con)
        return LoginReply::parse(payload).has_value();
    if (tag == Tag::Msg)
        return ChatMessage::parse(payload).has_value();
    if (tag == Tag::Onl)
        return OnlineList::parse(payload).complete;
    if (tag == Tag::Tim)
        return ClockTime::parse(payload).has_value();
    if (tag == Tag::Sou)
        return Sound::parse(payload).has_value();
    if (tag == Tag::Upg || tag == Tag::Att) {
        const std::optional<BranchLevel> value = BranchLevel::parse(payload);
        return value && Rules::isBoardBranch(value->branch) && value->level >= 0 && value->level <= Rules::TopLevel;
    }
    if (tag == Tag::Poi)
        return ResearchPoints::parse(payload).has_value();
    if (tag == Tag::Bre)
        return StatisticsReply::parse(payload).isComplete();
    if (tag == Tag::Tif)
        return TournamentInfo::parse(payload).isComplete();
    if (tag == Tag::Clr)
        return payload.isEmpty();
    return tag == Tag::Log || tag == Tag::Nws || tag == Tag::Ttm || tag == Tag::Tdd;
}

// Checks what the server wrote to one client since the last look: whole messages, each one it
// could have meant. Returns the chat lines among them.
QStringList checkWritten(QByteArray &sink)
{
    const QByteArray written = std::exchange(sink, {});
    QStringList lines;
    check(written.isEmpty() || written.endsWith('\0'), "the server wrote part of a message", written.right(64));
    qsizetype start = 0;
    while (start < written.size()) {
        const qsizetype end = written.indexOf('\0', start);
        const QString message = Wire::decode(QByteArrayView(written).sliced(start, end - start));
        check(message.size() >= Wire::TagLength, "the server wrote a message without a tag", message.toUtf8());
        const QStringView tag = QStringView(message).first(Wire::TagLength);
        const QStringView payload = QStringView(message).sliced(Wire::TagLength);
        check(readsInFull(tag, payload), "the server wrote a message that does not read in full", message.toUtf8());
        if (tag == Tag::Msg)
            lines << ChatMessage::parse(payload)->line;
        start = end + 1;
    }
    return lines;
}

// A turn of the event loop: queued calls, timers (a game's start and its ticks) and deletions.
void turn()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Turns until the condition holds: passwords are checked on the server's worker threads.
template<typename Condition>
bool turnUntil(Condition condition)
{
    for (int i = 0; i < 100000; ++i) {
        turn();
        if (condition())
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}

// Until the player is online and what the server read after the log-in has been handled.
bool waitUntilOnline(const DevServer &server, const QString &name)
{
    if (!turnUntil([&] { return server.playersOnline().contains(name); }))
        return false;
    turn(); // what followed the log-in
    return turnUntil([&] { return server.keyDerivationsPending() == 0; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    // The server tells its operator about every log-in and drop; not here.
    QLoggingCategory::setFilterRules(u"brisklore.devserver*=false"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const size_t cutCount = data[1] % 16;
    if (size < 2 + cutCount)
        return 0;
    const uint8_t *cuts = data + 2;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 2 + cutCount), qsizetype(size - 2 - cutCount));

    ServerOptions options;
    options.admins = {u"keeper"_s};
    if (flags & 2)
        options.admins << u"fuzzer"_s;
    options.timing.tickMs = 0;
    options.timing.startDelayMs = 0;
    options.timing.gameTicks = 12;
    options.passwordIterations = 1;
    auto server = std::make_unique<DevServer>(options);

    QByteArray keeperSink;
    QByteArray clientSink;
    QPointer<MemoryConnection> keeper = new MemoryConnection(keeperSink);
    server->addConnection(keeper);
    keeper->deliver(LoginRequest{u"1.6"_s, u"Keeper"_s, u"q7Zx0pL2mW9vR4tY"_s}.build());
    if (flags & 4) {
        keeper->deliver(TournamentCreateRequest{u"100"_s, u"4"_s, u"3"_s}.build());
        keeper->deliver(TeamJoinRequest{u"Red"_s, u"pw"_s}.build());
    }
    if (flags & 8)
        keeper->deliver(build(PlainRequest::Join));
    check(waitUntilOnline(*server, u"Keeper"_s), "Keeper did not log in");
    turn();
    checkWritten(keeperSink);
    check(server->playersOnline() == QStringList{u"Keeper"_s}, "Keeper is not alone online");

    QPointer<MemoryConnection> client = new MemoryConnection(clientSink);
    server->addConnection(client);
    if (flags & 1) {
        client->deliver(LoginRequest{u"1.6"_s, u"Fuzzer"_s, u"pass1"_s}.build());
        check(waitUntilOnline(*server, u"Fuzzer"_s), "Fuzzer did not log in");
    }

    qsizetype at = 0;
    size_t cut = 0;
    while (at < stream.size() && client && client->isOpen()) {
        qsizetype length = stream.size() - at;
        if (cutCount > 0) {
            length = std::min<qsizetype>(length, qsizetype(cuts[cut]) + 1);
            cut = (cut + 1) % cutCount;
        }
        client->deliver(stream.sliced(at, length));
        at += length;
        turn();
        checkWritten(clientSink);
        checkWritten(keeperSink);
        check(keeper && keeper->isOpen(), "Keeper's connection was closed");
        check(server->playersOnline().contains(u"Keeper"_s), "Keeper is no longer online");
        check(server->playersOnline().size() <= 2, "more players online than clients");
    }

    // The client goes; the server is left with Keeper alone, and still answers him.
    if (client && client->isOpen())
        client->endFromPeer();
    turn();
    turn();
    checkWritten(clientSink);
    checkWritten(keeperSink);
    check(server->connectionCount() == 1, "the server holds a connection of a client that has gone");
    check(server->playersOnline() == QStringList{u"Keeper"_s}, "the players online are not Keeper alone");
    keeper->deliver(CommandLine{u"c still here"_s}.build());
    turn();
    check(keeper && keeper->isOpen(), "Keeper's connection was closed");
    const QStringList lines = checkWritten(keeperSink);
    check(lines.contains(u"Keeper: still here"_s), "Keeper's chat line got no answer");

    server.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
