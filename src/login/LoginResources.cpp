#include "login/LoginResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QtGlobal>

#include <future>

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

QImage drawIcon(QSvgRenderer &renderer, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// An icon drawn from a scalable picture that is read once: each size is drawn when it is first
// asked for, then kept. Looks other than the normal one (disabled, selected) come from the
// toolkit's own icon of the same picture, made only if they are asked for.
//
// The window system asks for the window icon at several sizes as soon as the first window is
// made. Those sizes are drawn on a thread of their own from the moment the icon is made, while
// the program builds its windows, and are ready by then; this also saves loading the toolkit's
// icon plug-in before that first window appears.
class DrawnIcon : public QIconEngine
{
public:
    explicit DrawnIcon(const QString &file, bool prepare = false) : m_file(file), m_renderer(file)
    {
        if (!prepare || !m_renderer.isValid())
            return;
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            return;
        m_prepared = std::async(std::launch::async, [picture = source.readAll()] {
            QSvgRenderer renderer(picture);
            QList<QImage> images;
            for (const int side : WindowSystemSides)
                images << drawIcon(renderer, renderer.defaultSize().scaled(side, side, Qt::KeepAspectRatio));
            return images;
        });
    }

    QIconEngine *clone() const override { return new DrawnIcon(m_file); }
    QString key() const override { return QStringLiteral("BriskloreDrawnIcon"); }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal)
            return toolkitIcon().actualSize(size, mode, state);
        QSize actual = m_renderer.defaultSize();
        if (!actual.isEmpty())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal)
            return toolkitIcon().pixmap(size, mode, state);
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty() || !m_renderer.isValid())
            return {};
        if (m_prepared.valid()) {
            for (const QImage &image : m_prepared.get())
                m_drawn.insert(keyOf(image.size()), QPixmap::fromImage(image));
        }
        auto found = m_drawn.constFind(keyOf(actual));
        if (found != m_drawn.constEnd())
            return *found;
        if (m_drawn.size() >= MaxKept)
            m_drawn.clear();
        return *m_drawn.insert(keyOf(actual), QPixmap::fromImage(drawIcon(m_renderer, actual)));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize size = rect.size() * painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

private:
    static constexpr qsizetype MaxKept = 16; // sizes kept; windows ask for a handful
    // The sizes the X11 window system is given a window icon at, when the icon has no fixed sizes.
    static constexpr int WindowSystemSides[] = {16, 32, 64, 128};

    static quint64 keyOf(const QSize &size) { return (quint64(quint32(size.width())) << 32) | quint32(size.height()); }

    QIcon &toolkitIcon()
    {
        if (m_toolkitIcon.isNull())
            m_toolkitIcon = QIcon(m_file);
        return m_toolkitIcon;
    }

    QString m_file;
    QSvgRenderer m_renderer;
    std::future<QList<QImage>> m_prepared; // waited for when the first size is asked for
    QHash<quint64, QPixmap> m_drawn;
    QIcon m_toolkitIcon;
};

// Each icon is read once and shared by every window that shows it, so that a size drawn for one
// window is drawn already for the next. They live as long as the application object.
class SharedIcons : public QObject
{
public:
    QIcon window;
    QIcon dispose;
};

enum class Engine { Toolkit, Drawn };

QIcon &shared(QIcon SharedIcons::*icon, const QString &file, Engine engine = Engine::Toolkit)
{
    static QPointer<SharedIcons> icons;
    if (!icons) {
        icons = new SharedIcons;
        icons->setParent(QCoreApplication::instance());
    }
    QIcon &held = icons.data()->*icon;
    if (held.isNull()) {
        registerLoginResources();
        held = engine == Engine::Drawn ? QIcon(new DrawnIcon(file, true)) : QIcon(file);
    }
    return held;
}

} // namespace

namespace LoginResources {

QIcon windowIcon()
{
    return shared(&SharedIcons::window, QStringLiteral(":/login/brisklore.svg"), Engine::Drawn);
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
