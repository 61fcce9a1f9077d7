/*
 * Searches the text of the chat pane and colours the matches that are in view. Typing, the case
 * box, the buttons and the keys all lead to search(), which notes where to start and which way to
 * go; runPending() then asks the index, at once and again each time the index reports progress. A
 * match found is selected in m_current, holds the pane's view and is scrolled to. The marks are
 * made separately: scrolling, resizing, edits and new results queue one call of
 * markMatchesInView(). The index exists only between open() and closeBar(), and search() does
 * nothing without it.
 */
#include "lobby/FindBar.h"

#include "lobby/ChatPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

namespace {

// The marks of the matches in view, at most: a long line of one letter searched for that letter
// would make thousands.
constexpr int MaxMarks = 1000;

// The two colours must stay different: markMatchesInView() tells the match shown from the others
// by its background when it sorts the selections.
const QColor ShownMatch(255, 150, 50);
const QColor OtherMatch(255, 235, 110);

} // namespace

FindBar::FindBar(ChatPane *pane, QWidget *parent) : QWidget(parent), m_pane(pane), m_viewport(pane->viewport())
{
    setObjectName(QStringLiteral("frmFind"));
    // The window's surface is black; the bar has the desktop's own colours.
    setAutoFillBackground(true);
    takeDesktopBackground();
    setAccessibleName(tr("Find in chat"));

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(tr("Find in chat"));
    txtFind->setAccessibleName(tr("Find in chat"));
    txtFind->setAccessibleDescription(tr("Enter finds the next match, Shift+Enter the previous one, Escape closes"));

    const auto arrowButton = [this](const QString &name, Qt::ArrowType arrow, const QString &tip, const QString &accessible) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        button->setToolTip(tip);
        button->setAccessibleName(accessible);
        return button;
    };
    btnFindPrevious = arrowButton(QStringLiteral("btnFindPrevious"), Qt::UpArrow, tr("Previous match (Shift+Enter)"),
                                  tr("Previous match"));
    btnFindNext = arrowButton(QStringLiteral("btnFindNext"), Qt::DownArrow, tr("Next match (Enter)"),
                              tr("Next match"));

    chkMatchCase = new QCheckBox(tr("Match Case"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));

    lblFindStatus = new QLabel(this);
    lblFindStatus->setObjectName(QStringLiteral("lblFindStatus"));
    lblFindStatus->setTextFormat(Qt::PlainText);
    lblFindStatus->setAccessibleName(tr("Search result"));

    btnFindClose = new QToolButton(this);
    btnFindClose->setObjectName(QStringLiteral("btnFindClose"));
    // A glyph every font has, in the palette's text colour: the style's icon for it goes through
    // the icon theme look-up, which loads every image format plugin at hand.
    btnFindClose->setText(QStringLiteral(u"\u00D7"));
    btnFindClose->setAutoRaise(true);
    btnFindClose->setToolTip(tr("Close (Escape)"));
    btnFindClose->setAccessibleName(tr("Close the find bar"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(txtFind, 1);
    layout->addWidget(btnFindPrevious);
    layout->addWidget(btnFindNext);
    layout->addWidget(chkMatchCase);
    layout->addWidget(lblFindStatus);
    layout->addWidget(btnFindClose);

    // A longer text or a changed case is searched from the match shown, not from the next one, so
    // a match that still fits is not skipped while the player types.
    connect(txtFind, &QLineEdit::textChanged, this, [this] { search(Step::Typed); });
    connect(chkMatchCase, &QCheckBox::toggled, this, [this] { search(Step::Typed); });
    connect(btnFindPrevious, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(btnFindNext, &QToolButton::clicked, this, &FindBar::findNext);
    connect(btnFindClose, &QToolButton::clicked, this, &FindBar::closeBar);

    // The marks follow what is in view.
    connect(m_pane->verticalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::queueMarks);
    // This signal comes while the document is being edited, so the slot only queues the work.
    connect(m_pane->document(), &QTextDocument::contentsChange, this, &FindBar::queueMarks);
    // A resize can bring other lines into view without a new scroll value or a change of the text.
    m_viewport->installEventFilter(this);

    hide();
}

QList<QWidget *> FindBar::tabOrder() const
{
    // The status label is left out, as it takes no focus.
    return {txtFind, btnFindPrevious, btnFindNext, chkMatchCase, btnFindClose};
}

void FindBar::open()
{
    // isHidden() is true only for a bar that is itself hidden; one that is open in a window not on
    // screen still counts as open, and gets no second index.
    if (isHidden()) {
        QWidget *focus = QApplication::focusWidget();
        // Null when nothing had the focus or the bar itself did; closeBar() then turns to
        // m_fallback.
        m_returnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
        m_index = new FindIndex(m_pane->document(), this);
        connect(m_index, &FindIndex::progressed, this, &FindBar::runPending);
        show();
        Q_EMIT shownChanged(true);
        // The text of the last search stays in the box. closeBar() dropped the old match, so this
        // search starts from the lines in view.
        if (!txtFind->text().isEmpty())
            search(Step::Typed);
    }
    // Also done when the bar is already open: what is typed next replaces the old text.
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
}

void FindBar::closeBar()
{
    if (isHidden())
        return;
    // Read before hide(), which takes the focus away from the bar's widgets.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    m_pending.reset();
    m_current = QTextCursor();
    delete m_index;
    m_index = nullptr;
    setStatus({});
    m_pane->setViewHeld(false);
    // Hidden first, then the marks emptied: a call of markMatchesInView() still in the queue finds
    // no marks to make and none to remove, and returns.
    hide();
    m_marked.clear();
    m_pane->setExtraSelections({});
    Q_EMIT shownChanged(false);
    // A player who has moved the focus elsewhere, such as to another box of the window, keeps it
    // there.
    if (hadFocus || !QApplication::focusWidget()) {
        QWidget *back = m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled() ? m_returnFocus.data()
                                                                                                  : m_fallback.data();
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    }
}

void FindBar::findNext()
{
    search(Step::Next);
}

void FindBar::findPrevious()
{
    search(Step::Previous);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // The box and the buttons leave these keys to the bar.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        event->accept();
        return;
    case Qt::Key_Escape:
        closeBar();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Takes only the background from the application's palette, for all three colour groups.
// setPalette() sends PaletteChange, not the ApplicationPaletteChange that changeEvent() waits for,
// so the two do not call each other in a loop.
void FindBar::takeDesktopBackground()
{
    const QPalette desktop = QApplication::palette(this);
    QPalette own = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.setBrush(group, QPalette::Window, desktop.brush(group, QPalette::Window));
    setPalette(own);
}

void FindBar::changeEvent(QEvent *event)
{
    // The desktop's colours may change while the program runs (a dark theme switched on).
    if (event->type() == QEvent::ApplicationPaletteChange)
        takeDesktopBackground();
    QWidget::changeEvent(event);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        queueMarks();
    // The resize is only observed; the pane still gets it.
    return QWidget::eventFilter(watched, event);
}

// Returns m_current only while it still covers the text in the box, else a null cursor. The two
// can differ while a search waits for the index: with "ab" selected and "abc" typed, the lengths 2
// and 3 do not agree.
QTextCursor FindBar::currentMatch() const
{
    if (m_current.isNull() || !m_current.hasSelection())
        return {};
    // The text may have changed under it, or the text looked for.
    const QString needle = txtFind->text();
    const int start = m_current.selectionStart();
    const QTextBlock block = m_pane->document()->findBlock(start);
    if (m_current.selectionEnd() - start != needle.size()
        || !FindIndex::matchesAt(block.text(), start - block.position(), needle, chkMatchCase->isChecked()))
        return {};
    return m_current;
}

int FindBar::viewTop() const
{
    return m_pane->cursorForPosition(QPoint(0, 0)).position();
}

int FindBar::viewBottom() const
{
    return m_pane->cursorForPosition(m_pane->viewport()->rect().bottomRight()).position();
}

void FindBar::search(Step step)
{
    if (!m_index)
        return;
    if (txtFind->text().isEmpty()) {
        m_pending.reset();
        m_current = QTextCursor();
        setStatus({});
        m_pane->setViewHeld(false);
        queueMarks();
        return;
    }
    // From the match shown, or else from the lines in view.
    const bool fromMatch = !m_current.isNull() && m_current.hasSelection();
    // The old match serves as the starting point even if it no longer fits the text in the box, so
    // currentMatch() would be the wrong test here.
    const int start = fromMatch ? m_current.selectionStart() : -1;
    int position = 0;
    int offset = 0;
    FindIndex::Direction direction = FindIndex::Direction::Backward;
    switch (step) {
    // With a match at 120, Typed looks backward from 120, Next forward from 121 and Previous
    // backward from 119. Without one, Next starts at the top of the view and the other two at its
    // bottom, where the newer lines are.
    case Step::Typed:
        position = fromMatch ? start : viewBottom();
        break;
    case Step::Next:
        direction = FindIndex::Direction::Forward;
        position = fromMatch ? start : viewTop();
        offset = fromMatch ? 1 : 0;
        break;
    case Step::Previous:
        position = fromMatch ? start : viewBottom();
        offset = fromMatch ? -1 : 0;
        break;
    }
    // A cursor rather than a number, because the search may have to wait: when 10 characters are
    // removed ahead of it, a cursor at 500 moves to 490 with its text.
    QTextCursor origin(m_pane->document());
    origin.setPosition(position);
    // Replaces a search that still waits, so only the latest step is answered.
    m_pending = Pending{origin, offset, direction};
    runPending();
}

// The index gives one of three answers: no value while it cannot tell yet, a negative number for
// no match, or the match's position. Only the first keeps m_pending, so that the next progress
// asks again; after the others, progress has no effect.
void FindBar::runPending()
{
    if (!m_pending || !m_index)
        return;
    const QString needle = txtFind->text();
    const std::optional<int> found = m_index->find(needle, chkMatchCase->isChecked(),
                                                   m_pending->origin.position() + m_pending->offset, m_pending->direction);
    if (!found) {
        setStatus(tr(Searching)); // the index is still being made: asked again when it has grown
        return;
    }
    m_pending.reset();
    if (*found < 0) {
        // Without a match, the next step starts from the lines in view again.
        m_current = QTextCursor();
        setStatus(tr(NotFound));
        m_pane->setViewHeld(false);
    } else {
        m_current = QTextCursor(m_pane->document());
        m_current.setPosition(*found);
        m_current.setPosition(*found + int(needle.size()), QTextCursor::KeepAnchor);
        setStatus({});
        m_pane->setViewHeld(true);
        showMatch();
    }
    // Needed even when the view did not scroll, as the colour moves from the old match to the new
    // one.
    queueMarks();
}

// Scrolls only if the start of the match is not wholly in view, so stepping through matches close
// together leaves the text still.
void FindBar::showMatch()
{
    QTextCursor start(m_current);
    start.setPosition(m_current.selectionStart());
    const QRect view = m_pane->viewport()->rect();
    if (view.contains(m_pane->cursorRect(start)))
        return;
    // The match's line in the middle of the view. The scroll bar counts the lines the pane has
    // laid out.
    const QTextBlock block = start.block();
    // Stays 0, the block's first line, when the block has not been laid out.
    int line = 0;
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine found = layout->lineForTextPosition(start.positionInBlock());
        if (found.isValid())
            line = found.lineNumber();
    }
    const int lines = std::max(1, view.height() / std::max(1, m_pane->fontMetrics().lineSpacing()));
    m_pane->verticalScrollBar()->setValue(block.firstLineNumber() + line - lines / 2);
}

void FindBar::setStatus(QStringView status)
{
    lblFindStatus->setText(status.toString());
}

// Many changes before the event loop runs again lead to one pass. A hidden bar still queues one
// while marks are left, to remove them.
void FindBar::queueMarks()
{
    if (m_marksQueued || (isHidden() && m_marked.isEmpty()))
        return;
    m_marksQueued = true;
    QMetaObject::invokeMethod(this, &FindBar::markMatchesInView, Qt::QueuedConnection);
}

// Builds a flat list with three numbers for each mark: start, end, and 1 for the match shown or 0
// for another. Comparing it with m_marked spares the pane a repaint when nothing changed.
void FindBar::markMatchesInView()
{
    m_marksQueued = false;
    QList<int> marked;
    const QString needle = txtFind->text();
    if (!isHidden() && !needle.isEmpty()) {
        const bool matchCase = chkMatchCase->isChecked();
        const int top = viewTop();
        const int bottom = viewBottom();
        const QTextCursor current = currentMatch();
        const int shown = current.isNull() ? -1 : current.selectionStart();
        // Marks step by whole matches, but Next by one character: in "aaaa", "aa" is marked at 0
        // and 2, while the match shown may be at 1. It then gets a mark of its own after the loop,
        // as it does when the limit on marks was reached before it.
        bool shownMarked = false;
        QTextDocument *document = m_pane->document();
        for (QTextBlock block = document->findBlock(top); block.isValid() && block.position() <= bottom; block = block.next()) {
            const QString text = block.text();
            // For a block at 90, a view from 100 and 5 characters to find, the search starts at
            // 100 - 90 - 4 = 6: a match there covers 96 to 100 and just reaches the view.
            const int base = block.position();
            // A match that starts above the view may end in it.
            const qsizetype from = std::max<qsizetype>(0, top - base - (needle.size() - 1));
            for (qsizetype at = FindIndex::indexIn(text, needle, matchCase, from);
                 at >= 0 && base + at <= bottom && marked.size() < 3 * MaxMarks;
                 at = FindIndex::indexIn(text, needle, matchCase, at + needle.size())) {
                const int start = base + int(at);
                marked << start << start + int(needle.size()) << int(start == shown);
                shownMarked = shownMarked || start == shown;
            }
        }
        // The match shown, when the marks of the others overlap it.
        if (shown >= 0 && !shownMarked && shown + needle.size() > top && shown <= bottom)
            marked << shown << shown + int(needle.size()) << 1;
    }
    // Two empty lists are equal without a look at their data (Qt 6.4 compares an empty list's
    // null data with memcmp, which the sanitizer rightly refuses).
    if (marked.size() == m_marked.size() && (marked.isEmpty() || marked == m_marked))
        return;
    m_marked = marked;
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(marked.size() / 3);
    for (qsizetype i = 0; i < marked.size(); i += 3) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_pane->document());
        selection.cursor.setPosition(marked[i]);
        selection.cursor.setPosition(marked[i + 1], QTextCursor::KeepAnchor);
        selection.format.setBackground(marked[i + 2] ? ShownMatch : OtherMatch);
        selections.append(selection);
    }
    // The match shown is drawn over the others.
    std::stable_partition(selections.begin(), selections.end(),
                          [](const QTextEdit::ExtraSelection &s) { return s.format.background().color() != ShownMatch; });
    m_pane->setExtraSelections(selections);
}
