/*
 * Feeds key events to the X server and collects attention requests over one xcb connection. The
 * constructor stores the key map, selects root window events and sets m_open as its last step, so
 * after an early return tap() and the message reading do nothing. tap() finds its keys in the
 * stored map, while both attention queries share one reader that sorts messages into two lists.
 * sync() is the round trip that makes sure the server has handled what was sent before.
 */
#include "XcbDesktop.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The 0 lets the server create an atom it does not know yet, so it can be compared before another
// client uses the name. A failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

XcbDesktop::XcbDesktop()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;

    // This reply belongs to the connection's cache and must not be freed, unlike the mapping
    // below.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!xtest || !xtest->present)
        return;

    m_minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!mapping)
        return;
    m_keysymsPerKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping);
    for (int i = 0; i < length; ++i)
        m_keymap.append(keysyms[i]);
    std::free(mapping);

    // Window managers hear of state changes, such as a request for attention, through client
    // messages to the root window, which reach whoever listens to its structure.
    m_wmState = atom(m_connection, "_NET_WM_STATE");
    m_demandsAttention = atom(m_connection, "_NET_WM_STATE_DEMANDS_ATTENTION");
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    sync();
    m_open = true;
}

XcbDesktop::~XcbDesktop()
{
    xcb_disconnect(m_connection);
}

// The map is flat, m_keysymsPerKeycode entries to a key. With a lowest keycode of 8 and 7 symbols
// per key, a match at index 210 gives 8 + 210 / 7 = 38. The lowest matching keycode wins, and 0
// means no key.
quint8 XcbDesktop::keycodeOf(quint32 keysym) const
{
    // The key whose unshifted symbol it is; modifiers are pressed explicitly.
    for (int i = 0; m_keysymsPerKeycode > 0 && i < m_keymap.size(); i += m_keysymsPerKeycode) {
        if (m_keymap.at(i) == keysym)
            return quint8(m_minKeycode + i / m_keysymsPerKeycode);
    }
    return 0;
}

void XcbDesktop::sync()
{
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // are done. Its content is not needed.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool XcbDesktop::tap(quint32 keysym, std::initializer_list<quint32> held)
{
    if (!m_open)
        return false;
    const quint8 key = keycodeOf(keysym);
    QList<quint8> modifiers;
    for (quint32 modifier : held)
        modifiers.append(keycodeOf(modifier));
    // Checked before the first press, so a missing key leaves no modifier held down.
    if (!key || modifiers.contains(0))
        return false;
    auto fake = [this](uint8_t type, quint8 code) {
        xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };
    for (quint8 modifier : modifiers)
        fake(XCB_KEY_PRESS, modifier);
    fake(XCB_KEY_PRESS, key);
    fake(XCB_KEY_RELEASE, key);
    // Modifiers come up in reverse: Control, Shift, K down, then K, Shift, Control up.
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        fake(XCB_KEY_RELEASE, *it);
    sync();
    return true;
}

void XcbDesktop::readAttentionMessages()
{
    if (!m_open)
        return;
    sync();
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events made by another client's send request, so it is masked off
        // before comparing.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            const uint32_t *data = message->data.data32;
            constexpr uint32_t Remove = 0;
            constexpr uint32_t Add = 1;
            // One state message can change two states, so either slot may hold the attention atom.
            if (message->type == m_wmState && message->format == 32
                && (data[1] == m_demandsAttention || data[2] == m_demandsAttention)) {
                if (data[0] == Add)
                    m_attentionAdded.append(message->window);
                else if (data[0] == Remove)
                    m_attentionRemoved.append(message->window);
            }
        }
        std::free(event);
    }
}

// Reading also files removals for attentionEnds(), so the order of the two calls loses nothing.
// The exchange empties the list for the next call.
QList<quint32> XcbDesktop::attentionRequests()
{
    readAttentionMessages();
    return std::exchange(m_attentionAdded, {});
}

QList<quint32> XcbDesktop::attentionEnds()
{
    readAttentionMessages();
    return std::exchange(m_attentionRemoved, {});
}
