#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// One picture of the research tree: a topic tile of a branch row, or the Golden Knowledge image.
// It reports every mouse-button release with the button and the mouse position; what a release
// means is decided by the board.
class TopicTile : public QWidget
{
    Q_OBJECT

public:
    // branch 1..4 with level 1..4 for the rows, branch 5 with level 5 for Golden Knowledge.
    TopicTile(qint16 branch, qint16 level, const QColor &colour, QWidget *parent);

    qint16 branch() const { return m_branch; }
    qint16 level() const { return m_level; }
    QColor colour() const { return m_colour; }

Q_SIGNALS:
    void MouseUp(Qt::MouseButton button, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint16 m_branch;
    qint16 m_level;
    QColor m_colour;
};
