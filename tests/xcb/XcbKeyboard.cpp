// The keyboard on the xcb platform: XcbDesktop's XTest typing, with the key symbol of each key.

#include "Keyboard.h"
#include "XcbDesktop.h"

#include <QList>

#include <X11/keysym.h>

namespace {

quint32 keysym(Key key)
{
    switch (key) {
    case Key::Tab: return XK_Tab;
    case Key::Shift: return XK_Shift_L;
    case Key::Control: return XK_Control_L;
    case Key::E: return XK_e;
    case Key::K: return XK_k;
    case Key::Down: return XK_Down;
    case Key::Right: return XK_Right;
    case Key::Menu: return XK_Menu;
    case Key::Return: return XK_Return;
    case Key::KeypadEnter: return XK_KP_Enter;
    case Key::F10: return XK_F10;
    case Key::Escape: return XK_Escape;
    }
    return 0;
}

class XcbKeyboard : public Keyboard
{
public:
    bool isOpen() const override { return m_desktop.isOpen(); }

    bool tap(Key key, std::initializer_list<Key> held) override
    {
        // (Shift+Tab: the key map types it as ISO_Left_Tab, as a player's keyboard does.)
        QList<quint32> modifiers;
        for (const Key modifier : held)
            modifiers.append(keysym(modifier));
        switch (modifiers.size()) {
        case 0: return m_desktop.tap(keysym(key));
        case 1: return m_desktop.tap(keysym(key), {modifiers.at(0)});
        default: return m_desktop.tap(keysym(key), {modifiers.at(0), modifiers.at(1)});
        }
    }

private:
    XcbDesktop m_desktop;
};

} // namespace

std::unique_ptr<Keyboard> Keyboard::open()
{
    return std::make_unique<XcbKeyboard>();
}
