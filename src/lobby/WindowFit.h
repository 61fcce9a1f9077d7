#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// Where a top-level window opens: inside the available area of one screen (the screen without
// the desktop's panels), never larger than that area, its title bar never outside it. All
// rectangles are in device-independent pixels of the virtual desktop; a window's rectangle is its
// client rectangle (inside the frame, as QWidget::geometry() gives it), frame the margins that
// the window manager's frame adds around it.
namespace WindowFit {

struct Request
{
    // The size wanted, and the place when hasPosition (the top-left of the client rectangle).
    QRect wanted;
    bool hasPosition = false;
    // The smallest client size the window's contents take; less only where the area is smaller.
    QSize minimum;
    QMargins frame;
    // The available areas of the screens, and the one to open on when the wanted place is on
    // none of them (or there is none).
    QList<QRect> areas;
    qsizetype preferred = 0;
};

// The area whose overlap with the framed rectangle is largest; -1 when it overlaps none.
qsizetype areaOf(const QRect &client, const QMargins &frame, const QList<QRect> &areas);

// The client rectangle to open with. A window with a place stays on the screen its frame
// overlaps most, pulled inside that screen's area where it reaches beyond it; a window without
// a place, or whose place is on no screen any more (a screen that has gone), opens centred on
// the preferred screen. Its size is the wanted one, grown to the minimum and shrunk to what the
// area holds inside the frame.
QRect place(const Request &request);

// The client size that an area holds inside the frame (never negative).
QSize roomIn(const QRect &area, const QMargins &frame);

} // namespace WindowFit
