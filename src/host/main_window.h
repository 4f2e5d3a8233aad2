#pragma once

#include "engine.h"
#include "host_window.h"

#include <memory>

// The program's window: it creates the engine and its view from the bundle description, embeds
// the view, offers the engine every event first and shows itself at the engine's first frame.
class MainWindow : public HostWindow {
    Q_OBJECT
public:
    explicit MainWindow(engine::BundleDescription bundle);
    ~MainWindow() override;

    engine::ViewController *viewController() const { return m_viewController.get(); }

protected:
    bool HandleWindowEvent(QWindow *window, QEvent *event) override;
    bool CreateContent() override;
    void ReleaseContent() override;

private:
    engine::BundleDescription m_bundle;
    std::unique_ptr<engine::ViewController> m_viewController;
};
