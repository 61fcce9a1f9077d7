#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Cuts the byte stream of the connection into whole messages. Bytes of an unfinished message are
// kept until its terminator arrives, so a message that TCP splits across reads comes out once,
// whole. An unfinished message that grows past the limit is dropped: its bytes are discarded and
// reading resumes after its terminator, so memory stays bounded whatever the peer sends.
//
// Messages are handed out as views, not copies: a read becomes the reader's buffer (shared with the
// caller, not copied) and every message in it is a view of it. Only the start of a message that a
// read leaves unfinished is copied, into a buffer of its own that the rest is added to when it
// comes; so each byte is copied at most once, and only where a message spans reads.
class FrameReader
{
public:
    static constexpr qsizetype DefaultLimit = 16 * 1024 * 1024;

    explicit FrameReader(qsizetype limit = DefaultLimit) : m_limit(limit) {}

    // Adds received bytes; call next() until it returns nothing to take the whole messages out.
    void append(QByteArrayView bytes);
    // The same for a read the socket handed over whole: kept without a copy when nothing is pending.
    void append(const QByteArray &bytes);
    void append(const char *bytes) { append(QByteArrayView(bytes)); }

    // The next whole message without its terminator, or nothing when none is complete. The view
    // stays valid until the next call of next() or append(), or until the reader goes away.
    std::optional<QByteArrayView> next();

    // The bytes of the message that is not finished, taken out as a message of their own: the
    // peer closed the stream before its terminator. Nothing when no byte waits, or when what
    // waits is the rest of a message dropped for its length. Call it once next() gives nothing;
    // the reader is empty afterwards.
    std::optional<QByteArray> takeUnfinished();

    // Bytes held for the message that is not finished yet.
    qsizetype pendingSize() const { return (m_carriedOut ? 0 : m_carried.size()) + m_buffer.size() - m_pos; }
    bool isDiscarding() const { return m_discarding; }

private:
    // Skips what is left of an oversized message; false when the bytes hold none of what follows it.
    bool skipDiscarded(QByteArrayView &bytes);
    void compact();
    // Lets go of what was handed out last from the carried buffer.
    void dropHandedCarry();
    // The message whose start was carried over, once its terminator is in the buffer.
    std::optional<QByteArrayView> finishCarried(bool &dropped);
    // Makes room for more bytes before they are appended.
    void reserveFor(qsizetype more);

    QByteArray m_carried;    // the start of an unfinished message that began in an earlier read
    bool m_carriedOut = false; // m_carried was handed out as a whole message
    QByteArray m_buffer;
    qsizetype m_pos = 0;     // start of the first message not yet taken out
    qsizetype m_scan = 0;    // bytes from m_pos already known to hold no terminator
    qsizetype m_limit;
    bool m_discarding = false;
};
