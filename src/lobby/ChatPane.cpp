#include "lobby/ChatPane.h"

#include "session/ChatLineKind.h"
#include "ui/Colours.h"
#include "ui/Text.h"

#include <QAction>
#include <QColor>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <bit>
#include <utility>

namespace {

struct KindFormats
{
    QTextCharFormat name;
    QTextCharFormat rest;
};

QTextCharFormat colourFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

// Formats of the named kinds, made once; every other kind is written in black as one piece.
const KindFormats *namedKindFormats(ChatLineKind kind)
{
    static const KindFormats formats[] = {
        {colourFormat(QColor(0, 0, 128)), colourFormat(QColor(64, 64, 192))},     // Chat
        {colourFormat(QColor(0, 128, 128)), colourFormat(QColor(0, 164, 164))},   // Announcement
        {colourFormat(QColor(128, 0, 255)), colourFormat(QColor(168, 81, 255))},  // Admin
        {},                                                                       // Black
        {colourFormat(QColor(176, 0, 0)), colourFormat(QColor(215, 0, 0))},       // Tell
        {colourFormat(QColor(0, 140, 0)), colourFormat(QColor(0, 183, 0))},       // Team
        {colourFormat(QColor(64, 128, 128)), colourFormat(QColor(78, 156, 156))}, // Pln
    };
    switch (kind) {
    case ChatLineKind::Chat:
    case ChatLineKind::Announcement:
    case ChatLineKind::Admin:
    case ChatLineKind::Tell:
    case ChatLineKind::Team:
    case ChatLineKind::Pln: return &formats[int(kind)];
    case ChatLineKind::Black: return nullptr;
    }
    return nullptr; // a value outside the kinds is written like Black
}

const QTextCharFormat &blackFormat()
{
    static const QTextCharFormat black = colourFormat(Qt::black);
    return black;
}

} // namespace

ChatPane::ChatPane(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("rbMessages"));
    // An undo stack would keep every inserted line a second time.
    setUndoRedoEnabled(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The line colours are made for a white pane.
    Colours::setTextColours(this, Qt::black, Qt::white);
    // Tab moves on to the next control instead of staying in the pane.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!scrollLocked())
            followEnd();
    });
}

bool ChatPane::scrollLocked() const
{
    return m_scrollLock && m_scrollLock->isChecked();
}

void ChatPane::followEnd()
{
    QTextCursor cursor = textCursor();
    if (!cursor.atEnd() || cursor.hasSelection()) {
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
    // All the way down: the caret's line in sight is not enough where the last line shows only
    // in part (so it does with Windows' font metrics).
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

ChatPane::Line ChatPane::prepare(QStringView text, ChatLineKind kind, QString &into)
{
    // The split is decided on the whole line, the cut only shortens what is shown: a name part
    // that reaches past the cut is all that shows.
    const qsizetype colon = namedKindFormats(kind) ? text.indexOf(u':') : -1;
    const qsizetype start = into.size();
    Text::appendForDisplay(into, text);
    const qsizetype size = into.size() - start;
    return {start, size, std::min(colon + 1, size), kind};
}

void ChatPane::AddChatLine(QStringView text, ChatLineKind kind)
{
    if (m_batchDepth == 0) {
        QString shown;
        const Line line = prepare(text, kind, shown);
        write(shown, &line, 1, scrollLocked());
        return;
    }
    // A change of the mark between two lines of a batch sends the later ones elsewhere.
    if (!m_pending.isEmpty() && m_pendingLocked != scrollLocked())
        flush();
    if (m_pending.isEmpty())
        m_pendingLocked = scrollLocked();
    m_pending.append(prepare(text, kind, m_pendingText));
}

void ChatPane::endBatch()
{
    if (m_batchDepth > 0)
        --m_batchDepth;
    flush();
}

void ChatPane::flush()
{
    if (m_pending.isEmpty())
        return;
    // Taken out first: whatever the edit sets off sees an empty queue.
    const QList<Line> lines = std::exchange(m_pending, {});
    const QString text = std::exchange(m_pendingText, {});
    write(text, lines.constData(), lines.size(), m_pendingLocked);
}

void ChatPane::ClearWindow()
{
    m_pending.clear();
    m_pendingText.clear();
    clear();
    m_noticeShown = false;
}

void ChatPane::setLimits(int maxLines, int removedLines, qsizetype maxCharacters)
{
    m_maxLines = maxLines;
    m_removedLines = removedLines;
    m_maxCharacters = maxCharacters;
    keepWithinLimits(0);
}

void ChatPane::keepWithinLimits(qsizetype added)
{
    QTextDocument *doc = document();
    // Every line ends in a block break: the last block is the empty one after the last line.
    // The notice and its line end, when it is still to come, count as well.
    const qsizetype notice = m_noticeShown ? 0 : QStringView(LinesRemovedNotice).size() + 1;
    const int lines = doc->blockCount() - 1;
    const qsizetype characters = doc->characterCount();
    // The document keeps its text in one buffer that the toolkit compacts, copying all of it,
    // whenever the buffer is nearly full and holds removed text. Text left just under a power of
    // two of characters would set that off at every removal and halve the pane's pace. So once
    // lines are being removed, a large pane goes on removing, a block more than each write
    // brings, while its text takes more than three quarters of the power of two above it.
    const bool crowded = m_noticeShown && characters > CompactionFreeText
        && quint64(characters) * 4 > std::bit_ceil(quint64(characters)) * 3;
    if (lines <= m_maxLines && characters <= m_maxCharacters && !crowded)
        return;
    const QTextBlock first = m_noticeShown ? doc->firstBlock().next() : doc->firstBlock();
    int blocks = 0;
    if (lines > m_maxLines) {
        const int over = lines + (notice > 0 ? 1 : 0) - m_maxLines;
        blocks = (over + m_removedLines - 1) / m_removedLines;
    }
    if (crowded)
        blocks += 1 + int((added + m_removedLines - 1) / m_removedLines);
    // The first line that stays.
    QTextBlock end = doc->findBlockByNumber(std::min(first.blockNumber() + blocks * m_removedLines, doc->blockCount() - 1));
    if (characters > m_maxCharacters) {
        // Whole lines, up to the one that holds the last character to go.
        const QTextBlock last = doc->findBlock(first.position() + (characters + notice - m_maxCharacters) + m_maxCharacters / 100);
        const QTextBlock after = last.isValid() && last.next().isValid() ? last.next() : doc->lastBlock();
        if (after.blockNumber() > end.blockNumber())
            end = after;
    }

    // The view stays on the lines it showed, unless they are the ones removed; the caret and a
    // selection move with the text they are in.
    const QTextBlock top = firstVisibleBlock();
    const bool topRemoved = top.blockNumber() >= first.blockNumber() && top.blockNumber() < end.blockNumber();
    const int intoTop = verticalScrollBar()->value() - top.firstLineNumber();
    const QTextCursor topMark(top); // follows the edit
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(first.position());
    cursor.setPosition(end.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (!m_noticeShown) {
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(QString::fromUtf16(LinesRemovedNotice), blackFormat());
        cursor.insertBlock(QTextBlockFormat(), blackFormat());
        m_noticeShown = true;
    }
    cursor.endEditBlock();
    if (scrollLocked())
        verticalScrollBar()->setValue(topMark.block().firstLineNumber() + (topRemoved ? 0 : intoTop));
}

void ChatPane::write(const QString &text, const Line *lines, qsizetype count, bool locked)
{
    QTextCursor cursor = textCursor();
    if (!locked)
        cursor.movePosition(QTextCursor::End);
    // A selection (possible only under Scroll Lock) stays in front of the new text and takes the
    // new text's first colour; after the first line it is gone.
    QString selected = cursor.selectedText();

    // One edit for all the lines: the document lays them out and signals the change once, and
    // the pane follows the end once, not once for each line or piece.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < count; ++i) {
        const Line &line = lines[i];
        const QChar *const chars = text.constData() + line.start;
        const KindFormats *formats = namedKindFormats(line.kind);
        // The parts are handed over as views of the text (the document copies them).
        if (formats && line.nameSize > 0) {
            const QString name = QString::fromRawData(chars, line.nameSize);
            cursor.insertText(selected.isEmpty() ? name : selected + name, formats->name);
            if (line.nameSize < line.size)
                cursor.insertText(QString::fromRawData(chars + line.nameSize, line.size - line.nameSize), formats->rest);
        } else {
            // A named line without ":" has no name part: all of it is the rest.
            const QString all = QString::fromRawData(chars, line.size);
            cursor.insertText(selected.isEmpty() ? all : selected + all, formats ? formats->rest : blackFormat());
        }
        selected.clear();
        // Each line ends in a block break, the document's own line end.
        cursor.insertBlock(QTextBlockFormat(), blackFormat());
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    keepWithinLimits(count);
}
