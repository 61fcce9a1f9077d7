/*
 * Takes a segment in the parent's coordinates, sizes and places the widget around it once, and
 * maps the segment back into the widget's own coordinates at each paint.
 */
#include "board/Connector.h"

#include <QPainter>
#include <QPen>

Connector::Connector(const QColor &colour, const QLine &segment, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_segment(segment)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    constexpr int margin = MaxBorderWidth / 2 + 1;
    // Normalised because a segment may run upwards, as from (448, 288) to (512, 208), which would
    // give a negative height.
    const QRect bounds = QRect(segment.p1(), segment.p2()).normalized();
    setGeometry(bounds.adjusted(-margin, -margin, margin, margin));
}

void Connector::setBorderWidth(int width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
}

void Connector::paintEvent(QPaintEvent *)
{
    if (m_borderWidth <= 0)
        return;
    QPainter painter(this);
    // Only slanted lines are smoothed; level and upright ones stay sharp.
    const bool diagonal = m_segment.dx() != 0 && m_segment.dy() != 0;
    painter.setRenderHint(QPainter::Antialiasing, diagonal);
    painter.setPen(QPen(m_colour, m_borderWidth, Qt::SolidLine, Qt::FlatCap));
    const QPointF offset = pos();
    // Pixel centres, so that a one-pixel line covers exactly one row of pixels.
    const QPointF centre(0.5, 0.5);
    painter.drawLine(QPointF(m_segment.p1()) - offset + centre, QPointF(m_segment.p2()) - offset + centre);
}
