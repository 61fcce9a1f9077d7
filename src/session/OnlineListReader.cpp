#include "session/OnlineListReader.h"

#include "session/Wire.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// How many bytes two payloads have in common from the start, at most `limit`.
qsizetype commonStart(const char *a, const char *b, qsizetype limit)
{
    return std::mismatch(a, a + limit, b).first - a;
}

// How many bytes the payloads ending at `a` and `b` have in common at their ends, at most `limit`.
qsizetype commonEnd(const char *a, const char *b, qsizetype limit)
{
    using Back = std::reverse_iterator<const char *>;
    return std::mismatch(Back(a), Back(a - limit), Back(b)).first - Back(a);
}

// Where the run of record separators from `at` ends.
qsizetype pastSeparators(QByteArrayView payload, qsizetype at)
{
    const auto end = std::find_if(payload.begin() + at, payload.end(), [](char c) { return c != char(Wire::RecordSeparator); });
    return end - payload.begin();
}

// Puts `with` in the place of `count` elements of `list` from `at`, moving the elements.
template <typename List, typename With>
void replace(List &list, qsizetype at, qsizetype count, With &with)
{
    const qsizetype size = qsizetype(with.size());
    if (size > count)
        list.insert(list.begin() + at + count, size - count, typename List::value_type());
    else if (size < count)
        list.erase(list.begin() + at + size, list.begin() + at + count);
    std::move(with.begin(), with.end(), list.begin() + at);
}

} // namespace

qsizetype OnlineListReader::readRecords(QByteArrayView payload, qsizetype from, qsizetype to, qsizetype index,
                                        bool &complete, qsizetype match, qsizetype matchEnd, bool keepStarts)
{
    // The records before the one at `to` end at the separator in front of it, or at the end.
    const qsizetype end = std::min(to - 1, payload.size());
    if (from > end)
        return index; // no record lies between
    Wire::decode(payload.sliced(from, end - from), m_text);
    const std::size_t first = m_readStarts.size();
    const qsizetype next = Protocol::OnlineList::readRecords(m_text, 0, m_text.size() + 1, index, m_readPlayers, complete,
                                                             m_list.players, match, matchEnd, keepStarts ? &m_readStarts : nullptr);
    for (std::size_t i = first; i < m_readStarts.size(); ++i)
        m_readStarts[i] += from;
    // The decoded records are only read from: the players keep their own strings. A long list
    // keeps no storage for the short changes after it, nor a huge one at all.
    constexpr qsizetype KeptText = 1024 * 1024;
    if (m_text.capacity() > 4 * m_text.size() + 4096 || m_text.capacity() > KeptText)
        m_text = QString();
    return next;
}

void OnlineListReader::readWhole(QByteArrayView payload, bool keepStarts)
{
    m_readPlayers.clear();
    m_readStarts.clear();
    bool complete = true;
    if (keepStarts) {
        readRecords(payload, 0, payload.size() + 1, 0, complete, 0, m_list.players.size(), true);
    } else {
        // Mostly empty records: only the records between two empty ones in a row are decoded
        // and read, a run of empty ones is counted on the bytes.
        const char separator = char(Wire::RecordSeparator);
        const qsizetype size = payload.size();
        qsizetype at = 0;    // where a record starts
        qsizetype index = 0; // its index
        while (at < size && complete) {
            if (payload[at] == separator) {
                const qsizetype run = pastSeparators(payload, at);
                index += run - at;
                at = run;
                continue;
            }
            const qsizetype pair = payload.indexOf(QByteArrayView("\x02\x02"), at);
            const qsizetype end = pair < 0 ? size : pair; // where the last of these records ends
            index = readRecords(payload, at, end + 1, index, complete, qsizetype(m_readPlayers.size()), m_list.players.size(), false);
            at = end + 1;
        }
    }
    m_list.players.swap(m_readPlayers);
    m_readPlayers.clear(); // the strings of the list before that were not shared
    m_list.complete = complete;
    m_starts.swap(m_readStarts);
}

const Protocol::OnlineList &OnlineListReader::read(QByteArrayView payload)
{
    const QByteArrayView before = m_payload;
    const qsizetype records = qsizetype(m_starts.size());
    const qsizetype size = payload.size();
    QList<Player> &players = m_list.players;

    // A list of mostly empty records (below) is read alone, without noting where its records
    // start: a list of millions of them costs one pass over its bytes. Every player has a byte of
    // its own that is no record separator, so such a list is known before it is read.
    const qsizetype separators = qsizetype(std::count(payload.begin(), payload.end(), char(Wire::RecordSeparator)));
    if (separators + 1 > 4 * (size - separators) + qsizetype(KeptRecordsOver)) {
        readWhole(payload, false);
        forget();
        return m_list;
    }

    // A list that was cut short by a bad record holds no players past it: it is not compared.
    if (!m_read || !m_list.complete || records == 0) {
        readWhole(payload);
    } else {
        // The records of the last list that lie whole in the common beginning (their separator
        // too, or the whole payload when both are the same).
        const qsizetype same = commonStart(payload.data(), before.data(), std::min(size, before.size()));
        const qsizetype head = same == size && size == before.size()
            ? records
            : std::upper_bound(m_starts.begin() + 1, m_starts.end(), same) - (m_starts.begin() + 1);
        if (head < records) {
            // The records of the last list that lie whole in the common end, the separator before
            // them too; they begin after the records of the common beginning, in both lists.
            const qsizetype limit = std::min(size, before.size()) - m_starts[std::size_t(head)];
            const qsizetype sameEnd = commonEnd(payload.data() + size, before.data() + before.size(), limit);
            const qsizetype tail =
                std::lower_bound(m_starts.begin() + head + 1, m_starts.end(), before.size() - sameEnd + 1) - m_starts.begin();
            const auto byIndex = [](const Player &player, qsizetype index) { return player.index < index; };
            const qsizetype headPlayers = std::lower_bound(players.begin(), players.end(), head, byIndex) - players.begin();
            const qsizetype tailPlayer = std::lower_bound(players.begin() + headPlayers, players.end(), tail, byIndex) - players.begin();
            const qsizetype shift = size - before.size();
            const qsizetype to = tail < records ? m_starts[std::size_t(tail)] + shift : size + 1;

            // The records between are read and take the place of those they replace.
            m_readPlayers.clear();
            m_readStarts.clear();
            bool complete = true;
            const qsizetype next =
                readRecords(payload, m_starts[std::size_t(head)], to, head, complete, headPlayers, tailPlayer);
            if (complete) {
                const qsizetype moved = next - tail;
                replace(players, headPlayers, tailPlayer - headPlayers, m_readPlayers);
                std::for_each(players.begin() + headPlayers + m_readPlayers.size(), players.end(),
                              [moved](Player &player) { player.index += moved; });
                replace(m_starts, head, tail - head, m_readStarts);
                std::for_each(m_starts.begin() + head + qsizetype(m_readStarts.size()), m_starts.end(),
                              [shift](qsizetype &start) { start += shift; });
            } else {
                // Nothing after a bad record is read.
                players.resize(headPlayers);
                players.append(std::move(m_readPlayers));
                m_starts.resize(std::size_t(head));
                m_starts.insert(m_starts.end(), m_readStarts.begin(), m_readStarts.end());
                m_list.complete = false;
            }
        }
    }

    m_payload.resize(size);
    if (size > 0)
        std::memcpy(m_payload.data(), payload.data(), std::size_t(size));
    // A long list does not keep its storage for the short ones after it.
    if (m_payload.capacity() > 4 * size + 4096)
        m_payload.squeeze();
    m_read = true;
    // A list of mostly empty records is not kept to be compared with: where its records start
    // would take far more memory than its players. The next list is read whole.
    const std::size_t kept = 4 * std::size_t(players.size()) + KeptRecordsOver;
    if (m_starts.size() > kept)
        forget();
    if (m_readStarts.capacity() > kept)
        std::vector<qsizetype>().swap(m_readStarts);
    return m_list;
}

void OnlineListReader::forget()
{
    m_read = false;
    m_payload = QByteArray();
    std::vector<qsizetype>().swap(m_starts);
    std::vector<qsizetype>().swap(m_readStarts);
}
