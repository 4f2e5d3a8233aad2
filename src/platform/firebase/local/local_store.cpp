/*
 * Serves document reads, queries, commits and live listeners from one local file, with the access
 * rules applied to the signed-in user before results are handed out. A commit writes through
 * commitWrites, which answers the list of changes; those first update the accounts of moderated
 * users and then go to notify, which picks the listeners they touch. runListener brings such a
 * listener up to date, by the changed rows alone where it can and by a full run otherwise, and
 * posts the delivery to the event loop. First snapshots wait in a queue of their own, and a timer
 * looks for commits made by other processes.
 */
#include "local_store.h"

#include "access_rules.h"
#include "local_accounts.h"
#include "sealed_fields.h"
#include "store_commit.h"
#include "store_reads.h"
#include "../../async/event_loop.h"
#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <deque>
#include <map>
#include <unordered_set>

namespace fb::local {

using namespace fb::detail;

namespace {

// One open subscription, on a document or on a query as isDocument says. The listeners map holds
// it, and so do its subscription and any delivery already posted, so it can outlive its place in
// the map; ended is what silences it then.
struct Listener {
    qint64 id = 0;
    bool isDocument = false;
    QString path;
    QuerySpec spec;
    std::optional<std::string> ownerFilter;
    FirestoreBackend::DocCallback onDoc;
    FirestoreBackend::SequenceCallback onQuery;
    FirestoreBackend::ErrorCallback onError;
    // Set after the first successful run. Until then commits pass the listener by, since its first
    // snapshot reads the store as it is at that time.
    bool started = false;
    bool ended = false;
    DocList last; // a document listener's last delivery, to stay silent when a commit changes nothing here
    QueryRows rows;
};

// Compares position by position, so the same documents in another order count as a different
// result.
bool sameResult(const DocList &a, const DocList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameDocument(*a[i], *b[i]))
            return false;
    return true;
}

// Drops the last segment: "a/b/c/d" gives "a/b/c".
QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }

} // namespace

// The file, its reads and the listeners fed by each commit of this process.
struct LocalStore::Impl : std::enable_shared_from_this<LocalStore::Impl> {
    StoreFile file;
    std::unique_ptr<FieldSealer> sealer;
    std::unique_ptr<StoreReads> reads;
    QPointer<App> app;
    QPointer<Firestore> firestore;
    // The receiver of the signal connections and the parent of the timer, so both end with this
    // object.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::map<qint64, std::shared_ptr<Listener>> listeners;
    qint64 nextListenerId = 1;
    // Listeners waiting for their first snapshot, served one per turn of the event loop.
    std::deque<std::weak_ptr<Listener>> firstRuns;
    // Commits of other processes on the file, looked for while listeners are open.
    QTimer *otherWriters = nullptr;
    qint64 seenDataVersion = -1;
    QString folder; // the data folder the file is in, with the accounts beside it

    // The parameter is the path and hides the member of the same name, hence this->file for the
    // store file itself.
    void openFile(const QString &file, int busyWaitMs)
    {
        folder = QFileInfo(file).absolutePath();
        sealer = std::make_unique<FieldSealer>(folder);
        reads = std::make_unique<StoreReads>(this->file, *sealer);
        this->file.open(file, busyWaitMs);
    }

    // Made anew for each request, so the rules see the user of that moment; without an app the
    // user id is empty. The user's own row is given as a function, which holds the store weakly so
    // that a caller kept somewhere does not keep the store alive.
    Caller caller()
    {
        QString uid = app ? app->currentUserId() : QString();
        std::weak_ptr<Impl> weak = weak_from_this();
        return Caller(uid, [weak, uid]() -> std::shared_ptr<const DocumentData> {
            auto self = weak.lock();
            return self ? self->reads->loadRow(QStringLiteral("users/") + uid) : nullptr;
        });
    }

    void requireQuery(const QuerySpec &spec)
    {
        if (!mayQuery(caller(), spec.collection, spec.filters))
            throw FirebaseException::permissionDenied();
    }

    std::vector<std::shared_ptr<const DocumentData>> readDocuments(const std::vector<QString> &paths)
    {
        Caller who = caller();
        std::vector<std::shared_ptr<const DocumentData>> out;
        out.reserve(paths.size());
        for (auto &doc : reads->loadRows(paths)) {
            const Value *stored = doc->exists ? &doc->value() : nullptr;
            // One refused document fails the whole call, and nothing of the others is returned. A
            // document that does not exist is judged too, with null as its stored value.
            if (!mayAccess(who, Access::Read, collectionOf(doc->path), doc->id, stored, nullptr))
                throw FirebaseException::permissionDenied();
            out.push_back(std::move(doc));
        }
        return out;
    }

    std::shared_ptr<const DocumentData> readDocument(const QString &path)
    {
        Caller who = caller();
        auto doc = reads->loadRow(path);
        const Value *stored = doc->exists ? &doc->value() : nullptr;
        if (!mayAccess(who, Access::Read, collectionOf(path), doc->id, stored, nullptr))
            throw FirebaseException::permissionDenied();
        return doc;
    }

    DocList query(const QuerySpec &spec)
    {
        requireQuery(spec);
        return reads->query(spec);
    }

    std::vector<Change> commitNow(const std::vector<PendingWrite> &writes, const std::vector<ReadCheck> &readChecks,
                                  const std::vector<QueryCheck> &queries, bool asOperator = false)
    {
        // The operator's caller stands in for the signed-in user in this commit alone; reads and
        // listeners are still judged by caller().
        const Caller who = asOperator ? Caller::deploymentOperator() : caller();
        return commitWrites(file, *reads, *sealer, who, writes, readChecks, queries);
    }

    // What the cloud's function does with the server's rights: a banned or suspended user's account is
    // disabled and its kept sign-ins end; once both flags are cleared it is enabled again. The store is
    // written already: a failure here is logged, and the rules refuse the user meanwhile.
    void moderateAccounts(const std::vector<Change> &changes)
    {
        for (const Change &c : changes) {
            if (!c.barring)
                continue;
            // Caught for each change separately, so that one account that fails does not keep the
            // next ones from being updated.
            try {
                LocalAccounts::open(QDir(folder).absoluteFilePath(LocalAccounts::fileName()))->setDisabled(c.id, *c.barring);
            } catch (const std::exception &e) {
                logLine(QStringLiteral("❌ LocalStore: the account of a moderated user was not updated: ") + errorText(e));
            }
        }
    }

    // The listener's rows after a commit that changed `ids` of its collection: each changed row is
    // looked up by its id alone and put in its place, in a copy that shares the untouched pages. Null
    // when nothing here changed; false when the listener needs a full run.
    bool updateRows(Listener &l, const std::vector<std::string> &ids, std::shared_ptr<RowPages> &next)
    {
        // Answering false at any point is harmless: the listener's own rows are not replaced here,
        // and the full run starts from new pages instead of the half-changed copy.
        if (!l.rows.incremental())
            return false;
        // The right to query is asked again, since it may have gone since the last delivery; the
        // exception then ends the listener in runListener.
        requireQuery(l.spec);
        std::vector<sql::Param> params;
        const std::string sql = sql::rowById(l.spec, params);
        // Descending counts only together with an order field. The limit goes along because a row
        // that moves may push another past the end.
        const RowOrder order{l.spec.orderField && l.spec.descending, l.spec.limit,
                             [&](const std::string &stored) { return reads->placeOfText(l.spec, stored); }};
        std::unordered_set<std::string> seen;
        // A commit may write one document twice. The rows are read after the commit, so for the
        // ids a, b, a the second a would find the same row again.
        for (const std::string &id : ids) {
            if (!seen.insert(id).second)
                continue;
            SortKey key;
            std::shared_ptr<const DocumentData> doc = reads->matchingRow(l.spec, sql, params, id, key);
            if (!l.rows.move(QString::fromUtf8(id.data(), qsizetype(id.size())), std::move(doc), std::move(key), order, next))
                return false;
        }
        return true;
    }

    // ---- listeners

    void runListener(const std::shared_ptr<Listener> &l, bool deliverNow, const std::vector<std::string> *changedIds = nullptr)
    {
        if (l->ended)
            return;
        std::function<void()> deliver;
        try {
            if (l->isDocument) {
                auto doc = readDocument(l->path);
                DocList now{doc};
                if (l->started && sameResult(now, l->last))
                    return;
                l->last = std::move(now);
                // The result is bound now, so each posted delivery hands on the state it was made
                // for, even when later commits follow. The listener may be ended between posting
                // and running, so ended is tested at the last moment.
                deliver = [l, doc] {
                    if (!l->ended)
                        l->onDoc(doc);
                };
            } else {
                std::shared_ptr<RowPages> next;
                bool same = false;
                // Falls through to the full run when there are no ids or when the rows cannot be
                // updated one by one.
                if (changedIds && updateRows(*l, *changedIds, next)) {
                    if (!next)
                        return;
                    l->rows.keep(next);
                } else {
                    requireQuery(l->spec);
                    next = std::make_shared<RowPages>();
                    const bool incremental = reads->queryRows(l->spec, *next);
                    // Compared only after a first run: before it there are no rows to compare
                    // with, and a first snapshot is due even when it is empty.
                    same = l->started && sameRows(*next, *l->rows.rows());
                    // The last argument tells whether the rows are all that match. With a limit of
                    // 20, 12 rows are all of them, while 20 may have others behind them that move
                    // up when one leaves.
                    l->rows.reset(next, incremental, !l->spec.limit || qint64(next->size()) < *l->spec.limit);
                }
                // The same rows, delivered already: held from now on, not handed on again.
                if (same)
                    return;
                deliver = [l, docs = std::shared_ptr<const DocSequence>(next)] {
                    if (!l->ended)
                        l->onQuery(docs);
                };
            }
        } catch (...) {
            // An error is final. The listener is ended and taken out of the map before onError
            // runs, so deliveries already posted stay silent and no later commit reaches it.
            std::exception_ptr e = std::current_exception();
            l->ended = true;
            listeners.erase(l->id);
            auto onError = l->onError;
            if (deliverNow)
                onError(e);
            else
                postToLoop([onError, e] { onError(e); });
            return;
        }
        l->started = true;
        if (deliverNow)
            deliver();
        else
            postToLoop(deliver);
    }

    bool affects(const Listener &l, const Change &c) const
    {
        if (l.isDocument)
            return l.path == c.collection + QLatin1Char('/') + c.id;
        if (l.spec.collection != c.collection)
            return false;
        // Both owners count, since a document that changes hands leaves one list and enters
        // another. For the filter "u1", a change from "u1" to "u2" matches and takes the row out;
        // one from "u2" to "u3" is skipped without a look at the file.
        return !l.ownerFilter || c.oldOwner == l.ownerFilter || c.newOwner == l.ownerFilter;
    }

    // Called after the commit is in the file, so the listeners read the new state.
    void notify(const std::vector<Change> &changes)
    {
        if (changes.empty() || listeners.empty())
            return;
        // The caller's administrator grant changing changes what the caller may see.
        const QString uid = app ? app->currentUserId() : QString();
        bool everything = false;
        for (const Change &c : changes)
            if (c.collection == QLatin1String("users") && c.id == uid && c.grantsChanged)
                everything = true;
        // Collected first and run afterwards, because runListener erases a listener that fails,
        // which would break the loop over the map.
        std::vector<std::pair<std::shared_ptr<Listener>, std::vector<std::string>>> todo;
        for (auto &[id, l] : listeners) {
            if (!l->started)
                continue;
            std::vector<std::string> ids;
            for (const Change &c : changes)
                if (affects(*l, c))
                    ids.push_back(c.id.toStdString());
            if (everything || !ids.empty())
                todo.emplace_back(l, std::move(ids));
        }
        // Null ids ask for a full run: after a grant change any row may have become visible or
        // hidden, and a document listener reads its one document anyway.
        for (auto &[l, ids] : todo)
            runListener(l, false, everything || l->isDocument ? nullptr : &ids);
    }

    // Runs each started listener in full, for another user or after a commit of another process.
    // Those the rules now refuse end with their error, and those whose result is the same stay
    // silent.
    void refreshAll()
    {
        reads->forgetAnswers(); // another user's lists
        std::vector<std::shared_ptr<Listener>> todo;
        for (auto &[id, l] : listeners)
            if (l->started)
                todo.push_back(l);
        for (auto &l : todo)
            runListener(l, false);
    }

    // A screen opens several lists at once, and the store answers each at once: one first snapshot
    // per turn lets frames and input through between them.
    static void runFirstSnapshot(const std::weak_ptr<Impl> &weak)
    {
        auto self = weak.lock();
        if (!self)
            return;
        std::shared_ptr<Listener> listener;
        // Listeners that were closed while waiting are skipped here, so they do not use up a turn.
        while (!listener && !self->firstRuns.empty()) {
            listener = self->firstRuns.front().lock();
            self->firstRuns.pop_front();
            if (listener && listener->ended)
                listener.reset();
        }
        // Posted before the listener runs, because its callback may open another one. If the queue
        // is empty by now, addListener finds its own entry alone and posts the turn itself; a test
        // made afterwards would post a second turn for the same entry.
        if (!self->firstRuns.empty())
            postToLoop([weak] { runFirstSnapshot(weak); });
        if (listener)
            self->runListener(listener, true);
    }

    // Another process (the operator's command) commits without this one's notify: its commits are
    // noticed by the file's data version, which moves with every commit of another connection.
    void watchOtherWriters()
    {
        if (!otherWriters) {
            otherWriters = new QTimer(context.get());
            otherWriters->setInterval(500);
            // Weak, since the timer belongs to this object and a strong pointer in its slot would
            // keep both alive for good.
            std::weak_ptr<Impl> weak = weak_from_this();
            QObject::connect(otherWriters, &QTimer::timeout, context.get(), [weak] {
                if (auto self = weak.lock())
                    self->lookForOtherWriters();
            });
        }
        if (otherWriters->isActive())
            return;
        try {
            // Taken before the new listener's first read. A commit of another process that falls
            // in between moves the version and is noticed at the next tick. If the version cannot
            // be read, the timer stays off until another listener is added.
            seenDataVersion = file.dataVersion();
        } catch (const FirebaseException &) {
            return;
        }
        otherWriters->start();
    }

    void lookForOtherWriters()
    {
        // The timer stops itself once nobody listens; addListener starts it again.
        if (listeners.empty()) {
            otherWriters->stop();
            return;
        }
        qint64 now = -1;
        try {
            now = file.dataVersion();
        } catch (const FirebaseException &) {
            return; // busy or failing now: the next look tells
        }
        if (now == seenDataVersion)
            return;
        // Noted before the refresh, so one foreign commit causes one refresh and not one per tick.
        seenDataVersion = now;
        refreshAll();
    }

    // Registers the listener and returns before anything is read, so the subscriber holds its
    // subscription by the time the first callback runs.
    Subscription addListener(std::shared_ptr<Listener> l)
    {
        l->id = nextListenerId++;
        listeners.emplace(l->id, l);
        watchOtherWriters();
        std::weak_ptr<Impl> weak = weak_from_this();
        firstRuns.push_back(l);
        // A turn is pending as long as the queue has entries, so only the entry that finds it
        // empty posts one; with three listeners opened in a row, the first posts and the turns
        // then post each other.
        if (firstRuns.size() == 1)
            postToLoop([weak] { runFirstSnapshot(weak); });
        return Subscription([weak, l] {
            // Set even when the store is gone, since a posted delivery may still hold the
            // listener.
            l->ended = true;
            if (auto self = weak.lock())
                self->listeners.erase(l->id);
        });
    }
};

LocalStore::LocalStore() : d(std::make_shared<Impl>()) {}

LocalStore::~LocalStore() = default;

std::shared_ptr<LocalStore> LocalStore::open(App *app, const QString &file, int busyWaitMs)
{
    // The constructor is not public, so make_shared cannot be used here.
    std::shared_ptr<LocalStore> store(new LocalStore());
    store->d->app = app;
    store->d->openFile(file, busyWaitMs);
    if (app) {
        std::weak_ptr<Impl> weak = store->d;
        // Another user may see other documents, so what is open is read again under the new id.
        QObject::connect(app, &App::currentUserIdChanged, store->d->context.get(), [weak] {
            if (auto self = weak.lock())
                self->refreshAll();
        });
    }
    return store;
}

App *LocalStore::app() const { return d->app; }
Firestore *LocalStore::firestore() const { return d->firestore; }
void LocalStore::setFirestore(Firestore *f)
{
    d->firestore = f;
    // The client object is gone: its listeners end, so that no wait resumes on a deleted store.
    if (!f) {
        // Emptying the map alone would not be enough: posted deliveries hold their listeners
        // themselves and look only at ended. No error callback is called.
        for (auto &[id, l] : d->listeners)
            l->ended = true;
        d->listeners.clear();
    }
}

QCoro::Task<std::shared_ptr<const DocumentData>> LocalStore::getDocument(QString path)
{
    // Nothing here is waited for: the read is done when the call returns, and a refusal is kept in
    // the task until it is awaited.
    co_return d->readDocument(path);
}

QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> LocalStore::getDocuments(std::vector<QString> paths)
{
    co_return d->readDocuments(paths);
}

QCoro::Task<std::shared_ptr<const DocumentData>> LocalStore::getDocumentForService(QString path, QString purpose)
{
    // The purpose decides here in place of the ordinary read rule, and it is judged on the path
    // alone, before the row is loaded.
    if (!mayReadForService(d->caller(), purpose, path))
        throw FirebaseException::permissionDenied();
    co_return d->reads->loadRow(path);
}

QCoro::Task<DocList> LocalStore::runQuery(QuerySpec spec)
{
    co_return d->query(spec);
}

QCoro::Task<qint64> LocalStore::count(QuerySpec spec)
{
    // Needs the same right as running the query itself, since a number also tells about the
    // documents.
    d->requireQuery(spec);
    co_return d->reads->count(spec);
}

QCoro::Task<double> LocalStore::sum(QuerySpec spec, QString field)
{
    d->requireQuery(spec);
    co_return d->reads->sum(spec, field);
}

QCoro::Task<> LocalStore::commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries, std::shared_ptr<TransactionStart>)
{
    auto impl = d;
    // If this throws, on a refusal or a failed check, neither the accounts nor the listeners are
    // touched. Accounts come before listeners, so by the time a screen shows the change the
    // account update has been tried.
    std::vector<Change> changes = impl->commitNow(writes, reads, queries);
    impl->moderateAccounts(changes);
    impl->notify(changes);
    co_return;
}

QCoro::Task<> LocalStore::commitAsOperator(std::vector<PendingWrite> writes)
{
    auto impl = d;
    // No read or query checks are passed, so nothing read earlier can make this commit fail.
    // Listeners of this process are told as after any other commit.
    std::vector<Change> changes = impl->commitNow(writes, {}, {}, true);
    impl->moderateAccounts(changes);
    impl->notify(changes);
    co_return;
}

Subscription LocalStore::listenDocument(QString path, DocCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->isDocument = true;
    l->path = std::move(path);
    l->onDoc = std::move(onValue);
    l->onError = std::move(onError);
    return d->addListener(std::move(l));
}

Subscription LocalStore::listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError)
{
    // Copies the whole sequence into a list at each delivery, which costs time with its length;
    // listenQuerySequence hands on the shared pages as they are.
    return listenQuerySequence(
        std::move(spec),
        [onValue](std::shared_ptr<const DocSequence> docs) {
            DocList list;
            list.reserve(docs->size());
            for (size_t i = 0; i < docs->size(); ++i)
                list.push_back(docs->at(i));
            onValue(list);
        },
        std::move(onError));
}

Subscription LocalStore::listenQuerySequence(QuerySpec spec, SequenceCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    // Has to come before the move, which leaves the parameter without its filters.
    l->ownerFilter = sql::ownerFilterOf(spec);
    l->spec = std::move(spec);
    l->onQuery = std::move(onValue);
    l->onError = std::move(onError);
    return d->addListener(std::move(l));
}

} // namespace fb::local
