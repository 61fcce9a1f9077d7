#include "ui/ClientStyle.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

// The resources live in a static library, whose initialiser the linker may drop: register them
// on first use (outside any namespace, where the initialiser is declared).
static void registerUiResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// macOS draws the system's own icons, at any resolution; elsewhere the style takes them from the
// desktop's icon theme when it has them. On Windows the toolkit hands over the system's icons at
// 32 pixels whatever the screen's scale, blurred at 150 % and 200 %: the client's own are drawn
// for the screen instead.
bool platformHasIcon(const QString &themeName)
{
#if defined(Q_OS_MACOS)
    Q_UNUSED(themeName);
    return true;
#elif defined(Q_OS_WIN)
    Q_UNUSED(themeName);
    return false;
#else
    return QIcon::hasThemeIcon(themeName);
#endif
}

QString themeNameOf(QStyle::StandardPixmap standardIcon)
{
    switch (standardIcon) {
    case QStyle::SP_MessageBoxWarning: return QStringLiteral("dialog-warning");
    case QStyle::SP_MessageBoxCritical: return QStringLiteral("dialog-error");
    case QStyle::SP_MessageBoxInformation: return QStringLiteral("dialog-information");
    case QStyle::SP_MessageBoxQuestion: return QStringLiteral("dialog-question");
    default: return {};
    }
}

// An icon that asks the style for itself only when it is first drawn or measured. A menu bar
// makes the button it shows when its menus do not fit as it is built, icon and all; looking
// that icon up reads the desktop's icon theme and loads the picture readers, which a window
// built hidden does not need before it is shown, and which most never show that button at all.
class DeferredIcon : public QIconEngine
{
public:
    DeferredIcon(QStyle *style, QStyle::StandardPixmap standardIcon) : m_style(style), m_standardIcon(standardIcon) {}

    QIconEngine *clone() const override { return new DeferredIcon(*this); }
    QString key() const override { return QStringLiteral("BriskloreDeferredIcon"); }
    bool isNull() override { return icon().isNull(); }
    QString iconName() override { return icon().name(); }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels.
        return icon().pixmap(QSizeF(QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    QIcon &icon()
    {
        if (!m_made) {
            m_made = true;
            if (m_style)
                m_icon = m_style->standardIcon(m_standardIcon);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style; // the style the client's style draws with
    QStyle::StandardPixmap m_standardIcon;
    bool m_made = false;
    QIcon m_icon;
};

} // namespace

namespace {

QString fileOf(QStyle::StandardPixmap standardIcon)
{
    switch (standardIcon) {
    case QStyle::SP_MessageBoxWarning: return QStringLiteral(":/ui/warning.svg");
    case QStyle::SP_MessageBoxCritical: return QStringLiteral(":/ui/critical.svg");
    case QStyle::SP_MessageBoxInformation: return QStringLiteral(":/ui/information.svg");
    case QStyle::SP_MessageBoxQuestion: return QStringLiteral(":/ui/question.svg");
    default: return {};
    }
}

// Each icon is read when a box first asks for it, and shared by every box after, with the sizes
// drawn for it so far. They live as long as the application object.
class SharedIcons : public QObject
{
public:
    QHash<int, QIcon> icons;
};

} // namespace

ClientStyle::ClientStyle() : QProxyStyle() {}

QIcon ClientStyle::messageIcon(StandardPixmap standardIcon)
{
    const QString file = fileOf(standardIcon);
    if (file.isEmpty())
        return {};
    static QPointer<SharedIcons> shared;
    if (!shared) {
        shared = new SharedIcons;
        shared->setParent(QCoreApplication::instance());
    }
    QIcon &icon = shared->icons[standardIcon];
    if (icon.isNull()) {
        registerUiResources();
        icon = QIcon(file);
    }
    return icon;
}

QIcon ClientStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    const QString themeName = themeNameOf(standardIcon);
    if (!themeName.isEmpty() && !platformHasIcon(themeName))
        return messageIcon(standardIcon);
    // These arrows depend only on the program's reading direction, not on the widget asking.
    if (!option && (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton))
        return QIcon(new DeferredIcon(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

int ClientStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    // The buttons' icons are bitmaps of the same kind.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons && !platformHasIcon(QStringLiteral("dialog-ok")))
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
