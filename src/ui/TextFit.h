#pragma once

#include <QSizeF>

class QWidget;

// Windows whose controls stand at fixed pixels, laid out for a font of about 11 pixels: with the
// desktop's font larger than that, their captions would be cut. They grow instead, all of a piece.
namespace TextFit {

// How many times wider and taller the control must be for its text to be whole: its caption
// (labels, push buttons, check boxes and radio buttons with their indicator, a group box's
// title) or, for a text or combo box, a line of text. 1 where the text fits.
QSizeF shortfall(const QWidget *control);

// The largest shortfall of the controls that stand at fixed places in window: its children, and
// theirs inside group boxes and plain frames.
QSizeF shortfallOf(const QWidget *window);

// Where any text of window would be cut, stretches window's fixed size and the place of each of
// those controls by the largest shortfall (horizontally and vertically apart), so that every
// text is whole and the layout keeps its proportions. Nothing moves where every text fits.
void growToFit(QWidget *window);

} // namespace TextFit
