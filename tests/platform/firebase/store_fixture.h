#pragma once

#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A store of its own over a temporary folder, with a signed-in user.
struct StoreFixture {
    QTemporaryDir dir;
    std::unique_ptr<fb::App> app;
    fb::Firestore *db = nullptr;

    explicit StoreFixture(const QString &uid = QStringLiteral("u1"))
    {
        app = std::make_unique<fb::App>(fb::FirebaseOptions{}, dir.path());
        app->setCurrentUserId(uid);
        db = fb::Firestore::instance(app.get());
    }
    void signIn(const QString &uid) { app->setCurrentUserId(uid); }
    QString databaseFile() const { return dir.filePath(fb::Firestore::databaseFileName()); }
};

// The code of the store failure a task ends with ("" when it succeeds).
template <class T>
QString failureCode(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseException &e) {
        return e.code();
    }
    return QString();
}

// Lets queued deliveries run.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QTest::qWait(10);
}

inline Value json(const char *text) { return Value::parse(text); }

// A one-field map. (Inside coroutines, brace-initialised values miscompile with this compiler.)
inline Value one(const char *key, Value v)
{
    Value o = Value::object();
    o[key] = std::move(v);
    return o;
}
