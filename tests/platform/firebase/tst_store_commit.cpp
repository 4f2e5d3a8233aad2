// The embedded store's commit path on a store file of its own: the rules decide each write, a read
// or query the transaction made that changed since refuses the whole commit, nothing of a refused
// commit is written, and every write takes a version of its own.
#include "platform/firebase/local/sealed_fields.h"
#include "platform/firebase/local/store_commit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fb;
using namespace fb::detail;
using namespace fb::local;

namespace {

class CommitFile {
public:
    CommitFile() : sealer(dir.path()), reads(file, sealer) { file.open(dir.filePath(QStringLiteral("store.sqlite"))); }

    std::vector<Change> commit(const Caller &who, std::vector<PendingWrite> writes, std::vector<ReadCheck> readChecks = {},
                               std::vector<QueryCheck> queries = {})
    {
        return commitWrites(file, reads, sealer, who, writes, readChecks, queries);
    }
    std::shared_ptr<DocumentData> row(const QString &path) { return reads.loadRow(path); }
    // The failure a commit ends with ("" when it commits).
    QString refusal(const Caller &who, std::vector<PendingWrite> writes, std::vector<ReadCheck> readChecks = {},
                    std::vector<QueryCheck> queries = {})
    {
        try {
            commit(who, std::move(writes), std::move(readChecks), std::move(queries));
        } catch (const ConflictError &) {
            return QStringLiteral("conflict");
        } catch (const FirebaseException &e) {
            return e.code();
        }
        return {};
    }

    QTemporaryDir dir;
    StoreFile file;
    FieldSealer sealer;
    StoreReads reads;
};

QString ownerOf(const std::optional<std::string> &owner)
{
    return owner ? QString::fromStdString(*owner) : QStringLiteral("none");
}

// A caller without a user document: no administrator.
Caller as(const QString &uid) { return Caller(uid, [] { return std::shared_ptr<const DocumentData>(); }); }

PendingWrite set(const QString &path, Value data) { return PendingWrite{PendingWrite::Set, path, std::move(data)}; }
PendingWrite deletion(const QString &path) { return PendingWrite{PendingWrite::Delete, path, {}}; }

QuerySpec paymentsOf(const char *owner)
{
    QuerySpec spec;
    spec.collection = QStringLiteral("payments");
    spec.filters.push_back(Filter{QStringLiteral("ownerId"), Op::isEqualTo, Value(owner)});
    return spec;
}

} // namespace

class TestStoreCommit : public QObject {
    Q_OBJECT

private slots:
    void eachWriteTakesAVersionOfItsOwn()
    {
        CommitFile f;
        f.commit(as("u1"), {set("payments/p1", {{"ownerId", "u1"}, {"n", 1}}), set("payments/p2", {{"ownerId", "u1"}})});
        const qint64 p1 = f.row("payments/p1")->version;
        const qint64 p2 = f.row("payments/p2")->version;
        QVERIFY(p1 > 0);
        QVERIFY(p2 > p1);
        // One document written twice in one commit keeps the later text, under a version no
        // earlier text had.
        f.commit(as("u1"), {set("payments/p1", {{"ownerId", "u1"}, {"n", 2}}), set("payments/p1", {{"ownerId", "u1"}, {"n", 3}})});
        const auto after = f.row("payments/p1");
        QCOMPARE(after->value()["n"], Value(3));
        QVERIFY(after->version > p2 + 1);
        // The versions go on from where the file stands after it is opened again.
        const qint64 last = after->version;
        StoreFile reopened;
        reopened.open(f.dir.filePath(QStringLiteral("store.sqlite")));
        StoreReads reads(reopened, f.sealer);
        commitWrites(reopened, reads, f.sealer, as("u1"), {set("payments/p3", {{"ownerId", "u1"}})}, {}, {});
        QVERIFY(reads.loadRow(QStringLiteral("payments/p3"))->version > last);
    }

    void theChangesNameTheirOwners()
    {
        CommitFile f;
        f.commit(Caller::deploymentOperator(), {set("payments/p1", {{"ownerId", "u1"}})});
        const auto moved = f.commit(Caller::deploymentOperator(),
                                    {set("payments/p1", {{"ownerId", "u2"}}), set("users/u3", {{"isAdmin", true}}),
                                     deletion("payments/none")});
        QCOMPARE(moved.size(), size_t(2)); // deleting a missing document changes nothing
        QCOMPARE(moved[0].collection, QStringLiteral("payments"));
        QCOMPARE(ownerOf(moved[0].oldOwner), QStringLiteral("u1"));
        QCOMPARE(ownerOf(moved[0].newOwner), QStringLiteral("u2"));
        QVERIFY(!moved[0].grantsChanged);
        QCOMPARE(moved[1].id, QStringLiteral("u3"));
        QVERIFY(moved[1].grantsChanged);
        const auto gone = f.commit(Caller::deploymentOperator(), {deletion("payments/p1"), deletion("users/u3")});
        QCOMPARE(gone.size(), size_t(2));
        QCOMPARE(ownerOf(gone[0].oldOwner), QStringLiteral("u2"));
        QCOMPARE(ownerOf(gone[0].newOwner), QStringLiteral("none"));
        QVERIFY(gone[1].grantsChanged);
    }

    // A commit refused for any reason writes nothing of what it held, and the next one commits.
    void aRefusedCommitWritesNothing_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a write the rules refuse") << "rules" << "permission-denied";
        QTest::newRow("signed out") << "signed out" << "permission-denied";
        QTest::newRow("a document read has changed") << "read" << "conflict";
        QTest::newRow("a document read has appeared") << "appeared" << "conflict";
        QTest::newRow("a query read has another answer") << "query" << "conflict";
        QTest::newRow("a query the rules refuse") << "query rules" << "permission-denied";
    }

    void aRefusedCommitWritesNothing()
    {
        QFETCH(QString, reason);
        QFETCH(QString, refusal);
        CommitFile f;
        f.commit(as("u1"), {set("payments/p1", {{"ownerId", "u1"}, {"n", 1}})});
        const qint64 read = f.row("payments/p1")->version;
        QueryCheck answer{paymentsOf("u1"), {{QStringLiteral("p1"), read}}};
        // What the transaction read has changed since, where the reason says.
        if (reason == QLatin1String("read") || reason == QLatin1String("query"))
            f.commit(as("u1"), {set("payments/p1", {{"ownerId", "u1"}, {"n", 2}})});
        std::vector<PendingWrite> writes{set("payments/mine", {{"ownerId", "u1"}}), set("payments/p1", {{"ownerId", "u1"}, {"n", 9}})};
        std::vector<ReadCheck> readChecks{{QStringLiteral("payments/p1"), read}};
        std::vector<QueryCheck> queries{answer};
        Caller who = as("u1");
        if (reason == QLatin1String("rules"))
            writes.push_back(set("payments/theirs", {{"ownerId", "u2"}}));
        else if (reason == QLatin1String("signed out"))
            who = as(QString());
        else if (reason == QLatin1String("appeared"))
            readChecks.push_back({QStringLiteral("payments/late"), 0});
        else if (reason == QLatin1String("query rules"))
            queries.push_back({paymentsOf("u2"), {}});
        if (reason == QLatin1String("appeared"))
            f.commit(as("u1"), {set("payments/late", {{"ownerId", "u1"}})});
        const qint64 before = f.row("payments/p1")->version;
        QCOMPARE(f.refusal(who, writes, readChecks, queries), refusal);
        QVERIFY(!f.row("payments/mine")->exists);
        QVERIFY(!f.row("payments/theirs")->exists);
        QCOMPARE(f.row("payments/p1")->version, before);
        // The file is out of the refused transaction: the next commit goes through.
        QCOMPARE(f.refusal(as("u1"), {set("payments/next", {{"ownerId", "u1"}})}), QString());
        QVERIFY(f.row("payments/next")->exists);
    }

    void checksWithoutWritesCommitNothing()
    {
        CommitFile f;
        f.commit(as("u1"), {set("payments/p1", {{"ownerId", "u1"}})});
        const qint64 read = f.row("payments/p1")->version;
        // Signed out, reads alone are checked and write nothing.
        QVERIFY(f.commit(as(QString()), {}, {{QStringLiteral("payments/p1"), read}}).empty());
        QCOMPARE(f.refusal(as("u1"), {}, {{QStringLiteral("payments/p1"), read + 1}}), QStringLiteral("conflict"));
    }
};

QTEST_GUILESS_MAIN(TestStoreCommit)
#include "tst_store_commit.moc"
