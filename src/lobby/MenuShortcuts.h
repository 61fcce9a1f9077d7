#pragma once

#include <QObject>

class QKeyEvent;
class QMenuBar;
class QWidget;

// Lets the shortcuts of a window's menus win over the keys that the focused control would keep
// for itself. On X11 desktops a line edit binds Ctrl+E to "end of line", so without this
// "Enter Game" would do nothing while the send box has the focus. Every other key stays with
// the control. Watches each control of the window as it takes the focus, so controls added
// later are covered too.
class MenuShortcuts : public QObject
{
    Q_OBJECT

public:
    MenuShortcuts(QWidget *window, QMenuBar *menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *now);
    bool isMenuShortcut(const QKeyEvent *event) const;

    QWidget *m_window;
    QMenuBar *m_menuBar;
};
