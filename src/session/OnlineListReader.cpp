#include "session/OnlineListReader.h"

#include <algorithm>
#include <cstring>

namespace {

// How many characters two texts have in common from the start, at most `limit`.
qsizetype commonStart(const QChar *a, const QChar *b, qsizetype limit)
{
    constexpr qsizetype Block = 32;
    qsizetype i = 0;
    while (i + Block <= limit && std::memcmp(a + i, b + i, Block * sizeof(QChar)) == 0)
        i += Block;
    while (i < limit && a[i] == b[i])
        ++i;
    return i;
}

// How many characters the texts ending at `a` and `b` have in common at their ends, at most `limit`.
qsizetype commonEnd(const QChar *a, const QChar *b, qsizetype limit)
{
    constexpr qsizetype Block = 32;
    qsizetype i = 0;
    while (i + Block <= limit && std::memcmp(a - i - Block, b - i - Block, Block * sizeof(QChar)) == 0)
        i += Block;
    while (i < limit && a[-i - 1] == b[-i - 1])
        ++i;
    return i;
}

} // namespace

const Protocol::OnlineList &OnlineListReader::read(QStringView payload)
{
    using Protocol::OnlineList;
    OnlineList &last = m_lists[m_last];
    OnlineList &fresh = m_lists[1 - m_last];
    fresh.players.clear(); // keeps the storage of a list that is not shared
    fresh.complete = true;
    m_newStarts.clear();

    const QStringView before = m_payload;
    const qsizetype records = qsizetype(m_starts.size());
    const qsizetype size = payload.size();
    // A list that was cut short by a bad record holds no players past it: nothing is taken over.
    const bool compare = m_read && last.complete && records > 0;

    // The records of the last list that lie whole in the common beginning (their separator
    // too, or the whole payload when both are the same).
    qsizetype head = 0;
    qsizetype taken = 0; // players of the last list taken over, or passed by, so far
    if (compare) {
        const qsizetype same = commonStart(payload.data(), before.data(), std::min(size, before.size()));
        if (same == size && size == before.size())
            head = records;
        else
            head = std::upper_bound(m_starts.begin() + 1, m_starts.end(), same) - (m_starts.begin() + 1);
        while (taken < last.players.size() && last.players.at(taken).index < head)
            fresh.players.append(std::move(last.players[taken++]));
        m_newStarts.assign(m_starts.begin(), m_starts.begin() + head);
    }

    // The records of the last list that lie whole in the common end, the separator before them
    // too; they begin after the records taken from the beginning, in both lists.
    qsizetype tail = records;
    if (compare && head < records) {
        const qsizetype limit = std::min(size, before.size()) - m_starts[std::size_t(head)];
        const qsizetype same = commonEnd(payload.data() + size, before.data() + before.size(), limit);
        tail = std::lower_bound(m_starts.begin() + head + 1, m_starts.end(), before.size() - same + 1) - m_starts.begin();
    }

    // The records between are read.
    qsizetype tailPlayer = taken;
    while (tailPlayer < last.players.size() && last.players.at(tailPlayer).index < tail)
        ++tailPlayer;
    const qsizetype shift = size - before.size();
    const qsizetype from = head < records ? m_starts[std::size_t(head)] : size + 1;
    const qsizetype to = tail < records ? m_starts[std::size_t(tail)] + shift : size + 1;
    qsizetype index = head;
    if (!compare || head < records)
        index = OnlineList::readRecords(payload, compare ? from : 0, to, index, fresh.players, fresh.complete,
                                        last.players, taken, tailPlayer, &m_newStarts);

    // The records of the common end follow, moved by the records that came or went before them.
    if (fresh.complete && tail < records) {
        const qsizetype moved = index - tail;
        for (qsizetype i = tailPlayer; i < last.players.size(); ++i) {
            Player &player = fresh.players.emplace_back(std::move(last.players[i]));
            player.index += moved;
        }
        for (std::size_t i = std::size_t(tail); i < m_starts.size(); ++i)
            m_newStarts.push_back(m_starts[i] + shift);
    }

    m_payload.resize(size);
    if (size > 0)
        std::memcpy(m_payload.data(), payload.data(), std::size_t(size) * sizeof(QChar));
    // A long list does not keep its storage for the short ones after it.
    if (m_payload.capacity() > 4 * size + 4096)
        m_payload.squeeze();
    m_starts.swap(m_newStarts);
    last.players.clear();
    m_last = 1 - m_last;
    m_read = true;
    return fresh;
}
