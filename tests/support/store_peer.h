#pragma once

#include "peer_address.h"
#include "platform/firebase/app.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "platform/value.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>
#include <QtTest>
#include <map>

// The document store emulator the test run started: Google's, with firestore.rules loaded
// (tests/support/store_emulator.sh start-rules); its address is in the file that
// ZELVO_STORE_EMULATOR_ADDRESS_FILE names.
inline QString storeEmulatorHost() { return peerAddress("ZELVO_STORE_EMULATOR_ADDRESS_FILE"); }

// The accounts emulator of the run (tests/cloud/start_emulators.sh), which signs the tests' users in.
inline QString accountsEmulatorHost() { return peerAddress("ZELVO_ACCOUNTS_EMULATOR_ADDRESS_FILE"); }

// Options for the network backend on the emulator, under a project of its own so that tests sharing
// the emulator never see each other's documents.
inline fb::FirebaseOptions emulatorOptions(const QString &host)
{
    fb::FirebaseOptions options;
    options.projectId = QStringLiteral("demo-zelvo-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    options.firestoreEmulatorHost = host;
    return options;
}

// Suites registered a second time with ZELVO_TEST_STORE_BACKEND=emulator run on the network backend.
inline bool onStoreEmulator()
{
    return qEnvironmentVariable("ZELVO_TEST_STORE_BACKEND") == QLatin1String("emulator");
}

// A case the emulator cannot serve.
#define SKIP_ON_STORE_EMULATOR(reason)                                                                           \
    do {                                                                                                         \
        if (onStoreEmulator())                                                                                   \
            QSKIP(reason);                                                                                       \
    } while (false)

// The ID token of `uid`, signed in on the accounts emulator with a custom token (the emulator takes
// them unsigned); kept for the process, as a token lasts an hour. Empty when the emulator did not answer.
inline QString emulatorIdToken(const QString &uid)
{
    static std::map<QString, QString> tokens;
    if (auto it = tokens.find(uid); it != tokens.end())
        return it->second;
    const QString host = accountsEmulatorHost();
    if (host.isEmpty())
        return {};
    auto part = [](const Value &v) {
        return QByteArray::fromStdString(v.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const Value claims = {{"uid", uid.toStdString()},
                          {"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
                          {"iat", QDateTime::currentSecsSinceEpoch()},
                          {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
    const QByteArray customToken = part({{"alg", "none"}, {"typ", "JWT"}}) + '.' + part(claims) + '.';
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken?key=demo-api-key")
                                     .arg(host)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const Value body = {{"token", customToken.toStdString()}, {"returnSecureToken", true}};
    QNetworkReply *reply = manager.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const Value answer = Value::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    const QString token = answer.is_object() ? QString::fromStdString(answer.value("idToken", "")) : QString();
    if (!token.isEmpty())
        tokens[uid] = token;
    return token;
}

// While one lives, the stores on the emulator call it as the project's owner, past the rules: for
// seeding what the user the test plays may not write (another landlord's records, an administrator).
class AsEmulatorOwner {
public:
    AsEmulatorOwner() { active() = true; }
    ~AsEmulatorOwner() { active() = false; }
    AsEmulatorOwner(const AsEmulatorOwner &) = delete;
    AsEmulatorOwner &operator=(const AsEmulatorOwner &) = delete;
    static bool &active()
    {
        static bool on = false;
        return on;
    }
};

// The app's store on the emulator calls it as the app's signed-in user, with their ID token from the
// accounts emulator; signed out, with none.
inline void callAsSignedInUser(fb::App *app)
{
    auto store = std::dynamic_pointer_cast<fb::cloud::CloudStore>(fb::Firestore::instance(app)->backend());
    if (!store)
        return;
    const QPointer<fb::App> guarded(app);
    store->setIdTokenSource([guarded]() -> QCoro::Task<QString> {
        if (AsEmulatorOwner::active())
            co_return QStringLiteral("owner");
        const QString uid = guarded ? guarded->currentUserId() : QString();
        co_return uid.isEmpty() ? QString() : emulatorIdToken(uid);
    });
}
