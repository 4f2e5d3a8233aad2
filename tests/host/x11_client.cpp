/*
 * Watches and drives windows on the X server over a connection of its own, built straight on xcb.
 * The constructor connects, finds the root window and subscribes to notices about the root's
 * direct children; from then on the notices wait in xcb's queue until takeEvents drains it.
 * Queries send a request, block for its reply and free it, and give back an empty or zero value
 * when none comes. The calls that change something wait for no answer but flush, so that the
 * request leaves at once.
 */
#include "x11_client.h"

#include <QSet>
#include <cstdlib>
#include <cstring>

X11Client::X11Client()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, so the pointer tells nothing; the
    // root then stays 0 and isConnected reports false.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // Substructure notices cover the root's direct children, so top-level windows are reported and
    // the windows inside them are not.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

X11Client::~X11Client()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QList<X11Event> X11Client::takeEvents()
{
    QList<X11Event> events;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks an event sent by another client with SendEvent; with it cleared, such
        // an event counts like the server's own.
        const int type = event->response_type & ~0x80;
        if (type == XCB_CREATE_NOTIFY)
            events.append({type, reinterpret_cast<xcb_create_notify_event_t *>(event)->window});
        else if (type == XCB_MAP_NOTIFY)
            events.append({type, reinterpret_cast<xcb_map_notify_event_t *>(event)->window});
        else if (type == XCB_UNMAP_NOTIFY)
            events.append({type, reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window});
        std::free(event);
    }
    return events;
}

xcb_atom_t X11Client::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

QByteArray X11Client::property(xcb_window_t window, const char *name)
{
    // The length of 1024 counts four-byte units, so at most 4096 bytes come back. An unset
    // property gives a reply of zero length, hence an empty value.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    if (!reply)
        return {};
    QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

void X11Client::setProperty(xcb_window_t window, const char *name, const QByteArray &value)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_STRING, 8,
                        uint32_t(value.size()), value.constData());
    xcb_flush(m_connection);
}

void X11Client::deleteProperty(xcb_window_t window, const char *name)
{
    xcb_delete_property(m_connection, window, atom(name));
    xcb_flush(m_connection);
}

QString X11Client::name(xcb_window_t window)
{
    return QString::fromUtf8(property(window, "WM_NAME"));
}

bool X11Client::isViewable(xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    if (!reply)
        return false;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

QRect X11Client::geometry(xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return {};
    // GetGeometry's x and y are relative to the parent, so the window's own corner is translated
    // to the root instead.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    QRect rect(origin ? origin->dst_x : 0, origin ? origin->dst_y : 0, geometry->width, geometry->height);
    std::free(origin);
    std::free(geometry);
    return rect;
}

QList<xcb_window_t> X11Client::children(xcb_window_t window)
{
    QList<xcb_window_t> result;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
    if (!tree)
        return result;
    // The list points into the reply, so its entries are copied before the reply is freed.
    const xcb_window_t *list = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        result.append(list[i]);
    std::free(tree);
    return result;
}

int X11Client::distinctPixels(xcb_window_t window)
{
    const QRect rect = geometry(window);
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(rect.width()),
                      uint16_t(rect.height()), ~0u),
        nullptr);
    if (!image)
        return 0;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    QSet<uint32_t> distinct;
    // Looks at every seventh pixel and stops at 64 values, which keeps a large window quick; the
    // result is therefore a lower bound. The mask keeps the low 24 bits, so the top byte cannot
    // make two equal colours differ.
    for (int i = 0; i < count && distinct.size() < 64; i += 7)
        distinct.insert(pixels[i] & 0xffffff);
    std::free(image);
    return int(distinct.size());
}

xcb_window_t X11Client::inputFocus()
{
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    if (!reply)
        return 0;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

void X11Client::focus(xcb_window_t window)
{
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

void X11Client::resize(xcb_window_t window, int width, int height)
{
    const uint32_t values[] = {uint32_t(width), uint32_t(height)};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(m_connection);
}

// Asks as a window manager does, so the program can close in its own way. With an empty event mask
// the message goes to the client that created the window.
void X11Client::requestClose(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}
