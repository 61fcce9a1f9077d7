// Inbound path: a mixed stream of server messages through FrameReader, the code page and the
// Dispatcher into a view that does nothing (with the language filter on, as the program starts),
// on a connection that is open already (the reader, dispatcher and view stay from one iteration
// to the next, as they stay for the messages of a connection), against two baselines over the
// same bytes: a bare memchr split, the physical limit, and the same
// split that decodes every message to a QString with Qt's own Windows-1252 decoder, the least a
// client must do before it can look at a message.

#include "BenchData.h"
#include "Benchmarks.h"
#include "NullView.h"

#include "session/Dispatcher.h"
#include "session/FrameReader.h"
#include "session/Session.h"
#include "session/Wire.h"

#include <QStringDecoder>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// The connection takes reads of at most this size.
constexpr qsizetype ReadSlice = 256 * 1024;

const QByteArray &stream(int count)
{
    static std::map<int, QByteArray> streams;
    auto it = streams.find(count);
    if (it == streams.end())
        it = streams.emplace(count, BenchData::inboundStream(count)).first;
    return it->second;
}

// The stream as the socket hands it over: one byte array per read.
const QList<QByteArray> &reads(int count)
{
    static std::map<int, QList<QByteArray>> all;
    auto it = all.find(count);
    if (it == all.end()) {
        const QByteArray &bytes = stream(count);
        QList<QByteArray> slices;
        for (qsizetype at = 0; at < bytes.size(); at += ReadSlice)
            slices.append(bytes.sliced(at, std::min(ReadSlice, bytes.size() - at)));
        it = all.emplace(count, std::move(slices)).first;
    }
    return it->second;
}

enum class Run {
    Client,    // the messages on an open connection
    NewClient, // the first messages of a connection: reader, dispatcher and view made for them
    Split,
    Decode,
};

struct Client
{
    Session session;
    NullView view;
    Dispatcher dispatcher{session, view};
    FrameReader reader;

    qsizetype receive(const QList<QByteArray> &slices)
    {
        qsizetype messages = 0;
        for (const QByteArray &read : slices) {
            reader.append(read);
            while (const auto message = reader.next()) {
                dispatcher.receive(*message);
                ++messages;
            }
        }
        return messages;
    }
};

void inbound(benchmark::State &state, Run run, int count)
{
    const QByteArray &bytes = stream(count);
    const QList<QByteArray> &slices = reads(count);
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) {
        state.SkipWithError("Qt has no Windows-1252 decoder here");
        return;
    }
    Client open;
    open.receive(slices); // the connection's first messages, before the timing
    for (auto _ : state) {
        qsizetype messages = 0;
        if (run == Run::Client) {
            messages = open.receive(slices);
        } else if (run == Run::NewClient) {
            Client client;
            messages = client.receive(slices);
        } else {
            const char *p = bytes.constData();
            const char *const end = p + bytes.size();
            while (p < end) {
                const char *hit = static_cast<const char *>(std::memchr(p, '\0', size_t(end - p)));
                if (!hit)
                    break;
                if (run == Run::Decode) {
                    QString text = decoder.decode(QByteArrayView(p, hit - p));
                    benchmark::DoNotOptimize(text.data());
                } else {
                    benchmark::DoNotOptimize(p);
                    benchmark::DoNotOptimize(hit - p);
                }
                p = hit + 1;
                ++messages;
            }
        }
        if (messages != count) {
            state.SkipWithError("not every message came out");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["messages"] = count;
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

namespace Benchmarks {

void registerInbound()
{
    for (const int count : {1'000, 10'000, 100'000, 1'000'000}) {
        for (const Run run : {Run::Client, Run::NewClient, Run::Split, Run::Decode}) {
            if (run == Run::NewClient && count != 1'000)
                continue;
            const char *kind = run == Run::Client      ? "client/"
                : run == Run::NewClient               ? "new_client/"
                : run == Run::Split                   ? "baseline/"
                                                      : "baseline_decode/";
            const std::string name = std::string("inbound/") + kind + std::to_string(count);
            withBest(benchmark::RegisterBenchmark(name.c_str(), [run, count](benchmark::State &state) {
                inbound(state, run, count);
            })->Unit(benchmark::kMillisecond));
        }
    }
}

} // namespace Benchmarks
