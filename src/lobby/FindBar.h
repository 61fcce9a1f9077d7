#pragma once

#include "lobby/FindIndex.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include <optional>

class ChatPane;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The find bar under the chat pane (Options > "Find in Chat...", Ctrl+Shift+F): a box for the
// text, the previous and next match, "Match Case" and a close button. Typing finds the nearest
// match at or above the last line in view (or the match shown), so the newest lines come first;
// Enter goes to the next match below, Shift+Enter to the one above, both around the end; Escape
// closes the bar and gives the focus back to where it was. The match shown is marked in orange,
// the other matches in view in yellow. Case is ignored unless "Match Case" is checked.
//
// Going to a match scrolls the pane, and the view stays on it while lines arrive; the caret stays
// where it was, so that new lines still go where the Scroll Lock mark sends them. Once no match
// is shown (or the bar closes) the pane follows the end again. The search runs on a FindIndex of
// the pane's text, made when the bar opens.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(ChatPane *pane, QWidget *parent = nullptr);

    // Shows the bar (unless shown) with the focus in its box and the text there selected.
    void open();
    // Hides the bar and its marks; the focus goes back to the control that had it when the bar
    // opened, or to the fallback.
    void closeBar();
    void setFocusFallback(QWidget *widget) { m_fallback = widget; }

    void findNext();
    void findPrevious();

    // The match shown: a selection in the pane's document; null when there is none.
    QTextCursor currentMatch() const;
    // Whether the bar's index holds the whole pane, and whether a search waits for more of it.
    bool indexed() const { return m_index && m_index->complete(); }
    bool searching() const { return m_pending.has_value(); }
    // The bar's controls in their Tab order.
    QList<QWidget *> tabOrder() const;

    // The statuses the bar shows beside the box.
    static constexpr char NotFound[] = QT_TR_NOOP("Not found");
    static constexpr char Searching[] = QT_TR_NOOP("Searching...");

Q_SIGNALS:
    // The bar was shown or hidden: the window lays out its controls again.
    void shownChanged(bool shown);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Step { Typed, Next, Previous };
    struct Pending
    {
        QTextCursor origin; // follows the document's changes
        int offset;
        FindIndex::Direction direction;
    };

    void takeDesktopBackground();
    void search(Step step);
    void runPending();
    void showMatch();
    void setStatus(QStringView status);
    void queueMarks();
    void markMatchesInView();
    // The first and last document positions in view.
    int viewTop() const;
    int viewBottom() const;

    ChatPane *m_pane;
    // Kept apart from the pane: its resize events are watched, and it sends events of its own
    // while the pane is already being destroyed.
    QWidget *m_viewport;
    QLineEdit *txtFind;
    QToolButton *btnFindPrevious;
    QToolButton *btnFindNext;
    QCheckBox *chkMatchCase;
    QLabel *lblFindStatus;
    QToolButton *btnFindClose;

    FindIndex *m_index = nullptr;
    QTextCursor m_current;
    std::optional<Pending> m_pending;
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_fallback;
    bool m_marksQueued = false;
    // The marks set last, as (start, end, shown) triples: the same marks are not set again.
    QList<int> m_marked;
};
