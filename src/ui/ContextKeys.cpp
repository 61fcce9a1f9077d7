#include "ui/ContextKeys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <qt_windows.h>

namespace {

// Windows takes the release of F10 for the request to enter its own menu mode, which then holds
// the keyboard, and the pop-up just opened gets no key. Shift+F10 is the context-menu key: its
// release is kept from Windows once the client opens pop-ups from the keyboard.
class ShiftF10Release : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        return type == "windows_generic_MSG" && msg->message == WM_SYSKEYUP && msg->wParam == VK_F10
            && GetKeyState(VK_SHIFT) < 0;
    }
};

void keepShiftF10ReleaseFromWindows()
{
    static ShiftF10Release *filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new ShiftF10Release;
        QCoreApplication::instance()->installNativeEventFilter(filter);
    }
}

} // namespace
#endif

namespace ContextKeys {

bool opensPopup(const QKeyEvent *event)
{
    // The keypad flag must not spoil the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Menu)
        return modifiers == Qt::NoModifier;
    return event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
}

bool opensPopup(const QContextMenuEvent *event)
{
    return event->reason() == QContextMenuEvent::Keyboard && !QApplication::activePopupWidget();
}

void popupFromKeyboard(QMenu *menu, const QPoint &globalPos)
{
#ifdef Q_OS_WIN
    keepShiftF10ReleaseFromWindows();
#endif
    menu->popup(globalPos);
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
            menu->setActiveAction(action);
            break;
        }
    }
}

} // namespace ContextKeys
