/*
 * Shrinks text in two ways that share fit(). setFontToFit() replaces the label's own font once, at
 * polish time; painting works out a temporary smaller font whenever the current text is still too
 * wide, and leaves the label's font alone.
 */
#include "board/FittedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

FittedLabel::FittedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QFont FittedLabel::fit(QFont font, const QString &text, int width)
{
    constexpr qreal SmallestPointSize = 6.0;
    // A font set in pixels reports -1 here, so the loop is skipped and the font comes back
    // unchanged.
    qreal size = font.pointSizeF();
    while (size > SmallestPointSize && QFontMetrics(font).horizontalAdvance(text) > width) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    return font;
}

void FittedLabel::setFontToFit(const QFont &font)
{
    setFont(font);
    m_fitWhenPolished = true;
    // An already polished label may get no further Polish event, so it is fitted now.
    if (testAttribute(Qt::WA_WState_Polished))
        fitFont();
}

void FittedLabel::fitFont()
{
    // Cleared first, so that one request fits the font once.
    m_fitWhenPolished = false;
    setFont(fit(font(), text(), width()));
}

bool FittedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && m_fitWhenPolished)
        fitFont();
    return QLabel::event(event);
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
