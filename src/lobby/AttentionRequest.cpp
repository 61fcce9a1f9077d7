#include "lobby/AttentionRequest.h"

#include <QApplication>
#include <QWidget>

AttentionRequest::AttentionRequest(QWidget *window, QObject *parent) : QObject(parent), m_window(window) {}

void AttentionRequest::request()
{
    // A window not shown yet has no taskbar entry to flash.
    if (m_window->isActiveWindow() || !m_window->isVisible())
        return;
    // Until the window is activated again; the desktop ends the request then.
    QApplication::alert(m_window, 0);
}
