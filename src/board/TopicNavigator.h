#pragma once

#include <QObject>

#include <array>

class TopicTile;

// The research tree on the keyboard. The whole tree is one stop of the Tab chain: Tab enters it
// at the topic last visited (Military level 1 at first), and the arrow keys move between the
// sixteen topics and Golden Knowledge, which lies to the right of the level 4 column. Home and
// End go to level 1 and level 4 of the row. A mouse click never moves the focus to a tile, so
// typing in the send box is not interrupted by picking a topic.
class TopicNavigator : public QObject
{
    Q_OBJECT

public:
    using Rows = std::array<std::array<TopicTile *, 4>, 4>; // [row 0..3][level 1..4 - 1]

    TopicNavigator(const Rows &rows, TopicTile *goldKnow, QObject *parent = nullptr);

    // The tile Tab reaches.
    TopicTile *tabStop() const { return m_tabStop; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TopicTile *neighbour(const TopicTile *from, int key) const;
    void makeTabStop(TopicTile *tile);

    Rows m_rows;
    TopicTile *m_goldKnow;
    TopicTile *m_tabStop = nullptr;
    // The row Left returns to from Golden Knowledge: the one it was entered from.
    int m_rowBeforeGold = 1;
};
