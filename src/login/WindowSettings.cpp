/*
 * Stores the window's rectangle and maximised flag as five separate text values and rebuilds a
 * Placement from them. read() and save() must use the same keys and the same text forms, or a
 * saved placement is not found again.
 */
#include "login/WindowSettings.h"

#include "login/SettingsStore.h"
#include "login/modFiles.h"

namespace WindowSettings {
namespace {

QString section()
{
    return QString::fromUtf16(Section);
}

std::optional<int> readNumber(const SettingsStore &store, const QString &key)
{
    bool isNumber = false;
    // An absent key reads as the empty default, which toInt() refuses, so missing and malformed
    // values both give nullopt.
    const int value = store.read(section(), key, QString()).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Placement> read(const SettingsStore &store)
{
    const std::optional<int> left = readNumber(store, QStringLiteral("Left"));
    const std::optional<int> top = readNumber(store, QStringLiteral("Top"));
    const std::optional<int> width = readNumber(store, QStringLiteral("Width"));
    const std::optional<int> height = readNumber(store, QStringLiteral("Height"));
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    // Unlike a bad number, a bad flag does not void the placement: any text but the exact "True"
    // means not maximised.
    const bool maximized = store.read(section(), QStringLiteral("Maximized"), modFiles::flagText(false)) == modFiles::flagText(true);
    return Placement{QRect(*left, *top, *width, *height), maximized};
}

void save(SettingsStore &store, const Placement &placement)
{
    store.save(section(), QStringLiteral("Left"), QString::number(placement.geometry.x()));
    store.save(section(), QStringLiteral("Top"), QString::number(placement.geometry.y()));
    store.save(section(), QStringLiteral("Width"), QString::number(placement.geometry.width()));
    store.save(section(), QStringLiteral("Height"), QString::number(placement.geometry.height()));
    store.save(section(), QStringLiteral("Maximized"), modFiles::flagText(placement.maximized));
}

} // namespace WindowSettings
