// Feeds arbitrary bytes from the server, cut into arbitrary reads, through FrameReader and the
// Dispatcher into a recording view.
//
// Input layout (see fuzz/README.md):
//   byte 0   bits 0-1: message size limit of the reader (16, 256, 4096 or the real limit)
//            bit 2: "Ignore Logins", bit 3: "Language Filter", bit 4: "Sounds"
//   byte 1   count c of read sizes (modulo 16); then c bytes, each a read size minus one. The sizes
//            are used in turn until the stream is used up; with c = 0 the stream is one read.
//   rest     the byte stream as the socket delivers it.
//
// Besides the sanitizers, two properties are checked on every input:
//   - the messages taken out of the reader are exactly those of a plain split of the whole
//     stream at the terminator, without those longer than the limit and without the unfinished
//     tail, whatever the cuts; the bytes held for an unfinished message never exceed the limit;
//   - decoding a message and encoding it again gives back its bytes (the code page loses nothing).

#include "session/Dispatcher.h"
#include "session/FrameReader.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "support/RecordingView.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_inbound: %s\n", what);
    std::abort();
}

QList<QByteArray> referenceSplit(QByteArrayView stream, qsizetype limit)
{
    QList<QByteArray> messages;
    qsizetype start = 0;
    for (;;) {
        const void *hit = std::memchr(stream.data() + start, '\0', size_t(stream.size() - start));
        if (!hit)
            return messages; // the unfinished tail is never handed out
        const qsizetype end = static_cast<const char *>(hit) - stream.data();
        if (end - start <= limit)
            messages.append(QByteArray(stream.data() + start, end - start));
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static constexpr qsizetype Limits[] = {16, 256, 4096, FrameReader::DefaultLimit};
    const uint8_t flags = data[0];
    const qsizetype limit = Limits[flags & 3];
    const size_t cutCount = data[1] % 16;
    if (size < 2 + cutCount)
        return 0;
    const uint8_t *cuts = data + 2;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 2 + cutCount), qsizetype(size - 2 - cutCount));

    Session session;
    RecordingView view;
    view.ignoreLogins = flags & 4;
    view.languageFilter = flags & 8;
    view.sounds = flags & 16;
    Dispatcher dispatcher(session, view);
    FrameReader reader(limit);

    QList<QByteArray> taken;
    qsizetype at = 0;
    size_t cut = 0;
    while (at < stream.size()) {
        qsizetype length = stream.size() - at;
        if (cutCount > 0) {
            length = std::min<qsizetype>(length, qsizetype(cuts[cut]) + 1);
            cut = (cut + 1) % cutCount;
        }
        reader.append(stream.sliced(at, length));
        at += length;
        while (const auto message = reader.next()) {
            const QString text = Wire::decode(*message);
            if (Wire::encode(text) != *message)
                fail("the code page did not round-trip a message");
            dispatcher.dispatch(text);
            taken.append(*message);
        }
        if (reader.pendingSize() > limit)
            fail("the reader holds more than its limit");
    }

    if (taken != referenceSplit(stream, limit))
        fail("the reader's messages differ from a plain split of the stream");
    return 0;
}
