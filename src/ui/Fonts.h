#pragma once

#include <QFont>
#include <QString>

namespace Fonts {

// Maps the window fonts of the client onto look-alikes where they are not installed, so that
// the windows keep their proportions (Liberation for Times New Roman and Arial, Comic Neue for
// Comic Sans MS). Windows ships the fonts themselves: there only MS Sans Serif, a bitmap font the
// toolkit cannot draw, is mapped onto Microsoft Sans Serif. Call once after the application
// object exists.
void installSubstitutes();

// A font by family and point size, optionally bold.
QFont font(const QString &family, qreal pointSize, bool bold = false);

// The same font at the pixel size that the point size has at 96 dots per inch: for a window laid
// out at fixed pixels, whose texts then keep their size against its controls whatever the
// desktop's font resolution.
QFont pixelFont(const QString &family, qreal pointSize, bool bold = false);

} // namespace Fonts
