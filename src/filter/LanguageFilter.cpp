#include "filter/LanguageFilter.h"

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
char16_t fold(char16_t c, const std::array<char16_t, 256> &low = lowFolds())
{
    return c < 256 ? low[c] : char16_t(QChar::toCaseFolded(char32_t(c)));
}

} // namespace

LanguageFilter::LanguageFilter() = default;

LanguageFilter::LanguageFilter(QStringView wordList)
{
    for (const QStringView token : QStringTokenizer(wordList, u';')) {
        if (token.isEmpty())
            continue;
        Word &word = m_words.emplace_back();
        word.text = token.toString();
        word.folded.reserve(std::size_t(token.size()));
        for (const QChar c : token) {
            word.folded.push_back(fold(c.unicode()));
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

QString LanguageFilter::apply(QString text) const
{
    if (m_words.empty() || text.isEmpty())
        return text;
    Hits hits;
    if (!findHits(text, hits))
        return applyWordByWord(std::move(text));
    if (!hits.empty() || m_starred)
        mask(text, hits);
    return text;
}

bool LanguageFilter::findHits(QStringView text, Hits &hits) const
{
    if (m_keyLength == 0)
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    // The one pass: the last m_keyLength folded characters as a key, looked up at every position.
    const auto &low = lowFolds();
    std::uint64_t key = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Inside a pair, QString folds the character the pair makes, with the unit before the
        // start of each compared window; that case keeps the search of each word.
        if (QChar::isSurrogate(c))
            return false;
        key = ((key << 16) | fold(c, low)) & m_keyMask;
        const std::uint64_t bucket = bucketOf(key);
        if ((m_table[bucket >> 6] >> (bucket & 63)) & 1)
            findHitsAt(text, i + 1 - m_keyLength, key, hits);
    }
    return true;
}

void LanguageFilter::findHitsAt(QStringView text, qsizetype at, std::uint64_t key, Hits &hits) const
{
    if (at < 0)
        return;
    const auto byKey = [](const auto &a, const auto &b) { return a.first < b.first; };
    const auto range = std::equal_range(m_byKey.begin(), m_byKey.end(), std::pair(key, qsizetype(0)), byKey);
    for (auto it = range.first; it != range.second; ++it) {
        const std::vector<char16_t> &folded = m_words[std::size_t(it->second)].folded;
        const qsizetype length = qsizetype(folded.size());
        if (at + length > text.size())
            continue;
        const QStringView here = text.sliced(at + m_keyLength, length - m_keyLength);
        if (std::equal(here.begin(), here.end(), folded.begin() + m_keyLength,
                       [](QChar c, char16_t f) { return fold(c.unicode()) == f; }))
            hits.push_back({it->second, at});
    }
}

void LanguageFilter::mask(QString &text, Hits &hits) const
{
    // The list order, over the hits: a word's occurrence counts only where the words before it
    // left every one of its characters unmasked, and each occurrence taken starts after the last.
    // The hits come by position, and a word is found at a position once: sorted by word, then by
    // position, they keep the order of each word's own.
    std::sort(hits.begin(), hits.end(),
              [](const Hit &a, const Hit &b) { return a.word != b.word ? a.word < b.word : a.at < b.at; });
    QVarLengthArray<bool, 256> masked(text.size());
    std::fill(masked.begin(), masked.end(), false);
    const auto take = [&](qsizetype at, qsizetype length) {
        std::fill(masked.begin() + at, masked.begin() + at + length, true);
        std::fill(text.begin() + at, text.begin() + at + length, u'*');
    };
    auto hit = hits.cbegin();
    for (qsizetype w = 0; w < qsizetype(m_words.size()); ++w) {
        const Word &word = m_words[std::size_t(w)];
        const qsizetype length = word.text.size();
        qsizetype from = 0;
        if (word.kind == Word::Starred) {
            // Searched in the text as the words before it left it.
            while ((from = text.indexOf(word.text, from, Qt::CaseInsensitive)) >= 0) {
                take(from, length);
                from += length;
            }
            continue;
        }
        for (; hit != hits.cend() && hit->word == w; ++hit) {
            const auto first = masked.cbegin() + hit->at;
            if (hit->at < from || std::find(first, first + length, true) != first + length)
                continue;
            take(hit->at, length);
            from = hit->at + length;
        }
    }
}

QString LanguageFilter::applyWordByWord(QString text) const
{
    for (const Word &word : m_words) {
        qsizetype at = 0;
        while ((at = text.indexOf(word.text, at, Qt::CaseInsensitive)) >= 0) {
            text.replace(at, word.text.size(), QString(word.text.size(), u'*'));
            at += word.text.size();
        }
    }
    return text;
}
