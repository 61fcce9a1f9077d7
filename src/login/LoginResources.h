#pragma once

#include <QIcon>
#include <QPixmap>

// The artwork of the login subsystem, compiled into the program from resources/login.qrc.
namespace LoginResources {

// The window icon of the client.
QIcon windowIcon();
// The splash picture, 245 x 221 pixels.
QPixmap splashPicture();
// The "Remove User" icon of the login window, 32 x 32.
QIcon disposeIcon();

} // namespace LoginResources
