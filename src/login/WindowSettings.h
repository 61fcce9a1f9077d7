#pragma once

#include <QRect>

#include <optional>

class SettingsStore;

// The main window's place between runs, in the settings section "Window", beside the client's
// other settings and apart from them: written at exit just before them, read at start-up after
// them. "Left", "Top", "Width" and "Height" are the client rectangle (inside the frame, the menu
// bar included) in device-independent pixels of the virtual desktop, as decimal text;
// "Maximized" is a flag ("True" or "False"). A maximised window keeps the rectangle it returns
// to.
namespace WindowSettings {

inline constexpr char16_t Section[] = u"Window";

struct Placement
{
    QRect geometry;
    bool maximized = false;

    friend bool operator==(const Placement &, const Placement &) = default;
};

// The placement saved last; none when nothing is saved, or when a value is not a whole number
// or the size is not positive (the window then opens as on a first run).
std::optional<Placement> read(const SettingsStore &store);
void save(SettingsStore &store, const Placement &placement);

} // namespace WindowSettings
