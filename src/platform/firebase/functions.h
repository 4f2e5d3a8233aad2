#pragma once

#include "app.h"
#include "firestore.h"
#include "../value.h"
#include "platform/http/http_client.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

// Callable functions by name, in a region. With the embedded backend the functions run in this
// process: each is registered under its name and runs as the signed-in caller, so the store's
// access rules apply to what it writes. On a cloud project they are called over HTTP.
namespace fb {

struct HttpsCallableOptions {
    int timeoutMs = 60000;
};

struct HttpsCallableResult {
    Value data;
};

class Functions;

// One named function with its options; cheap to copy.
class HttpsCallable {
public:
    HttpsCallable(Functions *functions, QString name, HttpsCallableOptions options);
    // The function's result data. Fails with a FirebaseException of the plugin "firebase_functions":
    // "unauthenticated" when nobody is signed in, "not-found" for an unknown function,
    // "deadline-exceeded" past the time-out, "unavailable" when no client can reach the function,
    // "internal" when the function itself failed.
    QCoro::Task<HttpsCallableResult> call(Value parameters = nullptr) const;

private:
    Functions *m_functions;
    QString m_name;
    HttpsCallableOptions m_options;
};

class Functions : public QObject {
    Q_OBJECT
public:
    // A function of the embedded backend: given the app it runs on and the call's parameters.
    using LocalFunction = std::function<QCoro::Task<Value>(App *app, Value parameters)>;

    static Functions *instanceFor(App *app = App::defaultApp(), const QString &region = QStringLiteral("us-central1"));

    QString region() const { return m_region; }
    App *app() const { return m_app; }
    HttpsCallable httpsCallable(const QString &name, HttpsCallableOptions options = {});

    // Registers (or replaces) a function that runs in this process.
    void setLocalFunction(const QString &name, LocalFunction function);

private:
    friend class HttpsCallable;
    Functions(App *app, QString region);
    QCoro::Task<HttpsCallableResult> run(QString name, Value parameters, HttpsCallableOptions options);
    // The callable protocol over HTTP, with the signed-in caller's ID token.
    QCoro::Task<HttpsCallableResult> callRemote(QString name, Value parameters, HttpsCallableOptions options);

    App *m_app;
    QString m_region;
    http::Client m_http; // kept alive between calls
    QHash<QString, LocalFunction> m_local;
};

} // namespace fb
