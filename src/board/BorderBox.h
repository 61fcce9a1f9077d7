#pragma once

#include <QColor>
#include <QWidget>

// A shape drawn as an outline only: the border boxes around the research tiles and the Golden
// Knowledge circle. Its colour is fixed when it is made; its border width is what lights it.
// It lets the mouse through to the tile below.
class BorderBox : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { Rectangle, Circle };

    BorderBox(const QColor &colour, Shape shape, QWidget *parent);

    QColor colour() const { return m_colour; }
    Shape shape() const { return m_shape; }
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

Q_SIGNALS:
    void borderWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    Shape m_shape;
    int m_borderWidth = 1;
};
