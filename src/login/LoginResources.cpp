#include "login/LoginResources.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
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

namespace {

// Each icon is read once and shared by every window that shows it, so that a size drawn for one
// window is drawn already for the next. They live as long as the application object.
class SharedIcons : public QObject
{
public:
    QIcon window;
    QIcon dispose;
};

QIcon &shared(QIcon SharedIcons::*icon, const QString &file)
{
    static QPointer<SharedIcons> icons;
    if (!icons) {
        icons = new SharedIcons;
        icons->setParent(QCoreApplication::instance());
    }
    QIcon &held = icons.data()->*icon;
    if (held.isNull()) {
        registerLoginResources();
        held = QIcon(file);
    }
    return held;
}

} // namespace

namespace LoginResources {

QIcon windowIcon()
{
    return shared(&SharedIcons::window, QStringLiteral(":/login/brisklore.svg"));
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
    return shared(&SharedIcons::dispose, QStringLiteral(":/login/dispose.svg"));
}

} // namespace LoginResources
