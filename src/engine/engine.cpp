#include "engine.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickView>
#include <QDebug>

Engine::Engine(int &argc, char **argv)
{
    m_app = std::make_unique<QApplication>(argc, argv);
    m_bundleDir = bundleDirFor(QCoreApplication::applicationDirPath());
    m_view = std::make_unique<QQuickView>();
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

Engine::~Engine()
{
    // The view and its engine go before the library that holds their types.
    m_view.reset();
    m_appLibrary.unload();
}

QString Engine::bundleDirFor(const QString &programDir)
{
    return QDir(programDir).absoluteFilePath(QStringLiteral("data"));
}

bool Engine::runEntry(const QStringList &entryArgs)
{
    m_appLibrary.setFileName(QDir(m_bundleDir).absoluteFilePath(QStringLiteral("app")));
    if (!m_appLibrary.load()) {
        qCritical().noquote() << "❌ Engine: cannot load the app library:" << m_appLibrary.errorString();
        return false;
    }
    auto entry = reinterpret_cast<ZelvoAppEntry>(m_appLibrary.resolve(kZelvoAppEntryName));
    if (!entry) {
        qCritical().noquote() << "❌ Engine: the app library has no entry" << kZelvoAppEntryName;
        return false;
    }
    m_context.qmlEngine = m_view->engine();
    m_context.view = m_view.get();
    m_context.bundleDir = m_bundleDir;
    m_context.entryArgs = entryArgs;
    return entry(&m_context) == 0;
}

int Engine::exec()
{
    return m_app->exec();
}
