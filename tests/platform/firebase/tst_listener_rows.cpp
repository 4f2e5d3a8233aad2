// The rows a query listener of the embedded store keeps: ids and values in SQLite's order, the
// pages a snapshot shares with the next, the documents by id, and a commit's changed row moved to
// its new place (or out) without the query being run again.
#include "platform/firebase/local/listener_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <map>

using namespace fb;
using namespace fb::detail;
using namespace fb::local;

// These tests run the listener's row containers against answers worked out another way: UTF-8
// bytes, a plain vector, a std::map or rows written out by hand. Documents are built from short
// texts such as "a=1", put through the container and read back as the same kind of text, or
// compared by pointer where identity matters. The comparison functions come first, then the pages
// and the hash table on their own, and last QueryRows, which brings rows, order and limit
// together. Each test builds its own containers, so none depends on another having run.
Q_DECLARE_METATYPE(fb::local::SqlValue)

namespace {

// QByteArray::compare promises only the sign of its result, so it is reduced to -1, 0 or 1 before
// being compared with an exact value and negated.
int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The encoded text holds only "n", the field the tests order by. The version is not part of that
// text, so two documents with equal "n" have equal texts even when their versions differ.
std::shared_ptr<const DocumentData> docOf(const QString &id, qint64 n, qint64 version = 1)
{
    auto doc = std::make_shared<DocumentData>();
    doc->id = id;
    doc->path = QStringLiteral("payments/") + id;
    doc->exists = true;
    doc->version = version;
    doc->encoded = Value{{"n", n}}.dump();
    return doc;
}

// The order on "n", as SQLite places a stored text.
OrderPlace placeOfN(const std::string &stored)
{
    // The rank is the same for all rows, so the number decides and, on a tie, the id.
    return OrderPlace{2, SqlValue(Value::parse(stored)["n"].get<qint64>())};
}

// "id=n" each.
std::shared_ptr<RowPages> pagesOf(const QStringList &rows)
{
    auto pages = std::make_shared<RowPages>();
    // The text is cut at its first "=": "b=2" gives the id "b" and n 2. Rows are appended as
    // listed, without sorting, so the caller must list them in the query's order.
    for (const QString &row : rows)
        pages->append({docOf(row.section(QLatin1Char('='), 0, 0), row.section(QLatin1Char('='), 1).toLongLong()), nullptr});
    return pages;
}

// Reads "n" back from the encoded text, so what pagesOf built from "b=2" comes out as "b=2" again
// and whole lists can be compared.
QStringList rowsOf(const RowPages &pages)
{
    QStringList out;
    for (size_t i = 0; i < pages.size(); ++i)
        out << pages.at(i)->id + QLatin1Char('=') + QString::number(Value::parse(pages.at(i)->encoded)["n"].get<qint64>());
    return out;
}

} // namespace

// Qt Test calls a slot ending in _data before the slot of the same name and runs that test once
// for each row. The names must therefore stay paired.
class TestListenerRows : public QObject {
    Q_OBJECT

private slots:
    // Ids compare as SQLite compares their UTF-8 bytes, surrogate pairs included.
    void idsAreInTheOrderOfTheirBytes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("letters") << QStringLiteral("a") << QStringLiteral("b");
        QTest::newRow("a prefix first") << QStringLiteral("ab") << QStringLiteral("abc");
        QTest::newRow("Latin-1 after ASCII") << QStringLiteral("z") << QStringLiteral("é");
        // In UTF-8 these are C3 BF and C4 80. Their low bytes alone, FF and 00, would give the
        // opposite order, as would comparing little-endian UTF-16 memory byte by byte.
        QTest::newRow("across a byte boundary") << QStringLiteral("\u00ff") << QStringLiteral("\u0100");
        // UTF-16 code units give the wrong answer here: the emoji begins with the surrogate D83D,
        // which is less than E000, while in UTF-8 EE sorts before F0.
        QTest::newRow("private use below an emoji") << QStringLiteral("\ue000") << QStringLiteral("\U0001F600");
        QTest::newRow("replacement sign below an emoji") << QStringLiteral("\ufffd") << QStringLiteral("\U0001F600");
        // Both share the high surrogate D83D, so only the low one, DE00 against DE01, tells them
        // apart.
        QTest::newRow("two emojis") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F601");
        // U+D7A3 lies just under the surrogate range, so here code units and bytes agree, and
        // special treatment of surrogates must not turn the order round.
        QTest::newRow("Hangul below an emoji") << QStringLiteral("\ud7a3") << QStringLiteral("\U00010000");
    }

    void idsAreInTheOrderOfTheirBytes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const int bytes = sign(a.toUtf8().compare(b.toUtf8()));
        // Checks the data itself: each row must name the lesser id first, or the comparisons below
        // would prove something else.
        QCOMPARE(bytes, -1);
        QCOMPARE(compareIds(a, b), bytes);
        QCOMPARE(compareIds(b, a), -bytes);
        QCOMPARE(compareIds(a, a), 0);
    }

    void valuesAreInSqlitesOrder_data()
    {
        QTest::addColumn<SqlValue>("a");
        QTest::addColumn<SqlValue>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("null before a number") << SqlValue() << SqlValue(qint64(-5)) << -1;
        QTest::newRow("null is null") << SqlValue() << SqlValue() << 0;
        QTest::newRow("integer below a real") << SqlValue(qint64(2)) << SqlValue(2.5) << -1;
        QTest::newRow("integer equal to a real") << SqlValue(3.0) << SqlValue(qint64(3)) << 0;
        // The first is 2^53 + 1, which a double cannot hold. Converted to double, both would be
        // 9007199254740992 and compare as equal.
        QTest::newRow("large integers exactly") << SqlValue(qint64(9007199254740993)) << SqlValue(qint64(9007199254740992)) << 1;
        QTest::newRow("a number before a text") << SqlValue(1e300) << SqlValue(std::string("0")) << -1;
        // "B" is 0x42 and "a" is 0x61, so a comparison that ignored case would reverse them.
        QTest::newRow("texts by bytes") << SqlValue(std::string("B")) << SqlValue(std::string("a")) << -1;
    }

    void valuesAreInSqlitesOrder()
    {
        QFETCH(SqlValue, a);
        QFETCH(SqlValue, b);
        QFETCH(int, order);
        QCOMPARE(compareSql(a, b), order);
        QCOMPARE(compareSql(b, a), -order);
        // The rank comes first, the id last.
        QCOMPARE(compareKeys(OrderPlace{2, a}, QStringLiteral("x"), OrderPlace{3, b}, QStringLiteral("a")), -1);
        // Only tied values, such as 3.0 against 3, get as far as the ids.
        if (order == 0)
            QCOMPARE(compareKeys(OrderPlace{2, a}, QStringLiteral("x"), OrderPlace{2, b}, QStringLiteral("y")), -1);
    }

    // Random inserts and erases across many pages, against a plain list; a snapshot taken on the
    // way keeps its rows while its copy changes.
    void pagesHoldTheirRowsThroughChanges()
    {
        // The fixed seed repeats the same steps on each run, so a failure can be reproduced.
        QRandomGenerator random(49);
        std::vector<std::shared_ptr<const DocumentData>> model;
        RowPages pages;
        std::optional<RowPages> snapshot;
        std::vector<std::shared_ptr<const DocumentData>> snapshotModel;
        int made = 0;
        for (int step = 0; step < 4000; ++step) {
            // Grows past four pages, then shrinks.
            const bool grow = step < 2500 ? random.bounded(4) != 0 : random.bounded(4) == 0;
            // About three steps in four insert at first and one in four later, so the list nears
            // 1250 rows and ends around 500. An empty model forces an insert, since there would be
            // no index to erase.
            if (grow || model.empty()) {
                // The upper bound is exclusive, so the extra one lets a row also land after the
                // last.
                const size_t at = random.bounded(quint32(model.size() + 1));
                auto doc = docOf(QString::number(made++), 0);
                model.insert(model.begin() + qsizetype(at), doc);
                pages.insert(at, {doc, nullptr});
            } else {
                const size_t at = random.bounded(quint32(model.size()));
                model.erase(model.begin() + qsizetype(at));
                pages.erase(at);
            }
            if (step == 1500) {
                // From here on, changes to pages must not show through in this copy, even where
                // both still share a page.
                snapshot.emplace(pages);
                snapshotModel = model;
            }
            QCOMPARE(pages.size(), model.size());
        }
        for (size_t i = 0; i < model.size(); ++i)
            QCOMPARE(pages.at(i).get(), model[i].get());
        // Makes sure the snapshot spans more than two pages; with fewer rows the sharing between
        // pages would hardly be tested.
        QVERIFY(snapshotModel.size() > 2 * RowPages::kPageRows);
        QCOMPARE(snapshot->size(), snapshotModel.size());
        for (size_t i = 0; i < snapshotModel.size(); ++i)
            QCOMPARE(snapshot->at(i).get(), snapshotModel[i].get());
    }

    void lowerBoundFindsThePlaceOfAKey()
    {
        RowPages pages;
        std::vector<int> model;
        for (int i = 0; i < 1000; ++i) {
            model.push_back(i * 2);
            pages.append({docOf(QString::number(i), i * 2), nullptr});
        }
        // The rows hold 0, 2, up to 1998. Key 511 falls between 510 and 512 and gives index 256,
        // as does 512 itself, while 513 gives 257. -1 gives 0, and 1999 and 5000 give 1000, the
        // end.
        for (int key : {-1, 0, 1, 511, 512, 513, 1998, 1999, 5000}) {
            // The search needs this to be true for a leading run of rows and false after it, which
            // holds because "n" rises with the index.
            const auto before = [key](const RowPages::Row &row) { return Value::parse(row.doc->encoded)["n"].get<int>() < key; };
            QCOMPARE(pages.lowerBound(before), size_t(std::lower_bound(model.begin(), model.end(), key) - model.begin()));
        }
    }

    // Hashes that share their low bits probe past each other, and an erased slot keeps a search going.
    void documentsAreFoundByTheirHash()
    {
        QRandomGenerator random(7);
        DocTable table;
        std::map<size_t, std::shared_ptr<const DocumentData>> model;
        // The table is given raw pointers, so this list owns each document to the end. It also
        // keeps a freed address from being used again, which would make two documents look the
        // same by pointer.
        std::vector<std::shared_ptr<const DocumentData>> keep;
        for (int step = 0; step < 3000; ++step) {
            const size_t hash = size_t(random.bounded(300)) << 12; // all in one slot of any table this size
            // The hash may not be in the table; erasing it must then change nothing, as with the
            // map.
            if (random.bounded(3) == 0) {
                table.erase(hash);
                model.erase(hash);
            } else {
                auto doc = docOf(QString::number(step), step);
                keep.push_back(doc);
                // A hash already present has its document replaced rather than added, or the sizes
                // compared below would drift apart.
                table.set(hash, doc.get());
                model[hash] = doc;
            }
            QCOMPARE(table.size(), model.size());
        }
        // Goes through all the hashes that could have been drawn, so absent ones must come back as
        // null too.
        for (size_t h = 0; h < 300; ++h) {
            const auto it = model.find(h << 12);
            QCOMPARE(table.find(h << 12), it == model.end() ? nullptr : it->second.get());
        }
        table.clear();
        QCOMPARE(table.find(size_t(1) << 12), nullptr);
    }

    void aCommitMovesItsRow_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("limit");
        // False means the limit cut rows off, so what follows the last held row is not known.
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("change"); // "id=n", or "id=" when it no longer matches
        QTest::addColumn<bool>("placed");    // false: only a full run can tell
        QTest::addColumn<QStringList>("after"); // empty when the rows stay as they were
        QTest::addColumn<bool>("completeAfter");
        const QStringList abc{"a=1", "b=2", "c=3"};
        QTest::newRow("a row moves up") << abc << false << 0 << true << "b=5" << true << QStringList{"a=1", "c=3", "b=5"} << true;
        QTest::newRow("a row moves down") << QStringList{"c=3", "b=2", "a=1"} << true << 0 << true << "a=4" << true
                                          << QStringList{"a=4", "c=3", "b=2"} << true;
        // "d" ties with "b" on 2 and comes after it by id, yet before "c" with 3.
        QTest::newRow("a new row, the id breaks the tie") << abc << false << 0 << true << "d=2" << true
                                                          << QStringList{"a=1", "b=2", "d=2", "c=3"} << true;
        QTest::newRow("a row goes") << abc << false << 0 << true << "b=" << true << QStringList{"a=1", "c=3"} << true;
        QTest::newRow("an absent row stays absent") << abc << false << 0 << true << "x=" << true << QStringList{} << true;
        QTest::newRow("an unchanged row") << abc << false << 0 << true << "b=2" << true << QStringList{} << true;
        // The three rows fill the limit and stay, but a match now lies beyond them, so they are no
        // longer complete.
        QTest::newRow("limit: a row past the end") << abc << false << 3 << true << "d=4" << true << QStringList{} << false;
        QTest::newRow("limit: a row before the end pushes the last out") << abc << false << 3 << true << "d=0" << true
                                                                         << QStringList{"d=0", "a=1", "b=2"} << false;
        // Two rows would be left for three places, and the one to fill the gap is not held.
        QTest::newRow("limit: a held row goes while rows were cut off") << abc << false << 3 << false << "b=" << false
                                                                        << QStringList{} << false;
        // With 9, "a" would pass "c=3", and a row that was cut off may belong before it.
        QTest::newRow("limit: a held row moves while rows were cut off") << abc << false << 3 << false << "a=9" << false
                                                                         << QStringList{} << false;
        // Three rows under a limit of 4 leave one place, so nothing is pushed out and the rows
        // stay complete.
        QTest::newRow("limit: room for a new row") << abc << false << 4 << true << "d=0" << true
                                                   << QStringList{"d=0", "a=1", "b=2", "c=3"} << true;
    }

    void aCommitMovesItsRow()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, descending);
        QFETCH(int, limit);
        QFETCH(bool, complete);
        QFETCH(QString, change);
        QFETCH(bool, placed);
        QFETCH(QStringList, after);
        QFETCH(bool, completeAfter);
        QueryRows held;
        held.reset(pagesOf(rows), true, complete);
        const std::shared_ptr<RowPages> delivered = held.rows();
        // A limit of 0 in the data stands for no limit.
        const RowOrder order{descending, limit ? std::optional<qint64>(limit) : std::nullopt, placeOfN};
        const QString id = change.section(QLatin1Char('='), 0, 0);
        const QString n = change.section(QLatin1Char('='), 1);
        std::shared_ptr<const DocumentData> doc;
        SortKey key;
        // With no number, doc stays null and the key keeps its default, which is how move is told
        // that the document no longer matches.
        if (!n.isEmpty()) {
            // An unchanged row is the very text held.
            const qsizetype at = rows.indexOf(change);
            doc = at >= 0 ? delivered->at(size_t(at)) : docOf(id, n.toLongLong(), 2);
            key = SortKey{placeOfN(doc->encoded), id};
        }
        std::shared_ptr<RowPages> next;
        QCOMPARE(held.move(id, doc, key, order, next), placed);
        // The columns after "placed" are not checked for these rows, since the outcome is left to
        // a full run.
        if (!placed)
            return;
        // A null next means that no new copy was needed, which the data writes as an empty list.
        QCOMPARE(next ? rowsOf(*next) : QStringList{}, after);
        // The flag is already up to date after move; keep has not been called here.
        QCOMPARE(held.complete(), completeAfter);
        // The snapshot handed on keeps its rows.
        QCOMPARE(rowsOf(*delivered), rows);
    }

    // Several changes of one commit go to one copy, and the documents by id follow each.
    void changesOfOneCommitBuildOnEachOther()
    {
        QueryRows held;
        QStringList rows;
        // Ids are padded to three digits so that they sort like their numbers. Values go from 0 to
        // 5990 in tens, leaving gaps for moved rows.
        for (int i = 0; i < 600; ++i)
            rows << QStringLiteral("r%1=%2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 10);
        held.reset(pagesOf(rows), true, true);
        const RowOrder order{false, std::nullopt, placeOfN};
        // All the moves below share this pointer, so each later one continues from the copy that
        // the earlier ones changed.
        std::shared_ptr<RowPages> next;
        const auto move = [&](const QString &id, qint64 n) {
            auto doc = docOf(id, n, 2);
            return held.move(id, doc, SortKey{placeOfN(doc->encoded), id}, order, next);
        };
        QVERIFY(move(QStringLiteral("r000"), 6000)); // first to last
        QVERIFY(move(QStringLiteral("r599"), -1));   // last to first
        QVERIFY(held.move(QStringLiteral("r300"), nullptr, {}, order, next));
        // 2995 falls between r299 with 2990 and r301 with 3010, in the place r300 left. With r599
        // now at 0 and r001 to r299 at 1 to 299, r000 lands at index 300.
        QVERIFY(move(QStringLiteral("r000"), 2995)); // moved again: found where the first move put it
        QVERIFY(next);
        QCOMPARE(next->size(), size_t(599));
        QCOMPARE(next->at(0)->id, QStringLiteral("r599"));
        QCOMPARE(next->at(299)->id, QStringLiteral("r299"));
        QCOMPARE(next->at(300)->id, QStringLiteral("r000"));
        QCOMPARE(next->at(301)->id, QStringLiteral("r301"));
        QCOMPARE(next->at(598)->id, QStringLiteral("r598"));
        // Makes the changed copy the held rows; the check after it compares pointers, so the copy
        // itself must be taken over and not duplicated.
        held.keep(next);
        QVERIFY(held.rows() == next);
        QCOMPARE(held.rows()->at(0)->id, QStringLiteral("r599"));
    }
};

// None of the tests needs an event loop or an application object, so this main creates none.
QTEST_APPLESS_MAIN(TestListenerRows)
#include "tst_listener_rows.moc"
