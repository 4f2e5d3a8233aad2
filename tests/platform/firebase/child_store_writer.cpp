// Writes to the store in the given folder until it is killed, printing the number of every step
// after its commit. Each step stores item <n> and progress.last = n together, by a batch on even
// steps and by a transaction (that also sets the pair a/b to n) on odd ones.
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"

#include <QCoreApplication>
#include <cstdio>

using namespace fb;

namespace {

Value item(qint64 n)
{
    Value v = Value::object();
    v["ownerId"] = "writer";
    v["n"] = n;
    v["payload"] = std::string(2048, char('a' + n % 26));
    return v;
}

Value progress(qint64 n)
{
    Value v = Value::object();
    v["ownerId"] = "writer";
    v["last"] = n;
    return v;
}

QCoro::Task<> transactionStep(Firestore *db, qint64 n)
{
    QCoro::Task<> run = db->runTransaction([db, n](Transaction &t) -> QCoro::Task<> {
        DocumentReference a = db->doc("documents/pairA");
        DocumentReference b = db->doc("documents/pairB");
        co_await t.get(a);
        co_await t.get(b);
        t.set(a, progress(n));
        t.set(b, progress(n));
        t.set(db->doc(QStringLiteral("payments/item%1").arg(n, 8, 10, QLatin1Char('0'))), item(n));
        t.set(db->doc("documents/progress"), progress(n));
    });
    co_await std::move(run);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc < 2)
        return 2;
    App app(FirebaseOptions{}, QString::fromLocal8Bit(argv[1]));
    app.setCurrentUserId(QStringLiteral("writer"));
    Firestore *db = Firestore::instance(&app);
    for (qint64 n = 0; n < 1000000; ++n) {
        if (n % 2 == 0) {
            WriteBatch batch = db->batch();
            batch.set(db->doc(QStringLiteral("payments/item%1").arg(n, 8, 10, QLatin1Char('0'))), item(n));
            batch.set(db->doc("documents/progress"), progress(n));
            waitForTask(batch.commit());
        } else {
            waitForTask(transactionStep(db, n));
        }
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
    return 0;
}
