/*
 * Draws the picture of one research topic through a QPainter. After saving the painter, paint
 * either hands the whole rect to goldenKnowledge or maps the 57 by 41 design tile onto it, fills
 * the background and looks up a pictogram by branch and level. Pictograms take their tints from a
 * Palette derived from the row colour and are put together with helpers such as solid, line and
 * polygon. The drawing helpers leave their pen or brush set, and some later calls build on that.
 * Shapes go down from back to front, so the order of calls decides what covers what.
 */
#include "board/TopicArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

namespace TopicArt {
namespace {

// Design size of a row tile; pictures are drawn in these units and scaled to the tile.
constexpr qreal TileW = 57.0;
constexpr qreal TileH = 41.0;

// The tints of one row colour used by every pictogram of that row.
struct Palette
{
    QColor base;  // the row colour itself
    QColor light; // highlights and outlines
    QColor pale;  // small shine spots
    QColor dark;  // shadows and inner detail
    QColor back;  // tile background
};

// The factors are percentages of the HSV value: lighter(165) multiplies it by 1.65, darker(260)
// divides it by 2.6. Where lighter would pass the maximum, Qt lowers the saturation instead, so a
// bright row colour drifts towards white in light and pale.
Palette paletteFor(const QColor &colour)
{
    Palette p;
    p.base = colour;
    p.light = colour.lighter(165);
    p.pale = colour.lighter(220);
    p.dark = colour.darker(260);
    p.back = colour.darker(700);
    return p;
}

// Fills a shape with the row colour, lit from the top, and outlines it in the light tint.
void solid(QPainter &painter, const Palette &c, const QPainterPath &path, qreal outline = 1.0)
{
    // The gradient spans the shape's own bounding box, so small and large shapes alike run through
    // the full range of tints. It is in the painter's current coordinates, so in a rotated picture
    // the light turns with the shape.
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0.0, c.light);
    gradient.setColorAt(0.55, c.base);
    gradient.setColorAt(1.0, c.base.darker(150));
    painter.setBrush(gradient);
    // An outline of 0 must become NoPen, because a QPen of width 0 still draws a line one pixel
    // wide.
    painter.setPen(outline > 0 ? QPen(c.light, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    painter.drawPath(path);
}

void solid(QPainter &painter, const Palette &c, const QRectF &r, qreal outline = 1.0)
{
    QPainterPath path;
    path.addRect(r);
    solid(painter, c, path, outline);
}

void solidEllipse(QPainter &painter, const Palette &c, const QPointF &centre, qreal rx, qreal ry, qreal outline = 1.0)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    solid(painter, c, path, outline);
}

void stroke(QPainter &painter, const QColor &colour, qreal width, const QPainterPath &path)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void line(QPainter &painter, const QColor &colour, qreal width, QPointF a, QPointF b)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // addPolygon leaves the outline open; closeSubpath adds the last side, so callers do not
    // repeat the first point.
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A door or gate in the dark colour: upright sides from bottom up to the middle of arch, and the
// upper half of arch's ellipse over them. Leaves the pen off.
void archedOpening(QPainter &painter, const Palette &c, const QRectF &arch, qreal bottom)
{
    QPainterPath path;
    path.moveTo(arch.left(), bottom);
    path.lineTo(arch.left(), arch.center().y());
    // Angles count anticlockwise from three o'clock, so starting at 180 and sweeping -180 goes
    // from the left end over the top to the right end. With the tower's arch (24.5, 26, 8, 8) the
    // sides rise from 37 to 30 and the curve peaks at 26.
    path.arcTo(arch, 180, -180);
    path.lineTo(arch.right(), bottom);
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.dark);
    painter.drawPath(path);
}

void background(QPainter &painter, const Palette &c)
{
    QLinearGradient gradient(0, 0, 0, TileH);
    gradient.setColorAt(0.0, c.back.lighter(170));
    gradient.setColorAt(1.0, c.back);
    painter.fillRect(QRectF(0, 0, TileW, TileH), gradient);
    painter.setPen(QPen(c.dark, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-unit inset keeps the 1-unit border wholly inside the tile; on the edge itself, half
    // of it would fall outside.
    painter.drawRect(QRectF(0.5, 0.5, TileW - 1, TileH - 1));
}

// Military ------------------------------------------------------------------------------------

void sword(QPainter &painter, const Palette &c)
{
    painter.save();
    // The sword is laid out upright around this origin and then turned 45 degrees clockwise, which
    // takes the tip from (0, -21) to about (43, 6) on the tile, the upper right.
    painter.translate(28.5, 21.0);
    painter.rotate(45.0);
    solid(painter, c, polygon({{0, -21}, {3, -16}, {3, 6}, {-3, 6}, {-3, -16}}));
    line(painter, c.pale, 0.8, {0, -17}, {0, 4});
    solid(painter, c, QRectF(-9, 6, 18, 3));
    solid(painter, c, QRectF(-1.6, 9, 3.2, 7), 0.8);
    solidEllipse(painter, c, {0, 18}, 2.6, 2.6);
    painter.restore();
}

void bow(QPainter &painter, const Palette &c)
{
    QPainterPath limb;
    limb.moveTo(22, 4);
    limb.cubicTo(10, 10, 10, 31, 22, 37);
    // The same curve is stroked twice: the 2.4 stroke over the 4.2 one leaves a light rim of 0.9
    // on either side.
    stroke(painter, c.light, 4.2, limb);
    stroke(painter, c.base, 2.4, limb);
    line(painter, c.pale, 0.8, {22, 4}, {22, 37});
    // The arrow, nocked and pointing right.
    line(painter, c.light, 1.6, {16, 20.5}, {44, 20.5});
    solid(painter, c, polygon({{50, 20.5}, {42, 16.5}, {43.5, 20.5}, {42, 24.5}}));
    solid(painter, c, polygon({{12, 16.5}, {17, 16.5}, {20, 20.5}, {15, 20.5}}), 0.7);
    solid(painter, c, polygon({{12, 24.5}, {17, 24.5}, {20, 20.5}, {15, 20.5}}), 0.7);
}

void cannon(QPainter &painter, const Palette &c)
{
    painter.save();
    painter.translate(25, 24);
    // A negative angle turns anticlockwise and raises the muzzle, which lies at positive x. The
    // restore below ends the tilt, so the wheel and the balls use plain tile coordinates.
    painter.rotate(-18.0);
    QPainterPath barrel;
    barrel.addRoundedRect(QRectF(-15, -5, 30, 10), 3, 3);
    solid(painter, c, barrel);
    solid(painter, c, QRectF(13, -6, 4, 12));
    painter.setBrush(c.dark);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(17, 0), 1.2, 3.2);
    painter.restore();
    // The wheel.
    solidEllipse(painter, c, {22, 30}, 7.5, 7.5);
    // The pen is still the light outline left by solidEllipse, so this dark disc gets a light edge
    // and the wheel shows a rim.
    painter.setBrush(c.dark);
    painter.drawEllipse(QPointF(22, 30), 4.6, 4.6);
    for (int i = 0; i < 4; ++i) {
        // Each line is a full diameter, so four of them at 0, 45, 90 and 135 degrees make eight
        // spokes.
        const qreal a = qDegreesToRadians(45.0 * i);
        line(painter, c.light, 1.1, {22 - 5 * qCos(a), 30 - 5 * qSin(a)}, {22 + 5 * qCos(a), 30 + 5 * qSin(a)});
    }
    solidEllipse(painter, c, {22, 30}, 1.5, 1.5, 0.5);
    // Cannon balls.
    solidEllipse(painter, c, {42, 34}, 3, 3, 0.7);
    solidEllipse(painter, c, {48.5, 34}, 3, 3, 0.7);
    solidEllipse(painter, c, {45.2, 28.6}, 3, 3, 0.7);
}

void rocket(QPainter &painter, const Palette &c)
{
    painter.save();
    // The rocket is drawn nose up around this origin and leans 45 degrees to the right. Flame and
    // fins come before the body, which hides their inner edges: the flame starts at y = 10, the
    // body ends at 11.
    painter.translate(29, 21);
    painter.rotate(45.0);
    // Exhaust.
    QPainterPath flame;
    flame.moveTo(-4, 10);
    flame.quadTo(-5, 17, 0, 22);
    flame.quadTo(5, 17, 4, 10);
    flame.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.pale);
    painter.drawPath(flame);
    // Fins, body and window.
    solid(painter, c, polygon({{-4, 2}, {-10, 12}, {-4, 10}}));
    solid(painter, c, polygon({{4, 2}, {10, 12}, {4, 10}}));
    QPainterPath body;
    body.moveTo(0, -19);
    body.cubicTo(6, -12, 5.5, 2, 4.5, 11);
    body.lineTo(-4.5, 11);
    body.cubicTo(-5.5, 2, -6, -12, 0, -19);
    solid(painter, c, body);
    painter.setBrush(c.dark);
    painter.setPen(QPen(c.pale, 1.0));
    painter.drawEllipse(QPointF(0, -6), 2.4, 2.4);
    painter.restore();
}

// Industry ------------------------------------------------------------------------------------

void pickaxe(QPainter &painter, const Palette &c)
{
    painter.save();
    painter.translate(28.5, 20.5);
    painter.rotate(-35.0);
    // Handle.
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-1.8, -12, 3.6, 31), 1.5, 1.5);
    solid(painter, c, handle, 0.8);
    // The curved head.
    QPainterPath head;
    // The upper curve peaks at y = -16 and the lower one at -11, so the head is 5 units thick in
    // the middle and narrows to a point at both ends. The control points next to the middle share
    // its height, which makes the halves join without a kink.
    head.moveTo(-20, -2);
    head.quadTo(-10, -16, 0, -16);
    head.quadTo(10, -16, 20, -2);
    head.quadTo(10, -11, 0, -11);
    head.quadTo(-10, -11, -20, -2);
    head.closeSubpath();
    solid(painter, c, head);
    // This block spans y from -17 to -10 and covers the place where the handle, starting at -12,
    // meets the head.
    solid(painter, c, QRectF(-3, -17, 6, 7));
    painter.restore();
}

void gear(QPainter &painter, const Palette &c)
{
    const QPointF centre(28.5, 20.5);
    constexpr int teeth = 9;
    QPolygonF outline;
    // Four points make one tooth, 36 in all and 10 degrees apart, beginning at the top. Points 0
    // to 3 have the radii 13, 17, 17 and 13: up a flank, along the tip and down again; the step to
    // point 4 is the gap between teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = 2 * M_PI * i / (teeth * 4) - M_PI / 2;
        const qreal radius = (i % 4 == 1 || i % 4 == 2) ? 17.0 : 13.0;
        outline << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    path.addEllipse(centre, 5.0, 5.0);
    // With the odd-even rule the inner ellipse, lying within the outline, is cut out as the axle
    // hole, and the tile background shows through.
    path.setFillRule(Qt::OddEvenFill);
    solid(painter, c, path);
    stroke(painter, c.dark, 1.2, [&] {
        QPainterPath ring;
        ring.addEllipse(centre, 9.5, 9.5);
        return ring;
    }());
}

void factory(QPainter &painter, const Palette &c)
{
    // Smoke.
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.dark.lighter(160));
    painter.drawEllipse(QPointF(45, 6), 4, 3);
    painter.drawEllipse(QPointF(50, 3.5), 3, 2.5);
    painter.setBrush(c.dark.lighter(130));
    painter.drawEllipse(QPointF(40, 9), 3, 2.5);
    // Chimney and the saw-tooth hall.
    solid(painter, c, QRectF(38, 9, 5, 27));
    // Every roof bay is 8 wide, slanting from y = 20 up to 13 and dropping straight back. The hall
    // reaches x = 39 and so overlaps the foot of the chimney, which starts at 38.
    solid(painter, c, polygon({{7, 36}, {7, 20}, {15, 13}, {15, 20}, {23, 13}, {23, 20}, {31, 13}, {31, 20}, {39, 20}, {39, 36}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.pale);
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(10 + 8 * i, 25, 4, 4));
    painter.setBrush(c.dark);
    painter.drawRect(QRectF(33, 27, 4, 9));
}

void lightning(QPainter &painter, const Palette &c)
{
    // The glow of a power plant behind the bolt.
    QRadialGradient glow(QPointF(28.5, 20.5), 19);
    // Both stops use the same colour and differ in alpha alone, so the glow fades out at its edge
    // without shifting towards another tint.
    QColor halo = c.base;
    halo.setAlpha(110);
    glow.setColorAt(0.0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(28.5, 20.5), 19, 19);
    solid(painter, c, polygon({{33, 2}, {18, 23}, {27, 23}, {22, 39}, {39, 16}, {30, 16}, {36, 2}}), 1.2);
}

// Population ----------------------------------------------------------------------------------

void person(QPainter &painter, const Palette &c, QPointF at, qreal size)
{
    // at is the middle of the feet line; size the height of the figure.
    const qreal head = size * 0.17;
    solidEllipse(painter, c, at + QPointF(0, -size + head), head, head);
    QPainterPath body;
    const qreal shoulders = size * 0.3;
    // Offsets from at are negative upwards. For size 34 the head has radius 5.78 and its top at
    // -34, and the body begins at -34 + 11.56 + 1.7 = -20.74, which leaves a neck gap of 1.7.
    const qreal top = -size + 2 * head + size * 0.05;
    body.moveTo(at + QPointF(-shoulders, 0));
    body.lineTo(at + QPointF(-shoulders, top + size * 0.16));
    body.quadTo(at + QPointF(-shoulders, top), at + QPointF(-shoulders * 0.45, top));
    body.lineTo(at + QPointF(shoulders * 0.45, top));
    body.quadTo(at + QPointF(shoulders, top), at + QPointF(shoulders, top + size * 0.16));
    body.lineTo(at + QPointF(shoulders, 0));
    body.closeSubpath();
    solid(painter, c, body);
}

void citizen(QPainter &painter, const Palette &c)
{
    person(painter, c, {28.5, 38}, 34);
}

void house(QPainter &painter, const Palette &c)
{
    // The wall starts one unit above the eaves at y = 19, so the roof drawn next overlaps it and
    // no seam shows.
    solid(painter, c, QRectF(15, 18, 27, 19));
    solid(painter, c, polygon({{11, 19}, {28.5, 4}, {46, 19}}));
    // The chimney's foot at y = 14 just reaches the roof slope, which is at about 13.9 under its
    // right edge at x = 40; a shorter one would float there.
    solid(painter, c, QRectF(36, 6, 4, 8), 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.dark);
    painter.drawRect(QRectF(25, 25, 7, 12));
    painter.setBrush(c.pale);
    painter.drawRect(QRectF(18, 22, 5, 5));
    painter.drawRect(QRectF(34, 22, 5, 5));
}

void family(QPainter &painter, const Palette &c)
{
    person(painter, c, {17, 38}, 28);
    person(painter, c, {40, 38}, 28);
    // The smaller figure comes last so that it stands in front of the two larger ones.
    person(painter, c, {28.5, 38}, 20);
}

void city(QPainter &painter, const Palette &c)
{
    struct Tower { qreal x, w, h; };
    static constexpr Tower towers[] = {{6, 9, 18}, {14, 10, 30}, {24, 9, 22}, {32, 11, 34}, {43, 8, 14}};
    for (const Tower &t : towers)
        solid(painter, c, QRectF(t.x, 37 - t.h, t.w, t.h), 0.8);
    // The mast stands on the tallest block: 32 + 11 / 2 = 37.5 is its middle and 37 - 34 = 3 its
    // top.
    line(painter, c.light, 1.0, {37.5, 3}, {37.5, 0.5});
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.dark);
    // The windows get a pass of their own because solid changes pen and brush for each block; here
    // one setting serves them all.
    for (const Tower &t : towers) {
        // Rows start 3 below the roof and stop before y = 34; columns keep a margin at the right
        // wall. The first block, {6, 9, 18}, gets rows at 22, 26.5 and 31 and columns at 8 and
        // 11.5.
        for (qreal y = 37 - t.h + 3; y < 34; y += 4.5) {
            for (qreal x = t.x + 2; x + 2 <= t.x + t.w - 1; x += 3.5)
                painter.drawRect(QRectF(x, y, 1.8, 2));
        }
    }
}

// Defense -------------------------------------------------------------------------------------

void shield(QPainter &painter, const Palette &c)
{
    QPainterPath path;
    path.moveTo(15, 5);
    path.quadTo(28.5, 2, 42, 5);
    path.lineTo(42, 18);
    path.cubicTo(42, 29, 34, 35, 28.5, 38);
    path.cubicTo(23, 35, 15, 29, 15, 18);
    path.closeSubpath();
    solid(painter, c, path, 1.3);
    // A cross on the face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.pale);
    // Both bars are centred on x = 28.5, the shield's axis: 26.5 + 2 and 18 + 10.5.
    painter.drawRect(QRectF(26.5, 7, 4, 26));
    painter.drawRect(QRectF(18, 15, 21, 4));
}

void wall(QPainter &painter, const Palette &c)
{
    constexpr qreal brickH = 6.0;
    constexpr qreal brickW = 12.0;
    for (int row = 0; row < 5; ++row) {
        // Rows are built from the bottom up: row 0 has its top at y = 29 and row 4 at 5.
        const qreal y = 35 - (row + 1) * brickH;
        const qreal shift = (row % 2) ? brickW / 2 : 0.0;
        for (qreal x = 6 - shift; x < 51; x += brickW) {
            // Bricks are clipped to the wall's span of 6 to 51. In a shifted row the first brick
            // runs from 0 to 12 and keeps 6 to 12, and the last keeps 48 to 51, still wide enough
            // for the half-unit joint taken off each side.
            const qreal left = qMax<qreal>(x, 6);
            const qreal right = qMin<qreal>(x + brickW, 51);
            solid(painter, c, QRectF(left + 0.5, y + 0.5, right - left - 1, brickH - 1), 0.7);
        }
    }
    line(painter, c.light, 1.0, {5, 35.5}, {52, 35.5});
}

void tower(QPainter &painter, const Palette &c)
{
    solid(painter, c, polygon({{18, 37}, {20, 12}, {37, 12}, {39, 37}}));
    solid(painter, c, polygon({{16, 12}, {16, 4}, {20, 4}, {20, 7}, {24, 7}, {24, 4}, {28, 4}, {28, 7}, {32, 7},
                               {32, 4}, {36, 4}, {36, 7}, {41, 7}, {41, 4}, {41, 12}}));
    archedOpening(painter, c, QRectF(24.5, 26, 8, 8), 37);
    // The window slit has no outline because archedOpening has switched the pen off.
    painter.setBrush(c.pale);
    painter.drawRect(QRectF(27, 16, 3, 6));
}

void castle(QPainter &painter, const Palette &c)
{
    // Returns an open path along the top edge; the caller adds the bottom corners and closes it.
    // The width is cut into five steps, raised and lowered in turn and raised at both ends: from 6
    // to 16 with top 9, the merlons are 6-8, 10-12 and 14-16 at y = 9 and the gaps lie at 13.
    auto battlements = [&](qreal left, qreal right, qreal top) {
        QPainterPath path;
        path.moveTo(left, top + 4);
        qreal x = left;
        bool up = true;
        const qreal step = (right - left) / 5.0;
        // Summing step can end a hair short of right; the tolerance keeps that from adding a sixth
        // step.
        while (x < right - 0.01) {
            path.lineTo(x, up ? top : top + 4);
            x += step;
            path.lineTo(x, up ? top : top + 4);
            up = !up;
        }
        path.lineTo(right, top + 4);
        return path;
    };
    // The curtain wall between the towers, then the towers in front of it.
    QPainterPath wallPath = battlements(16, 41, 15);
    wallPath.lineTo(41, 37);
    wallPath.lineTo(16, 37);
    wallPath.closeSubpath();
    solid(painter, c, wallPath);
    for (qreal x : {6.0, 41.0}) {
        QPainterPath t = battlements(x, x + 10, 9);
        t.lineTo(x + 10, 37);
        t.lineTo(x, 37);
        t.closeSubpath();
        solid(painter, c, t);
        // The pole at x + 5 rises from the middle merlon, which spans x + 4 to x + 6.
        line(painter, c.light, 0.9, {x + 5, 9}, {x + 5, 2});
        solid(painter, c, polygon({{x + 5, 2}, {x + 10, 3.5}, {x + 5, 5}}), 0.5);
    }
    archedOpening(painter, c, QRectF(24, 25, 9, 8), 37);
    painter.setBrush(c.pale);
    painter.drawRect(QRectF(10, 17, 2, 5));
    painter.drawRect(QRectF(45, 17, 2, 5));
}

// Golden Knowledge ----------------------------------------------------------------------------

void goldenKnowledge(QPainter &painter, const QRectF &area, const QColor &colour)
{
    const Palette c = paletteFor(colour);
    const QPointF centre = area.center();
    // The shorter side sets the radius, so the emblem stays round and centred in an oblong area.
    const qreal radius = qMin(area.width(), area.height()) / 2.0;

    // A dark disc with a warm glow; it stays inside the circle drawn around it.
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0.0, colour.darker(250));
    glow.setColorAt(0.7, colour.darker(600));
    glow.setColorAt(1.0, QColor(0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius - 1, radius - 1);

    painter.save();
    painter.translate(centre);
    // From here on, the emblem is drawn around (0, 0) in a circle of radius 27. An area of 108 by
    // 108 has radius 54 and is scaled by 2.
    painter.scale(radius / 27.0, radius / 27.0);
    // Rays of light from the open book, leaving room for the star above it.
    for (qreal degrees : {-168.0, -146.0, -124.0, -56.0, -34.0, -12.0}) {
        // With y pointing down, negative angles point upwards and -90 is straight up. The rays
        // start 9 and end 19 units from (0, 3), in mirrored pairs such as -56 and -124.
        const qreal a = qDegreesToRadians(degrees);
        line(painter, c.base, 1.4, {9 * qCos(a), 3 + 9 * qSin(a)}, {19 * qCos(a), 3 + 19 * qSin(a)});
    }
    // A star above the book.
    QPolygonF star;
    // Ten points, 36 degrees apart, alternate between the outer radius 8 and the inner 3.3. The
    // first is the top tip at (0, -19).
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = (i % 2 == 0) ? 8.0 : 3.3;
        star << QPointF(r * qCos(a), -11 + r * qSin(a));
    }
    QPainterPath starPath;
    starPath.addPolygon(star);
    starPath.closeSubpath();
    solid(painter, c, starPath, 0.8);
    // The open book: two pages curving up from the spine.
    QPainterPath left;
    left.moveTo(0, 6);
    left.quadTo(-8, 1, -18, 4);
    left.lineTo(-18, 17);
    left.quadTo(-8, 14, 0, 19);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(0, 6);
    right.quadTo(8, 1, 18, 4);
    right.lineTo(18, 17);
    right.quadTo(8, 14, 0, 19);
    right.closeSubpath();
    solid(painter, c, left, 1.0);
    solid(painter, c, right, 1.0);
    for (int i = 0; i < 3; ++i) {
        // The text lines sit at 8.5, 11.5 and 14.5 and bend like the page edges, mirrored about
        // the spine.
        const qreal y = 8.5 + i * 3;
        QPainterPath l;
        l.moveTo(-3, y + 1);
        l.quadTo(-9, y - 2, -15, y);
        QPainterPath r;
        r.moveTo(3, y + 1);
        r.quadTo(9, y - 2, 15, y);
        stroke(painter, c.dark, 0.9, l);
        stroke(painter, c.dark, 0.9, r);
    }
    painter.restore();
}

} // namespace

void paint(QPainter &painter, const QRect &rect, int branch, int level, const QColor &colour)
{
    // The caller may go on drawing with this painter, as TopicTile does for its focus frame, so
    // both ways out restore the transform, pen, brush and render hint.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Golden Knowledge works in the coordinates of rect itself, so it must branch off before the
    // translate and scale below; level plays no part.
    if (branch == 5) {
        goldenKnowledge(painter, QRectF(rect), colour);
        painter.restore();
        return;
    }
    painter.translate(rect.topLeft());
    // Width and height scale separately, so a rect of other proportions than 57 to 41 stretches
    // the picture.
    painter.scale(rect.width() / TileW, rect.height() / TileH);
    const Palette c = paletteFor(colour);
    background(painter, c);

    using Picture = void (*)(QPainter &, const Palette &);
    // Rows follow the branches and columns the levels, both from 1, so branch 2 with level 3 finds
    // pictures[1][2], the factory.
    static constexpr Picture pictures[4][4] = {
        {sword, bow, cannon, rocket},
        {pickaxe, gear, factory, lightning},
        {citizen, house, family, city},
        {shield, wall, tower, castle},
    };
    // The check keeps the indices inside the table.
    if (branch >= 1 && branch <= 4 && level >= 1 && level <= 4)
        pictures[branch - 1][level - 1](painter, c);
    painter.restore();
}

} // namespace TopicArt
