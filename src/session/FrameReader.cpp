#include "session/FrameReader.h"

#include <algorithm>
#include <cstring>

bool FrameReader::skipDiscarded(QByteArrayView &bytes)
{
    if (!m_discarding)
        return true;
    // Skip everything up to the terminator of the oversized message.
    const void *hit = std::memchr(bytes.data(), '\0', size_t(bytes.size()));
    if (!hit)
        return false;
    m_discarding = false;
    bytes = bytes.sliced(static_cast<const char *>(hit) - bytes.data() + 1);
    return true;
}

void FrameReader::dropHandedCarry()
{
    if (m_carriedOut) {
        m_carried.clear();
        m_carriedOut = false;
    }
}

void FrameReader::append(QByteArrayView bytes)
{
    dropHandedCarry();
    if (bytes.isEmpty() || !skipDiscarded(bytes) || bytes.isEmpty())
        return;
    compact();
    reserveFor(bytes.size());
    m_buffer.append(bytes.data(), bytes.size());
}

void FrameReader::append(const QByteArray &bytes)
{
    dropHandedCarry();
    QByteArrayView view(bytes);
    if (view.isEmpty() || !skipDiscarded(view) || view.isEmpty())
        return;
    // What is left of the buffer is known to hold no terminator: the start of a message, carried
    // over on its own so that the new read can be the buffer.
    const qsizetype left = m_buffer.size() - m_pos;
    if (left > 0 && m_scan == left) {
        m_carried.append(m_buffer.constData() + m_pos, left);
        m_buffer.clear();
        m_pos = 0;
        m_scan = 0;
    }
    compact();
    if (m_buffer.isEmpty()) {
        // Shared with the caller's read: no copy.
        m_buffer = view.size() == bytes.size() ? bytes : view.toByteArray();
    } else {
        reserveFor(view.size());
        m_buffer.append(view.data(), view.size());
    }
}

void FrameReader::reserveFor(qsizetype more)
{
    // A long message grows the buffer by doubling, as usual, but never past what one message at
    // the limit and the read that ends it take: a message just under the limit is not moved into a
    // buffer of twice its size.
    constexpr qsizetype LargeBuffer = 1024 * 1024;
    const qsizetype needed = m_buffer.size() + more;
    if (needed <= m_buffer.capacity() || needed < LargeBuffer)
        return;
    m_buffer.reserve(std::max(needed, std::min(2 * needed, m_limit + 1 + more)));
}

std::optional<QByteArrayView> FrameReader::finishCarried(bool &dropped)
{
    dropped = false;
    const qsizetype available = m_buffer.size() - m_pos;
    const char *start = m_buffer.constData() + m_pos;
    const void *hit = available > 0 ? std::memchr(start, '\0', size_t(available)) : nullptr;
    if (!hit) {
        // The whole buffer belongs to the carried message.
        if (m_carried.size() + available > m_limit) {
            m_carried.clear();
            m_discarding = true;
        } else if (available > 0) {
            const qsizetype needed = m_carried.size() + available;
            constexpr qsizetype LargeBuffer = 1024 * 1024;
            if (needed > m_carried.capacity() && needed >= LargeBuffer)
                m_carried.reserve(std::min(2 * needed, m_limit));
            m_carried.append(start, available);
        }
        m_buffer.clear();
        m_pos = 0;
        m_scan = 0;
        return std::nullopt;
    }
    const qsizetype length = static_cast<const char *>(hit) - start;
    m_pos += length + 1;
    m_scan = 0;
    if (m_carried.size() + length > m_limit) {
        m_carried.clear(); // an oversized message is dropped whole
        dropped = true;
        return std::nullopt;
    }
    m_carried.append(start, length);
    m_carriedOut = true;
    return QByteArrayView(m_carried);
}

std::optional<QByteArrayView> FrameReader::next()
{
    dropHandedCarry();
    if (!m_carried.isEmpty()) {
        bool dropped = false;
        if (const std::optional<QByteArrayView> message = finishCarried(dropped))
            return message;
        if (!dropped)
            return std::nullopt;
    }
    // The message handed out last lies in the buffer until now.
    if (m_pos == m_buffer.size() && m_pos > 0) {
        m_buffer.clear();
        m_pos = 0;
    }
    for (;;) {
        const qsizetype available = m_buffer.size() - m_pos;
        const char *start = m_buffer.constData() + m_pos;
        const void *hit = available > m_scan
            ? std::memchr(start + m_scan, '\0', size_t(available - m_scan))
            : nullptr;
        if (hit) {
            const qsizetype length = static_cast<const char *>(hit) - start;
            m_pos += length + 1;
            m_scan = 0;
            if (length <= m_limit)
                return QByteArrayView(start, length);
            continue; // an oversized message is dropped whole, even when it arrived in one piece
        }
        m_scan = available;
        if (available > m_limit) {
            // Too long to be a message of this protocol: drop it and wait for its end.
            m_buffer.clear();
            m_pos = 0;
            m_scan = 0;
            m_discarding = true;
        } else if (available == 0 && m_pos > 0) {
            m_buffer.clear();
            m_pos = 0;
        }
        return std::nullopt;
    }
}

void FrameReader::compact()
{
    if (m_pos == 0)
        return;
    if (m_pos == m_buffer.size())
        m_buffer.clear();
    else
        m_buffer.remove(0, m_pos);
    m_pos = 0;
}

std::optional<QByteArray> FrameReader::takeUnfinished()
{
    dropHandedCarry();
    std::optional<QByteArray> rest;
    if (!m_discarding && pendingSize() > 0) {
        rest = std::move(m_carried);
        rest->append(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
    }
    *this = FrameReader(m_limit);
    return rest;
}
