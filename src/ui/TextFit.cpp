#include "ui/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace TextFit {
namespace {

qreal ratio(int needed, int has)
{
    if (has <= 0 || needed <= has)
        return 1;
    return qreal(needed) / has;
}

QSize needOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->pixmap().isNull() == false)
            return {};
        if (label->wordWrap())
            return QSize(0, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
        return static_cast<const QAbstractButton *>(control)->text().isEmpty() ? QSize() : control->sizeHint();
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        // The label's room inside the style's frame and margin; the style's own smallest button
        // width is no text's need.
        const QStyle *style = button->style();
        QStyleOptionButton option;
        option.initFrom(button);
        const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        return QSize(text.width() + frame + margin, text.height() + frame);
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        // The title with the style's inset; its height is the frame's, not the text's.
        return group->title().isEmpty() ? QSize() : QSize(group->minimumSizeHint().width(), 0);
    }
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control))
        return QSize(0, control->sizeHint().height());
    return {};
}

// Children that stand at fixed places in parent: everything but what other controls are made of.
bool holdsPlacedControls(const QWidget *widget)
{
    if (qobject_cast<const QGroupBox *>(widget))
        return true;
    const char *kind = widget->metaObject()->className();
    return qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0;
}

template <class Visit>
void forPlaced(QWidget *parent, const Visit &visit)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        visit(widget);
        if (holdsPlacedControls(widget))
            forPlaced(widget, visit);
    }
}

} // namespace

QSizeF shortfall(const QWidget *control)
{
    const QSize need = needOf(control);
    return QSizeF(ratio(need.width(), control->width()), ratio(need.height(), control->height()));
}

QSizeF shortfallOf(const QWidget *window)
{
    QSizeF most(1, 1);
    forPlaced(const_cast<QWidget *>(window), [&most](QWidget *control) {
        const QSizeF s = shortfall(control);
        most = QSizeF(std::max(most.width(), s.width()), std::max(most.height(), s.height()));
    });
    return most;
}

void growToFit(QWidget *window)
{
    const QSizeF by = shortfallOf(window);
    if (by.width() <= 1 && by.height() <= 1)
        return;
    auto scaled = [by](const QRect &r) {
        const int left = int(std::floor(r.left() * by.width()));
        const int top = int(std::floor(r.top() * by.height()));
        const int right = int(std::ceil((r.left() + r.width()) * by.width()));
        const int bottom = int(std::ceil((r.top() + r.height()) * by.height()));
        return QRect(left, top, right - left, bottom - top);
    };
    forPlaced(window, [&scaled](QWidget *control) { control->setGeometry(scaled(control->geometry())); });
    window->setFixedSize(scaled(QRect(QPoint(0, 0), window->size())).size());
}

} // namespace TextFit
