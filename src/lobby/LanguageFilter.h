#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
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
//
// When every word of the list is plain (no "*") and at least four characters long, a line of
// ASCII text goes a quicker way: only the three characters from every even position are looked
// at (eight positions in a few vector instructions), against a table of the three characters at
// offsets 0 and 1 of every word, letters taken without their case. Any occurrence of a word of
// four or more characters holds such three characters at an even position, so a line where none
// is marked holds no word; where one is, the two positions it can belong to are compared with the
// words as above. A line with any other character takes the one pass above. The table costs
// 32 KiB per filter that takes this way.
class LanguageFilter
{
public:
    // A filter without words: it masks nothing.
    LanguageFilter();
    explicit LanguageFilter(QStringView wordList);

    // The built-in word list: 16 words, ";"-separated.
    static QString defaultWordList();

    QString apply(const QString &text) const;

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

    QString applyOnePass(const QString &text) const;
    QString maskedCopy(const QString &text, Hits &hits) const;
    QString applyWordByWord(const QString &text) const;
    // The quicker way for ASCII lines (see above): false, with hits untouched, when the line holds
    // a character beyond ASCII.
    bool findHitsInAscii(const char16_t *text, qsizetype size, Hits &hits) const;
    void findHitsNear(const char16_t *text, qsizetype size, qsizetype at, Hits &hits) const;
    void findHits(const char16_t *text, qsizetype size, qsizetype end, std::uint64_t key, Hits &hits) const;
    std::uint64_t bucketOf(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> m_hashShift; }

    std::vector<Word> m_words;          // every non-empty word, in list order
    bool m_starred = false;             // some word holds "*"
    int m_keyLength = 0;                // characters of the key: the shortest scanned word, at most 4
    std::uint64_t m_keyMask = 0;
    int m_hashShift = 64;
    std::vector<std::uint64_t> m_table; // one bit per hashed key of a scanned word
    std::vector<std::pair<std::uint64_t, qsizetype>> m_byKey; // scanned words by key, sorted
    // The ASCII way: one byte per three characters (five low bits each, so that a letter's two
    // cases meet), set for those at offsets 0 and 1 of every scanned word; empty when the list
    // does not allow that way.
    std::vector<std::uint8_t> m_triples;
};
