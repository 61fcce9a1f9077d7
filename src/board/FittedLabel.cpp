#include "board/FittedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

FittedLabel::FittedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QFont FittedLabel::fit(QFont font, const QString &text, int width)
{
    constexpr qreal SmallestPointSize = 6.0;
    qreal size = font.pointSizeF();
    while (size > SmallestPointSize && QFontMetrics(font).horizontalAdvance(text) > width) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    return font;
}

QFont FittedLabel::fittedFont() const
{
    if (wordWrap())
        return font();
    return fit(font(), text(), contentsRect().width() - 2 * margin() - indent());
}

void FittedLabel::paintEvent(QPaintEvent *event)
{
    const QFont fitted = fittedFont();
    if (wordWrap() || fitted == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(fitted);
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), alignment(),
                          palette(), isEnabled(), text(), foregroundRole());
}
