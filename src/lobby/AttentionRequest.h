#pragma once

#include <QObject>

class QWidget;

// Asks the desktop to draw the player's eye to a window that is not the active one: the taskbar
// entry flashes, or whatever the desktop does for the toolkit's attention call, until the window
// is activated. Nothing happens while the window is active.
class AttentionRequest : public QObject
{
    Q_OBJECT

public:
    explicit AttentionRequest(QWidget *window, QObject *parent = nullptr);

    void request();

private:
    QWidget *m_window;
};
