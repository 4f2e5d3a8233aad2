#pragma once

#include "platform/value.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

// The emulators the "cloud_emulators" test fixture started (tests/cloud/start_emulators.sh), by the
// addresses it wrote, and their admin endpoints.
struct CloudEmulators {
    static constexpr const char *kProject = "demo-zelvo";
    QString auth;      // host:port of the accounts emulator
    QString functions; // host:port of the functions emulator
    QString firestore; // host:port of the document store the functions write to (gRPC)
    QString firestoreHttp;
    quint16 chatPort = 0; // where the functions send the assistant's chat requests (tests/support/loopback_http_server.h)

    static CloudEmulators load()
    {
        CloudEmulators e;
        QFile file(QStringLiteral(ZELVO_BINARY_DIR "/tests/cloud_emulators/hosts.env"));
        if (!file.open(QIODevice::ReadOnly))
            return e;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
            if (line.startsWith("FIREBASE_AUTH_EMULATOR_HOST="))
                e.auth = value;
            else if (line.startsWith("FIREBASE_FUNCTIONS_EMULATOR_HOST="))
                e.functions = value;
            else if (line.startsWith("FIRESTORE_EMULATOR_HOST="))
                e.firestore = value;
            else if (line.startsWith("ZELVO_TEST_FIRESTORE_HTTP="))
                e.firestoreHttp = value;
            else if (line.startsWith("ZELVO_TEST_CHAT_PORT="))
                e.chatPort = value.toUShort();
        }
        return e;
    }
    bool running() const { return !auth.isEmpty() && !functions.isEmpty(); }

    // One request; the reply's status and JSON body (null when it has none).
    static std::pair<int, Value> request(const QByteArray &verb, const QString &url, const Value &body = nullptr,
                                         bool asOwner = true)
    {
        QNetworkAccessManager manager;
        QNetworkRequest req{QUrl(url)};
        req.setRawHeader("Content-Type", "application/json");
        // The emulators take this as the project's administrator.
        if (asOwner)
            req.setRawHeader("Authorization", "Bearer owner");
        QNetworkReply *reply = manager.sendCustomRequest(req, verb, body.is_null() ? QByteArray()
                                                                                    : QByteArray::fromStdString(body.dump()));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        return {status, Value::parse(bytes.toStdString(), nullptr, false)};
    }

    // The latest out-of-band code the accounts emulator issued for `email` and `requestType`.
    QString oobCode(const QString &email, const QString &requestType) const
    {
        const auto [status, body] = request("GET", QStringLiteral("http://%1/emulator/v1/projects/%2/oobCodes")
                                                        .arg(auth, QString::fromLatin1(kProject)));
        QString code;
        if (status == 200 && body.contains("oobCodes"))
            for (const Value &c : body["oobCodes"])
                if (QString::fromStdString(c.value("email", "")).compare(email, Qt::CaseInsensitive) == 0
                    && QString::fromStdString(c.value("requestType", "")) == requestType)
                    code = QString::fromStdString(c.value("oobCode", ""));
        return code;
    }

    // Disables or enables the account as an administrator does.
    bool setDisabled(const QString &uid, bool disabled) const
    {
        Value body = Value::object();
        body["localId"] = uid.toStdString();
        body["disableUser"] = disabled;
        return request("POST", QStringLiteral("http://%1/identitytoolkit.googleapis.com/v1/projects/%2/accounts:update")
                                   .arg(auth, QString::fromLatin1(kProject)),
                       body)
                   .first
               == 200;
    }

    // A document of the store the functions write to, read or written past any rules.
    Value document(const QString &path) const
    {
        const auto [status, body] = request("GET", QStringLiteral("http://%1/documents/%2").arg(firestoreHttp, path));
        return status == 200 ? body : Value();
    }
    bool setDocument(const QString &path, const Value &fields) const
    {
        return request("PUT", QStringLiteral("http://%1/documents/%2").arg(firestoreHttp, path), fields).first == 200;
    }

    // host:port of this machine where nothing listens: a port just let go (the fixture's are taken).
    static QString unusedLocalHost()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        return host;
    }

    // An address no other test uses: the suites share one emulator.
    static QString uniqueEmail()
    {
        return QStringLiteral("user-%1@example.com").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    }
};

#define REQUIRE_EMULATORS(e)                                                                                        \
    if (!(e).running())                                                                                             \
        QFAIL("The cloud emulators are not running: run the suite through ctest (fixture cloud_emulators).");
