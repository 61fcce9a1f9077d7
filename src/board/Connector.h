#pragma once

#include <QColor>
#include <QLine>
#include <QWidget>

// A line of the research tree joining two border boxes, or a box and the Golden Knowledge
// circle. The widget covers the segment (given in the parent's coordinates) with room for its
// widest border and paints only the line itself; the mouse goes through it.
class Connector : public QWidget
{
    Q_OBJECT

public:
    // The widest border a connector is drawn with; its geometry leaves room for it.
    static constexpr int MaxBorderWidth = 4;

    Connector(const QColor &colour, const QLine &segment, QWidget *parent);

    QColor colour() const { return m_colour; }
    // The segment in the parent's coordinates.
    QLine segment() const { return m_segment; }
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QLine m_segment;
    int m_borderWidth = 1;
};
