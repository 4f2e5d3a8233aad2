/*
 * Checks that a model given a whole new list turns it into the row signals a view needs, instead
 * of a reset. KeyedRows hands its rows to applyInPlace, which finds rows again by key and compares
 * them by version. Each test fills the model, hangs persistent indexes and signal spies on it,
 * sets a second list, then reads the outcome back through the model's own roles. One test counts
 * the signals for chosen lists, one compares the model with a plain vector over random edits, and
 * one crosses the limit beyond which a reset is expected.
 */
#include "platform/lists/in_place_list_model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Row {
    QString key;
    int version = 1;
};

// The smallest user of the edit: rows of a key and a version, the version being the content.
class KeyedRows : public InPlaceListModel {
public:
    enum Role { KeyRole = Qt::UserRole + 1, VersionRole };
    // A flat list: a valid parent is a row, and rows have no children, so it must report 0 or the
    // model tester would fail it.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const Row &row = rows[size_t(index.row())];
        if (role == KeyRole || role == Qt::DisplayRole)
            return row.key;
        return role == VersionRole ? QVariant(row.version) : QVariant();
    }
    QHash<int, QByteArray> roleNames() const override { return {{KeyRole, "key"}, {VersionRole, "version"}}; }
    // Gives true when the list was applied by row signals and false when it took a reset. The key
    // decides whether two rows are the same one, the version whether that row changed, and
    // VersionRole is what a change is announced with.
    bool set(std::vector<Row> next)
    {
        return applyInPlace(
            rows, std::move(next), [](const Row &r) { return r.key; },
            [](const Row &a, const Row &b) { return a.version == b.version; }, {VersionRole});
    }
    std::vector<Row> rows;
};

// Builds rows from words parted by blanks: "a b*" gives {a, 1} and {b, 2}. An empty text gives no
// rows, because empty parts are skipped.
std::vector<Row> rowsOf(const QString &keys)
{
    std::vector<Row> rows;
    for (const QString &word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "b*" is b in a new version.
        Row row{word, 1};
        if (word.endsWith(QLatin1Char('*'))) {
            row.key = word.chopped(1);
            row.version = 2;
        }
        rows.push_back(row);
    }
    return rows;
}

// The inverse of rowsOf, read through data() so that the roles are tested too. Only version 2 gets
// a star, so it suits lists made by rowsOf and not versions that climb further.
QString keysOf(const KeyedRows &model)
{
    QStringList keys;
    for (int i = 0; i < model.rowCount(); ++i)
        keys << model.index(i).data(KeyedRows::KeyRole).toString() +
                    (model.index(i).data(KeyedRows::VersionRole).toInt() == 2 ? QStringLiteral("*") : QString());
    return keys.join(QLatin1Char(' '));
}

} // namespace

class TestInPlaceListModel : public QObject {
    Q_OBJECT

private slots:
    // Each list is applied by removals, moves, insertions and changes, never a reset; every row
    // that stays keeps its persistent index.
    void aListIsAppliedInPlace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("changed");
        QTest::newRow("same") << "a b c" << "a b c" << 0 << 0 << 0 << 0;
        QTest::newRow("one on top") << "a b c" << "n a b c" << 1 << 0 << 0 << 0;
        // The numbers count signals and not rows: m and n arrive side by side, so they are one
        // insertion.
        QTest::newRow("two at the end") << "a b c" << "a b c m n" << 1 << 0 << 0 << 0;
        QTest::newRow("a run gone") << "a b c d e" << "a e" << 0 << 1 << 0 << 0;
        // Keeping b and d takes away a, c and e, which do not touch one another: three removals.
        QTest::newRow("two runs gone") << "a b c d e" << "b d" << 0 << 3 << 0 << 0;
        QTest::newRow("last to the top") << "a b c d" << "d a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("first to the end") << "a b c d" << "b c d a" << 0 << 0 << 1 << 0;
        // b and c are neighbours, so one dataChanged covers both; in the next row a and d are
        // apart and need two.
        QTest::newRow("changed in a run") << "a b c d" << "a b* c* d" << 0 << 0 << 0 << 1;
        QTest::newRow("changed apart") << "a b c d" << "a* b c d*" << 0 << 0 << 0 << 2;
        QTest::newRow("all new") << "a b" << "x y z" << 1 << 1 << 0 << 0;
        QTest::newRow("emptied") << "a b" << "" << 0 << 1 << 0 << 0;
        QTest::newRow("from empty") << "" << "a b" << 1 << 0 << 0 << 0;
        // a and c go (two removals), n and m come in at separate places (two insertions), f passes
        // b, d and e (one move) and has a new version (one change).
        QTest::newRow("everything at once") << "a b c d e f" << "n f* b d m e" << 2 << 2 << 1 << 1;
    }
    void aListIsAppliedInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        QFETCH(int, changed);
        KeyedRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Also true when the list is empty or equal to what the model holds: having nothing to do
        // is not a reset.
        QVERIFY(model.set(rowsOf(before)));
        // Taken before the second list, one for each old row, so that Qt has to carry them through
        // every removal, insertion and move.
        QList<QPersistentModelIndex> kept;
        for (int i = 0; i < model.rowCount(); ++i)
            kept << QPersistentModelIndex(model.index(i));
        // The spies start after the first fill, whose own insertion would otherwise be counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.set(rowsOf(after)));
        QCOMPARE(keysOf(model), after);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removals.count(), removed);
        QCOMPARE(moves.count(), moved);
        QCOMPARE(changes.count(), changed);
        // Stars are stripped because a changed row is still the same row: "f*" must count as f
        // having stayed.
        const QStringList afterKeys = after.split(QLatin1Char(' '), Qt::SkipEmptyParts).replaceInStrings(QStringLiteral("*"), QString());
        const QStringList beforeKeys = before.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < kept.size(); ++i) {
            const QString key = beforeKeys.at(i);
            // An index must turn invalid exactly when its key is gone; a row removed and inserted
            // again under the same key would lose its index and fail here.
            QCOMPARE(kept.at(i).isValid(), afterKeys.contains(key));
            if (kept.at(i).isValid())
                QCOMPARE(kept.at(i).data(KeyedRows::KeyRole).toString(), key);
        }
    }

    // Many random edits, each checked by Qt's model tester: the model ends as the list, the rows that
    // stay are followed by their persistent indexes, and a small edit never resets.
    void randomEditsEndAsTheList()
    {
        // A fixed seed, so a failing round comes back the same on the next run.
        QRandomGenerator random(47);
        KeyedRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        std::vector<Row> list;
        // Numbers the keys and never goes back, so a removed key does not return later as another
        // row.
        int serial = 0;
        for (int round = 0; round < 300; ++round) {
            std::vector<Row> next = list;
            const int edits = 1 + int(random.bounded(6));
            for (int e = 0; e < edits; ++e) {
                const int kind = int(random.bounded(4));
                // An empty list can only grow: the other kinds pick an existing row, and there is
                // none to pick.
                if (kind == 0 || next.empty()) {
                    // bounded() leaves out its upper end, so the extra 1 makes the place after the
                    // last row possible.
                    next.insert(next.begin() + random.bounded(int(next.size()) + 1), Row{QString::number(++serial), 1});
                } else if (kind == 1) {
                    next.erase(next.begin() + random.bounded(int(next.size())));
                } else if (kind == 2) {
                    // A move in the plain list: the row is copied, erased and put in again with
                    // its key and version, perhaps where it was.
                    Row row = next[size_t(random.bounded(int(next.size())))];
                    next.erase(std::find_if(next.begin(), next.end(), [&](const Row &r) { return r.key == row.key; }));
                    next.insert(next.begin() + random.bounded(int(next.size()) + 1), row);
                } else {
                    next[size_t(random.bounded(int(next.size())))].version += 1;
                }
            }
            // Filled from the model as it stands before the edit, so each index is tied to the key
            // it pointed at then.
            QHash<QString, QPersistentModelIndex> followed;
            for (int i = 0; i < model.rowCount(); ++i)
                followed.insert(model.index(i).data(KeyedRows::KeyRole).toString(), QPersistentModelIndex(model.index(i)));
            QVERIFY(model.set(next));
            list = next;
            QCOMPARE(model.rowCount(), int(list.size()));
            for (int i = 0; i < int(list.size()); ++i) {
                QCOMPARE(model.index(i).data(KeyedRows::KeyRole).toString(), list[size_t(i)].key);
                QCOMPARE(model.index(i).data(KeyedRows::VersionRole).toInt(), list[size_t(i)].version);
            }
            // Indexes of removed rows are invalid and are passed over; one that is still valid
            // must show the key it was taken for.
            for (auto it = followed.cbegin(); it != followed.cend(); ++it)
                if (it.value().isValid())
                    QCOMPARE(it.value().data(KeyedRows::KeyRole).toString(), it.key());
        }
        QCOMPARE(resets.count(), 0);
    }

    // A change too large to edit row by row (a new search over thousands of rows) is one reset.
    void aHugeChangeResets()
    {
        KeyedRows model;
        std::vector<Row> all, even;
        // Dropping the odd numbers leaves gaps that never touch: 2 * kMaxEdits single removals,
        // twice the limit.
        for (int i = 0; i < 4 * InPlaceListModel::kMaxEdits; ++i) {
            all.push_back(Row{QString::number(i), 1});
            if (i % 2 == 0)
                even.push_back(all.back());
        }
        // Filling an empty model with 4 * kMaxEdits rows is still done in place, so the number of
        // rows alone does not bring on a reset.
        QVERIFY(model.set(all));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QVERIFY(!model.set(even));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), int(even.size()));
    }
};

QTEST_GUILESS_MAIN(TestInPlaceListModel)
#include "tst_in_place_list_model.moc"
