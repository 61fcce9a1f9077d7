#pragma once

#include <QList>
#include <QtGlobal>

#include <initializer_list>

struct xcb_connection_t;

// The desktop as a test sees it on the xcb platform: a connection of its own to the X server the
// client runs on. It types on the real keyboard through the XTest extension, so that keys reach
// the client the way a player's do (key map, focus window, the toolkit's translation), and it
// listens on the root window for the requests a window manager gets, so that a window's request
// for attention can be seen.
class XcbDesktop
{
public:
    XcbDesktop();
    ~XcbDesktop();
    XcbDesktop(const XcbDesktop &) = delete;
    XcbDesktop &operator=(const XcbDesktop &) = delete;

    // Whether the X server and its XTest extension were reached.
    bool isOpen() const { return m_open; }

    // Presses and releases the key that types keysym, with the keys of held pressed around it,
    // and waits until the X server has handled the events. Returns false for a keysym that no
    // key of the key map types.
    bool tap(quint32 keysym, std::initializer_list<quint32> held = {});

    // The windows that asked for attention since the last call, in order (one entry per
    // request to add the "demands attention" state).
    QList<quint32> attentionRequests();
    // The windows whose request for attention was ended since the last call (a request to remove
    // the "demands attention" state).
    QList<quint32> attentionEnds();

private:
    void readAttentionMessages();

    quint8 keycodeOf(quint32 keysym) const;
    void sync();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_wmState = 0;
    quint32 m_demandsAttention = 0;
    quint8 m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    QList<quint32> m_keymap;
    QList<quint32> m_attentionAdded;
    QList<quint32> m_attentionRemoved;
    bool m_open = false;
};
