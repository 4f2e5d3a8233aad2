#pragma once

#include "engine_api.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

class QApplication;
class QQuickView;

// Creates the Qt application, the QML engine and the main view, loads the `app` library from the
// bundle folder and runs the application's entry.
class Engine {
public:
    Engine(int &argc, char **argv);
    ~Engine();

    // The bundle folder: `data` beside the program, never relative to the working directory.
    static QString bundleDirFor(const QString &programDir);

    QQuickView *view() const { return m_view.get(); }
    QString bundleDir() const { return m_bundleDir; }

    // Loads `app` and runs its entry; returns false (and logs why) when the library or its entry is missing.
    bool runEntry(const QStringList &entryArgs);
    int exec();

private:
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QQuickView> m_view;
    QLibrary m_appLibrary;
    QString m_bundleDir;
    ZelvoEngineContext m_context;
};
