// The cloud store serves a query with an equality filter and an order on another field, or with
// several orders, only from a composite index declared beforehand; the emulators serve every query
// without one. This suite runs the data service's suites on the network backend against a store
// emulator that writes down every structured query it is asked, derives the index each one needs,
// and checks firestore.indexes.json against them: every query served, every index used. That emulator
// is npm's: Google's, which the suites' own registrations run on with the rules, hands no queries
// over. npm's evaluates no rules, so a suite's checks of refusals fail here; only its queries count.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// Equality includes the direction, which is how serves() tells an ascending order field from a
// descending one.
struct IndexField {
    QString path;
    QString order; // "ASCENDING" or "DESCENDING"
    bool operator==(const IndexField &o) const { return path == o.path && order == o.order; }
};

struct Index {
    QString collectionGroup;
    QList<IndexField> fields;
    // Set by needOf() for a needed index. For a declared one it stays 0, since the file does not
    // say which fields are meant for equality; serves() reads it from the needed side only.
    int equalityFields = 0; // the leading fields that equality filters use, in any order
    // Gives a form such as "c (a asc, t desc)". The tests compare it, and the run over the
    // recorded queries also uses it as a key to report each lacking index once.
    QString text() const
    {
        QStringList parts;
        for (const IndexField &f : fields)
            parts << f.path + QLatin1Char(' ') + (f.order == QLatin1String("DESCENDING") ? "desc" : "asc");
        return collectionGroup + QLatin1String(" (") + parts.join(QLatin1String(", ")) + QLatin1Char(')');
    }
};

// What the store needs to serve one query: nothing beyond its single-field indexes, a composite
// index, or a refusal (a query the store rejects whatever the indexes).
struct Need {
    // Unset together with an empty refusal means that single-field indexes are enough. needOf()
    // fills at most one of the two.
    std::optional<Index> index;
    QString refusal;
};

QString enumName(const QJsonValue &v, const QHash<int, QString> &byNumber)
{
    // Recorded enums may be numbers or names. A number outside the table, or a missing value,
    // gives an empty string, which callers have to expect.
    return v.isDouble() ? byNumber.value(v.toInt()) : v.toString();
}

QJsonValue member(const QJsonObject &o, const char *snake, const char *camel)
{
    // Accepts both spellings of a key, with the snake form winning if both are there. When neither
    // exists the result is an undefined value, which converts to an empty object, array or string,
    // so callers can chain conversions without checks.
    return o.contains(QLatin1String(snake)) ? o.value(QLatin1String(snake)) : o.value(QLatin1String(camel));
}

QString fieldPathOf(const QJsonObject &reference)
{
    return member(reference, "field_path", "fieldPath").toString();
}

// Walks the filter tree and sorts field paths into two sets. Being sets, they count a field once:
// a lower and an upper bound on the same field make one range, not two. An empty filter, as in a
// query without conditions, adds nothing.
void collectFilters(const QJsonObject &filter, std::set<QString> &equalities, std::set<QString> &ranges)
{
    static const QHash<int, QString> fieldOps{{1, "LESS_THAN"}, {2, "LESS_THAN_OR_EQUAL"}, {3, "GREATER_THAN"},
                                              {4, "GREATER_THAN_OR_EQUAL"}, {5, "EQUAL"}, {6, "NOT_EQUAL"},
                                              {7, "ARRAY_CONTAINS"}, {8, "IN"}, {9, "ARRAY_CONTAINS_ANY"},
                                              {10, "NOT_IN"}};
    const QJsonObject composite = member(filter, "composite_filter", "compositeFilter").toObject();
    // A composite filter carries no field of its own; its parts are gathered into the same two
    // sets, however deeply they are nested.
    if (!composite.isEmpty()) {
        for (const QJsonValue &f : composite.value(QLatin1String("filters")).toArray())
            collectFilters(f.toObject(), equalities, ranges);
        return;
    }
    const QJsonObject field = member(filter, "field_filter", "fieldFilter").toObject();
    if (!field.isEmpty()) {
        const QString op = enumName(field.value(QLatin1String("op")), fieldOps);
        const QString path = fieldPathOf(field.value(QLatin1String("field")).toObject());
        // IN and the array operators rank with equality, since they look up given values in an
        // index. The comparisons, NOT_EQUAL and NOT_IN go to the ranges, where they constrain the
        // first order.
        if (op == QLatin1String("EQUAL") || op == QLatin1String("IN") || op == QLatin1String("ARRAY_CONTAINS")
            || op == QLatin1String("ARRAY_CONTAINS_ANY"))
            equalities.insert(path);
        else
            ranges.insert(path);
        return;
    }
    const QJsonObject unary = member(filter, "unary_filter", "unaryFilter").toObject();
    if (!unary.isEmpty())
        equalities.insert(fieldPathOf(unary.value(QLatin1String("field")).toObject()));
}

// The store's rules: single-field indexes serve equality filters alone, or one order (or range)
// with no equality filter. Equality filters with an order or range on another field, or several
// orders, need a composite index: the equality fields, then the order fields in their directions.
// A range's field must be the first order; with no order, the range's field is the order.
Need needOf(const QString &collection, const QJsonObject &query)
{
    static const QHash<int, QString> directions{{1, "ASCENDING"}, {2, "DESCENDING"}};
    std::set<QString> equalities, ranges;
    collectFilters(query.value(QLatin1String("where")).toObject(), equalities, ranges);
    QList<IndexField> orders;
    for (const QJsonValue &o : member(query, "order_by", "orderBy").toArray()) {
        const QJsonObject order = o.toObject();
        const QString path = fieldPathOf(order.value(QLatin1String("field")).toObject());
        // Document name is the closing tie-breaker that composite indexes already contain, so it
        // is no order field to declare. Ordering by t and then __name__ thus counts as one order,
        // which a single-field index serves.
        if (path == QLatin1String("__name__"))
            continue;
        // A direction left out means ascending, the store's default.
        QString direction = enumName(order.value(QLatin1String("direction")), directions);
        orders.append({path, direction.isEmpty() ? QStringLiteral("ASCENDING") : direction});
    }
    Need need;
    if (ranges.size() > 1) {
        need.refusal = QStringLiteral("ranges on several fields");
        return need;
    }
    // With no order given, the range's field becomes one, so a == 1 with d < 5 needs (a asc, d
    // asc). If orders exist, the first must be on d already, and its direction is kept: d
    // descending gives (a asc, d desc).
    if (ranges.size() == 1) {
        const QString range = *ranges.begin();
        if (orders.isEmpty())
            orders.append({range, QStringLiteral("ASCENDING")});
        else if (orders.front().path != range) {
            need.refusal = QStringLiteral("a range on %1 with a first order on %2").arg(range, orders.front().path);
            return need;
        }
    }
    // A field fixed by an equality and also ordered on must not appear twice in the index.
    // Dropping it from the equalities leaves a == 1 ordered by a with one order and no equality,
    // hence no composite index. This has to precede the count below.
    for (const IndexField &o : orders)
        equalities.erase(o.path);
    // The equality fields count as one together, however many there are. Two equalities without an
    // order give 0 + 1, so nothing is needed; one equality with an order gives 1 + 1, and two
    // orders alone give 2 + 0, and both of these need an index.
    if (orders.size() + (equalities.empty() ? 0 : 1) < 2 || orders.isEmpty())
        return need;
    Index index;
    index.collectionGroup = collection;
    // The set iterates in sorted order, so queries that list the same filters in different orders
    // yield the same index and the same text.
    for (const QString &e : equalities)
        index.fields.append({e, QStringLiteral("ASCENDING")});
    index.equalityFields = int(equalities.size());
    index.fields.append(orders);
    need.index = index;
    return need;
}

bool serves(const Index &declared, const Index &needed)
{
    // The equal size is also what makes the indexing and the iterators below valid, as both lists
    // are walked up to the length of the needed one.
    if (declared.collectionGroup != needed.collectionGroup || declared.fields.size() != needed.fields.size())
        return false;
    // The leading equality fields are compared as sets, by path alone, since their sequence and
    // direction make no difference to a lookup of fixed values. The fields after them must match
    // one by one, direction included: needing (a, b, t desc), a declared (b, a, t desc) serves,
    // while (a, b, t asc) does not.
    std::set<QString> want, have;
    for (int i = 0; i < needed.equalityFields; ++i) {
        want.insert(needed.fields[i].path);
        have.insert(declared.fields[i].path);
    }
    return want == have
           && std::equal(needed.fields.begin() + needed.equalityFields, needed.fields.end(),
                         declared.fields.begin() + needed.equalityFields);
}

QList<Index> declaredIndexes(const QString &file)
{
    // A file that cannot be opened or parsed yields an empty list, not an error, so the caller
    // must check for one.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Index> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("indexes")).toArray()) {
        const QJsonObject o = v.toObject();
        Index index;
        index.collectionGroup = o.value(QLatin1String("collectionGroup")).toString();
        for (const QJsonValue &field : o.value(QLatin1String("fields")).toArray())
            index.fields.append({field.toObject().value(QLatin1String("fieldPath")).toString(),
                                 field.toObject().value(QLatin1String("order")).toString()});
        out.append(index);
    }
    return out;
}

QString collectionOf(const QJsonObject &query)
{
    // Takes the first source of the query. If there is none, the name is empty, which matches no
    // index that names a collection.
    const QJsonObject from = query.value(QLatin1String("from")).toArray().first().toObject();
    return member(from, "collection_id", "collectionId").toString();
}

const QString kIndexFile = QStringLiteral(ZELVO_SOURCE_DIR "/firestore.indexes.json");

// The data service's suites that run on the network backend.
const QStringList kSuites{"tst_firestore_reads", "tst_firestore_writes", "tst_payment_lists", "tst_payment_writes",
                          "tst_lease_transactions", "tst_dashboard_stats", "tst_admin_figures", "tst_admin_content",
                          "tst_users_document", "tst_payment_notifications"};

} // namespace

class TestStoreIndexes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void emulator(const QString &action, const QStringList &more = {})
    {
        // Runs the script to its end, so the start action has to leave the emulator running behind
        // it and return within the minute. Both actions get the same folder under m_dir, which is
        // how stop can find what start left there. A check failing here returns from this helper
        // only.
        QProcess p;
        p.start(QStringLiteral(ZELVO_SOURCE_DIR "/tests/support/store_emulator.sh"),
                QStringList{action, m_dir.filePath(QStringLiteral("emulator"))} + more);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

private slots:
    void theRulesOfTheStore_data()
    {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("refusal");
        // Builds filters in the snake-case spelling with numeric operators, so these rows also
        // exercise enumName() and the first branch of member(). By the table in collectFilters(),
        // 5 is EQUAL and 1 is LESS_THAN.
        const auto field = [](const char *path, int op) {
            return QJsonObject{{"field_filter", QJsonObject{{"field", QJsonObject{{"field_path", path}}}, {"op", op}}}};
        };
        const auto eq = [&](const char *path) { return field(path, 5); };
        const auto lt = [&](const char *path) { return field(path, 1); };
        const auto all = [](std::initializer_list<QJsonObject> filters) {
            QJsonArray list;
            for (const QJsonObject &f : filters)
                list.append(f);
            return QJsonObject{{"composite_filter", QJsonObject{{"op", 1}, {"filters", list}}}};
        };
        const auto order = [](const char *path, int direction) {
            return QJsonObject{{"field", QJsonObject{{"field_path", path}}}, {"direction", direction}};
        };
        const auto query = [](const QJsonObject &where, std::initializer_list<QJsonObject> orders) {
            QJsonArray list;
            for (const QJsonObject &o : orders)
                list.append(o);
            return QJsonObject{{"from", QJsonArray{QJsonObject{{"collection_id", "c"}}}}, {"where", where}, {"order_by", list}};
        };
        // The rows below vary one thing at a time around these two filters: two equalities, or an
        // equality on a with a range on d. An empty index and an empty refusal together stand for
        // a query that single-field indexes serve.
        const QJsonObject both = all({eq("a"), eq("b")});
        const QJsonObject eqAndRange = all({eq("a"), lt("d")});
        QTest::newRow("equalities alone") << query(both, {}) << "" << "";
        QTest::newRow("one order") << query({}, {order("t", 2), order("__name__", 2)}) << "" << "";
        QTest::newRow("a range alone") << query(lt("d"), {}) << "" << "";
        QTest::newRow("equality and order") << query(eq("a"), {order("t", 2), order("__name__", 2)})
                                            << "c (a asc, t desc)" << "";
        QTest::newRow("two equalities and order") << query(both, {order("t", 1)}) << "c (a asc, b asc, t asc)" << "";
        QTest::newRow("equality and range") << query(eqAndRange, {}) << "c (a asc, d asc)" << "";
        QTest::newRow("range ordered on its field") << query(eqAndRange, {order("d", 2)}) << "c (a asc, d desc)" << "";
        QTest::newRow("two orders") << query({}, {order("t", 1), order("u", 2)}) << "c (t asc, u desc)" << "";
        QTest::newRow("order on an equality field") << query(eq("a"), {order("a", 1)}) << "" << "";
        QTest::newRow("range ordered on another field")
            << query(eqAndRange, {order("t", 2)}) << "" << "a range on d with a first order on t";
    }
    void theRulesOfTheStore()
    {
        QFETCH(QJsonObject, query);
        QFETCH(QString, index);
        QFETCH(QString, refusal);
        const Need need = needOf(QStringLiteral("c"), query);
        QCOMPARE(need.refusal, refusal);
        // The index is compared as text, so field order and directions are checked too; no index
        // becomes an empty string, as in the rows.
        QCOMPARE(need.index ? need.index->text() : QString(), index);
    }

    void servingIgnoresTheOrderOfEqualityFields()
    {
        const auto eq = [](const char *path) {
            return QJsonObject{{"field_filter", QJsonObject{{"field", QJsonObject{{"field_path", path}}}, {"op", 5}}}};
        };
        const QJsonObject query{
            {"from", QJsonArray{QJsonObject{{"collection_id", "c"}}}},
            {"where", QJsonObject{{"composite_filter", QJsonObject{{"op", 1}, {"filters", QJsonArray{eq("a"), eq("b")}}}}}},
            {"order_by", QJsonArray{QJsonObject{{"field", QJsonObject{{"field_path", "t"}}}, {"direction", 2}}}}};
        const Need need = needOf(QStringLiteral("c"), query);
        QVERIFY(need.index);
        // The needed index is (a asc, b asc, t desc). Swapping a and b is accepted; the refused
        // ones differ in the direction of t, in lacking b, and in the collection.
        QVERIFY(serves({"c", {{"b", "ASCENDING"}, {"a", "ASCENDING"}, {"t", "DESCENDING"}}}, *need.index));
        QVERIFY(!serves({"c", {{"a", "ASCENDING"}, {"b", "ASCENDING"}, {"t", "ASCENDING"}}}, *need.index));
        QVERIFY(!serves({"c", {{"a", "ASCENDING"}, {"t", "DESCENDING"}}}, *need.index));
        QVERIFY(!serves({"d", {{"a", "ASCENDING"}, {"b", "ASCENDING"}, {"t", "DESCENDING"}}}, *need.index));
    }

    // Every query the data service sends on its suites is served by a declared index, and every
    // declared index serves one of them.
    void theIndexFileServesEveryQuery()
    {
        QVERIFY(m_dir.isValid());
        const QString log = m_dir.filePath(QStringLiteral("queries.jsonl"));
        // The emulator gets the path of the log to write its queries to. It has to be up before
        // the suites start, since they find it through the address file named in their
        // environment.
        emulator(QStringLiteral("start"), {QStringLiteral(ZELVO_BINARY_DIR "/peers/node_modules"), log});
        // Starts from this process's environment, so that the suites keep paths and other settings
        // they need, and then overrides what has to be the same on every run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVO_TEST_STORE_BACKEND"), QStringLiteral("emulator"));
        env.insert(QStringLiteral("ZELVO_STORE_EMULATOR_ADDRESS_FILE"), m_dir.filePath(QStringLiteral("emulator/address")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("Material"));
        // A fixed zone keeps dates that are worked out in local time from depending on the
        // machine's setting.
        env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
        // Whether a suite's own checks pass on the emulator is its own registration's business:
        // here only what it asks the store counts.
        std::vector<std::unique_ptr<QProcess>> runs;
        // The suites are all started before the first wait, so they run side by side against one
        // emulator and its one log. Output goes to a file per suite, so no child can stall on a
        // full pipe while another is waited on.
        for (const QString &suite : kSuites) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->setStandardOutputFile(m_dir.filePath(suite + QLatin1String(".log")));
            p->start(QStringLiteral(ZELVO_BINARY_DIR "/tests/") + suite, QStringList{});
            runs.push_back(std::move(p));
        }
        // Only finishing in time is demanded; the exit code is not looked at. The limit applies to
        // each wait, not to the whole run.
        for (auto &p : runs)
            QVERIFY2(p->waitForFinished(280000), qPrintable(p->program()));
        // Stopped before the log is read, so that nothing is added to it during the count.
        emulator(QStringLiteral("stop"));

        QFile recorded(log);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QList<Index> declared = declaredIndexes(kIndexFile);
        // An empty list here usually means an unreadable file. Stopping now names that file
        // instead of reporting an index lacking for query after query.
        QVERIFY2(!declared.isEmpty(), qPrintable(kIndexFile));
        // Runs parallel to declared: entry i tells whether index i has served some query.
        std::vector<bool> used(declared.size(), false);
        QStringList unserved;
        // Keeps a problem from being listed again for each repeated query. It holds two kinds of
        // key, index texts and refused queries, and the prefix on the latter keeps them apart.
        std::set<QString> seen;
        int queries = 0;
        while (!recorded.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(recorded.readLine()).object();
            const QJsonObject query = line.value(QLatin1String("query")).toObject();
            // Counts each recorded line, including queries that are refused or need no composite
            // index, since it measures how much the suites asked.
            ++queries;
            const Need need = needOf(collectionOf(query), query);
            const QString shown = line.value(QLatin1String("kind")).toString() + QLatin1Char(' ')
                                  + QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact));
            if (!need.refusal.isEmpty()) {
                if (seen.insert(QLatin1String("refused ") + shown).second)
                    unserved << QStringLiteral("the store refuses %1: %2").arg(need.refusal, shown);
                continue;
            }
            if (!need.index)
                continue;
            // The loop goes on after a match on purpose of the second check: if two declared
            // indexes differ only in the sequence of their equality fields, both serve the query
            // and both are marked as used.
            bool served = false;
            for (qsizetype i = 0; i < declared.size(); ++i)
                if (serves(declared[i], *need.index))
                    served = used[size_t(i)] = true;
            if (!served && seen.insert(need.index->text()).second)
                unserved << QStringLiteral("no index %1 for %2").arg(need.index->text(), shown);
        }
        // With hardly any queries recorded, nothing would be unserved and the first check below
        // would pass without meaning. This catches suites that failed to start or never reached
        // the emulator.
        QVERIFY2(queries > 100, "the suites sent too few queries to judge the index file by");
        QStringList unused;
        for (qsizetype i = 0; i < declared.size(); ++i)
            if (!used[size_t(i)])
                unused << declared[i].text();
        // Lacking indexes are reported before unused ones, and since a failed check ends the test,
        // the second list appears only once the first is empty.
        QVERIFY2(unserved.isEmpty(), qPrintable(unserved.join(QLatin1Char('\n'))));
        QVERIFY2(unused.isEmpty(), qPrintable(QLatin1String("indexes no query uses: ") + unused.join(QLatin1String("; "))));
    }
};

// This program needs no GUI application of its own, because the suites run as separate processes
// with the offscreen platform set for them.
QTEST_GUILESS_MAIN(TestStoreIndexes)
#include "tst_store_indexes.moc"
