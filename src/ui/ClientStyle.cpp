#include "ui/ClientStyle.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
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

// Windows and macOS draw the system's own icons, at any resolution; elsewhere the style takes
// them from the desktop's icon theme when it has them.
bool platformHasIcon(const QString &themeName)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(themeName);
    return true;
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
