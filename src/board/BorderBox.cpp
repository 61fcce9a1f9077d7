/*
 * Paints an outline whose width is its only changeable state. A changed width schedules a repaint
 * and is then announced by a signal, so listeners can follow the box without asking it.
 */
#include "board/BorderBox.h"

#include <QPainter>
#include <QPen>

BorderBox::BorderBox(const QColor &colour, Shape shape, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_shape(shape)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BorderBox::setBorderWidth(int width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
    Q_EMIT borderWidthChanged(width);
}

void BorderBox::paintEvent(QPaintEvent *)
{
    // Leaves early because a pen of width 0 would still draw a one-pixel line.
    if (m_borderWidth <= 0)
        return;
    QPainter painter(this);
    QPen pen(m_colour, m_borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The border grows inwards from the shape's edge, so a lit box keeps its outer size.
    const qreal inset = m_borderWidth / 2.0;
    // Width 4 gives an inset of 2: the pen, centred on the path, covers the outer 4 pixels.
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_shape == Shape::Circle) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(area);
    } else {
        painter.drawRect(area);
    }
}
