#include "engine.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <fontconfig/fontconfig.h>

namespace engine {

Runtime::Runtime(int &argc, char **argv)
{
    m_app = std::make_unique<QApplication>(argc, argv);
    // The host decides when the program ends: when its main window goes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Runtime::~Runtime()
{
    // What the loop was left holding after its last turn (deletions asked for, queued calls and the
    // steps they resume) runs while the toolkit is still whole; a few rounds take what those queue.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

int Runtime::run()
{
    return m_app->exec();
}

void Runtime::quit(int code)
{
    QCoreApplication::exit(code);
}

QString Runtime::programDir()
{
    return QCoreApplication::applicationDirPath();
}

int screenDpi(const QScreen *screen)
{
    if (!screen)
        return 96;
    return qRound(96.0 * screen->devicePixelRatio());
}

QString resolveAgainst(const QString &path, const QString &programDir)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(programDir).absoluteFilePath(path));
}

std::unique_ptr<Engine> Engine::create(const BundleDescription &bundle)
{
    const QString dir = Runtime::programDir();
    BundleDescription resolved = bundle;
    resolved.assetsPath = resolveAgainst(bundle.assetsPath, dir);
    resolved.icuDataPath = resolveAgainst(bundle.icuDataPath, dir);
    resolved.appLibraryPath = resolveAgainst(bundle.appLibraryPath, dir);
    if (!QFileInfo(resolved.assetsPath).isDir()) {
        qCritical().noquote() << "❌ Engine: no asset folder at" << resolved.assetsPath;
        return nullptr;
    }
    // Qt takes its Unicode data from the system's ICU: the bundle's data file is not read.
    return std::unique_ptr<Engine>(new Engine(std::move(resolved)));
}

// The app library stays loaded: Qt keeps its registered types and resources until the process ends.
Engine::~Engine() = default;

bool Engine::runEntry(QQuickView *view)
{
    m_appLibrary.setFileName(m_bundle.appLibraryPath);
    if (!m_appLibrary.load()) {
        qCritical().noquote() << "❌ Engine: cannot load the app library:" << m_appLibrary.errorString();
        return false;
    }
    const QByteArray name = m_bundle.entrypoint.empty() ? QByteArray(kZelvoAppEntryName)
                                                       : QByteArray::fromStdString(m_bundle.entrypoint);
    auto entry = reinterpret_cast<ZelvoAppEntry>(m_appLibrary.resolve(name.constData()));
    if (!entry) {
        qCritical().noquote() << "❌ Engine: the app library has no entry" << name;
        return false;
    }
    m_view = view;
    m_context.qmlEngine = view->engine();
    m_context.view = view;
    m_context.bundleDir = m_bundle.assetsPath;
    m_context.entryArgs.clear();
    for (const std::string &arg : m_bundle.entryArguments)
        m_context.entryArgs << QString::fromStdString(arg);
    return entry(&m_context) == 0;
}

void Engine::reloadSystemFonts()
{
    FcInitReinitialize();
    if (m_view)
        m_view->update();
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
    if (!m_view)
        return;
    if (m_view->isExposed()) {
        QObject::connect(m_view, &QQuickWindow::frameSwapped, m_view, [this] { frameDrawn(); },
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_view->update();
        return;
    }
    // A view inside a hidden window is never exposed: its first frame is drawn off screen, once the
    // scene is loaded, so that the window shows a drawn frame the moment it is mapped.
    QTimer::singleShot(0, m_view, [this] {
        if (m_view->grabWindow().isNull())
            qWarning().noquote() << "⚠️ Engine: the first frame could not be drawn off screen";
        frameDrawn();
    });
}

void Engine::frameDrawn()
{
    if (auto callback = std::exchange(m_nextFrame, nullptr))
        callback();
}

std::unique_ptr<ViewController> ViewController::create(int width, int height, std::unique_ptr<Engine> engine)
{
    if (!engine)
        return nullptr;
    std::unique_ptr<ViewController> controller(new ViewController);
    controller->m_view = std::make_unique<QQuickView>();
    QQuickView *view = controller->m_view.get();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Sizes come in physical pixels; the view is laid out in the screen's logical ones.
    const qreal ratio = view->devicePixelRatio();
    view->resize(qRound(width / ratio), qRound(height / ratio));
    controller->m_engine = std::move(engine);
    if (!controller->m_engine->runEntry(view))
        return nullptr;
    return controller;
}

ViewController::~ViewController()
{
    // The view and the application's objects in it go before the engine that ran the entry.
    if (m_engine)
        m_engine->m_view = nullptr;
    if (m_view) {
        // The screens go while their window still draws: the images only they showed leave the
        // cache, and one more frame frees the textures and nodes they left to the scene graph,
        // which a window that goes with them would keep to the end.
        m_view->setSource(QUrl());
        m_view->releaseResources();
        (void)m_view->grabWindow();
    }
    m_view.reset();
    m_engine.reset();
}

QWindow *ViewController::nativeWindow() const
{
    return m_view.get();
}

std::optional<bool> ViewController::handleTopLevelWindowEvent(QWindow *, QEvent *)
{
    // Qt delivers input to the view's own window; nothing of the top-level window is the engine's.
    return std::nullopt;
}

void ViewController::forceRedraw()
{
    if (m_view)
        m_view->update();
}

} // namespace engine
