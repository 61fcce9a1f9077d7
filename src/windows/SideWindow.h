#pragma once

#include <QPointer>
#include <QWidget>

class Connection;
class Session;

// A window beside the main window: modeless, owned by the main window (it stays in front of
// it), loaded at most once and unloaded when it closes. Its load step runs when it is created;
// creating it does not show it.
class SideWindow : public QWidget
{
    Q_OBJECT

public:
    SideWindow(Session &session, Connection &connection, QWidget *owner);

    // Shows the window modeless and brings it to the front.
    void open();

    // True from the close on; the deletion that follows is deferred, and a window in that state
    // counts as not loaded.
    bool unloaded() const { return m_unloaded; }

    // The window held by slot, created (hidden, which runs its load step) when there is none or
    // when the one there is being unloaded.
    template <class Window>
    static Window *load(QPointer<Window> &slot, Session &session, Connection &connection, QWidget *owner)
    {
        if (!slot || slot->unloaded())
            slot = new Window(session, connection, owner);
        return slot;
    }

    // A caption that shows every "&" as it is instead of taking it for an access key.
    static QString literalCaption(const QString &text);

protected:
    // Fixes the size of the client area; the controls stand at fixed places.
    void setClientSize(int width, int height);
    void closeEvent(QCloseEvent *event) override;

    Session &m_session;
    Connection &m_connection;

private:
    bool m_unloaded = false;
    bool m_placed = false;
};
