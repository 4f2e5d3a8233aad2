#pragma once

#include "engine_api.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;
class QEvent;
class QQuickView;
class QScreen;
class QWindow;

namespace engine {

// What an engine is created from. Relative paths are resolved against the program's own folder,
// never the working directory.
struct BundleDescription {
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    std::string entrypoint;                  // empty: the library's default entry
    std::vector<std::string> entryArguments; // UTF-8, in command-line order
};

// The asset folder's name inside the bundle folder, fixed by the engine's build layout.
inline constexpr const char *kAssetsDirName = "assets";

// The toolkit's process-wide runtime: created before any window, it runs the one event loop that
// the host's windows and the engine share.
class Runtime {
public:
    Runtime(int &argc, char **argv);
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    // Runs the event loop until quit() and returns the code it was given.
    int run();
    static void quit(int code);

    // The folder the running program lies in.
    static QString programDir();

private:
    std::unique_ptr<QApplication> m_app;
};

// The DPI a screen is drawn at: 96 times its device pixel ratio.
int screenDpi(const QScreen *screen);

// `path` made absolute against `programDir` unless it already is.
QString resolveAgainst(const QString &path, const QString &programDir);

class Engine {
public:
    // Null when the bundle's assets folder is missing.
    static std::unique_ptr<Engine> create(const BundleDescription &bundle);
    ~Engine();

    // The description with every path resolved.
    const BundleDescription &bundle() const { return m_bundle; }

    // Fontconfig reads its folders again and the view draws anew.
    void reloadSystemFonts();
    // Runs once after the next frame the engine draws.
    void setNextFrameCallback(std::function<void()> callback);

private:
    friend class ViewController;
    explicit Engine(BundleDescription bundle) : m_bundle(std::move(bundle)) {}
    bool runEntry(QQuickView *view);
    void frameDrawn();

    BundleDescription m_bundle;
    QLibrary m_appLibrary;
    ZelvoEngineContext m_context;
    QQuickView *m_view = nullptr;
    std::function<void()> m_nextFrame;
};

// The engine's view: a child window the host embeds. Owns the engine it was given.
class ViewController {
public:
    // Null when the view cannot be made: no engine, the app library missing or its entry failing.
    static std::unique_ptr<ViewController> create(int width, int height, std::unique_ptr<Engine> engine);
    ~ViewController();

    Engine *engine() const { return m_engine.get(); }
    QQuickView *view() const { return m_view.get(); }
    QWindow *nativeWindow() const;

    // A top-level window's event, offered to the engine first: a value when the engine handled it.
    std::optional<bool> handleTopLevelWindowEvent(QWindow *window, QEvent *event);
    void forceRedraw();

private:
    ViewController() = default;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<Engine> m_engine;
};

} // namespace engine
