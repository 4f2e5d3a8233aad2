/*
 * Runs a named callable function for a signed-in user, either as a coroutine in this process or as
 * an HTTP POST to the service. A call goes from HttpsCallable to Functions::run, which checks the
 * sign-in first and then picks the path by the app's backend. The local path races the registered
 * function against a timer, both settling one Completer. The remote path fetches an ID token,
 * builds the URL, posts, and turns the reply into data or an error. Local functions have to be
 * registered before the call, on the instance for the same app and region.
 */
#include "functions.h"

#include "../async/completer.h"
#include "auth.h"
#include "platform/http/http_client.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace fb {

namespace {

const QString kPlugin = QStringLiteral("firebase_functions");

// The plugin name added here is how a caller tells these errors from those of the other Firebase
// parts, so code below raises its errors through this helper.
FirebaseException functionsError(const QString &code, const QString &message)
{
    return FirebaseException(code, message, kPlugin);
}

// Runs the function and hands its outcome to the waiting call; the call may have timed out already.
QCoro::Task<> runInto(Completer<Value> result, Functions::LocalFunction function, QPointer<App> app, Value parameters)
{
    // Nothing awaits this coroutine, so an exception that left it would reach nobody. Both
    // handlers therefore turn what they catch into a failure of the Completer.
    try {
        // The function object is a by-value parameter and so lives in this coroutine's frame. Its
        // captures stay valid while it is suspended, even after run has given up on it. The app
        // pointer is null if the app was deleted before this point.
        Value data = co_await function(app.data(), std::move(parameters));
        result.complete(std::move(data));
    } catch (const FirebaseException &e) {
        // The store's own failures (a refused write) reach the caller as the function's.
        result.fail(std::make_exception_ptr(functionsError(e.code(), e.message())));
    } catch (...) {
        result.fail(std::make_exception_ptr(functionsError(QStringLiteral("internal"), errorText(std::current_exception()))));
    }
}

// The callable protocol's status names ("PERMISSION_DENIED") as our codes ("permission-denied").
QString codeOfStatus(const QString &status)
{
    static const QStringList known = {
        QStringLiteral("CANCELLED"),         QStringLiteral("UNKNOWN"),          QStringLiteral("INVALID_ARGUMENT"),
        QStringLiteral("DEADLINE_EXCEEDED"), QStringLiteral("NOT_FOUND"),        QStringLiteral("ALREADY_EXISTS"),
        QStringLiteral("PERMISSION_DENIED"), QStringLiteral("RESOURCE_EXHAUSTED"), QStringLiteral("FAILED_PRECONDITION"),
        QStringLiteral("ABORTED"),           QStringLiteral("OUT_OF_RANGE"),     QStringLiteral("UNIMPLEMENTED"),
        QStringLiteral("INTERNAL"),          QStringLiteral("UNAVAILABLE"),      QStringLiteral("DATA_LOSS"),
        QStringLiteral("UNAUTHENTICATED")};
    // A name outside the list, a misspelt one for example, becomes "internal" instead of passing
    // through, so callers meet only codes they can compare against.
    if (!known.contains(status))
        return QStringLiteral("internal");
    return status.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Without an error body, the HTTP status tells the code.
QString codeOfHttpStatus(int status)
{
    // An unlisted success status gives "internal", because this is asked only once the reply has
    // proved unusable: 204 gives "internal", while 302 and 500 give "unknown".
    switch (status) {
    case 400: return QStringLiteral("invalid-argument");
    case 401: return QStringLiteral("unauthenticated");
    case 403: return QStringLiteral("permission-denied");
    case 404: return QStringLiteral("not-found");
    case 409: return QStringLiteral("aborted");
    case 429: return QStringLiteral("resource-exhausted");
    case 499: return QStringLiteral("cancelled");
    case 501: return QStringLiteral("unimplemented");
    case 503: return QStringLiteral("unavailable");
    case 504: return QStringLiteral("deadline-exceeded");
    default: return status >= 200 && status < 300 ? QStringLiteral("internal") : QStringLiteral("unknown");
    }
}

// The region's own host, or, where ZELVO_FIREBASE_FUNCTIONS_URL gives an https origin, that origin
// with the callable under /<project>/<region>/ as the emulator serves it.
QUrl callableUrl(const FirebaseOptions &options, const QString &region, const QString &name)
{
    // Encoding keeps the name within one path segment: "a/b" becomes "a%2Fb". The emulator host is
    // tried first and wins over the environment variable.
    const QString path = QUrl::toPercentEncoding(name);
    if (!options.functionsEmulatorHost.isEmpty())
        return QUrl(QStringLiteral("http://%1/%2/%3/%4")
                        .arg(options.functionsEmulatorHost, options.projectId, region, path));
    const QString production = QStringLiteral("https://%1-%2.cloudfunctions.net").arg(region, options.projectId);
    const QString given = http::serviceOrigin("ZELVO_FIREBASE_FUNCTIONS_URL", production);
    // An answer equal to the production origin means no other origin is in force. The project and
    // region are then already in the host name, so the path holds the function's name alone.
    if (given != production)
        return QUrl(QStringLiteral("%1/%2/%3/%4").arg(given, options.projectId, region, path));
    return QUrl(production + QLatin1Char('/') + path);
}

} // namespace

// The Functions pointer is borrowed, so this object must not be used after the app that owns the
// Functions is gone.
HttpsCallable::HttpsCallable(Functions *functions, QString name, HttpsCallableOptions options)
    : m_functions(functions), m_name(std::move(name)), m_options(options)
{
}

QCoro::Task<HttpsCallableResult> HttpsCallable::call(Value parameters) const
{
    // This is not a coroutine itself: run receives its own copies of the name and options, so a
    // temporary HttpsCallable may be destroyed while its call is still running.
    return m_functions->run(m_name, std::move(parameters), m_options);
}

Functions *Functions::instanceFor(App *app, const QString &region)
{
    if (!app)
        throw functionsError(QStringLiteral("no-app"), QStringLiteral("No app has been initialized."));
    // The region is part of the key, as in "functions:us-central1", so each region has its own
    // instance. A function registered for one region is not found through another.
    const QByteArray key = "functions:" + region.toUtf8();
    if (auto *existing = qobject_cast<Functions *>(app->service(key.constData())))
        return existing;
    auto *functions = new Functions(app, region);
    app->setService(key.constData(), functions);
    return functions;
}

// The app is the QObject parent and deletes this instance with itself, which is why m_app can be a
// plain pointer.
Functions::Functions(App *app, QString region) : QObject(app), m_app(app), m_region(std::move(region)) {}

HttpsCallable Functions::httpsCallable(const QString &name, HttpsCallableOptions options)
{
    return HttpsCallable(this, name, options);
}

void Functions::setLocalFunction(const QString &name, LocalFunction function) { m_local.insert(name, std::move(function)); }

QCoro::Task<HttpsCallableResult> Functions::run(QString name, Value parameters, HttpsCallableOptions options)
{
    // Tested before the path is chosen and the name looked up, so a signed-out caller gets
    // "unauthenticated" even for a function that does not exist.
    if (m_app->currentUserId().isEmpty())
        throw functionsError(QStringLiteral("unauthenticated"), QStringLiteral("The caller is not signed in."));
    if (!m_app->options().usesEmbeddedBackend())
        co_return co_await callRemote(name, std::move(parameters), options);
    // An unknown name yields an empty std::function, which tests false. The copy also keeps a
    // running call unaffected when setLocalFunction replaces the entry.
    const LocalFunction function = m_local.value(name);
    if (!function)
        throw functionsError(QStringLiteral("not-found"), QStringLiteral("No function named %1.").arg(name));

    Completer<Value> result;
    // The coroutine frame owns the timer, so it is destroyed when the call ends and cannot fire
    // afterwards.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [result, name]() mutable {
        result.fail(std::make_exception_ptr(
            functionsError(QStringLiteral("deadline-exceeded"), QStringLiteral("The function %1 did not answer in time.").arg(name))));
    });
    // A negative time-out counts as 0, which fires as soon as the event loop runs again.
    timer->start(qMax(0, options.timeoutMs));
    // The task is dropped on purpose: the coroutine starts at once and goes on by itself. A
    // time-out ends only the wait below; the function keeps running, and its writes may still
    // happen.
    runInto(result, function, QPointer<App>(m_app), std::move(parameters));
    // Not a braced initialiser around the co_await: g++ 12 miscompiles that.
    Value data = co_await result;
    HttpsCallableResult out;
    out.data = std::move(data);
    co_return out;
}

QCoro::Task<HttpsCallableResult> Functions::callRemote(QString name, Value parameters, HttpsCallableOptions options)
{
    // The app, and this object with it, may be deleted while the token is fetched. The guard is
    // tested after that wait, before a member is touched again.
    QPointer<Functions> self(this);
    QString token;
    try {
        QCoro::Task<QString> fetching = Auth::instanceFor(m_app)->idToken();
        token = co_await std::move(fetching);
    } catch (const FirebaseAuthException &e) {
        // Being offline says nothing about the sign-in, so it is reported as "unavailable"; other
        // token failures mean the caller could not be authenticated.
        if (e.code() == QLatin1String("network-request-failed"))
            throw functionsError(QStringLiteral("unavailable"), e.message());
        throw functionsError(QStringLiteral("unauthenticated"), e.message());
    }
    if (!self)
        throw functionsError(QStringLiteral("cancelled"), QStringLiteral("The app was deleted while the call ran."));
    const QUrl url = callableUrl(m_app->options(), m_region, name);
    // The caller's ID token travels with the call.
    try {
        // Checked before the token is put into a header, so a refused address ends the call with
        // nothing sent.
        http::requireSecureEndpoint(url);
    } catch (const Exception &e) {
        throw functionsError(QStringLiteral("unavailable"), e.message());
    }
    // The protocol wraps the parameters in an object, so a call without parameters sends
    // {"data":null}.
    Value body = Value::object();
    body["data"] = std::move(parameters);
    http::Headers headers;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (!token.isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    std::optional<http::Response> response;
    try {
        QCoro::Task<http::Response> sending =
            m_http.post(url, headers, QByteArray::fromStdString(body.dump()), qMax(0, options.timeoutMs));
        // A time-out is caught ahead of the general handler to keep its own code; other transport
        // failures become "unavailable".
        response = co_await std::move(sending);
    } catch (const TimeoutException &) {
        throw functionsError(QStringLiteral("deadline-exceeded"),
                             QStringLiteral("The function %1 did not answer in time.").arg(name));
    } catch (const Exception &e) {
        throw functionsError(QStringLiteral("unavailable"), e.message());
    }
    Value reply;
    try {
        // A body that is not JSON, such as a proxy's HTML page, becomes null. The HTTP status then
        // decides the error below.
        reply = Value::parse(response->body.toStdString());
    } catch (const std::exception &) {
        reply = nullptr;
    }
    if (reply.is_object()) {
        // An error object outranks the HTTP status, even a 200. A 403 whose error status is
        // "NOT_FOUND" gives "not-found", and without a message the text is "NOT-FOUND".
        const auto error = reply.find("error");
        if (error != reply.end() && error->is_object()) {
            const auto status = error->find("status");
            const auto message = error->find("message");
            const QString code = status != error->end() && status->is_string()
                                     ? codeOfStatus(QString::fromStdString(status->get<std::string>()))
                                     : codeOfHttpStatus(response->statusCode);
            throw functionsError(code, message != error->end() && message->is_string()
                                           ? QString::fromStdString(message->get<std::string>())
                                           : code.toUpper());
        }
    }
    if (response->statusCode != 200) {
        const QString code = codeOfHttpStatus(response->statusCode);
        throw functionsError(code, code.toUpper());
    }
    // The iterator is compared only after the object test. A "result" that is present but null is
    // a valid answer; only a missing key is an error.
    const auto result = reply.is_object() ? reply.find("result") : reply.end();
    if (!reply.is_object() || result == reply.end())
        throw functionsError(QStringLiteral("internal"), QStringLiteral("Response is missing data field."));
    HttpsCallableResult out;
    out.data = *result;
    co_return out;
}

} // namespace fb
