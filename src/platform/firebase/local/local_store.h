#pragma once

#include "../firestore_backend.h"

// The embedded backend: documents in one SQLite file (WAL), the access rules enforced on every
// operation, listeners fed by every commit of this process.
namespace fb::local {

class LocalStore : public detail::FirestoreBackend {
public:
    // Opens (or creates) the file; unavailable when it cannot be opened.
    // Waits at most `busyWaitMs` for another holder of the file while it opens.
    static std::shared_ptr<LocalStore> open(App *app, const QString &file, int busyWaitMs = 5000);
    ~LocalStore() override;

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

    // The writes as the deployment's operator makes them, past the access rules: for the operator's
    // command (zelvo512-admin), which holds the store's file anyway.
    QCoro::Task<> commitAsOperator(std::vector<detail::PendingWrite> writes);

    Subscription listenDocument(QString path, DocCallback onValue, ErrorCallback onError) override;
    Subscription listenQuery(detail::QuerySpec spec, QueryCallback onValue, ErrorCallback onError) override;
    Subscription listenQuerySequence(detail::QuerySpec spec, SequenceCallback onValue, ErrorCallback onError) override;

    struct Impl;

private:
    LocalStore();
    std::shared_ptr<Impl> d;
};

} // namespace fb::local
