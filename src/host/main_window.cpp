/*
 * Builds the engine and its view for a native window that already exists, then offers window
 * events to the view controller before the base class. The first drawn frame shows the window, so
 * CreateContent sets the frame callback before it forces a redraw. Event handling tests
 * m_viewController first, because events can arrive with no content in place.
 */
#include "main_window.h"

#include <QEvent>
#include <QWindow>

MainWindow::MainWindow(engine::BundleDescription bundle) : m_bundle(std::move(bundle)) {}

MainWindow::~MainWindow()
{
    m_viewController.reset();
}

bool MainWindow::CreateContent()
{
    QWindow *window = handle();
    // The view is sized in device pixels: 1280 by 720 at a ratio of 1.5 becomes 1920 by 1080.
    const qreal ratio = window->devicePixelRatio();
    const int width = qRound(window->width() * ratio);
    const int height = qRound(window->height() * ratio);

    m_viewController.reset();
    m_viewController = engine::ViewController::create(width, height, engine::Engine::create(m_bundle));
    if (!m_viewController)
        return false;

    SetChildContent(m_viewController->nativeWindow());
    // The only place the window is shown: it never appears before the engine has drawn.
    m_viewController->engine()->setNextFrameCallback([this] {
        if (QWindow *shown = handle())
            shown->showNormal();
    });
    m_viewController->forceRedraw();
    return true;
}

void MainWindow::ReleaseContent()
{
    if (m_viewController) {
        // The member is emptied first, so an event arriving during the destruction goes straight
        // to the base class.
        std::unique_ptr<engine::ViewController> controller = std::move(m_viewController);
        controller.reset();
    }
}

bool MainWindow::HandleWindowEvent(QWindow *window, QEvent *event)
{
    if (m_viewController) {
        if (const std::optional<bool> handled = m_viewController->handleTopLevelWindowEvent(window, event))
            return *handled;
    }
    if (event->type() == QEvent::FontChange && m_viewController)
        m_viewController->engine()->reloadSystemFonts();
    return HostWindow::HandleWindowEvent(window, event);
}
