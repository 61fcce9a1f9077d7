#pragma once

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QPoint;

// Pop-up menus opened from the keyboard, as desktops open a control's context menu.
namespace ContextKeys {

// The Menu key or Shift+F10.
bool opensPopup(const QKeyEvent *event);
// A context menu asked for from the keyboard while no pop-up is open: where the desktop turns
// the keys into a request of its own (Windows sends Shift+F10 only so, and the Menu key so as
// well, after the key itself).
bool opensPopup(const QContextMenuEvent *event);

// Shows menu at globalPos with its first item highlighted, so that Enter chooses it and the
// arrow keys start from it.
void popupFromKeyboard(QMenu *menu, const QPoint &globalPos);

} // namespace ContextKeys
