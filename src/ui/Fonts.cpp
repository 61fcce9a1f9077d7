#include "ui/Fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutes()
{
#ifdef Q_OS_WIN
    // Windows ships every one of the window fonts. MS Sans Serif is a bitmap font there, which the
    // toolkit cannot draw: its outline successor, shipped since Windows 2000, stands in.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"));
#else
    // A substitute is tried only when the family itself is not installed, so they are set
    // without asking for the installed families: that question would read the whole font
    // database before the first window is shown.
    auto substitute = [](const QString &wanted, const QStringList &lookAlikes) {
        QFont::insertSubstitutions(wanted, lookAlikes);
    };
    substitute(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    substitute(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
#endif
}

QFont font(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont pixelFont(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(qRound(pointSize * 96 / 72));
    f.setBold(bold);
    return f;
}

} // namespace Fonts
