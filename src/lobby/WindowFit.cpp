/*
 * Works out the client rectangle a window opens with, by arithmetic on rectangles alone. place()
 * picks a screen through areaOf(), limits the size through roomIn(), positions the framed
 * rectangle and then steps back to the client inside it. Nothing is kept between calls.
 */
#include "lobby/WindowFit.h"

#include <algorithm>

namespace WindowFit {
namespace {

QRect framed(const QRect &client, const QMargins &frame)
{
    return client.marginsAdded(frame);
}

qint64 areaSize(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The start of a span of the given length inside [low, low + room), as near to wanted as it
// goes; at low when the span is longer than the room.
int pullInside(int wanted, int length, int low, int room)
{
    // With low 0, room 1000 and length 300, a wanted 900 becomes 700, so the span ends at the
    // area's edge.
    return std::max(low, std::min(wanted, low + room - length));
}

} // namespace

qsizetype areaOf(const QRect &client, const QMargins &frame, const QList<QRect> &areas)
{
    const QRect outer = framed(client, frame);
    qsizetype best = -1;
    qint64 bestOverlap = 0;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const qint64 overlap = areaSize(outer.intersected(areas.at(i)));
        // The strict comparison keeps the earlier area on a tie, and no overlap leaves -1.
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return best;
}

QSize roomIn(const QRect &area, const QMargins &frame)
{
    return {std::max(0, area.width() - frame.left() - frame.right()),
            std::max(0, area.height() - frame.top() - frame.bottom())};
}

QRect place(const Request &request)
{
    // An empty list must leave here: the clamp below would get an upper bound of -1.
    if (request.areas.isEmpty())
        return QRect(request.wanted.topLeft(), request.wanted.size().expandedTo(request.minimum));

    qsizetype screen = request.hasPosition ? areaOf(request.wanted, request.frame, request.areas) : -1;
    const bool centred = screen < 0;
    if (centred)
        screen = std::clamp<qsizetype>(request.preferred, 0, request.areas.size() - 1);
    const QRect area = request.areas.at(screen);
    const QSize room = roomIn(area, request.frame);
    // The room is applied last, so it wins over the minimum: a minimum height of 600 in a room of
    // 500 gives 500.
    const QSize size = request.wanted.size().expandedTo(request.minimum).boundedTo(room);

    // The frame's top-left, then the client's inside it.
    const int frameWidth = size.width() + request.frame.left() + request.frame.right();
    const int frameHeight = size.height() + request.frame.top() + request.frame.bottom();
    QPoint outer;
    if (centred) {
        outer = QPoint(area.x() + (area.width() - frameWidth) / 2, area.y() + (area.height() - frameHeight) / 2);
    } else {
        const QPoint wanted = request.wanted.topLeft() - QPoint(request.frame.left(), request.frame.top());
        outer = QPoint(pullInside(wanted.x(), frameWidth, area.x(), area.width()),
                       pullInside(wanted.y(), frameHeight, area.y(), area.height()));
    }
    return QRect(outer + QPoint(request.frame.left(), request.frame.top()), size);
}

} // namespace WindowFit
