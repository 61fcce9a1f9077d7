#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// One picture of the research tree: a topic tile of a branch row, or the Golden Knowledge image.
// It reports every mouse-button release with the button and the mouse position, and the keys
// that ask for its pop-up from the keyboard (Menu, Shift+F10, Enter) with a place at the tile;
// what either means is decided by the board. With the keyboard focus it shows a dashed white
// frame, apart from the row-coloured border that marks research.
class TopicTile : public QWidget
{
    Q_OBJECT

public:
    // branch 1..4 with level 1..4 for the rows, branch 5 with level 5 for Golden Knowledge.
    TopicTile(qint16 branch, qint16 level, const QColor &colour, QWidget *parent);

    qint16 branch() const { return m_branch; }
    qint16 level() const { return m_level; }
    QColor colour() const { return m_colour; }

    // Whether the topic's border is lit; screen readers read it as the tile's description.
    bool isLit() const { return m_lit; }
    void setLit(bool lit);

    // Asks for the pop-up as the keyboard does, just below the tile.
    void requestPopup();

Q_SIGNALS:
    void MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void PopupRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    qint16 m_branch;
    qint16 m_level;
    QColor m_colour;
    bool m_lit = false;
};
