#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The pictures of the research tree, drawn in code: one small pictogram per topic in the colour
// of its row, and the Golden Knowledge emblem.
namespace TopicArt {

// Paints the picture of a topic (branch 1..4 with level 1..4, or branch 5 for Golden Knowledge)
// into rect. Unknown topics get the row's plain background.
void paint(QPainter &painter, const QRect &rect, int branch, int level, const QColor &colour);

} // namespace TopicArt
