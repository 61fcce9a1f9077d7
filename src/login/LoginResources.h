#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The artwork of the login subsystem, compiled into the program from resources/login.qrc. It is
// scalable: icons and pictures are drawn for the resolution of the screen they are shown on.
namespace LoginResources {

// The window icon of the client.
QIcon windowIcon();
// The splash picture (drawn on a 245 x 221 design), stretched to size and drawn for a screen of
// the given device pixel ratio.
QPixmap splashPicture(const QSize &size, qreal devicePixelRatio);
// The "Remove User" icon of the login window, designed at 32 x 32.
QIcon disposeIcon();

} // namespace LoginResources
