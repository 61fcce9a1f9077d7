#include "session/FrameReader.h"

#include <cstring>

void FrameReader::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_discarding) {
        // Skip everything up to the terminator of the oversized message.
        const void *hit = std::memchr(bytes.data(), '\0', size_t(bytes.size()));
        if (!hit)
            return;
        m_discarding = false;
        const qsizetype skip = static_cast<const char *>(hit) - bytes.data() + 1;
        bytes = bytes.sliced(skip);
    }
    compact();
    m_buffer.append(bytes.data(), bytes.size());
}

std::optional<QByteArray> FrameReader::next()
{
    for (;;) {
        const qsizetype available = m_buffer.size() - m_pos;
        const char *start = m_buffer.constData() + m_pos;
        const void *hit = available > m_scan
            ? std::memchr(start + m_scan, '\0', size_t(available - m_scan))
            : nullptr;
        if (hit) {
            const qsizetype length = static_cast<const char *>(hit) - start;
            std::optional<QByteArray> message;
            if (length <= m_limit)
                message.emplace(start, length);
            m_pos += length + 1;
            m_scan = 0;
            if (m_pos == m_buffer.size()) {
                m_buffer.clear();
                m_pos = 0;
            }
            if (message)
                return message;
            continue; // an oversized message is dropped whole, even when it arrived in one piece
        }
        m_scan = available;
        if (available > m_limit) {
            // Too long to be a message of this protocol: drop it and wait for its end.
            m_buffer.clear();
            m_pos = 0;
            m_scan = 0;
            m_discarding = true;
        }
        return std::nullopt;
    }
}

void FrameReader::compact()
{
    if (m_pos == 0)
        return;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
}
