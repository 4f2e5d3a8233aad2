// The SQL a query of the embedded store becomes, run on a bare SQLite database holding the store's
// schema: each filter, order and limit answers what Firestore answers, a damaged row matches no
// filter, and a field name stays inside its literal.
#include "platform/firebase/local/store_sql.h"

#include <QtTest>
#include <sqlite3.h>

using namespace fb;
using namespace fb::detail;
namespace sql = fb::local::sql;

// Needed for a QuerySpec to travel through addColumn and QFETCH. The macro has to stand outside
// any namespace and before the first use of the type.
Q_DECLARE_METATYPE(fb::detail::QuerySpec)

namespace {

// An in-memory database with the store's schema and the rows given as "id owner data".
class Rows {
public:
    explicit Rows(const std::vector<std::tuple<const char *, const char *, std::string>> &rows)
    {
        // An in-memory database belongs to its one connection, so each Rows starts from nothing
        // and closing it discards everything.
        sqlite3_open(":memory:", &m_db);
        for (const std::string &statement : sql::schema())
            exec(statement);
        for (const auto &[id, owner, data] : rows) {
            sqlite3_stmt *s = nullptr;
            // No column names are given, so the values follow the order of the schema's columns,
            // and a change of that order must be made here too. The owner is stored apart from the
            // JSON, which is how a row with unreadable data still has one.
            sqlite3_prepare_v2(m_db, "INSERT INTO documents VALUES ('payments', ?1, ?2, ?3, 1)", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, id, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, owner, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, data.data(), int(data.size()), SQLITE_TRANSIENT);
            QCOMPARE_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
        }
    }
    ~Rows() { sqlite3_close(m_db); }

    void exec(const std::string &statement)
    {
        char *err = nullptr;
        const int rc = sqlite3_exec(m_db, statement.c_str(), nullptr, nullptr, &err);
        // SQLite may leave the message null, hence the fallback to an empty text.
        QVERIFY2(rc == SQLITE_OK, err ? err : "");
    }

    // The first column of each row the statement answers, bound with `params`.
    QStringList ids(const std::string &statement, const std::vector<sql::Param> &params)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, statement.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            // qFail records the failure but does not leave the method, so the return has to follow
            // it.
            QTest::qFail(sqlite3_errmsg(m_db), __FILE__, __LINE__);
            return {};
        }
        // SQLite counts parameters from 1, so params[0] goes to place 1. Binding each value by its
        // own type matters: a number bound as text would no longer compare as a number.
        for (size_t i = 0; i < params.size(); ++i) {
            const int at = int(i) + 1;
            if (auto *t = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(s, at, t->data(), int(t->size()), SQLITE_TRANSIENT);
            else if (auto *n = std::get_if<qint64>(&params[i]))
                sqlite3_bind_int64(s, at, *n);
            else
                sqlite3_bind_double(s, at, std::get<double>(params[i]));
        }
        QStringList out;
        // SQLite turns a number into text on request, so this loop also reads a count: 2 comes
        // back as "2".
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

    // The plan SQLite makes for the statement, one step a line.
    QString plan(const std::string &statement)
    {
        sqlite3_stmt *s = nullptr;
        // Parameters stay unbound, because EXPLAIN QUERY PLAN describes the statement without
        // running it. Its fourth column, place 3, holds the readable step.
        sqlite3_prepare_v2(m_db, ("EXPLAIN QUERY PLAN " + statement).c_str(), -1, &s, nullptr);
        QStringList out;
        // A statement that does not prepare leaves s null and gives an empty plan, which then
        // fails the caller's search for an index name.
        while (s && sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
        return out.join(QLatin1Char('\n'));
    }

private:
    // Owned by this object and closed with it, so a Rows must not be copied: two objects would
    // close the same connection.
    sqlite3 *m_db = nullptr;
};

// Payments of two owners with fields of every type, a text holding a NUL and a damaged row.
Rows payments()
{
    // Returned as a temporary, which C++17 builds directly in the caller's variable without a
    // copy. The rows differ where types could be confused: amount is an integer, a real, a text
    // and a list, isLate is true in a and 1 in c, and note is null in b but absent in d.
    return Rows({
        {"a", "o1", R"({"ownerId":"o1","amount":10,"isLate":true,"note":"x","period":"2025-01"})"},
        {"b", "o1", R"({"ownerId":"o1","amount":2.5,"isLate":false,"note":null,"period":"2025-02"})"},
        {"c", "o1", R"({"ownerId":"o1","amount":"10","isLate":1,"note":"x\u0000y","period":"2025-01"})"},
        {"d", "o1", R"({"ownerId":"o1","amount":10,"period":"2025-03"})"},
        {"e", "o2", R"({"ownerId":"o2","amount":10,"isLate":true,"note":"x","period":"2025-01"})"},
        {"f", "o1", R"({"ownerId":"o1","amount":[1],"note":{"k":1}})"},
        {"z", "o1", R"(not json)"},
    });
}

// The owner's filter goes first and the others follow in the order given, so a case names just
// what it adds.
QuerySpec mine(std::vector<Filter> more = {})
{
    QuerySpec spec;
    spec.collection = QStringLiteral("payments");
    spec.filters.push_back(Filter{QStringLiteral("ownerId"), Op::isEqualTo, Value("o1")});
    for (Filter &f : more)
        spec.filters.push_back(std::move(f));
    return spec;
}

// Takes the spec by value and hands it back changed, so it can wrap mine(...) in one expression.
// The field is read as Latin-1, which suits the plain ASCII names used here.
QuerySpec ordered(QuerySpec spec, const char *field, bool descending = false, std::optional<qint64> limit = {})
{
    spec.orderField = QString::fromLatin1(field);
    spec.descending = descending;
    spec.limit = limit;
    return spec;
}

} // namespace

class TestStoreSql : public QObject {
    Q_OBJECT

private slots:
    void aQueryAnswersWhatItsFiltersAndOrderSay_data()
    {
        QTest::addColumn<QuerySpec>("spec");
        QTest::addColumn<QStringList>("ids");
        const auto f = [](const char *field, Op op, Value v) { return Filter{QString::fromLatin1(field), op, std::move(v)}; };
        // The owner column answers the owner's filter: a damaged row of the owner is listed, for
        // the reader to report.
        QTest::newRow("owner alone, by id") << mine() << QStringList{"a", "b", "c", "d", "f", "z"};
        // Row c holds the text "10" and row f a list, and neither equals the number.
        QTest::newRow("an integer matches integers, not a text") << mine({f("amount", Op::isEqualTo, 10)})
                                                                 << QStringList{"a", "d"};
        // Only b at 2.5 is below 5. The text and the list are of other types, so a range on
        // numbers leaves them out instead of ranking them.
        QTest::newRow("numbers compare across integer and real") << mine({f("amount", Op::isLessThan, 5)})
                                                                  << QStringList{"b"};
        QTest::newRow("true is not the number 1") << mine({f("isLate", Op::isEqualTo, true)}) << QStringList{"a"};
        // Rows c and d show the two near misses: a text that starts with x and a field that is not
        // there.
        QTest::newRow("null matches a stored null only") << mine({f("note", Op::isEqualTo, nullptr)})
                                                         << QStringList{"b"};
        QTest::newRow("a text is not its prefix before a NUL") << mine({f("note", Op::isEqualTo, "x")})
                                                               << QStringList{"a"};
        // The length is given because a plain literal would end at the NUL and become "x", the
        // value of the case before.
        QTest::newRow("a text with a NUL matches whole") << mine({f("note", Op::isEqualTo, std::string("x\0y", 3))})
                                                         << QStringList{"c"};
        QTest::newRow("two equalities") << mine({f("period", Op::isEqualTo, "2025-01"), f("isLate", Op::isEqualTo, true)})
                                        << QStringList{"a"};
        // Numbers come first, then texts, then lists: b 2.5, a and d 10, c "10", f [1]. The
        // damaged z has no amount to be read and drops out.
        QTest::newRow("ordered: types in Firestore's order, ids break ties")
            << ordered(mine(), "amount") << QStringList{"b", "a", "d", "c", "f"};
        // The exact reverse of the row above: the ids that break ties turn round too, so d comes
        // before a.
        QTest::newRow("ordered down") << ordered(mine(), "amount", true) << QStringList{"f", "c", "d", "a", "b"};
        // Booleans rank before numbers, false before true, so c with its 1 comes last; d and f
        // lack the field.
        QTest::newRow("ordered, a row without the field is left out") << ordered(mine(), "isLate")
                                                                      << QStringList{"b", "a", "c"};
        QTest::newRow("limit") << ordered(mine(), "amount", true, 2) << QStringList{"f", "c"};
        // Built without mine(), so no owner filter applies and e of the other owner joins a and c
        // in the first period. Row f has no period.
        QuerySpec everyone = ordered(QuerySpec{QStringLiteral("payments")}, "period");
        QTest::newRow("every owner") << everyone << QStringList{"a", "c", "e", "b", "d"};
    }

    void aQueryAnswersWhatItsFiltersAndOrderSay()
    {
        QFETCH(QuerySpec, spec);
        QFETCH(QStringList, ids);
        Rows rows = payments();
        std::vector<sql::Param> params;
        // The select fills params in the order its placeholders expect, so the list is passed on
        // untouched to be bound.
        const std::string statement = sql::select(spec, params, "id");
        QCOMPARE(rows.ids(statement, params), ids);
        // The counting statement answers as many.
        std::vector<sql::Param> countParams;
        // Counting gets a list of its own to fill. A limit holds here as well: the case limited to
        // 2 must count 2, not the 5 rows that match.
        QCOMPARE(rows.ids(sql::count(spec, countParams), countParams), QStringList{QString::number(ids.size())});
    }

    // A text equality left to the reader: the SQL keeps the row whose text spells a NUL, and the
    // reader's check drops it unless the field holds the very text.
    void aTextEqualityCanBeLeftToTheReader()
    {
        Rows rows = payments();
        std::vector<sql::Param> params;
        sql::TextChecks checks;
        // Passing checks is what loosens the SQL: the same filter without it answers a alone, as
        // the data table above has it.
        const std::string statement = sql::select(mine({Filter{QStringLiteral("note"), Op::isEqualTo, Value("x")}}), params,
                                                  "id", &checks);
        QCOMPARE(rows.ids(statement, params), (QStringList{"a", "c"}));
        // One check, for note. The owner is also a text equality, but it is not left to the
        // reader.
        QCOMPARE(checks.fields.size(), size_t(1));
        // Set up by hand with the same note as rows c and a, so that the check is tried without a
        // store.
        DocumentData c;
        c.exists = true;
        c.encoded = R"({"note":"x\u0000y"})";
        DocumentData a;
        a.exists = true;
        a.encoded = R"({"note":"x"})";
        QVERIFY(!checks.passes(c));
        QVERIFY(checks.passes(a));
    }

    void damagedRowsAreListedApart()
    {
        Rows rows = payments();
        const QuerySpec byAmount = ordered(mine(), "amount");
        // An ordered list leaves z out because no amount can be read from it, so the damaged rows
        // of the owner need this second statement, whose one parameter is the owner.
        QVERIFY(sql::listsDamaged(byAmount));
        QCOMPARE(rows.ids(sql::damagedRows(byAmount), {std::string("o1")}), QStringList{"z"});
        QCOMPARE(rows.ids(sql::damagedRows(byAmount), {std::string("o2")}), QStringList{});
        // A filter on a field or a limit covers no damaged row.
        QVERIFY(!sql::listsDamaged(ordered(mine({Filter{QStringLiteral("amount"), Op::isEqualTo, Value(10)}}), "amount")));
        QVERIFY(!sql::listsDamaged(ordered(mine(), "amount", false, 3)));
        // Without an order the owner's list already includes z, so there is nothing to list apart.
        QVERIFY(!sql::listsDamaged(mine()));
    }

    void aRowIsFoundByIdWithItsPlace()
    {
        Rows rows = payments();
        const QuerySpec spec = ordered(mine({Filter{QStringLiteral("period"), Op::isEqualTo, Value("2025-01")}}), "amount");
        std::vector<sql::Param> params;
        // The statement expects the spec's own parameters first and the id last. That is why each
        // id below is added to a fresh copy of params.
        const std::string statement = sql::rowById(spec, params);
        for (const char *id : {"a", "c"}) {
            std::vector<sql::Param> withId = params;
            withId.emplace_back(std::string(id));
            QCOMPARE(rows.ids(statement, withId), QStringList{QString::fromLatin1(id)});
        }
        // Another owner's row, a row of another period and a damaged one do not match.
        for (const char *id : {"e", "b", "z"}) {
            std::vector<sql::Param> withId = params;
            withId.emplace_back(std::string(id));
            QCOMPARE(rows.ids(statement, withId), QStringList{});
        }
    }

    // Quotes, backslashes and SQL in a field name name that field and change nothing else.
    void aFieldNameStaysInsideItsLiteral_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("quote") << QStringLiteral("it's");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        // Pasted in unescaped, this name would close the literal, make the condition true for each
        // row and drop the table.
        QTest::newRow("statement") << QStringLiteral("x') OR 1=1; DROP TABLE documents; --");
    }

    void aFieldNameStaysInsideItsLiteral()
    {
        QFETCH(QString, field);
        Value named = Value::object();
        named["ownerId"] = "o1";
        named[field.toStdString()] = "yes";
        // The second row has a field named x, the part of the third name before its quote: if the
        // literal ended there, this row would match as well.
        Rows rows({{"named", "o1", named.dump()}, {"other", "o1", R"({"ownerId":"o1","x":"yes"})"}});
        std::vector<sql::Param> params;
        // The same name serves as filter and as order, so both places where it enters the SQL are
        // tried.
        const QuerySpec spec = ordered(mine({Filter{field, Op::isEqualTo, Value("yes")}}), field.toUtf8().constData());
        QCOMPARE(rows.ids(sql::select(spec, params, "id"), params), QStringList{"named"});
        // Both rows still being there shows that nothing in the name ran as a statement.
        QCOMPARE(rows.ids("SELECT count(*) FROM documents", {}), QStringList{"2"});
    }

    // The owner's lists are read in the order of an index, not sorted after a scan.
    void theServicesListsAreServedByTheirIndexes_data()
    {
        QTest::addColumn<QuerySpec>("spec");
        QTest::addColumn<QString>("index");
        QTest::newRow("newest first") << ordered(mine(), "paidAt", true) << QStringLiteral("documents_payments_paidAt");
        // No order is asked for here, so the answer goes by id, and the index has to supply that
        // order too after its two equalities.
        QTest::newRow("one lease's month")
            << mine({Filter{QStringLiteral("contractId"), Op::isEqualTo, Value("l1")},
                     Filter{QStringLiteral("period"), Op::isEqualTo, Value("2025-01")}})
            << QStringLiteral("documents_payments_contractId_period");
        // Without an owner's equality to start from, this list needs an index other than the
        // owner's one above.
        QTest::newRow("every owner's, newest first") << ordered(QuerySpec{QStringLiteral("payments")}, "paidAt", true)
                                                     << QStringLiteral("documents_all_payments_paidAt");
    }

    void theServicesListsAreServedByTheirIndexes()
    {
        QFETCH(QuerySpec, spec);
        QFETCH(QString, index);
        Rows rows = payments();
        std::vector<sql::Param> params;
        // These columns include the data, so the plan is that of a query fetching whole rows, not
        // ids alone.
        const QString plan = rows.plan(sql::select(spec, params, "id, data, version"));
        QVERIFY2(plan.contains(index), qPrintable(plan));
        // SQLite reports a sort it has to do itself as a TEMP B-TREE step, so finding the index
        // name is not enough: the index must also give the order.
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
    }
};

// Nothing here uses an event loop, so this main creates no application object.
QTEST_APPLESS_MAIN(TestStoreSql)
#include "tst_store_sql.moc"
