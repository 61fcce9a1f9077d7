#include "lobby/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

bool runsOn(const QList<QAction *> &actions, const QKeySequence &keys)
{
    for (const QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            if (runsOn(menu->actions(), keys))
                return true;
        } else if (action->isEnabled() && action->isVisible() && action->shortcuts().contains(keys)) {
            return true;
        }
    }
    return false;
}

} // namespace

MenuShortcuts::MenuShortcuts(QWidget *window, QMenuBar *menuBar)
    : QObject(window), m_window(window), m_menuBar(menuBar)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void MenuShortcuts::focusChanged(QWidget *now)
{
    // Installing again only moves the filter to the front: a control is never filtered twice.
    if (now && m_window->isAncestorOf(now))
        now->installEventFilter(this);
}

bool MenuShortcuts::isMenuShortcut(const QKeyEvent *event) const
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence keys(QKeyCombination(modifiers, Qt::Key(event->key())));
    return runsOn(m_menuBar->actions(), keys);
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Before a key press reaches a control, the control is asked whether it wants the key; a
    // control that answers no lets the shortcut run.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && m_window->isAncestorOf(static_cast<QWidget *>(watched))
        && isMenuShortcut(static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
