#pragma once
// A small X11 client for the host tests: what a window manager or xwininfo/xprop would see.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

struct X11Event {
    int type;          // XCB_CREATE_NOTIFY, XCB_MAP_NOTIFY, ...
    xcb_window_t window;
};

class X11Client {
public:
    X11Client();
    ~X11Client();
    bool isConnected() const { return m_connection && !xcb_connection_has_error(m_connection); }

    xcb_window_t root() const { return m_root; }
    // Top-level create, map and unmap notices since the last call.
    QList<X11Event> takeEvents();

    QString name(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    // In root coordinates.
    QRect geometry(xcb_window_t window);
    QList<xcb_window_t> children(xcb_window_t window);
    // Empty when the property is not set.
    QByteArray property(xcb_window_t window, const char *name);
    void setProperty(xcb_window_t window, const char *name, const QByteArray &value);
    void deleteProperty(xcb_window_t window, const char *name);
    // Distinct pixel values in the window's content.
    int distinctPixels(xcb_window_t window);
    xcb_window_t inputFocus();
    void focus(xcb_window_t window);
    void resize(xcb_window_t window, int width, int height);
    void requestClose(xcb_window_t window);

private:
    xcb_atom_t atom(const char *name);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};
