#pragma once

#include "lobby/LinkFinder.h"
#include "lobby/NameMarker.h"
#include "session/ChatLineKind.h"

#include <QList>
#include <QPlainTextEdit>

#include <optional>

class QAction;

// The chat pane rbMessages: every line the lobby shows, in the colours of its kind, until "Clear
// Window" empties it. A safety limit far above any real session keeps a server that floods from
// filling the memory: past it, the oldest lines go, and one line at the top says so.
//
// The client's own additions to the lines, each decided when the line arrives: a time stamp
// "[HH:MM] " in front while Options > Timestamps is checked; a mark (bold, on a light background
// of the line's colours) on the lines that name the player (NameMarker); and the web addresses
// in a line (LinkFinder) underlined as links, which a click opens (linkActivated). The text of a
// line is never read as markup.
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
    // "Timestamps": while its mark is set, each line that arrives starts with its time.
    void setTimestampAction(QAction *timestamps) { m_timestamps = timestamps; }
    // The logged-in player, whose name marks the lines that name them.
    void setPlayerName(const QString &name) { m_marker.setName(name); }
    // While the find bar shows a match the view stays on it: new lines still go where they go
    // (the end, without Scroll Lock), and once released the pane follows the end again.
    void setViewHeld(bool held);
    bool viewHeld() const { return m_viewHeld; }

    // Any value outside the kinds is written like Black. A line longer than the display limit is
    // shown cut; its colours are split at the first ":" of the whole line. Outside a batch the
    // line is shown at once; inside one it waits for the batch's end or the next flush(). The
    // text is read during the call only: what waits is a copy. Returns whether the line names
    // the player (and is marked so).
    bool AddChatLine(QStringView text, ChatLineKind kind);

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

    // The time stamp in front of a line: "[HH:MM] ".
    static constexpr qsizetype StampSize = 8;
    // The property that a link's characters carry in their format.
    static constexpr int LinkProperty = QTextFormat::UserProperty + 1;
    // The address of the link under a point of the viewport, if there is one.
    std::optional<QString> linkAt(const QPoint &position) const;

Q_SIGNALS:
    // A link was clicked: the address exactly as the line shows it.
    void linkActivated(const QString &address);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A line as shown (cut when it is too long): a piece of the text the lines are written from.
    struct Line
    {
        qsizetype start;
        qsizetype size;
        qsizetype stampSize; // the time stamp in front; 0 without one
        qsizetype nameSize;  // the characters of the name part; 0 without one
        ChatLineKind kind;
        bool marked;             // it names the player
        qsizetype firstLink = 0; // its links: pieces of the text, in the list of links
        qsizetype links = 0;
    };
    // Appends the line as shown to the text, and its links to links.
    Line prepare(QStringView text, ChatLineKind kind, QString &into, QList<LinkFinder::Span> &links);
    QStringView stamp();
    // Writes the lines, pieces of the text, at the end, or at the caret when they came while
    // Scroll Lock was on.
    void write(const QString &text, const Line *lines, qsizetype count, const QList<LinkFinder::Span> &links, bool locked);
    // The character of the document under a point of the viewport.
    std::optional<int> characterAt(const QPoint &position) const;
    struct LinkRun
    {
        int start = -1;
        QString text;
    };
    LinkRun linkRunAt(const QPoint &position) const;
    bool scrollLocked() const;
    void followEnd();
    // Removes the oldest lines while the pane is past a limit; a write has just added `added`.
    void keepWithinLimits(qsizetype added);

    QAction *m_scrollLock = nullptr;
    QAction *m_timestamps = nullptr;
    bool m_viewHeld = false;
    NameMarker m_marker;
    // The stamp of the minute it was made for.
    QString m_stamp;
    qint64 m_stampMinute = -1;
    int m_batchDepth = 0;
    QList<Line> m_pending;
    QString m_pendingText; // the waiting lines, one after the other
    QList<LinkFinder::Span> m_pendingLinks;
    // The link that the left button went down on: a click opens it only if it goes up there.
    int m_pressedLink = -1;
    // Where the waiting lines go was decided by the Scroll Lock mark of the first of them.
    bool m_pendingLocked = false;
    int m_maxLines = MaxLines;
    int m_removedLines = RemovedLines;
    qsizetype m_maxCharacters = MaxCharacters;
    // The first line is the notice that older lines were removed.
    bool m_noticeShown = false;
};
