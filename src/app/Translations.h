#pragma once

#include <QString>

class QLocale;

// The program's texts in the player's language: its own translation (brisklore_<locale>.qm in
// its translations folder) and Qt's (qtbase_<locale>.qm, for the standard dialogs' buttons),
// each where one is installed for the locale. Without one the texts stay as they are.
namespace Translations {

// The program's translations folder: "translations" beside the program.
QString folder();

// Installs the translations for locale found in folder (the program's own) and in Qt's
// translations folder, on the application, which keeps them. Returns how many were installed.
int install(const QLocale &locale, const QString &folder);

} // namespace Translations
