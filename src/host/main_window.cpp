#include "main_window.h"

#include "engine.h"

#include <QQuickView>

MainWindow::MainWindow(Engine &engine) : m_engine(engine) {}

void MainWindow::create(const QString &title)
{
    QQuickView *view = m_engine.view();
    view->setTitle(title);
    // Qt scales by the screen's device pixel ratio itself; sizes here are logical pixels.
    view->setGeometry(kX, kY, kWidth, kHeight);
    view->show();
}
