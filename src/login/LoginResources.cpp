#include "login/LoginResources.h"

#include <QtGlobal>

// The resources live in a static library, whose initialiser the linker may drop: register them
// on first use.
static void registerLoginResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(login);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace LoginResources {

QIcon windowIcon()
{
    registerLoginResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/login/icon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/login/icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/login/icon-64.png"), QSize(64, 64));
    return icon;
}

QPixmap splashPicture()
{
    registerLoginResources();
    return QPixmap(QStringLiteral(":/login/splash.png"));
}

QIcon disposeIcon()
{
    registerLoginResources();
    return QIcon(QStringLiteral(":/login/dispose.png"));
}

} // namespace LoginResources
