// The payments list's model: rows built when shown, the cards' documents read together, a few reads at a time,
// once per build, and a late read of an earlier build never shown.
#include "app/pages/payments/payment_list_model.h"
#include "platform/async/completer.h"
#include "platform/firebase/firestore_backend.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <map>

namespace {

// A reader whose reads end when the test says so. A read is one call, for the keys asked for
// together.
struct ControlledReader {
    struct Read {
        QStringList paths;
        Completer<std::vector<std::optional<Value>>> done;
        // Ends the read with a record for each path: found in `records`, else missing.
        void complete(const std::map<QString, Value> &records = {})
        {
            std::vector<std::optional<Value>> out;
            for (const QString &path : paths)
                if (auto it = records.find(path); it != records.end())
                    out.push_back(it->second);
                else
                    out.push_back(std::nullopt);
            done.complete(std::move(out));
        }
    };
    std::vector<std::shared_ptr<Read>> reads;

    // Reads still open fail when the reader goes, as a store's do when it closes: no step waits
    // for an answer that cannot come.
    ~ControlledReader()
    {
        for (const auto &r : reads)
            r->done.fail(std::make_exception_ptr(std::runtime_error("the reader is gone")));
    }

    CardReads::Reader reader()
    {
        return [this](std::vector<CardReads::Key> keys) -> QCoro::Task<std::vector<std::optional<Value>>> {
            auto read = std::make_shared<Read>();
            for (const auto &[collection, id] : keys)
                read->paths << collection + QLatin1Char('/') + id;
            reads.push_back(read);
            return [](std::shared_ptr<Read> r) -> QCoro::Task<std::vector<std::optional<Value>>> {
                co_return co_await r->done;
            }(read);
        };
    }
    int open() const
    {
        return int(std::count_if(reads.begin(), reads.end(), [](const auto &r) { return !r->done.isCompleted(); }));
    }
    // The `nth` read that asked for `path`.
    std::shared_ptr<Read> find(const QString &path, int nth = 0) const
    {
        for (const auto &r : reads)
            if (r->paths.contains(path) && nth-- == 0)
                return r;
        return nullptr;
    }
    int keysRead() const
    {
        int n = 0;
        for (const auto &r : reads)
            n += int(r->paths.size());
        return n;
    }
};

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

PaymentCard cardOf(const PaymentModel &p, const std::optional<Value> &tenant, const std::optional<Value> &property, bool loaded)
{
    auto name = [](const std::optional<Value> &v) {
        return v ? QString::fromStdString(v->value("name", std::string("?"))) : QStringLiteral("-");
    };
    return {.kind = QStringLiteral("paid"), .paymentId = p.id(), .detailsLoaded = loaded, .tenantName = name(tenant),
            .propertyTitle = name(property)};
}

// A snapshot of payments as the store hands them on; a payment is "id:tenant:property", or
// "id:damaged" for a stored text that does not read as a payment.
fb::QuerySnapshot snapshotOf(const QStringList &payments)
{
    fb::detail::DocList docs;
    for (const QString &p : payments) {
        const QStringList parts = p.split(QLatin1Char(':'));
        auto doc = std::make_shared<fb::detail::DocumentData>();
        doc->id = parts[0];
        doc->path = QStringLiteral("payments/") + parts[0];
        doc->exists = true;
        doc->version = 1;
        if (parts[1] == QLatin1String("damaged"))
            doc->encoded = R"({"amount":"lots"})";
        else
            doc->encoded = Value{{"ownerId", "owner1"}, {"contractId", "c1"}, {"tenantId", parts[1].toStdString()},
                                 {"propertyId", parts[2].toStdString()}, {"period", "2025-03"}, {"amount", 500.0},
                                 {"currency", "EUR"}, {"paidAt", 1741600000}, {"paymentMethod", "cash"},
                                 {"createdAt", 1741600000}, {"updatedAt", 1741600000}}
                               .dump();
        docs.push_back(doc);
    }
    return fb::QuerySnapshot(nullptr, std::make_shared<fb::detail::DocListSequence>(docs));
}

// The documents of a live list, shared between its snapshots as the store shares them: "b*" in a
// list is document b written anew, "x!" a document that does not read as a payment.
struct LiveDocs {
    std::map<QString, std::shared_ptr<fb::detail::DocumentData>> docs;

    fb::QuerySnapshot snapshot(const QString &list)
    {
        fb::detail::DocList out;
        for (QString word : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool rewritten = word.endsWith(QLatin1Char('*'));
            const bool damaged = word.endsWith(QLatin1Char('!'));
            if (rewritten || damaged)
                word.chop(1);
            auto &doc = docs[word];
            if (!doc || rewritten) {
                const int version = doc ? int(doc->version) + 1 : 1;
                doc = std::make_shared<fb::detail::DocumentData>();
                doc->id = word;
                doc->path = QStringLiteral("payments/") + word;
                doc->exists = true;
                doc->version = version;
                doc->encoded = damaged ? std::string(R"({"amount":"lots"})")
                                       : Value{{"ownerId", "owner1"}, {"contractId", "c1"}, {"tenantId", "t1"},
                                               {"propertyId", "p1"}, {"period", "2025-03"}, {"amount", 500.0 + version},
                                               {"currency", "EUR"}, {"paidAt", 1741600000}, {"paymentMethod", "cash"},
                                               {"createdAt", 1741600000}, {"updatedAt", 1741600000}}
                                             .dump();
            }
            out.push_back(doc);
        }
        return fb::QuerySnapshot(nullptr, std::make_shared<fb::detail::DocListSequence>(out));
    }
};

PaymentCard amountCardOf(const PaymentModel &p, const std::optional<Value> &, const std::optional<Value> &, bool)
{
    return {.paymentId = p.id(), .amountText = QString::number(p.amount())};
}

// A row's card; an empty one past the end.
PaymentCard cardAt(const PaymentListModel &model, int row)
{
    return model.card(row).value_or(PaymentCard());
}

QString idAt(const PaymentListModel &model, int row)
{
    return cardAt(model, row).paymentId;
}

QString idsOf(const PaymentListModel &model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids << idAt(model, i);
    return ids.join(QLatin1Char(' '));
}

} // namespace

class TestPaymentListModel : public QObject {
    Q_OBJECT
private slots:
    // What is asked for in one turn is read together, up to kBatch documents a read and at most
    // kParallel reads at a time; each document once however many cards name it.
    void readsAreBatchedBoundedAndShared()
    {
        ControlledReader r;
        int heard = 0;
        CardReads reads(r.reader(), [&] { ++heard; });
        const int tenants = int(CardReads::kBatch) * CardReads::kParallel; // one batch more with the properties
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < tenants; ++i)
                reads.request("tenants", QStringLiteral("t%1").arg(i));
        for (int i = 0; i < 10; ++i)
            reads.request("properties", QStringLiteral("p%1").arg(i));
        QVERIFY(!reads.request("tenants", "t1").done);
        QVERIFY(reads.request("tenants", QString()).done); // no id: nothing to read
        settle();
        QCOMPARE(int(r.reads.size()), CardReads::kParallel);
        QCOMPARE(reads.inFlight(), CardReads::kParallel);
        for (const auto &read : r.reads)
            QCOMPARE(size_t(read->paths.size()), CardReads::kBatch);
        while (r.open() > 0) {
            for (const auto &read : r.reads)
                if (!read->done.isCompleted()) {
                    std::map<QString, Value> records;
                    for (const QString &path : read->paths)
                        records[path] = Value{{"name", path.toStdString()}};
                    read->complete(records);
                    break;
                }
            settle();
            QVERIFY(reads.inFlight() <= CardReads::kParallel);
        }
        QCOMPARE(int(r.reads.size()), CardReads::kParallel + 1);
        QCOMPARE(r.reads.back()->paths, (QStringList{"properties/p0", "properties/p1", "properties/p2", "properties/p3",
                                                     "properties/p4", "properties/p5", "properties/p6", "properties/p7",
                                                     "properties/p8", "properties/p9"}));
        QCOMPARE(r.keysRead(), tenants + 10);
        QCOMPARE(heard, CardReads::kParallel + 1);
        const CardReads::Result &t3 = reads.request("tenants", "t3");
        QVERIFY(t3.done && !t3.failed);
        QCOMPARE(QString::fromStdString((*t3.record)["name"].get<std::string>()), QStringLiteral("tenants/t3"));
        QCOMPARE(int(r.reads.size()), CardReads::kParallel + 1);
    }

    // A read refused as a whole is made again document by document, so that only the refused ones fail.
    void aRefusedBatchIsReadOneByOne()
    {
        ControlledReader r;
        CardReads reads(r.reader(), [] {});
        reads.request("tenants", "t1");
        reads.request("tenants", "t2");
        settle();
        QCOMPARE(int(r.reads.size()), 1);
        r.reads[0]->done.fail(std::make_exception_ptr(fb::FirebaseException::permissionDenied()));
        settle();
        QCOMPARE(int(r.reads.size()), 3);
        QCOMPARE(r.reads[1]->paths, QStringList{"tenants/t1"});
        QCOMPARE(r.reads[2]->paths, QStringList{"tenants/t2"});
        QVERIFY(!reads.request("tenants", "t1").done);
        r.reads[1]->complete({{"tenants/t1", Value{{"name", "Ana"}}}});
        r.reads[2]->done.fail(std::make_exception_ptr(fb::FirebaseException::permissionDenied()));
        settle();
        const CardReads::Result &t1 = reads.request("tenants", "t1");
        QVERIFY(t1.done && !t1.failed);
        QCOMPARE((*t1.record)["name"].get<std::string>(), std::string("Ana"));
        const CardReads::Result &t2 = reads.request("tenants", "t2");
        QVERIFY(t2.done && t2.failed);
        QCOMPARE(int(r.reads.size()), 3);
    }

    // A read of an earlier build ends after the newer one's, or before it: either way the newer
    // build's result stands and the earlier one is not heard.
    void aLateReadOfAnEarlierBuildIsDropped_data()
    {
        QTest::addColumn<bool>("olderEndsFirst");
        QTest::newRow("older read ends first") << true;
        QTest::newRow("older read ends last") << false;
    }
    void aLateReadOfAnEarlierBuildIsDropped()
    {
        QFETCH(bool, olderEndsFirst);
        ControlledReader r;
        int heard = 0;
        CardReads reads(r.reader(), [&] { ++heard; });
        reads.request("tenants", "t1");
        settle();
        const auto older = r.find("tenants/t1");
        QVERIFY(older);
        reads.reset();
        QVERIFY(!reads.request("tenants", "t1").done); // read again in the new build
        settle();
        const auto newer = r.find("tenants/t1", 1);
        QVERIFY(newer);
        auto end = [](const std::shared_ptr<ControlledReader::Read> &read, const char *name) {
            read->complete({{"tenants/t1", Value{{"name", name}}}});
            settle();
        };
        if (olderEndsFirst) {
            end(older, "old");
            QVERIFY(!reads.request("tenants", "t1").done);
            QCOMPARE(heard, 0);
            end(newer, "new");
        } else {
            end(newer, "new");
            end(older, "old");
        }
        QCOMPARE(heard, 1);
        const CardReads::Result &t1 = reads.request("tenants", "t1");
        QVERIFY(t1.done);
        QCOMPARE((*t1.record)["name"].get<std::string>(), std::string("new"));
        QCOMPARE(int(r.reads.size()), 2);
    }

    // The list goes (its screen closed) with its calls still posted or its reads under way: nothing
    // of it runs afterwards. A read it asked for starts no later, one under way ends unheard, and
    // an unreadable row found before it went is not dropped from a model that is gone.
    void aGoneListHearsNothing_data()
    {
        QTest::addColumn<bool>("wholeModel");
        QTest::addColumn<bool>("readsStarted");
        QTest::newRow("reads, gone before they start") << false << false;
        QTest::newRow("reads, gone while they run") << false << true;
        QTest::newRow("model, gone before its reads and its drop") << true << false;
        QTest::newRow("model, gone while its reads run") << true << true;
    }
    void aGoneListHearsNothing()
    {
        QFETCH(bool, wholeModel);
        QFETCH(bool, readsStarted);
        ControlledReader r;
        int heard = 0;
        std::unique_ptr<CardReads> reads;
        std::unique_ptr<PaymentListModel> model;
        if (wholeModel) {
            model = std::make_unique<PaymentListModel>(cardOf, r.reader());
            model->show({}, snapshotOf({"a:t1:p1", "b:damaged", "c:t2:p2"}), true);
            QCOMPARE(model->cards().size(), 2); // asks for the reads, and finds b unreadable
        } else {
            reads = std::make_unique<CardReads>(r.reader(), [&] { ++heard; });
            reads->request("tenants", "t1");
            reads->request("properties", "p1");
        }
        if (readsStarted) {
            settle();
            QCOMPARE(r.open(), 1);
        }
        reads.reset();
        model.reset();
        for (const auto &read : r.reads)
            read->complete({{"tenants/t1", Value{{"name", "Ana"}}}});
        settle();
        QCOMPARE(int(r.reads.size()), readsStarted ? 1 : 0);
        QCOMPARE(heard, 0);
    }

    // Rows are decoded when shown and no sooner; a card completes once its own two reads are in,
    // whatever the other cards wait for.
    void rowsAreBuiltWhenShown()
    {
        ControlledReader r;
        PaymentListModel model(cardOf, r.reader());
        QStringList payments;
        for (int i = 0; i < 50; ++i)
            payments << QStringLiteral("pay%1:t%2:p%2").arg(i).arg(i);
        const fb::QuerySnapshot snap = snapshotOf(payments);
        model.show({PaymentCard{.kind = QStringLiteral("unpaid"), .contractId = QStringLiteral("c1")}}, snap, true);
        QCOMPARE(model.rowCount(), 51);
        auto decoded = [&] {
            int n = 0;
            for (int i = 0; i < snap.size(); ++i)
                n += snap.at(i).raw().decoded.has_value() ? 1 : 0;
            return n;
        };
        QCOMPARE(decoded(), 0);
        QCOMPARE(model.data(model.index(0), PaymentListModel::role("kind")).toString(), QStringLiteral("unpaid"));
        QCOMPARE(model.data(model.index(3), PaymentListModel::role("paymentId")).toString(), QStringLiteral("pay2"));
        QCOMPARE(model.data(model.index(3), PaymentListModel::role("detailsLoaded")).toBool(), false);
        PaymentCard card = cardAt(model, 3);
        model.data(model.index(4), PaymentListModel::role("kind"));
        QCOMPARE(decoded(), 2);
        settle();
        QCOMPARE(int(r.reads.size()), 1); // the two shown cards' tenants and properties, together
        QCOMPARE(r.reads[0]->paths, (QStringList{"tenants/t2", "properties/p2", "tenants/t3", "properties/p3"}));

        // Refused as a whole, they are read one by one.
        r.reads[0]->done.fail(std::make_exception_ptr(std::runtime_error("offline")));
        settle();
        QCOMPARE(int(r.reads.size()), 5);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        r.find("tenants/t2", 1)->complete({{"tenants/t2", Value{{"name", "Ana"}}}});
        r.find("tenants/t3", 1)->complete({{"tenants/t3", Value{{"name", "Bruno"}}}});
        r.find("properties/p3", 1)->complete(); // missing: still a loaded card
        settle();
        QVERIFY(changed.count() >= 1);
        card = cardAt(model, 3);
        QCOMPARE(card.detailsLoaded, false); // its property is still being read
        card = cardAt(model, 4);
        QCOMPARE(card.detailsLoaded, true);
        QCOMPARE(card.tenantName, QStringLiteral("Bruno"));
        QCOMPARE(card.propertyTitle, QStringLiteral("-"));
        // A failed read leaves its card without either document.
        r.find("properties/p2", 1)->done.fail(std::make_exception_ptr(std::runtime_error("offline")));
        settle();
        card = cardAt(model, 3);
        QCOMPARE(card.detailsLoaded, true);
        QCOMPARE(card.tenantName, QStringLiteral("-"));
        QCOMPARE(decoded(), 2);

        // The live list's next snapshot keeps this build's reads; a new build reads again.
        model.show({}, snap, false);
        QCOMPARE(cardAt(model, 3).tenantName, QStringLiteral("Bruno"));
        model.show({}, snap, true);
        QCOMPARE(cardAt(model, 3).detailsLoaded, false);
    }

    // A live list's next snapshot changes the rows in place: rows that stay keep their index (and
    // so a view its place), only the rewritten ones are reported changed, never a reset; a payment
    // found unreadable stays out.
    void theNextSnapshotChangesRowsInPlace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changed");
        QTest::newRow("added on top") << "a b c d e" << "n a b c d e" << "n a b c d e" << 0;
        QTest::newRow("added at the end") << "a b c d e" << "a b c d e n" << "a b c d e n" << 0;
        QTest::newRow("deleted above and below") << "a b c d e" << "b c d" << "b c d" << 0;
        QTest::newRow("rewritten") << "a b c d e" << "a b* c d* e" << "a b c d e" << 2;
        QTest::newRow("moved") << "a b c d e" << "b c d a e" << "b c d a e" << 0;
        QTest::newRow("all at once") << "a b c d e" << "n a c* d m" << "n a c d m" << 1;
        QTest::newRow("unreadable stays out") << "a x! b c" << "a x b n c" << "a b n c" << 0;
        QTest::newRow("unreadable rewritten") << "a x! b" << "a x* b" << "a x b" << 0;
        QTest::newRow("emptied") << "a b" << "" << "" << 0;
    }
    void theNextSnapshotChangesRowsInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        QFETCH(int, changed);
        ControlledReader r;
        LiveDocs docs;
        PaymentListModel model(amountCardOf, r.reader());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.show({}, docs.snapshot(before), true);
        idsOf(model);
        settle(); // unreadable rows found while shown are dropped
        QHash<QString, QPersistentModelIndex> followed;
        for (int i = 0; i < model.rowCount(); ++i)
            followed.insert(idAt(model, i), QPersistentModelIndex(model.index(i)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.show({}, docs.snapshot(after), false);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), changed);
        idsOf(model);
        settle();
        QCOMPARE(idsOf(model), shown);
        for (auto it = followed.cbegin(); it != followed.cend(); ++it) {
            QCOMPARE(it.value().isValid(), shown.split(QLatin1Char(' ')).contains(it.key()));
            if (it.value().isValid())
                QCOMPARE(idAt(model, it.value().row()), it.key());
        }
        // A rewritten payment shows its new content.
        if (after.contains(QStringLiteral("b*")))
            QCOMPARE(cardAt(model, 1).amountText, QStringLiteral("502"));
        // And the list goes on from there.
        model.show({}, docs.snapshot(QStringLiteral("z ") + after), false);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(idsOf(model), (QStringLiteral("z ") + shown).trimmed());
    }

    // A payment that cannot be read leaves the list when its row is first built.
    void anUnreadablePaymentLeavesTheList()
    {
        ControlledReader r;
        PaymentListModel model(cardOf, r.reader());
        model.show({}, snapshotOf({"a:t1:p1", "b:damaged", "c:t1:p1", "d:damaged", "e:t2:p2"}), true);
        QCOMPARE(model.rowCount(), 5);
        QSignalSpy dropped(&model, &PaymentListModel::rowDropped);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QStringList ids;
        for (const PaymentCard &c : model.cards())
            ids << c.paymentId;
        QCOMPARE(ids, (QStringList{"a", "c", "e"}));
        settle();
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(idAt(model, 1), QStringLiteral("c"));
        QCOMPARE(idAt(model, 2), QStringLiteral("e"));
        QVERIFY(!model.card(3));
    }
};

QTEST_MAIN(TestPaymentListModel)
#include "tst_payment_list_model.moc"
