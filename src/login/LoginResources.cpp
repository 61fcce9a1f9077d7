#include "login/LoginResources.h"

#include <QPainter>
#include <QSvgRenderer>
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
    return QIcon(QStringLiteral(":/login/brisklore.svg"));
}

QPixmap splashPicture(const QSize &size, qreal devicePixelRatio)
{
    registerLoginResources();
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::black);
    QSvgRenderer renderer(QStringLiteral(":/login/splash.svg"));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

QIcon disposeIcon()
{
    registerLoginResources();
    return QIcon(QStringLiteral(":/login/dispose.svg"));
}

} // namespace LoginResources
