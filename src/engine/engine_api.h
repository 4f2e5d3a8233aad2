#pragma once
// The seam between the engine and the `app` library it loads: the engine hands the application
// its QML engine, its view and the bundle folder, and calls the application's entry.

#include <QString>
#include <QStringList>

class QQmlEngine;
class QQuickView;

struct ZelvoEngineContext {
    QQmlEngine *qmlEngine = nullptr;
    QQuickView *view = nullptr;
    QString bundleDir;       // absolute path of the bundle's asset folder (`data/assets` beside the program)
    QStringList entryArgs;   // command-line arguments after the program name
};

// Exported by the `app` library under this C name.
using ZelvoAppEntry = int (*)(ZelvoEngineContext *);
inline constexpr const char *kZelvoAppEntryName = "zelvo512_app_main";
