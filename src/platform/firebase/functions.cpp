#include "functions.h"

#include "../async/completer.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace fb {

namespace {

const QString kPlugin = QStringLiteral("firebase_functions");

FirebaseException functionsError(const QString &code, const QString &message)
{
    return FirebaseException(code, message, kPlugin);
}

// Runs the function and hands its outcome to the waiting call; the call may have timed out already.
QCoro::Task<> runInto(Completer<Value> result, Functions::LocalFunction function, QPointer<App> app, Value parameters)
{
    try {
        Value data = co_await function(app.data(), std::move(parameters));
        result.complete(std::move(data));
    } catch (const FirebaseException &e) {
        // The store's own failures (a refused write) reach the caller as the function's.
        result.fail(std::make_exception_ptr(functionsError(e.code(), e.message())));
    } catch (...) {
        result.fail(std::make_exception_ptr(functionsError(QStringLiteral("internal"), errorText(std::current_exception()))));
    }
}

} // namespace

HttpsCallable::HttpsCallable(Functions *functions, QString name, HttpsCallableOptions options)
    : m_functions(functions), m_name(std::move(name)), m_options(options)
{
}

QCoro::Task<HttpsCallableResult> HttpsCallable::call(Value parameters) const
{
    return m_functions->run(m_name, std::move(parameters), m_options);
}

Functions *Functions::instanceFor(App *app, const QString &region)
{
    if (!app)
        throw functionsError(QStringLiteral("no-app"), QStringLiteral("No app has been initialized."));
    const QByteArray key = "functions:" + region.toUtf8();
    if (auto *existing = qobject_cast<Functions *>(app->service(key.constData())))
        return existing;
    auto *functions = new Functions(app, region);
    app->setService(key.constData(), functions);
    return functions;
}

Functions::Functions(App *app, QString region) : QObject(app), m_app(app), m_region(std::move(region)) {}

HttpsCallable Functions::httpsCallable(const QString &name, HttpsCallableOptions options)
{
    return HttpsCallable(this, name, options);
}

void Functions::setLocalFunction(const QString &name, LocalFunction function) { m_local.insert(name, std::move(function)); }

QCoro::Task<HttpsCallableResult> Functions::run(QString name, Value parameters, HttpsCallableOptions options)
{
    if (!m_app->options().usesEmbeddedBackend())
        throw functionsError(QStringLiteral("unavailable"), QStringLiteral("No Cloud Functions client on this platform."));
    if (m_app->currentUserId().isEmpty())
        throw functionsError(QStringLiteral("unauthenticated"), QStringLiteral("The caller is not signed in."));
    const LocalFunction function = m_local.value(name);
    if (!function)
        throw functionsError(QStringLiteral("not-found"), QStringLiteral("No function named %1.").arg(name));

    Completer<Value> result;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [result, name]() mutable {
        result.fail(std::make_exception_ptr(
            functionsError(QStringLiteral("deadline-exceeded"), QStringLiteral("The function %1 did not answer in time.").arg(name))));
    });
    timer->start(qMax(0, options.timeoutMs));
    runInto(result, function, QPointer<App>(m_app), std::move(parameters));
    // Not a braced initialiser around the co_await: g++ 12 miscompiles that.
    Value data = co_await result;
    HttpsCallableResult out;
    out.data = std::move(data);
    co_return out;
}

} // namespace fb
