#include "lobby/FindIndex.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

// The byte of a case-folded character: itself below 256, else one of 32 bytes that stand for
// all the others (C1 control characters, which no line shows).
constexpr uchar standIn(char16_t folded)
{
    return folded < 0x100 ? uchar(folded) : uchar(0x80 | (folded & 0x1F));
}

// The index's byte of a character: exact for the characters below 256, so that a search that
// heeds case rarely has to look at the document for nothing.
uchar byteOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x100 ? uchar(u) : standIn(QChar::toCaseFolded(u));
}

// The byte at each line's end. A needle holding it never matches: a match never spans two lines.
constexpr uchar LineEnd = 0;

// The folded form of each byte: two characters that are equal without regard to case have
// bytes of the same folded form (the one of their folded character).
const std::array<uchar, 256> &foldedBytes()
{
    static const std::array<uchar, 256> table = [] {
        std::array<uchar, 256> folded{};
        for (int b = 0; b < 256; ++b)
            folded[b] = standIn(QChar::toCaseFolded(char16_t(b)));
        return folded;
    }();
    return table;
}

// Index bytes are looked through in pieces, from the place the search starts: small at first, so
// that a text met often is found without collecting all its matches of a long piece, then
// growing to this size, long enough that each scan of a rare one runs at full speed.
constexpr qsizetype FirstPiece = 4 << 10;
constexpr qsizetype Piece = 1 << 20;
// One byte in this many is counted for the estimate of which characters are rare.
constexpr int CountEvery = 16;
// Blocks indexed between two looks at the clock.
constexpr int BlocksPerLook = 256;

} // namespace

struct FindIndex::Needle
{
    QStringView text;
    bool matchCase;
    // The text's bytes: as indexed when matching case, else folded.
    QByteArray bytes;
    // The character that is looked for first (the rarest), and the bytes the index may hold for it.
    qsizetype anchor = 0;
    QVarLengthArray<uchar, 4> anchorBytes;

    bool matchesIndex(const uchar *at) const
    {
        const auto *wanted = reinterpret_cast<const uchar *>(bytes.constData());
        const qsizetype size = bytes.size();
        if (matchCase)
            return std::memcmp(at, wanted, size_t(size)) == 0;
        const std::array<uchar, 256> &folded = foldedBytes();
        for (qsizetype i = 0; i < size; ++i) {
            if (folded[at[i]] != wanted[i])
                return false;
        }
        return true;
    }
};

FindIndex::FindIndex(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document), m_from(document->characterCount()), m_slices(new QTimer(this))
{
    m_slices->setSingleShot(true);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &FindIndex::buildSlice);
    connect(m_document, &QTextDocument::contentsChange, this, &FindIndex::contentsChange);
    m_slices->start();
}

bool FindIndex::consistent() const
{
    return m_from >= 0 && m_from + m_index.size() == m_document->characterCount();
}

void FindIndex::restart()
{
    m_index.clear();
    m_from = m_document->characterCount();
    m_counts.fill(0);
    m_slices->start();
}

void FindIndex::appendBytes(QByteArray &into, int from, int to) const
{
    if (from >= to)
        return;
    const qsizetype start = into.size();
    into.resize(start + (to - from));
    auto *out = reinterpret_cast<uchar *>(into.data()) + start;
    int position = from;
    QTextBlock block = m_document->findBlock(from);
    // A block's position is a walk through the document's tree: the next one's is found by adding.
    for (int blockStart = block.position(); block.isValid() && position < to; blockStart += block.length(), block = block.next()) {
        const QString text = block.text();
        const int textEnd = blockStart + int(text.size());
        for (; position < to && position < textEnd; ++position)
            *out++ = byteOf(text[position - blockStart]);
        if (position < to && position == textEnd) {
            *out++ = LineEnd;
            ++position;
        }
    }
    // Past the document's end (not expected): the sizes stay in step all the same.
    for (; position < to; ++position)
        *out++ = LineEnd;
}

void FindIndex::contentsChange(int from, int removed, int added)
{
    // The document tells a change as the old characters from..from+removed that are now
    // from..from+added; the index is kept in step for the part it holds.
    if (from >= m_from) {
        const qsizetype at = from - m_from;
        if (at > m_index.size()) {
            m_slices->start(); // out of step: made again
            return;
        }
        QByteArray bytes;
        appendBytes(bytes, from, from + added);
        m_index.replace(at, std::min<qsizetype>(removed, m_index.size() - at), bytes);
    } else if (from + removed <= m_from) {
        m_from += added - removed;
    } else {
        // Lines removed at the start while the start is still to be indexed: what changed goes
        // with the part still to come.
        m_index.remove(0, from + removed - m_from);
        m_from = from + added;
    }
}

void FindIndex::buildSlice()
{
    if (!consistent())
        restart();
    if (m_from == 0) {
        Q_EMIT progressed();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // From the end back: the search that typing starts goes back from the last lines shown.
    QTextBlock block = m_document->findBlock(m_from - 1);
    while (block.isValid() && clock.elapsed() < SliceMs) {
        QTextBlock first = block;
        for (int n = 0; n < BlocksPerLook && block.isValid(); ++n) {
            first = block;
            block = block.previous();
        }
        const int begin = first.position();
        QByteArray part;
        appendBytes(part, begin, m_from);
        for (qsizetype i = 0; i < part.size(); i += CountEvery)
            ++m_counts[uchar(part[i])];
        m_index.prepend(part);
        m_from = begin;
    }
    if (m_from > 0)
        m_slices->start();
    Q_EMIT progressed();
}

bool FindIndex::matchesAt(QStringView text, qsizetype at, QStringView needle, bool matchCase)
{
    if (at < 0 || at + needle.size() > text.size())
        return false;
    const QStringView part = text.sliced(at, needle.size());
    if (matchCase)
        return part == needle;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (QChar::toCaseFolded(part[i].unicode()) != QChar::toCaseFolded(needle[i].unicode()))
            return false;
    }
    return true;
}

qsizetype FindIndex::indexIn(QStringView text, QStringView needle, bool matchCase, qsizetype from)
{
    if (needle.isEmpty())
        return -1;
    if (matchCase)
        return text.indexOf(needle, std::max<qsizetype>(0, from));
    const char16_t first = QChar::toCaseFolded(needle[0].unicode());
    for (qsizetype at = std::max<qsizetype>(0, from); at + needle.size() <= text.size(); ++at) {
        if (QChar::toCaseFolded(text[at].unicode()) == first && matchesAt(text, at, needle, false))
            return at;
    }
    return -1;
}

bool FindIndex::verify(qsizetype offset, QStringView text, bool matchCase) const
{
    const int position = int(m_from + offset);
    const QTextBlock block = m_document->findBlock(position);
    return block.isValid() && matchesAt(block.text(), position - block.position(), text, matchCase);
}

qsizetype FindIndex::scan(const Needle &needle, qsizetype begin, qsizetype end, Direction direction) const
{
    const qsizetype size = needle.bytes.size();
    // A match must end inside the index.
    end = std::min(end, m_index.size() - size + 1);
    if (begin >= end)
        return -1;
    const auto *data = reinterpret_cast<const uchar *>(m_index.constData());
    QList<qsizetype> found;
    // The starts of the places in first..last whose bytes match, in order.
    const auto collect = [&](qsizetype first, qsizetype last) {
        found.clear();
        for (const uchar wanted : needle.anchorBytes) {
            const uchar *at = data + first + needle.anchor;
            const uchar *const stop = data + last + needle.anchor;
            while (at < stop) {
                const void *hit = std::memchr(at, wanted, size_t(stop - at));
                if (!hit)
                    break;
                at = static_cast<const uchar *>(hit);
                const uchar *start = at - needle.anchor;
                if (needle.matchesIndex(start))
                    found.append(start - data);
                ++at;
            }
        }
        if (needle.anchorBytes.size() > 1)
            std::sort(found.begin(), found.end());
    };
    qsizetype piece = FirstPiece;
    if (direction == Direction::Forward) {
        for (qsizetype first = begin; first < end; first += piece, piece = std::min(2 * piece, Piece)) {
            collect(first, std::min(end, first + piece));
            for (const qsizetype start : std::as_const(found)) {
                if (verify(start, needle.text, needle.matchCase))
                    return start;
            }
        }
    } else {
        for (qsizetype last = end; last > begin; last -= piece, piece = std::min(2 * piece, Piece)) {
            collect(std::max(begin, last - piece), last);
            for (auto it = found.crbegin(); it != found.crend(); ++it) {
                if (verify(*it, needle.text, needle.matchCase))
                    return *it;
            }
        }
    }
    return -1;
}

std::optional<int> FindIndex::find(QStringView text, bool matchCase, int from, Direction direction) const
{
    if (text.isEmpty())
        return -1;
    if (!consistent()) {
        m_slices->start(); // made again on the next turn
        return std::nullopt;
    }

    Needle needle{text, matchCase, QByteArray(text.size(), Qt::Uninitialized), 0, {}};
    const std::array<uchar, 256> &folded = foldedBytes();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar b = byteOf(text[i]);
        needle.bytes[i] = char(matchCase ? b : folded[b]);
    }
    // The rarest of the first characters, by the counts; each byte the index may hold for it
    // costs a scan.
    quint64 rarest = ~quint64(0);
    for (qsizetype i = 0; i < std::min<qsizetype>(text.size(), 32); ++i) {
        QVarLengthArray<uchar, 4> bytes;
        const uchar wanted = uchar(needle.bytes[i]);
        if (matchCase) {
            bytes.append(wanted);
        } else {
            for (int b = 0; b < 256; ++b) {
                if (folded[b] == wanted)
                    bytes.append(uchar(b));
            }
        }
        quint64 cost = 0;
        for (const uchar b : bytes)
            cost += m_counts[b] + 1;
        if (cost < rarest) {
            rarest = cost;
            needle.anchor = i;
            needle.anchorBytes = bytes;
        }
    }

    const int total = m_document->characterCount();
    struct Range
    {
        int begin;
        int end;
    };
    if (direction == Direction::Forward) {
        from = std::clamp(from, 0, total);
        for (const Range range : {Range{from, total}, Range{0, from}}) {
            if (range.begin >= range.end)
                continue;
            if (range.begin < m_from)
                return std::nullopt;
            if (const qsizetype start = scan(needle, range.begin - m_from, range.end - m_from, direction); start >= 0)
                return int(m_from + start);
        }
    } else {
        from = std::clamp(from, -1, total - 1);
        for (const Range range : {Range{0, from + 1}, Range{from + 1, total}}) {
            if (range.begin >= range.end)
                continue;
            if (range.end <= m_from)
                return std::nullopt;
            const int begin = std::max(range.begin, m_from);
            if (const qsizetype start = scan(needle, begin - m_from, range.end - m_from, direction); start >= 0)
                return int(m_from + start);
            if (range.begin < m_from)
                return std::nullopt;
        }
    }
    return -1;
}
