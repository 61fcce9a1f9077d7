#pragma once

class QKeyEvent;
class QMenu;
class QPoint;

// Pop-up menus opened from the keyboard, as desktops open a control's context menu.
namespace ContextKeys {

// The Menu key or Shift+F10.
bool opensPopup(const QKeyEvent *event);

// Shows menu at globalPos with its first item highlighted, so that Enter chooses it and the
// arrow keys start from it.
void popupFromKeyboard(QMenu *menu, const QPoint &globalPos);

} // namespace ContextKeys
