#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

struct xcb_connection_t;

// The window manager's side of the desktop, as a test sees it on the xcb platform through a
// connection of its own: whether a window manager runs, its work area (the screen without its
// panels), the frame it puts around a window, and the requests a player makes through it
// (maximise, restore, move and resize), sent the way pagers and the window manager's own title
// bar send them. All figures are the X server's own pixels.
class XcbWindowManager
{
public:
    XcbWindowManager();
    ~XcbWindowManager();
    XcbWindowManager(const XcbWindowManager &) = delete;
    XcbWindowManager &operator=(const XcbWindowManager &) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    // Whether a window manager has announced itself on the root window.
    bool managed();
    // Maps a window of its own and waits until the window manager has framed it (a window
    // manager announces itself before it has finished starting): false when it did not within
    // the time given.
    bool waitUntilFraming(int timeoutMs);
    // The area the window manager gives windows (_NET_WORKAREA of the current desktop); the
    // whole screen when it tells none.
    QRect workArea();
    QSize screenSize() const { return m_screenSize; }

    // The window's client rectangle in root coordinates.
    QRect clientRect(quint32 window);
    // The rectangle of the window manager's frame around the window (the top-level ancestor of
    // the window below the root, border included); the client rectangle when it has none.
    QRect frameRect(quint32 window);
    // Whether the window manager shows the window maximised (both directions).
    bool maximized(quint32 window);

    // The player's requests.
    void setMaximized(quint32 window, bool maximized);
    void moveResize(quint32 window, const QRect &client);

    // The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 for none.
    quint32 activeWindow();
    // The windows it manages (_NET_CLIENT_LIST) of the process with the id (_NET_WM_PID).
    QList<quint32> windowsOf(qint64 pid);
    // A window of this connection, another program's to the client: mapped, framed and made
    // active as a player's click makes it. 0 when the window manager did not frame it in time.
    quint32 showWindowOfItsOwn(const QRect &rect, int timeoutMs);
    // Asks the window manager to make the window active, as a pager does (source 2).
    void activate(quint32 window);

    // A panel along the bottom of the screen, as a desktop's task bar is: a dock window that
    // reserves its height, so that the work area ends above it.
    void addBottomPanel(int height);
    void removePanel();

private:
    quint32 atom(const char *name);
    void sync();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QSize m_screenSize;
    quint32 m_panel = 0;
};
