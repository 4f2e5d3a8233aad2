#pragma once

#include "../firestore_backend.h"

#include <chrono>

// The network backend: the store's v1 gRPC interface, on the cloud or on an emulator. The calls run
// on gRPC's own threads; their results come back on the thread that owns the application.
// Access is decided by the service's rules, not here. What the service served is kept in an offline
// cache (cloud_cache.h) that answers reads, queries and listeners while the service cannot be
// reached; writes made meanwhile are queued and sent in order once it answers again. Transactions
// need the service.
namespace fb::cloud {

class CloudStore : public detail::FirestoreBackend {
public:
    // To the options' emulator host when one is given, otherwise to the cloud service.
    static std::shared_ptr<CloudStore> open(App *app);
    ~CloudStore() override;

    // The signed-in user's ID token, awaited before every call and sent with it (empty: signed out, no
    // token sent). A store given no source calls an emulator as its owner.
    using TokenSource = std::function<QCoro::Task<QString>()>;
    void setIdTokenSource(TokenSource source);

    // The account `uid` was deleted, or the accounts service no longer knows it: its queued writes
    // are dropped (logged) and its cached documents forgotten.
    void forgetAccount(const QString &uid);

    // How long a call may take before it fails with "deadline-exceeded", and how long a listener
    // waits for its first state before it is told so; for the stores opened afterwards.
    static constexpr std::chrono::milliseconds defaultCallTimeout{10000};
    static void setCallTimeout(std::chrono::milliseconds timeout);
    // The longest a listener waits before it tries again while the service cannot be reached.
    static constexpr std::chrono::milliseconds maxUnreachableRetry{15000};

    // The offline cache's file in the app's data folder, one per project.
    static QString cacheFileName(const QString &projectId);
    bool persistenceEnabled() const override;

    App *app() const override;
    Firestore *firestore() const override;
    void setFirestore(Firestore *f) override;

    QCoro::Task<std::shared_ptr<const detail::DocumentData>> getDocument(QString path) override;
    QCoro::Task<std::vector<std::shared_ptr<const detail::DocumentData>>> getDocuments(std::vector<QString> paths) override;
    QCoro::Task<std::shared_ptr<const detail::DocumentData>> getDocumentForService(QString path, QString purpose) override;
    QCoro::Task<detail::DocList> runQuery(detail::QuerySpec spec) override;
    QCoro::Task<qint64> count(detail::QuerySpec spec) override;
    QCoro::Task<double> sum(detail::QuerySpec spec, QString field) override;
    QCoro::Task<> commit(std::vector<detail::PendingWrite> writes, std::vector<detail::ReadCheck> reads,
                         std::vector<detail::QueryCheck> queries = {},
                         std::shared_ptr<detail::TransactionStart> started = {}) override;
    std::shared_ptr<detail::TransactionStart> startTransaction() override;

    Subscription listenDocument(QString path, DocCallback onValue, ErrorCallback onError) override;
    Subscription listenQuery(detail::QuerySpec spec, QueryCallback onValue, ErrorCallback onError) override;

    struct Impl;

private:
    CloudStore();
    std::shared_ptr<Impl> d;
};

} // namespace fb::cloud
