#pragma once

#include "firestore.h"
#include "firestore_backend.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace fb::detail {

// The backend of a store that could not be opened: every operation fails with the opening's error,
// and the file is left as it was. Where the store can be opened again (the embedded one, busy at
// start), an operation first tries that, at most once a second, and runs on the store once open.
class UnopenedStore : public FirestoreBackend {
public:
    // Opens the store, waiting at most the given milliseconds for another holder of its file.
    using Opener = std::function<std::shared_ptr<FirestoreBackend>(int)>;
    UnopenedStore(App *app, FirebaseException error, Opener opener = {})
        : m_app(app), m_error(std::move(error)), m_opener(std::move(opener))
    {
        m_lastTry.start();
        // Tried again every second until it opens, so that the screens fill without a person's retry.
        if (m_opener && m_app) {
            m_retry = std::make_unique<QTimer>();
            m_retry->setInterval(1000);
            QObject::connect(m_retry.get(), &QTimer::timeout, m_app, [this] { tryOpen(); });
            m_retry->start();
        }
    }
    const FirebaseException &error() const { return m_error; }
    bool isOpen() const { return bool(m_opened); }
    const std::shared_ptr<FirestoreBackend> &openedStore() const { return m_opened; }

    App *app() const override { return m_app; }
    Firestore *firestore() const override { return m_firestore; }
    void setFirestore(Firestore *f) override
    {
        m_firestore = f;
        if (m_opened)
            m_opened->setFirestore(f);
    }
    bool persistenceEnabled() const override { return m_opened ? m_opened->persistenceEnabled() : true; }

    // Coroutines, so that the error comes out of the await, as a store's would.
    QCoro::Task<std::shared_ptr<const DocumentData>> getDocument(QString path) override
    {
        const auto store = opened();
        co_return co_await store->getDocument(std::move(path));
    }
    QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> getDocuments(std::vector<QString> paths) override
    {
        const auto store = opened();
        co_return co_await store->getDocuments(std::move(paths));
    }
    QCoro::Task<std::shared_ptr<const DocumentData>> getDocumentForService(QString path, QString purpose) override
    {
        const auto store = opened();
        co_return co_await store->getDocumentForService(std::move(path), std::move(purpose));
    }
    QCoro::Task<DocList> runQuery(QuerySpec spec) override
    {
        const auto store = opened();
        co_return co_await store->runQuery(std::move(spec));
    }
    QCoro::Task<qint64> count(QuerySpec spec) override
    {
        const auto store = opened();
        co_return co_await store->count(std::move(spec));
    }
    QCoro::Task<double> sum(QuerySpec spec, QString field) override
    {
        const auto store = opened();
        co_return co_await store->sum(std::move(spec), std::move(field));
    }
    QCoro::Task<> commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads, std::vector<QueryCheck> queries,
                         std::shared_ptr<TransactionStart> started) override
    {
        const auto store = opened();
        co_await store->commit(std::move(writes), std::move(reads), std::move(queries), std::move(started));
    }
    std::shared_ptr<TransactionStart> startTransaction() override
    {
        return m_opened ? m_opened->startTransaction() : nullptr;
    }
    Subscription listenDocument(QString path, DocCallback onValue, ErrorCallback onError) override
    {
        if (const auto store = tryOpen())
            return store->listenDocument(std::move(path), std::move(onValue), std::move(onError));
        return failLater(std::move(onError));
    }
    Subscription listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError) override
    {
        if (const auto store = tryOpen())
            return store->listenQuery(std::move(spec), std::move(onValue), std::move(onError));
        return failLater(std::move(onError));
    }
    Subscription listenQuerySequence(QuerySpec spec, SequenceCallback onValue, ErrorCallback onError) override
    {
        if (const auto store = tryOpen())
            return store->listenQuerySequence(std::move(spec), std::move(onValue), std::move(onError));
        return FirestoreBackend::listenQuerySequence(std::move(spec), std::move(onValue), std::move(onError));
    }

private:
    // The store, opened now if it can be; none while it cannot.
    std::shared_ptr<FirestoreBackend> tryOpen()
    {
        if (m_opened || !m_opener || (m_lastTry.isValid() && !m_lastTry.hasExpired(900)))
            return m_opened;
        try {
            // Briefly: a busy file must not hold the screens while it is tried again.
            m_opened = m_opener(100);
            m_opened->setFirestore(m_firestore);
        } catch (const FirebaseException &e) {
            m_error = e;
        }
        // Timed from the end of the attempt: a busy file holds an attempt for its whole wait.
        m_lastTry.start();
        if (m_opened) {
            if (m_retry)
                m_retry->stop();
            // Told on a later turn, once the operation that opened it has its answer.
            if (m_firestore)
                QTimer::singleShot(0, m_firestore, [f = QPointer<Firestore>(m_firestore)] {
                    if (f)
                        emit f->opened();
                });
        }
        return m_opened;
    }
    std::shared_ptr<FirestoreBackend> opened()
    {
        if (auto store = tryOpen())
            return store;
        throw m_error;
    }

    // A listener gets the error as its one event, on a later turn of the event loop.
    Subscription failLater(ErrorCallback onError)
    {
        auto live = std::make_shared<bool>(true);
        QTimer::singleShot(0, m_app, [live, onError = std::move(onError), error = m_error] {
            if (*live)
                onError(std::make_exception_ptr(error));
        });
        return Subscription([live] { *live = false; });
    }

    App *m_app;
    FirebaseException m_error;
    Opener m_opener;
    std::shared_ptr<FirestoreBackend> m_opened;
    QElapsedTimer m_lastTry;
    Firestore *m_firestore = nullptr;
    std::unique_ptr<QTimer> m_retry;
};

} // namespace fb::detail
