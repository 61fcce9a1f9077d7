#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void installSubstitutes()
{
    const auto families = QFontDatabase::families();
    auto substitute = [&](const QString &wanted, const QStringList &lookAlikes) {
        if (families.contains(wanted, Qt::CaseInsensitive))
            return;
        QFont::insertSubstitutions(wanted, lookAlikes);
    };
    substitute(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    substitute(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont font(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace Fonts
