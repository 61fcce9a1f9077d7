#pragma once

#include "session/ChatLineKind.h"

#include <QList>
#include <QPlainTextEdit>

class QAction;

// The chat pane rbMessages: every line the lobby shows, in the colours of its kind, until "Clear
// Window" empties it. A safety limit far above any real session keeps a server that floods from
// filling the memory: past it, the oldest lines go, and one line at the top says so.
class ChatPane : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The pane holds at most this many lines, or this many characters (about a million lines
    // of 50 characters: long lines must not fill the memory either). Past a limit the oldest
    // lines are removed, RemovedLines at a time, or as many as take a hundredth of the characters.
    static constexpr int MaxLines = 1'000'000;
    static constexpr int RemovedLines = 10'000;
    static constexpr qsizetype MaxCharacters = 48 * 1024 * 1024;
    // Below this many characters the document's text is cheap to compact (see keepWithinLimits()).
    static constexpr qsizetype CompactionFreeText = 4 * 1024 * 1024;
    // The first line once older lines were removed.
    static constexpr char16_t LinesRemovedNotice[] = u"Older lines were removed to save memory.";

    explicit ChatPane(QWidget *parent = nullptr);

    // Other limits than the above, for tests that cannot fill a million lines.
    void setLimits(int maxLines, int removedLines, qsizetype maxCharacters);

    // "Scroll Lock": while its mark is set, lines go to the caret instead of the end.
    void setScrollLockAction(QAction *scrollLock) { m_scrollLock = scrollLock; }

    // Any value outside the kinds is written like Black. A line longer than the display limit is
    // shown cut; its colours are split at the first ":" of the whole line. Outside a batch the
    // line is shown at once; inside one it waits for the batch's end or the next flush(). The
    // text is read during the call only: what waits is a copy.
    void AddChatLine(QStringView text, ChatLineKind kind);

    // Lines added between beginBatch() and endBatch() are written in one edit of the document,
    // followed by one move to the end. Batches nest; every end writes what waits.
    void beginBatch() { ++m_batchDepth; }
    void endBatch();
    // Writes the lines that wait, at once: whatever else the window does next comes after them.
    void flush();
    // Lines that wait for the end of the batch.
    qsizetype pendingLines() const { return m_pending.size(); }

    // "Clear Window": the lines shown and those waiting are gone.
    void ClearWindow();

private:
    // A line as shown (cut when it is too long): a piece of the text the lines are written from.
    struct Line
    {
        qsizetype start;
        qsizetype size;
        qsizetype nameSize; // the characters of the name part; 0 without one
        ChatLineKind kind;
    };
    // Appends the line as shown to the text.
    static Line prepare(QStringView text, ChatLineKind kind, QString &into);
    // Writes the lines, pieces of the text, at the end, or at the caret when they came while
    // Scroll Lock was on.
    void write(const QString &text, const Line *lines, qsizetype count, bool locked);
    bool scrollLocked() const;
    void followEnd();
    // Removes the oldest lines while the pane is past a limit; a write has just added `added`.
    void keepWithinLimits(qsizetype added);

    QAction *m_scrollLock = nullptr;
    int m_batchDepth = 0;
    QList<Line> m_pending;
    QString m_pendingText; // the waiting lines, one after the other
    // Where the waiting lines go was decided by the Scroll Lock mark of the first of them.
    bool m_pendingLocked = false;
    int m_maxLines = MaxLines;
    int m_removedLines = RemovedLines;
    qsizetype m_maxCharacters = MaxCharacters;
    // The first line is the notice that older lines were removed.
    bool m_noticeShown = false;
};
