#include "lobby/ChatPane.h"

#include "session/ChatLineKind.h"
#include "ui/Colours.h"
#include "ui/Text.h"

#include <QAction>
#include <QColor>
#include <QDateTime>
#include <QMouseEvent>
#include <QTextLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// The same text, for a text kept twice: once for the translation template, once as the
// constant the rest of the program and its tests name.
constexpr bool sameText(const char *a, const char16_t *b)
{
    for (; *a && *b; ++a, ++b) {
        if (char16_t(static_cast<unsigned char>(*a)) != *b)
            return false;
    }
    return *a == 0 && *b == 0;
}

constexpr const char *LinesRemovedText = QT_TRANSLATE_NOOP("ChatPane", "Older lines were removed to save memory.");
static_assert(sameText(LinesRemovedText, ChatPane::LinesRemovedNotice));

// The formats of one part of a line (its name part, or the rest): plain, and for a link in it.
struct PartFormats
{
    QTextCharFormat plain;
    QTextCharFormat link;
};

struct KindFormats
{
    PartFormats name;
    PartFormats rest;
    // The same on a line that names the player.
    PartFormats markedName;
    PartFormats markedRest;
};

QTextCharFormat colourFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

PartFormats partFormats(const QTextCharFormat &plain)
{
    QTextCharFormat link = plain;
    link.setFontUnderline(true);
    link.setProperty(ChatPane::LinkProperty, true);
    return {plain, link};
}

// A light shade of the line's colour behind a line that names the player, its text in bold.
QTextCharFormat markedFormat(QTextCharFormat format, const QColor &rest)
{
    const auto light = [](int c) { return c + (255 - c) * 17 / 20; };
    format.setFontWeight(QFont::Bold);
    format.setBackground(QColor(light(rest.red()), light(rest.green()), light(rest.blue())));
    return format;
}

KindFormats kindFormats(const QColor &name, const QColor &rest)
{
    return {partFormats(colourFormat(name)), partFormats(colourFormat(rest)),
            partFormats(markedFormat(colourFormat(name), rest)), partFormats(markedFormat(colourFormat(rest), rest))};
}

// Formats of the named kinds, made once; every other kind is written in black as one piece.
const KindFormats *namedKindFormats(ChatLineKind kind)
{
    static const KindFormats formats[] = {
        kindFormats(QColor(0, 0, 128), QColor(64, 64, 192)),     // Chat
        kindFormats(QColor(0, 128, 128), QColor(0, 164, 164)),   // Announcement
        kindFormats(QColor(128, 0, 255), QColor(168, 81, 255)),  // Admin
        {},                                                      // Black
        kindFormats(QColor(176, 0, 0), QColor(215, 0, 0)),       // Tell
        kindFormats(QColor(0, 140, 0), QColor(0, 183, 0)),       // Team
        kindFormats(QColor(64, 128, 128), QColor(78, 156, 156)), // Pln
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

const PartFormats &blackFormats()
{
    static const PartFormats black = partFormats(colourFormat(Qt::black));
    return black;
}

const QTextCharFormat &blackFormat()
{
    return blackFormats().plain;
}

// Inserts the characters begin..end of text in the format, its links in the link format.
void insertPart(QTextCursor &cursor, const QString &text, qsizetype begin, qsizetype end, const PartFormats &formats,
                const LinkFinder::Span *links, qsizetype linkCount)
{
    // The parts are handed over as views of the text (the document copies them).
    const auto insert = [&](qsizetype from, qsizetype to, const QTextCharFormat &format) {
        if (to > from)
            cursor.insertText(QString::fromRawData(text.constData() + from, to - from), format);
    };
    qsizetype at = begin;
    for (qsizetype i = 0; i < linkCount; ++i) {
        const qsizetype linkStart = std::max(links[i].start, at);
        const qsizetype linkEnd = std::min(links[i].start + links[i].size, end);
        if (linkStart >= linkEnd)
            continue;
        insert(at, linkStart, formats.plain);
        insert(linkStart, linkEnd, formats.link);
        at = linkEnd;
    }
    insert(at, end, formats.plain);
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

void ChatPane::setViewHeld(bool held)
{
    if (held == m_viewHeld)
        return;
    m_viewHeld = held;
    if (!held && !scrollLocked())
        followEnd();
}

void ChatPane::followEnd()
{
    // A caret that moves brings the view along: a held view is put back.
    const int held = m_viewHeld ? verticalScrollBar()->value() : -1;
    QTextCursor cursor = textCursor();
    if (!cursor.atEnd() || cursor.hasSelection()) {
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
    if (held >= 0) {
        verticalScrollBar()->setValue(held);
    } else {
        // All the way down: the caret's line in sight is not enough where the last line shows
        // only in part (so it does with Windows' font metrics).
        ensureCursorVisible();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

QStringView ChatPane::stamp()
{
    // Made once a minute: the local time of each line is that of its arrival, to the minute.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now / 60'000 != m_stampMinute) {
        m_stampMinute = now / 60'000;
        m_stamp = QDateTime::fromMSecsSinceEpoch(now).time().toString(QStringLiteral("[HH:mm] "));
    }
    return m_stamp;
}

ChatPane::Line ChatPane::prepare(QStringView text, ChatLineKind kind, QString &into, QList<LinkFinder::Span> &links)
{
    const qsizetype start = into.size();
    if (m_timestamps && m_timestamps->isChecked())
        into.append(stamp());
    const qsizetype stampSize = into.size() - start;
    // The split is decided on the whole line, the cut only shortens what is shown: a name part
    // that reaches past the cut is all that shows.
    const qsizetype colon = namedKindFormats(kind) ? text.indexOf(u':') : -1;
    Text::appendForDisplay(into, text);
    const QStringView shown = QStringView(into).sliced(start + stampSize);
    const qsizetype nameSize = std::min(colon + 1, shown.size());
    const bool marked = m_marker.names(shown, nameSize, kind);
    // Addresses in what is shown; one cut off by the display limit is not a link.
    const bool cut = Text::needsCut(text);
    const qsizetype firstLink = links.size();
    LinkFinder::appendTo(links, cut ? shown.chopped(Text::CutMark.size()) : shown, start + stampSize, cut);
    return {start, into.size() - start, stampSize, nameSize, kind, marked, firstLink, links.size() - firstLink};
}

bool ChatPane::AddChatLine(QStringView text, ChatLineKind kind)
{
    if (m_batchDepth == 0) {
        QString shown;
        QList<LinkFinder::Span> links;
        const Line line = prepare(text, kind, shown, links);
        write(shown, &line, 1, links, scrollLocked());
        return line.marked;
    }
    // A change of the mark between two lines of a batch sends the later ones elsewhere.
    if (!m_pending.isEmpty() && m_pendingLocked != scrollLocked())
        flush();
    if (m_pending.isEmpty())
        m_pendingLocked = scrollLocked();
    m_pending.append(prepare(text, kind, m_pendingText, m_pendingLinks));
    return m_pending.constLast().marked;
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
    const QList<LinkFinder::Span> links = std::exchange(m_pendingLinks, {});
    write(text, lines.constData(), lines.size(), links, m_pendingLocked);
}

void ChatPane::ClearWindow()
{
    m_pending.clear();
    m_pendingText.clear();
    m_pendingLinks.clear();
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
    const qsizetype notice = m_noticeShown ? 0 : tr(LinesRemovedText).size() + 1;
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
        cursor.insertText(tr(LinesRemovedText), blackFormat());
        cursor.insertBlock(QTextBlockFormat(), blackFormat());
        m_noticeShown = true;
    }
    cursor.endEditBlock();
    if (scrollLocked() || m_viewHeld)
        verticalScrollBar()->setValue(topMark.block().firstLineNumber() + (topRemoved ? 0 : intoTop));
}

void ChatPane::write(const QString &text, const Line *lines, qsizetype count, const QList<LinkFinder::Span> &links, bool locked)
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
        const KindFormats *formats = namedKindFormats(line.kind);
        const qsizetype stampEnd = line.start + line.stampSize;
        const qsizetype nameEnd = stampEnd + line.nameSize;
        const qsizetype end = line.start + line.size;
        // A named line without ":" has no name part: all of it is the rest.
        const bool hasName = formats && line.nameSize > 0;
        const PartFormats &name = !formats ? blackFormats() : line.marked ? formats->markedName : formats->name;
        const PartFormats &rest = !formats ? blackFormats() : line.marked ? formats->markedRest : formats->rest;
        // The stamp and a selection written again take the colour of the text they stand before.
        const PartFormats &first = hasName ? name : rest;
        if (!selected.isEmpty()) {
            cursor.insertText(selected, first.plain);
            selected.clear();
        }
        const LinkFinder::Span *lineLinks = links.constData() + line.firstLink;
        insertPart(cursor, text, line.start, stampEnd, first, nullptr, 0);
        if (hasName)
            insertPart(cursor, text, stampEnd, nameEnd, name, lineLinks, line.links);
        insertPart(cursor, text, hasName ? nameEnd : stampEnd, end, rest, lineLinks, line.links);
        // Each line ends in a block break, the document's own line end.
        cursor.insertBlock(QTextBlockFormat(), blackFormat());
    }
    const int held = m_viewHeld ? verticalScrollBar()->value() : -1;
    cursor.endEditBlock();
    setTextCursor(cursor);
    if (held >= 0)
        verticalScrollBar()->setValue(held);
    keepWithinLimits(count);
}

std::optional<int> ChatPane::characterAt(const QPoint &position) const
{
    // Only a point on a character counts: not the room after the end of a line.
    const QTextBlock block = cursorForPosition(position).block();
    const QTextLayout *layout = block.layout();
    if (!block.isValid() || !layout)
        return std::nullopt;
    const QPointF inBlock = QPointF(position) - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height())
            continue;
        const int at = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
        if (at < line.textStart() || at >= line.textStart() + line.textLength())
            return std::nullopt;
        const qreal left = line.cursorToX(at);
        const qreal right = line.cursorToX(at + 1);
        if (inBlock.x() < std::min(left, right) || inBlock.x() > std::max(left, right))
            return std::nullopt;
        return block.position() + at;
    }
    return std::nullopt;
}

ChatPane::LinkRun ChatPane::linkRunAt(const QPoint &position) const
{
    const std::optional<int> at = characterAt(position);
    if (!at)
        return {};
    // The link is the run of link characters around the point: a link that spans the name part
    // and the rest is two fragments of the document.
    const QTextBlock block = document()->findBlock(*at);
    LinkRun run;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().boolProperty(LinkProperty)) {
            if (run.start >= 0 && *at < fragment.position())
                break;
            run = {};
            continue;
        }
        if (run.start < 0)
            run.start = fragment.position();
        run.text += fragment.text();
    }
    if (run.start < 0 || *at < run.start || *at >= run.start + run.text.size())
        return {};
    return run;
}

std::optional<QString> ChatPane::linkAt(const QPoint &position) const
{
    LinkRun run = linkRunAt(position);
    // Only what the finder takes for an address opens, and exactly as shown.
    if (run.start < 0 || !LinkFinder::isAddress(run.text))
        return std::nullopt;
    return std::move(run.text);
}

void ChatPane::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkRunAt(event->position().toPoint()).start : -1;
    QPlainTextEdit::mousePressEvent(event);
}

void ChatPane::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (event->buttons() == Qt::NoButton)
        viewport()->setCursor(linkAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ChatPane::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    const int pressed = std::exchange(m_pressedLink, -1);
    // A click, not the end of a selection that started on a link.
    if (event->button() != Qt::LeftButton || pressed < 0 || textCursor().hasSelection())
        return;
    if (linkRunAt(event->position().toPoint()).start != pressed)
        return;
    if (const std::optional<QString> address = linkAt(event->position().toPoint()))
        Q_EMIT linkActivated(*address);
}
