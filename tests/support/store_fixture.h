#pragma once

#include "platform/async/clock.h"
#include "platform/async/stream.h"
#include "platform/async/wait.h"
#include "platform/exception.h"
#include "platform/firebase/app.h"
#include "platform/firebase/document_values.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_store.h"
#include "store_peer.h"

#include <QDir>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

// An app over a temporary data folder with its document store, a signed-in user and a fixed clock.
// Seeding writes as the record's owner, so the store's access rules apply as in use. Under
// ZELVO_TEST_STORE_BACKEND=emulator the store is the network backend on Google's emulator with
// firestore.rules loaded, called as the signed-in user with their token from the accounts emulator.
class TempStore {
public:
    explicit TempStore(const QString &signedIn = QStringLiteral("owner1"))
        : m_dir(std::make_unique<QTemporaryDir>()),
          m_app(std::make_unique<fb::App>(onStoreEmulator() ? emulatorOptions(storeEmulatorHost()) : fb::FirebaseOptions{},
                                          m_dir->filePath(QStringLiteral("data"))))
    {
        Clock::setNowMs(1750000000123);
        m_app->setCurrentUserId(signedIn);
        if (onStoreEmulator())
            callAsSignedInUser(m_app.get());
    }
    ~TempStore()
    {
        m_app.reset();
        Clock::useSystemTime();
    }

    fb::App *app() const { return m_app.get(); }
    fb::Firestore *store() const { return fb::Firestore::instance(m_app.get()); }
    const QTemporaryDir &dir() const { return *m_dir; }
    void signIn(const QString &uid) { m_app->setCurrentUserId(uid); }
    QString uid() const { return m_app->currentUserId(); }

    // Writes `fields` as `path`, signed in as `as` for the write (the current user by default).
    void put(const QString &path, const Value &fields, const QString &as = {})
    {
        const QString previous = uid();
        if (!as.isEmpty())
            signIn(as);
        std::exception_ptr failure;
        try {
            waitForTask(store()->doc(path).set(fields));
        } catch (...) {
            failure = std::current_exception();
        }
        signIn(previous);
        if (failure)
            std::rethrow_exception(failure);
    }
    // Writes a document past the access rules, as the deployment's operator does (the store layer
    // of zelvo512-admin): administrators, and records of users who never signed in here.
    void seedBeforeOpen(const QString &path, const Value &fields)
    {
        if (onStoreEmulator()) {
            // The emulator's owner bypass: past the rules, as the operator writes.
            AsEmulatorOwner owner;
            waitForTask(store()->doc(path).set(fields));
            return;
        }
        auto local = std::dynamic_pointer_cast<fb::local::LocalStore>(store()->backend());
        QVERIFY(local);
        fb::detail::PendingWrite write;
        write.path = path;
        write.data = fields;
        waitForTask(local->commitAsOperator({std::move(write)}));
    }

    // The stored fields of `path` (null when missing), read as the current user.
    Value fields(const QString &path) const
    {
        const fb::DocumentSnapshot snap = waitForTask(store()->doc(path).get());
        return snap.exists() ? snap.data() : Value();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fb::App> m_app;
};

// Everything a stream delivered while the recorder lived.
template <class T>
class StreamRecorder {
public:
    explicit StreamRecorder(const Stream<T> &stream)
        : m_state(std::make_shared<State>()),
          m_sub(stream.listen([s = m_state](const T &v) { s->events.push_back(Event{v, {}}); },
                              [s = m_state](std::exception_ptr e) { s->events.push_back(Event{std::nullopt, errorText(e)}); }))
    {
    }
    struct Event {
        std::optional<T> value; // none for an error
        QString error;
    };
    int count() const { return int(m_state->events.size()); }
    const Event &at(int i) const { return m_state->events.at(i); }
    const Event &last() const { return m_state->events.back(); }

private:
    struct State {
        std::vector<Event> events;
    };
    std::shared_ptr<State> m_state;
    Subscription m_sub;
};

// The text of the failure a task ends with; empty when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return errorText(std::current_exception());
    }
    return {};
}

// The value with every map's keys in name order: the network store keeps no key order.
inline Value keysByName(const Value &v)
{
    if (v.is_array()) {
        Value out = Value::array();
        for (const Value &e : v)
            out.push_back(keysByName(e));
        return out;
    }
    if (!v.is_object())
        return v;
    std::vector<std::string> keys;
    for (auto it = v.begin(); it != v.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    Value out = Value::object();
    for (const std::string &k : keys)
        out[k] = keysByName(v[k]);
    return out;
}

// Field names as the store gives them back: in writing order here, by name on the network store.
inline QStringList asStoredKeys(QStringList keys)
{
    if (onStoreEmulator())
        keys.sort();
    return keys;
}

// Compares two stored values, showing both when they differ (keys in any order on the emulator).
#define COMPARE_VALUES(actual, expected)                                                                         \
    do {                                                                                                         \
        const Value actual_ = onStoreEmulator() ? keysByName(actual) : Value(actual);                            \
        const Value expected_ = onStoreEmulator() ? keysByName(expected) : Value(expected);                      \
        QVERIFY2(actual_ == expected_,                                                                           \
                 qPrintable(QStringLiteral("got %1, expected %2")                                                \
                                .arg(QString::fromStdString(actual_.dump()), QString::fromStdString(expected_.dump())))); \
    } while (false)
