#pragma once

class QColor;
class QWidget;

namespace Colours {

// Gives a text control its own background and text colour in every state, so that colours
// chosen for it stay readable whatever palette the desktop brings (a dark one, or one switched
// while the program runs).
void setTextColours(QWidget *widget, const QColor &text, const QColor &background);

} // namespace Colours
