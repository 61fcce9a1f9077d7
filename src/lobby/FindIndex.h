#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringView>

#include <array>
#include <optional>

class QTextDocument;
class QTimer;

// The text of the chat pane's document, one byte for each character, for the find bar. Walking a
// document of a million lines block by block takes more than half a second; a scan of its bytes
// takes a few milliseconds. Made when the find bar opens, from the last line back to the first
// in slices of a few milliseconds between which the window goes on; kept in step with every
// change of the document; dropped when the bar closes.
//
// A character below 256 is its own byte; any other stands for its case-folded form. The bytes
// only find the places to look: every match is checked on the document itself, so the text is
// found exactly as the document holds it, with or without regard to case.
class FindIndex : public QObject
{
    Q_OBJECT

public:
    enum class Direction { Forward, Backward };

    explicit FindIndex(QTextDocument *document, QObject *parent = nullptr);

    // Every character of the document is indexed.
    bool complete() const { return m_from == 0 && consistent(); }

    // The position of the match of text met first, from the position from on, in the direction,
    // around the end: forward, the first match that starts at or after from, else the first of
    // the document; backward, the last that starts at or before from, else the last of the
    // document. -1 when the document holds none; nothing while the part of the document that
    // decides is not indexed yet (progressed() tells when to ask again). A match never spans two
    // lines.
    std::optional<int> find(QStringView text, bool matchCase, int from, Direction direction) const;

    // Whether the characters of text at `at` are needle: exactly, or compared with case folding
    // one UTF-16 unit at a time (as find() compares).
    static bool matchesAt(QStringView text, qsizetype at, QStringView needle, bool matchCase);
    // The first match of needle in text at or after `from`, compared as matchesAt(); -1 if none.
    static qsizetype indexIn(QStringView text, QStringView needle, bool matchCase, qsizetype from = 0);

    // How long one slice of the indexing runs, at most.
    static constexpr int SliceMs = 8;

Q_SIGNALS:
    // More of the document was indexed.
    void progressed();

private:
    struct Needle;

    void contentsChange(int from, int removed, int added);
    void buildSlice();
    void restart();
    bool consistent() const;
    // The bytes of the document's characters from..to, appended.
    void appendBytes(QByteArray &into, int from, int to) const;

    // The first (forward) or last (backward) verified match that starts in the index's range
    // begin..end (index offsets); -1 if none.
    qsizetype scan(const Needle &needle, qsizetype begin, qsizetype end, Direction direction) const;
    bool verify(qsizetype offset, QStringView text, bool matchCase) const;

    QTextDocument *m_document;
    // The bytes of the characters from the document position m_from to its end.
    QByteArray m_index;
    int m_from;
    QTimer *m_slices;
    // How often each byte was met, in a sample of the text: find() looks first for the needle's
    // rarest character.
    std::array<quint32, 256> m_counts{};
};
