/*
 * Recognises the context menu keys and opens a menu ready for keyboard use.
 */
#include "ui/ContextKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace ContextKeys {

bool opensPopup(const QKeyEvent *event)
{
    // The keypad flag must not spoil the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Menu)
        return modifiers == Qt::NoModifier;
    return event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
}

void popupFromKeyboard(QMenu *menu, const QPoint &globalPos)
{
    menu->popup(globalPos);
    // popup returns at once, so the highlight can follow it; with no usable item, nothing is
    // highlighted.
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
            menu->setActiveAction(action);
            break;
        }
    }
}

} // namespace ContextKeys
