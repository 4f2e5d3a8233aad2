#include "host_window.h"

#include "desktop_appearance.h"
#include "engine.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

QScreen *screenNearest(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = qMax(qMax(area.left() - point.x(), point.x() - area.right()), 0);
        const qint64 dy = qMax(qMax(area.top() - point.y(), point.y() - area.bottom()), 0);
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

// Qt rounds when it scales a geometry; the window's physical one is truncated, so on X11 it is set as is.
void setPhysicalGeometry(QWindow *window, const QRect &physical)
{
    xcb_connection_t *connection = xcbConnection();
    if (!connection)
        return;
    const uint32_t values[] = {uint32_t(physical.x()), uint32_t(physical.y()), uint32_t(physical.width()),
                               uint32_t(physical.height())};
    xcb_configure_window(connection, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
}

// The native window. Assistive technology lists only top-level windows, by their accessible root:
// this one's is its content's, so that a screen reader finds the view and what it shows.
class NativeWindow : public QWindow {
public:
    using QWindow::QWindow;
    QPointer<QWindow> content;

    QAccessibleInterface *accessibleRoot() const override
    {
        if (content)
            return QAccessible::queryAccessibleInterface(content.data());
        return QWindow::accessibleRoot();
    }
};

} // namespace

HostWindow::HostWindow() = default;

HostWindow::~HostWindow()
{
    DestroyNativeWindow();
}

bool HostWindow::OpenWindow(const QString &title, QPoint origin, QSize size)
{
    DestroyNativeWindow();

    QScreen *screen = screenNearest(origin);
    const double scale = engine::screenDpi(screen) / 96.0;
    const QRect physical(int(origin.x() * scale), int(origin.y() * scale), int(size.width() * scale),
                         int(size.height() * scale));
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;

    auto *window = new NativeWindow(screen);
    window->setTitle(title);
    window->setGeometry(QRect(qRound(physical.x() / ratio), qRound(physical.y() / ratio),
                              qRound(physical.width() / ratio), qRound(physical.height() / ratio)));
    window->installEventFilter(this);
    window->create();
    if (!window->handle()) {
        delete window;
        return false;
    }
    m_window = window;
    setPhysicalGeometry(window, physical);

    // The platform's notices, turned into the window's own events.
    connect(window, &QWindow::screenChanged, this, [this] { FillWithChild(); });
    connect(qGuiApp, &QGuiApplication::fontChanged, window,
            [window] { QCoreApplication::postEvent(window, new QEvent(QEvent::FontChange)); });
    if (!m_appearance) {
        m_appearance = new DesktopAppearance(this);
        connect(m_appearance, &DesktopAppearance::colorSchemeChanged, this, &HostWindow::ApplyTheme);
    }

    ApplyTheme();
    return CreateContent();
}

void HostWindow::DestroyNativeWindow()
{
    ReleaseContent();
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
    m_window = nullptr;
    m_child = nullptr;
}

void HostWindow::RequestClose()
{
    if (m_window) {
        // Delivered as the window's close event, as the desktop's request is.
        m_window->close();
        return;
    }
    if (m_quitOnClose)
        engine::Runtime::quit(0);
}

void HostWindow::ApplyTheme()
{
    if (!m_window || !m_appearance)
        return;
    const std::optional<bool> dark = m_appearance->prefersDark();
    applySystemTheme(m_window, dark);
    applySystemPalette(dark);
}

void HostWindow::SetChildContent(QWindow *child)
{
    m_child = child;
    if (!child || !m_window)
        return;
    child->setParent(m_window);
    // A screen reader names the window by the view, its accessible root.
    static_cast<NativeWindow *>(m_window.data())->content = child;
    child->setTitle(m_window->title());
    connect(m_window, &QWindow::windowTitleChanged, child, &QWindow::setTitle, Qt::UniqueConnection);
    FillWithChild();
    child->show();
    // Input focus can only go to a window on screen; activation brings it there later.
    if (m_window->isExposed())
        FocusChild();
}

void HostWindow::FocusChild()
{
    xcb_connection_t *connection = xcbConnection();
    if (!connection) {
        m_child->requestActivate();
        return;
    }
    // At once: Qt would stamp the request with the time of an older event, which X ignores
    // once the focus has moved since.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(m_child->winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void HostWindow::FillWithChild()
{
    if (m_window && m_child)
        m_child->setGeometry(QRect(QPoint(0, 0), m_window->size()));
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window)
        return HandleWindowEvent(m_window, event);
    return QObject::eventFilter(watched, event);
}

bool HostWindow::HandleWindowEvent(QWindow *window, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        // The native window goes once the close is accepted; the content goes first.
        m_window = nullptr;
        window->removeEventFilter(this);
        window->deleteLater();
        ReleaseContent();
        m_child = nullptr;
        if (m_quitOnClose)
            engine::Runtime::quit(0);
        return false;
    }
    case QEvent::Resize:
        FillWithChild();
        return false;
    case QEvent::FocusIn:
        if (m_child && m_child->isExposed())
            FocusChild();
        return false;
    default:
        return false;
    }
}
