#pragma once

#include <initializer_list>
#include <memory>

// The keys the keyboard tests type, by what they are; each desktop presses them with key codes of
// its own.
enum class Key { Tab, Shift, Control, E, K, Down, Right, Menu, Return, KeypadEnter, F10, Escape };

// The keyboard of the desktop the client runs on, which types as a player's does: the keys go
// through the window system's own input (XTest on X11, SendInput on Windows), its key map, its
// focus and the toolkit's translation.
class Keyboard
{
public:
    virtual ~Keyboard() = default;

    // Whether the desktop's input was reached.
    virtual bool isOpen() const = 0;
    // Presses and releases the key, with the keys of held pressed around it, and returns once
    // the window system has taken the events; false for a key the desktop has none for.
    virtual bool tap(Key key, std::initializer_list<Key> held = {}) = 0;

    // The keyboard of this platform's desktop: XcbKeyboard.cpp, WindowsKeyboard.cpp.
    static std::unique_ptr<Keyboard> open();
};
