/*
 * Moves keyboard focus around the grid of topic tiles by watching their events through an event
 * filter. Key presses are turned into a target by neighbour, and makeTabStop hands the single Tab
 * stop to that tile before it takes the focus. Focus gained in another way updates the stop too.
 */
#include "board/TopicNavigator.h"

#include "board/TopicTile.h"

#include <QKeyEvent>

// Every pointer must be non-null, and rows must be ordered so that a tile sits at [branch -
// 1][level - 1].
TopicNavigator::TopicNavigator(const Rows &rows, TopicTile *goldKnow, QObject *parent)
    : QObject(parent), m_rows(rows), m_goldKnow(goldKnow)
{
    for (const auto &row : m_rows) {
        for (TopicTile *tile : row) {
            tile->setFocusPolicy(Qt::NoFocus);
            tile->installEventFilter(this);
        }
    }
    m_goldKnow->setFocusPolicy(Qt::NoFocus);
    m_goldKnow->installEventFilter(this);
    makeTabStop(m_rows[0][0]);
}

void TopicNavigator::makeTabStop(TopicTile *tile)
{
    // Without this return the current stop would be given TabFocus and then NoFocus, and the tree
    // would leave the Tab chain.
    if (tile == m_tabStop)
        return;
    tile->setFocusPolicy(Qt::TabFocus);
    if (m_tabStop)
        m_tabStop->setFocusPolicy(Qt::NoFocus);
    m_tabStop = tile;
}

TopicTile *TopicNavigator::neighbour(const TopicTile *from, int key) const
{
    // Handled first because its branch and level of 5 would index outside m_rows.
    if (from == m_goldKnow) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_End:
            return m_rows[m_rowBeforeGold][3];
        case Qt::Key_Home:
            return m_rows[m_rowBeforeGold][0];
        default:
            return nullptr;
        }
    }
    const int row = from->branch() - 1;
    const int column = from->level() - 1;
    switch (key) {
    case Qt::Key_Left:
        return column > 0 ? m_rows[row][column - 1] : nullptr;
    case Qt::Key_Right:
        return column < 3 ? m_rows[row][column + 1] : m_goldKnow;
    case Qt::Key_Up:
        return row > 0 ? m_rows[row - 1][column] : nullptr;
    case Qt::Key_Down:
        return row < 3 ? m_rows[row + 1][column] : nullptr;
    case Qt::Key_Home:
        return m_rows[row][0];
    case Qt::Key_End:
        return m_rows[row][3];
    default:
        return nullptr;
    }
}

bool TopicNavigator::eventFilter(QObject *watched, QEvent *event)
{
    auto *tile = qobject_cast<TopicTile *>(watched);
    if (!tile)
        return false;
    if (event->type() == QEvent::FocusIn) {
        makeTabStop(tile);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Arrow keys may carry the keypad modifier, so it is ignored; combinations such as Ctrl+Left
    // pass through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        break;
    default:
        return false;
    }
    // Arrow keys stay on the tree even at its edges.
    if (TopicTile *next = neighbour(tile, key->key())) {
        if (next == m_goldKnow)
            m_rowBeforeGold = tile->branch() - 1;
        makeTabStop(next);
        next->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
