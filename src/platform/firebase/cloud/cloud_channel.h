#pragma once

#include "cloud_codec.h"
#include "cloud_store.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QPointer>
#include <coroutine>
#include <map>
#include <optional>

// The network backend's calls to the service: the channel, the token each call carries, and the
// unary and streamed calls whose results come back on the application's thread.
namespace fb::cloud {

// The service could not be reached: what the offline cache answers for.
bool unreachable(const grpc::Status &status);
FirebaseException errorOf(const grpc::Status &status);

// Whether an ID token was issued to `uid`: its payload names the user. A token that is not of that
// form (an emulator's owner) names no one and is taken as it is.
bool tokenIsFor(const QString &token, const QString &uid);

// The channel to `host` (host:port), one per host for the whole process; TLS unless `insecure`.
std::shared_ptr<grpc::Channel> channelTo(const std::string &host, bool insecure);

// Runs `f` on the application's thread. gRPC calls back on its own threads.
template <class F>
void onAppThread(F f)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// What a call hands back to the coroutine waiting for it; only touched on the application's thread.
template <class T>
struct Outcome {
    grpc::Status status;
    T value{};
    bool done = false;
    std::coroutine_handle<> waiter;

    void finish(grpc::Status s, T v)
    {
        status = std::move(s);
        value = std::move(v);
        done = true;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }
};

template <class T>
struct Awaited {
    std::shared_ptr<Outcome<T>> outcome;
    bool await_ready() const { return outcome->done; }
    void await_suspend(std::coroutine_handle<> h) { outcome->waiter = h; }
    std::shared_ptr<Outcome<T>> await_resume() { return outcome; }
};

// A server-streaming call whose every answer is collected until the end.
template <class Req, class Resp>
class Collect : public grpc::ClientReadReactor<Resp> {
public:
    grpc::ClientContext context;
    Req request;
    std::shared_ptr<Outcome<std::vector<Resp>>> outcome = std::make_shared<Outcome<std::vector<Resp>>>();

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        m_all.push_back(m_response);
        this->StartRead(&m_response);
    }
    void OnDone(const grpc::Status &status) override
    {
        onAppThread([o = outcome, status, all = std::make_shared<std::vector<Resp>>(std::move(m_all))]() {
            o->finish(status, std::move(*all));
        });
        delete this;
    }
    void begin()
    {
        this->StartRead(&m_response);
        this->StartCall();
    }

private:
    Resp m_response;
    std::vector<Resp> m_all;
};

template <class Req, class Resp>
struct Unary {
    grpc::ClientContext context;
    Req request;
    Resp response;
};

// The service as the store calls it: where, as whom, and by when.
struct CloudChannel {
    QPointer<App> app;
    DatabaseName db;
    bool emulator = false;
    CloudStore::TokenSource idToken;
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<v1::Firestore::Stub> stub;
    // Every call ends by then: a stalled network never leaves a caller waiting for ever.
    std::chrono::milliseconds callTimeout = CloudStore::defaultCallTimeout;

    // The authorization with the user it is for: a token issued to anyone else than the user signed
    // in when it was asked for (who changed meanwhile) is not used.
    struct Caller {
        std::string auth;
        QString uid;
    };
    // What the next calls authorize with: the signed-in user's token, awaited so that a call made
    // right after a sign-in waits for its token; none when nobody is signed in. A store that has no
    // accounts to follow (the operator's) calls an emulator as its owner.
    QCoro::Task<Caller> caller() const;
    QCoro::Task<std::string> authorization() const;

    // The signed-in user's id on the app ("" signed out), whose cache and queue a call uses.
    QString signedInUid() const { return app ? app->currentUserId() : QString(); }

    // A listener's stream has no deadline of its own: it lasts as long as its subscription.
    void prepare(grpc::ClientContext &context, const std::string &auth, bool withDeadline = true) const;

    template <class Resp, class Req, class Start>
    Awaited<Resp> unary(const std::string &auth, Req request, Start start)
    {
        // The call is freed on the application's thread, never inside gRPC's own callback: the
        // callback is held by the call that the context owns.
        auto *call = new Unary<Req, Resp>();
        call->request = std::move(request);
        prepare(call->context, auth);
        auto outcome = std::make_shared<Outcome<Resp>>();
        start(stub->async(), &call->context, &call->request, &call->response, [call, outcome](grpc::Status status) {
            onAppThread([call, outcome, status]() {
                std::unique_ptr<Unary<Req, Resp>> owned(call);
                outcome->finish(status, std::move(owned->response));
            });
        });
        return Awaited<Resp>{outcome};
    }

    template <class Resp, class Req, class Start>
    Awaited<std::vector<Resp>> collect(const std::string &auth, Req request, Start start)
    {
        auto *call = new Collect<Req, Resp>();
        call->request = std::move(request);
        prepare(call->context, auth);
        auto outcome = call->outcome;
        start(stub->async(), &call->context, &call->request, call);
        call->begin();
        return Awaited<std::vector<Resp>>{outcome};
    }

    Awaited<v1::CommitResponse> commit(const std::string &auth, v1::CommitRequest request);

    // Inside `transaction`, or beginning one with `begin`.
    Awaited<std::vector<v1::BatchGetDocumentsResponse>> batchGet(const std::string &auth, const std::vector<QString> &paths,
                                                                 const std::string &transaction = {},
                                                                 std::optional<v1::TransactionOptions> begin = {});
    Awaited<std::vector<v1::RunQueryResponse>> query(const std::string &auth, const detail::QuerySpec &spec,
                                                     const std::string &transaction = {},
                                                     std::optional<v1::TransactionOptions> begin = {});
    Awaited<std::vector<v1::RunAggregationQueryResponse>> aggregate(const std::string &auth, const detail::QuerySpec &spec,
                                                                   const v1::StructuredAggregationQuery::Aggregation &a);

    detail::DocList documentsOf(const std::vector<v1::RunQueryResponse> &answers, const detail::QuerySpec &spec) const;
    // The documents a batched read found, by path.
    std::map<QString, std::shared_ptr<const detail::DocumentData>>
    foundAll(const std::vector<v1::BatchGetDocumentsResponse> &answers) const;
};

} // namespace fb::cloud
