#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

QString folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

int install(const QLocale &locale, const QString &folder)
{
    int installed = 0;
    const auto add = [&](const QString &name, const QString &where) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        // The locale's languages in order of preference, each from its most to least specific
        // name (de_AT, then de).
        if (translator->load(locale, name, QStringLiteral("_"), where) && QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    };
    add(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    add(QStringLiteral("brisklore"), folder);
    return installed;
}

} // namespace Translations
