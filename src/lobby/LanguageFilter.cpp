#include "lobby/LanguageFilter.h"

#include <QStringTokenizer>

#include <algorithm>
#include <array>

namespace {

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
    const auto &low = lowFolds();
    const char16_t *const chars = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();

    // The one pass: every position where a scanned word starts.
    std::vector<Hit> hits;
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

    // The list order, over the hits: a word's occurrence counts only where the words before it
    // left every one of its characters unmasked, and each occurrence taken starts after the last.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.word < b.word; });
    std::vector<bool> masked(std::size_t(size), false);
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
                    if (masked[std::size_t(i)])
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
    QString result = text;
    QChar *out = result.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (masked[std::size_t(i)])
            out[i] = u'*';
    }
    return result;
}

void LanguageFilter::findHits(const char16_t *text, qsizetype size, qsizetype end, std::uint64_t key,
                              std::vector<Hit> &hits) const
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
