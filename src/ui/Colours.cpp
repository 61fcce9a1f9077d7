/*
 * Recolours a widget through a changed copy of its palette.
 */
#include "ui/Colours.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace Colours {

void setTextColours(QWidget *widget, const QColor &text, const QColor &background)
{
    QPalette palette = widget->palette();
    // Without a colour group, setColor covers active, inactive and disabled alike.
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

} // namespace Colours
