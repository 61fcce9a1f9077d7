#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <utility>
#include <vector>

// The language filter: masks every word of a ";"-separated list with "*" of its length, in any
// letter case (Qt's case folding, as QString compares without regard to case) and inside longer
// words too. The words are applied in list order, each to the text the words before it have
// masked, every occurrence from left to right, each search going on after the last replacement.
//
// Built once from the list; apply() then finds the occurrences of all words in one pass over the
// line: a table of the first characters of the words (their first four case-folded characters,
// hashed) rejects almost every position with one lookup, and only the positions it lets through
// are compared with the words. The list order is kept afterwards, over the few hits.
class LanguageFilter
{
public:
    // A filter without words: it masks nothing.
    LanguageFilter();
    explicit LanguageFilter(QStringView wordList);

    // The built-in word list: 16 words, ";"-separated.
    static QString defaultWordList();

    // The text with the words masked; the same string when nothing is.
    QString apply(QString text) const;

private:
    struct Word
    {
        enum Kind {
            Scanned, // found by the one pass
            Starred, // holds "*": it may match across what earlier words masked, so it is looked
                     // for in the masked text at its turn
            Paired,  // holds a UTF-16 surrogate: it cannot occur in a line that holds none
        };
        QString text;
        std::vector<char16_t> folded;
        Kind kind = Scanned;
    };
    struct Hit
    {
        qsizetype word;
        qsizetype at;
    };
    // Few lines have more than a few hits: those lines need no allocation for them.
    using Hits = QVarLengthArray<Hit, 16>;

    // Where the scanned words occur in the text; false when the text holds a surrogate, which
    // the one pass does not fold as QString does.
    bool findHits(QStringView text, Hits &hits) const;
    // The scanned words whose first characters are `key` that occur in the text from `at`.
    void findHitsAt(QStringView text, qsizetype at, std::uint64_t key, Hits &hits) const;
    // Masks the hits, and the starred words, in list order.
    void mask(QString &text, Hits &hits) const;
    QString applyWordByWord(QString text) const;
    std::uint64_t bucketOf(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> m_hashShift; }

    std::vector<Word> m_words;          // every non-empty word, in list order
    bool m_starred = false;             // some word holds "*"
    int m_keyLength = 0;                // characters of the key: the shortest scanned word, at most 4
    std::uint64_t m_keyMask = 0;
    int m_hashShift = 64;
    std::vector<std::uint64_t> m_table; // one bit per hashed key of a scanned word
    std::vector<std::pair<std::uint64_t, qsizetype>> m_byKey; // scanned words by key, sorted
};
