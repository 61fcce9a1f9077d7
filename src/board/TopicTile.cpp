#include "board/TopicTile.h"

#include "board/TopicArt.h"

#include <QMouseEvent>
#include <QPainter>

TopicTile::TopicTile(qint16 branch, qint16 level, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_branch(branch), m_level(level), m_colour(colour)
{
    // The release is the whole interaction: no context menu on the press as well.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TopicTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TopicArt::paint(painter, rect(), m_branch, m_level, m_colour);
}

void TopicTile::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes back to this tile.
    event->accept();
}

void TopicTile::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseUp(event->button(), event->globalPosition().toPoint());
}
