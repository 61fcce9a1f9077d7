#include "lobby/LanguageFilter.h"

#include <QStringTokenizer>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define BRISKLORE_FILTER_SSE2 1
#endif

namespace {

// The ASCII way's table: three characters, five low bits each (a letter's two cases share
// them; a character and its case folding always do, within ASCII), one byte each (a byte loads
// without the shift a bit would need: most of the time of a line is these loads).
constexpr std::size_t Triples = std::size_t(1) << 15;

std::uint32_t tripleOf(char16_t a, char16_t b, char16_t c)
{
    return (std::uint32_t(a & 31) << 10) | (std::uint32_t(b & 31) << 5) | std::uint32_t(c & 31);
}

bool marked(const std::uint8_t *table, std::uint32_t triple)
{
    return table[triple] != 0;
}

// Case folding of the first 256 characters, which is nearly every character the Windows-1252 wire
// can carry; the others ask Qt.
const std::array<char16_t, 256> &lowFolds()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folds{};
        for (char32_t c = 0; c < 256; ++c)
            folds[c] = char16_t(QChar::toCaseFolded(c));
        return folds;
    }();
    return table;
}

// The case folding QString's case-insensitive search applies to one UTF-16 unit outside a pair.
char16_t fold(char16_t c, const std::array<char16_t, 256> &low)
{
    return c < 256 ? low[c] : char16_t(QChar::toCaseFolded(char32_t(c)));
}

} // namespace

LanguageFilter::LanguageFilter() = default;

LanguageFilter::LanguageFilter(QStringView wordList)
{
    const auto &low = lowFolds();
    for (const QStringView token : QStringTokenizer(wordList, u';')) {
        if (token.isEmpty())
            continue;
        Word &word = m_words.emplace_back();
        word.text = token.toString();
        word.folded.reserve(std::size_t(token.size()));
        for (const QChar c : token) {
            word.folded.push_back(fold(c.unicode(), low));
            if (c.isSurrogate())
                word.kind = Word::Paired;
        }
        if (word.kind == Word::Scanned && token.contains(u'*'))
            word.kind = Word::Starred;
        m_starred = m_starred || word.kind == Word::Starred;
    }

    qsizetype scanned = 0;
    qsizetype shortest = 4;
    for (const Word &word : m_words) {
        if (word.kind == Word::Scanned) {
            ++scanned;
            shortest = std::min(shortest, qsizetype(word.folded.size()));
        }
    }
    if (scanned == 0)
        return;
    m_keyLength = int(shortest);
    m_keyMask = m_keyLength == 4 ? ~std::uint64_t(0) : (std::uint64_t(1) << (16 * m_keyLength)) - 1;
    // About one bit in 64 set: a line without a word meets a set bit at one position in 64.
    int bits = 12;
    while (bits < 22 && (std::uint64_t(1) << bits) < std::uint64_t(scanned) * 64)
        ++bits;
    m_hashShift = 64 - bits;
    m_table.assign(std::size_t(1) << (bits - 6), 0);
    for (qsizetype i = 0; i < qsizetype(m_words.size()); ++i) {
        const Word &word = m_words[std::size_t(i)];
        if (word.kind != Word::Scanned)
            continue;
        std::uint64_t key = 0;
        for (int k = 0; k < m_keyLength; ++k)
            key = (key << 16) | word.folded[std::size_t(k)];
        const std::uint64_t bucket = bucketOf(key);
        m_table[bucket >> 6] |= std::uint64_t(1) << (bucket & 63);
        m_byKey.emplace_back(key, i);
    }
    std::sort(m_byKey.begin(), m_byKey.end());

    // The ASCII way needs every scanned word four characters long or longer (so that each
    // occurrence holds three characters from an even position at offset 0 or 1 of the word) and
    // no word with "*" (whose search runs on the masked text). A word whose folding leaves a
    // character beyond ASCII cannot occur in an ASCII line.
    if (m_starred || m_keyLength != 4)
        return;
    m_triples.assign(Triples, 0);
    for (const Word &word : m_words) {
        if (word.kind != Word::Scanned)
            continue;
        const auto &f = word.folded;
        if (std::any_of(f.begin(), f.end(), [](char16_t c) { return c >= 0x80; }))
            continue;
        for (std::size_t j = 0; j < 2; ++j) {
            const std::uint32_t triple = tripleOf(f[j], f[j + 1], f[j + 2]);
            m_triples[triple] = 1;
        }
    }
}

QString LanguageFilter::defaultWordList()
{
    // Words are masked inside longer words too, so none of these is a part of an everyday word
    // ("Hell" would mask "Hello", "Ass" would mask "class"); compounds come before their parts so
    // that they are masked whole.
    return QStringLiteral("Motherfucker;Bullshit;Asshole;Dickhead;Douchebag;Fuck;Shit;Bitch;Bastard;Slut;Whore;Wanker;Retard;Damn;Piss;Twat");
}

QString LanguageFilter::apply(const QString &text) const
{
    if (m_words.empty() || text.isEmpty())
        return text;
    if (!m_triples.empty()) {
        Hits hits;
        if (findHitsInAscii(reinterpret_cast<const char16_t *>(text.constData()), text.size(), hits))
            return hits.empty() ? text : maskedCopy(text, hits);
    }
    return applyOnePass(text);
}

QString LanguageFilter::applyOnePass(const QString &text) const
{
    const auto &low = lowFolds();
    const char16_t *const chars = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();

    // The one pass: every position where a scanned word starts.
    Hits hits;
    if (m_keyLength > 0) {
        std::uint64_t key = 0;
        const std::uint64_t *const table = m_table.data();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = chars[i];
            char16_t f;
            if (c < 256) {
                f = low[c];
            } else {
                // Inside a pair, QString folds the character the pair makes, with the unit before
                // the start of each compared window; that case keeps the search of each word.
                if (QChar::isSurrogate(c))
                    return applyWordByWord(text);
                f = char16_t(QChar::toCaseFolded(char32_t(c)));
            }
            key = ((key << 16) | f) & m_keyMask;
            const std::uint64_t bucket = bucketOf(key);
            if ((table[bucket >> 6] >> (bucket & 63)) & 1)
                findHits(chars, size, i + 1, key, hits);
        }
    } else if (std::any_of(chars, chars + size, [](char16_t c) { return QChar::isSurrogate(c); })) {
        return applyWordByWord(text);
    }
    if (hits.empty() && !m_starred)
        return text;
    return maskedCopy(text, hits);
}

QString LanguageFilter::maskedCopy(const QString &text, Hits &hits) const
{
    const qsizetype size = text.size();
    // The list order, over the hits: a word's occurrence counts only where the words before it
    // left every one of its characters unmasked, and each occurrence taken starts after the last.
    // The hits come by position, and a word is found at a position once: sorted by word, then by
    // position, they keep the order of each word's own.
    std::sort(hits.begin(), hits.end(),
              [](const Hit &a, const Hit &b) { return a.word != b.word ? a.word < b.word : a.at < b.at; });
    QVarLengthArray<bool, 256> masked(size);
    std::fill(masked.begin(), masked.end(), false);
    if (!m_starred) {
        // Only the words with hits, and the line copied once the first hit is taken.
        QString result;
        QChar *out = nullptr;
        for (auto hit = hits.cbegin(); hit != hits.cend();) {
            const qsizetype w = hit->word;
            const qsizetype length = m_words[std::size_t(w)].text.size();
            qsizetype from = 0;
            for (; hit != hits.cend() && hit->word == w; ++hit) {
                if (hit->at < from)
                    continue;
                const auto first = masked.begin() + hit->at;
                if (std::find(first, first + length, true) != first + length)
                    continue;
                std::fill(first, first + length, true);
                if (!out) {
                    result = QString(text.constData(), size);
                    out = result.data();
                }
                std::fill(out + hit->at, out + hit->at + length, QChar(u'*'));
                from = hit->at + length;
            }
        }
        return out ? result : text;
    }
    bool any = false;
    auto hit = hits.cbegin();
    for (qsizetype w = 0; w < qsizetype(m_words.size()); ++w) {
        const Word &word = m_words[std::size_t(w)];
        const qsizetype length = word.text.size();
        if (word.kind == Word::Scanned) {
            qsizetype from = 0;
            for (; hit != hits.cend() && hit->word == w; ++hit) {
                if (hit->at < from)
                    continue;
                const auto first = masked.begin() + hit->at;
                if (std::find(first, first + length, true) != first + length)
                    continue;
                std::fill(first, first + length, true);
                from = hit->at + length;
                any = true;
            }
        } else if (word.kind == Word::Starred) {
            QString current = text;
            if (any) {
                for (qsizetype i = 0; i < size; ++i) {
                    if (masked[i])
                        current[i] = u'*';
                }
            }
            qsizetype at = 0;
            while ((at = current.indexOf(word.text, at, Qt::CaseInsensitive)) >= 0) {
                current.replace(at, length, QString(length, u'*'));
                std::fill(masked.begin() + at, masked.begin() + at + length, true);
                at += length;
                any = true;
            }
        }
    }
    if (!any)
        return text;
    // Copied and masked in one pass, without a branch per character.
    QString result(size, Qt::Uninitialized);
    const QChar *in = text.constData();
    QChar *out = result.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = masked[i] ? QChar(u'*') : in[i];
    return result;
}

void LanguageFilter::findHits(const char16_t *text, qsizetype size, qsizetype end, std::uint64_t key,
                              Hits &hits) const
{
    const qsizetype at = end - m_keyLength;
    if (at < 0)
        return;
    const auto &low = lowFolds();
    auto range = std::equal_range(m_byKey.begin(), m_byKey.end(), std::pair<std::uint64_t, qsizetype>(key, 0),
                                  [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it) {
        const Word &word = m_words[std::size_t(it->second)];
        const qsizetype length = qsizetype(word.folded.size());
        if (at + length > size)
            continue;
        qsizetype k = m_keyLength;
        while (k < length && fold(text[at + k], low) == word.folded[std::size_t(k)])
            ++k;
        if (k == length)
            hits.push_back({it->second, at});
    }
}

#ifdef BRISKLORE_FILTER_SSE2
namespace {

// The three characters from each of the four even positions at..at+6 of an ASCII line, one in
// each 32-bit lane (nine characters read); "all" gathers the characters read.
inline __m128i triplesAt(const char16_t *text, qsizetype at, __m128i &all)
{
    const __m128i low5 = _mm_set1_epi32(0x1F);
    const __m128i pairLow5 = _mm_set1_epi32(0x001F001F);
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
    const __m128i next = _mm_insert_epi16(_mm_srli_si128(here, 4), text[at + 8], 6);
    all = _mm_or_si128(all, _mm_or_si128(here, next));
    const __m128i pairs = _mm_and_si128(here, pairLow5);
    return _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(pairs, low5), 10), _mm_slli_epi32(_mm_srli_epi32(pairs, 16), 5)),
        _mm_and_si128(next, low5));
}

// Not 0 when any of the four lanes' triples is marked.
inline std::uint32_t anyMarked(const std::uint8_t *table, __m128i triples)
{
    const auto t0 = std::uint32_t(_mm_cvtsi128_si32(triples));
    const auto t1 = std::uint32_t(_mm_extract_epi16(triples, 2));
    const auto t2 = std::uint32_t(_mm_extract_epi16(triples, 4));
    const auto t3 = std::uint32_t(_mm_extract_epi16(triples, 6));
    return std::uint32_t(table[t0] | table[t1] | table[t2] | table[t3]);
}

// Blocks of 8 * Blocks characters (the even positions of each, and one character beyond):
// onMarked(position) for each marked position, in order. The last block ends at the end of the
// line and so overlaps the one before it; its positions before "done" were looked at already.
// False when the line holds a character beyond ASCII (onMarked may have been called).
template<int Blocks, typename OnMarked>
bool scanBlocks(const std::uint8_t *table, const char16_t *text, qsizetype size, OnMarked onMarked)
{
    constexpr qsizetype Span = 8 * Blocks;
    __m128i all = _mm_setzero_si128();
    qsizetype at = 0;
    qsizetype done = 0;
    for (;;) {
        __m128i triples[Blocks];
        std::uint32_t any = 0;
        for (int b = 0; b < Blocks; ++b) {
            triples[b] = triplesAt(text, at + 8 * b, all);
            any |= anyMarked(table, triples[b]);
        }
        if (any) {
            for (int b = 0; b < Blocks; ++b) {
                alignas(16) std::uint32_t lanes[4];
                _mm_store_si128(reinterpret_cast<__m128i *>(lanes), triples[b]);
                for (qsizetype k = 0; k < 4; ++k) {
                    const qsizetype position = at + 8 * b + 2 * k;
                    if (position >= done && marked(table, lanes[k]))
                        onMarked(position);
                }
            }
        }
        done = at + Span;
        if (done + Span + 1 <= size)
            at = done;
        else if (done + 2 < size)
            at = (size - Span - 1) & ~qsizetype(1); // even, as every position looked at
        else
            break;
    }
    // The last block read up to at + Span; an even start can leave the last character beyond it
    // (the positions never need it, but it must be ASCII too).
    char16_t rest = 0;
    for (qsizetype i = at + Span + 1; i < size; ++i)
        rest |= text[i];
    const __m128i beyondAscii = _mm_and_si128(all, _mm_set1_epi16(short(0xFF80)));
    return rest < 0x80 && _mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) == 0xFFFF;
}

} // namespace
#endif

bool LanguageFilter::findHitsInAscii(const char16_t *text, qsizetype size, Hits &hits) const
{
    const std::uint8_t *const table = m_triples.data();
#ifdef BRISKLORE_FILTER_SSE2
    if (size >= 9) {
        const auto onMarked = [&](qsizetype at) { findHitsNear(text, size, at, hits); };
        if (size >= 17 ? scanBlocks<2>(table, text, size, onMarked) : scanBlocks<1>(table, text, size, onMarked))
            return true;
        hits.clear();
        return false;
    }
#endif
    // Short lines (or all, without SSE2): one even position at a time.
    char16_t all = 0;
    for (qsizetype i = 0; i < size; ++i)
        all |= text[i];
    if (all >= 0x80)
        return false;
    for (qsizetype at = 0; at + 2 < size; at += 2) {
        if (marked(table, tripleOf(text[at], text[at + 1], text[at + 2])))
            findHitsNear(text, size, at, hits);
    }
    return true;
}

void LanguageFilter::findHitsNear(const char16_t *text, qsizetype size, qsizetype at, Hits &hits) const
{
    // The three characters at an even position "at" are at offset 0 or 1 of a word: it starts at
    // at - 1 or at. Each start is asked here only once, and in order, as the one pass asks them.
    const auto &low = lowFolds();
    for (qsizetype start = std::max(at - 1, qsizetype(0)); start <= at && start + 4 <= size; ++start) {
        std::uint64_t key = 0;
        for (qsizetype k = 0; k < 4; ++k)
            key = (key << 16) | fold(text[start + k], low);
        const std::uint64_t bucket = bucketOf(key);
        if ((m_table[bucket >> 6] >> (bucket & 63)) & 1)
            findHits(text, size, start + 4, key, hits);
    }
}

QString LanguageFilter::applyWordByWord(const QString &text) const
{
    QString result = text;
    for (const Word &word : m_words) {
        qsizetype at = 0;
        while ((at = result.indexOf(word.text, at, Qt::CaseInsensitive)) >= 0) {
            result.replace(at, word.text.size(), QString(word.text.size(), u'*'));
            at += word.text.size();
        }
    }
    return result;
}
