/*
 * Acts as a pager and test client towards the running window manager, over its own xcb connection.
 * Queries read properties and geometry from the server; changes are sent as client messages to the
 * root window, which the window manager may act on later, so a caller has to poll for the result.
 * A few methods create windows of their own, to see whether they get framed, to take the focus or
 * to reserve a screen edge. sync() ends the changing methods, so that their requests have reached
 * the server on return.
 */
#include "XcbWindowManager.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A reply, freed with the owner's scope.
template <class T>
struct Reply
{
    // Takes ownership of a reply that xcb allocated with malloc. Null is accepted and stands for a
    // failed request, so test the object before using ->.
    explicit Reply(T *reply) : data(reply) {}
    ~Reply() { std::free(data); }
    // A copy would free the same reply twice.
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return data; }
    explicit operator bool() const { return data != nullptr; }
    T *data;
};

} // namespace

XcbWindowManager::XcbWindowManager()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // A failed connection still has to be released. m_connection is assigned only for a
        // working one, which is what the destructor and the checks in managed(), workArea() and
        // waitUntilFraming() rely on.
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    // Read once from the connection's setup data, so a later change of resolution is not followed
    // by workArea()'s fallback or by the panel's placement.
    m_screenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
}

XcbWindowManager::~XcbWindowManager()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

quint32 XcbWindowManager::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

void XcbWindowManager::sync()
{
    // The reply comes only after the server has handled this connection's earlier requests. It
    // says nothing about whether the window manager has reacted to them.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool XcbWindowManager::managed()
{
    if (!m_connection)
        return false;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // One window id is 4 bytes; an absent property, or one of another type, yields a length of 0.
    return reply && xcb_get_property_value_length(reply.data) == 4;
}

// Reads the first four numbers of the property, the area of the first desktop, as x, y, width and
// height. Without a connection or a complete value of 16 bytes, the whole screen is the answer.
QRect XcbWindowManager::workArea()
{
    const QRect whole(QPoint(0, 0), m_screenSize);
    if (!m_connection)
        return whole;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || xcb_get_property_value_length(reply.data) < 16)
        return whole;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.data));
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

// A framed window's own geometry is relative to its frame, so only the size is taken from it. The
// position comes from translating the window's corner (0, 0) to root coordinates. If either
// request fails, for instance because the window is gone, the rectangle is empty.
QRect XcbWindowManager::clientRect(quint32 window)
{
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QRect XcbWindowManager::frameRect(quint32 window)
{
    // The window manager reparents a window into its frame: the frame is the ancestor whose
    // parent is the root.
    xcb_window_t top = window;
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
        // A window that was not reparented stops here at once and counts as its own frame. A
        // failed query also ends the climb, at the last ancestor found.
        if (!tree || tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, top), nullptr));
    if (!geometry)
        return {};
    // X reports the size without the border, but the position of the border's outer corner. A
    // width of 800 with a border of 1 therefore becomes 802.
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

// Both directions must be set: a window maximized only vertically gives false. An absent property
// has length 0, so the loop does not run and the result is false as well.
bool XcbWindowManager::maximized(quint32 window)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply)
        return false;
    const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.data));
    const int count = xcb_get_property_value_length(reply.data) / 4;
    const xcb_atom_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    bool v = false;
    bool h = false;
    for (int i = 0; i < count; ++i) {
        v = v || states[i] == vertical;
        h = h || states[i] == horizontal;
    }
    return v && h;
}

void XcbWindowManager::setMaximized(quint32 window, bool maximized)
{
    // A client message to the root window, as a pager or the title bar's button sends it
    // (source 2: a direct action of the user).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    // 1 adds and 0 removes the states named in the next two fields. Naming both in one message
    // changes the two directions together.
    message.data.data32[0] = maximized ? 1 : 0;
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;
    // These masks deliver the message to the window manager, which is the client that selects
    // substructure redirection on the root.
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    sync();
}

void XcbWindowManager::moveResize(quint32 window, const QRect &client)
{
    // _NET_MOVERESIZE_WINDOW with static gravity: the client rectangle itself, as the player
    // leaves it after dragging (source 2).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    constexpr uint32_t StaticGravity = 10;
    constexpr uint32_t AllFields = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11);
    constexpr uint32_t FromUser = 2u << 12;
    // The low byte holds the gravity, bits 8 to 11 say that x, y, width and height are given, and
    // the bits from 12 hold the source: 10 + 0xF00 + 0x2000 = 0x2F0A.
    message.data.data32[0] = StaticGravity | AllFields | FromUser;
    // The cast keeps the bits of a negative coordinate, so -5 travels as 0xFFFFFFFB.
    message.data.data32[1] = uint32_t(client.x());
    message.data.data32[2] = uint32_t(client.y());
    message.data.data32[3] = uint32_t(client.width());
    message.data.data32[4] = uint32_t(client.height());
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    sync();
}

// Gives 0 both when the property cannot be read and when the window manager has stored that no
// window is active.
quint32 XcbWindowManager::activeWindow()
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.data) < 4)
        return 0;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.data));
}

// Filters the window manager's client list by the process id that windows declare, keeping the
// list's order. Windows without that property are left out, and so are those that closed after the
// list was read, as their query fails. The length of 4096 counts 4-byte units, so at most that
// many windows are looked at.
QList<quint32> XcbWindowManager::windowsOf(qint64 pid)
{
    QList<quint32> found;
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list)
        return found;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.data));
    const int count = xcb_get_property_value_length(list.data) / 4;
    // Fetched once outside the loop, since atom() costs a round trip.
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, windows[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (owner && xcb_get_property_value_length(owner.data) >= 4
            && *static_cast<const uint32_t *>(xcb_get_property_value(owner.data)) == uint32_t(pid))
            found.append(windows[i]);
    }
    return found;
}

// Maps a plain window and waits until its parent is no longer the root, the sign that the window
// manager has framed it. On success the window stays open after the return, until it is destroyed
// or the connection closes. If the time runs out it is destroyed and 0 is returned; a timeout of 0
// ends this way without a single look.
quint32 XcbWindowManager::showWindowOfItsOwn(const QRect &rect, int timeoutMs)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t white = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->white_pixel;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL, &white);
    xcb_map_window(m_connection, window);
    sync();
    bool framed = false;
    for (QDeadlineTimer deadline(timeoutMs); !framed && !deadline.hasExpired();) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        framed = tree && tree->parent != m_root;
        if (!framed)
            QThread::msleep(20); // the window manager is another process: nothing here to handle meanwhile
    }
    if (!framed) {
        xcb_destroy_window(m_connection, window);
        sync();
        return 0;
    }
    // Asked only once the window is framed, because a window manager can activate only a window it
    // already manages.
    activate(window);
    return window;
}

void XcbWindowManager::activate(quint32 window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    // Source 2 again, a direct user action, which window managers are less inclined to refuse than
    // a request from an application.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    sync();
}

// Only one panel exists at a time: a second call does nothing, even with another height, until
// removePanel() has run. On a 1920 by 1080 screen a height of 40 puts the panel at y 1040.
void XcbWindowManager::addBottomPanel(int height)
{
    if (m_panel)
        return;
    m_panel = xcb_generate_id(m_connection);
    const QRect rect(0, m_screenSize.height() - height, m_screenSize.width(), height);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_panel, m_root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    // The type and the struts are set before mapping, so the window manager finds them when it
    // first handles the window.
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_panel, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's stretch.
    const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(m_screenSize.width() - 1)};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_panel, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    // The older property holds just the first four numbers, for window managers that do not read
    // the partial one.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_panel, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(m_connection, m_panel);
    sync();
}

void XcbWindowManager::removePanel()
{
    if (!m_panel)
        return;
    xcb_destroy_window(m_connection, m_panel);
    // Cleared so that addBottomPanel() can create a new panel.
    m_panel = 0;
    sync();
}

// Tests the window manager by its effect: a small probe window is mapped, and success means it was
// given a parent other than the root. The probe is destroyed whatever the outcome.
bool XcbWindowManager::waitUntilFraming(int timeoutMs)
{
    if (!m_connection)
        return false;
    const xcb_window_t probe = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(m_connection, probe);
    sync();
    bool framed = false;
    for (QDeadlineTimer deadline(timeoutMs); !framed && !deadline.hasExpired();) {
        // A round is up to 25 looks 20 ms apart, about half a second. The deadline is checked only
        // between rounds, so a timeout of 100 ms can still take some 500 ms.
        for (int i = 0; i < 25 && !framed; ++i) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, probe), nullptr));
            framed = tree && tree->parent != m_root;
            if (!framed)
                QThread::msleep(20); // the window manager is another process: nothing here to handle meanwhile
        }
        // A request to map that reaches openbox while it starts may be dropped: asked again.
        if (!framed) {
            // Mapping a window that is already mapped has no effect, so it is unmapped first. That
            // covers a probe mapped while no window manager was there to intercept the request.
            xcb_unmap_window(m_connection, probe);
            xcb_map_window(m_connection, probe);
            sync();
        }
    }
    xcb_destroy_window(m_connection, probe);
    sync();
    return framed;
}
