// The keyboard on Windows: SendInput, the system's own input queue, with the virtual key of each
// key (extended where the key is: the arrows and Menu beside the keypad's, the keypad's Enter).

#include "Keyboard.h"

#include <qt_windows.h>

#include <vector>

namespace {

struct VirtualKey
{
    WORD code;
    bool extended;
};

VirtualKey virtualKey(Key key)
{
    switch (key) {
    case Key::Tab: return {VK_TAB, false};
    case Key::Shift: return {VK_SHIFT, false};
    case Key::Control: return {VK_CONTROL, false};
    case Key::E: return {'E', false};
    case Key::K: return {'K', false};
    case Key::Down: return {VK_DOWN, true};
    case Key::Right: return {VK_RIGHT, true};
    case Key::Menu: return {VK_APPS, true};
    case Key::Return: return {VK_RETURN, false};
    case Key::KeypadEnter: return {VK_RETURN, true};
    case Key::F10: return {VK_F10, false};
    case Key::Escape: return {VK_ESCAPE, false};
    }
    return {0, false};
}

INPUT input(Key key, bool up)
{
    const VirtualKey k = virtualKey(key);
    // Zeroed first, so the fields not set below stay 0; with a zero time the system stamps the
    // event itself.
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k.code;
    // Without KEYEVENTF_SCANCODE the virtual key decides what is typed; the scan code only travels
    // along in the key message.
    in.ki.wScan = WORD(MapVirtualKeyW(k.code, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (k.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return in;
}

class WindowsKeyboard : public Keyboard
{
public:
    bool isOpen() const override { return true; }

    bool tap(Key key, std::initializer_list<Key> held) override
    {
        // Modifiers go down in the given order, the key is pressed and released, then the
        // modifiers come up in reverse. Tab with Shift held gives four events: Shift down, Tab
        // down, Tab up, Shift up. A missing release would leave that key down for whatever is
        // typed next.
        std::vector<INPUT> inputs;
        for (const Key modifier : held)
            inputs.push_back(input(modifier, false));
        inputs.push_back(input(key, false));
        inputs.push_back(input(key, true));
        for (auto it = std::rbegin(held); it != std::rend(held); ++it)
            inputs.push_back(input(*it, true));
        // One call keeps other input from slipping in between these events. True means that the
        // system queued them all, not that a window has handled them.
        return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
    }
};

} // namespace

std::unique_ptr<Keyboard> Keyboard::open()
{
    return std::make_unique<WindowsKeyboard>();
}
