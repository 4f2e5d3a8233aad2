#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

// A list model whose rows a delivered list changes in place: rows whose key left are removed, rows
// that stay keep their place (a moved row is moved, a changed one reported changed) and new rows are
// inserted, each contiguous run with one signal, so that a view keeps its place and its delegates.
// An edit too large to be worth it (a new search over thousands of rows) resets the model instead.
// The one base of every list a view shows; a screen's rows are typed values (RowModel).
class InPlaceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by a screen's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // The rows as plain maps, for a test to read; empty where the rows are not values of their own.
    virtual QVariantList rowMaps() const { return {}; }

    // Above this many runs of removed, inserted and moved rows, one reset is cheaper than the edit.
    static constexpr int kMaxEdits = 400;

protected:
    // Makes `rows` (the rows from `firstRow` of this model on) equal `next`. `keyOf(row)` gives a
    // row's key (distinct within one list), `same(a, b)` whether a kept row shows the same content.
    // Returns false when it reset the model.
    template <class Row, class KeyOf, class Same>
    bool applyInPlace(std::vector<Row> &rows, std::vector<Row> next, KeyOf keyOf, Same same, const QList<int> &roles = {},
                      int firstRow = 0)
    {
        using Key = std::decay_t<decltype(keyOf(std::declval<const Row &>()))>;
        // Where each key of the next list goes.
        QHash<Key, int> target;
        target.reserve(qsizetype(next.size()));
        for (int i = 0; i < int(next.size()); ++i)
            target.insert(keyOf(next[size_t(i)]), i);

        // The kept rows in their present order, by their place in the next list; those outside a
        // longest increasing run are the ones that move.
        std::vector<int> order;
        int removedRuns = 0;
        bool inRemoved = false;
        for (const Row &row : rows) {
            const auto found = target.constFind(keyOf(row));
            const bool removed = found == target.cend();
            if (removed && !inRemoved)
                ++removedRuns;
            inRemoved = removed;
            if (!removed)
                order.push_back(found.value());
        }
        const std::vector<bool> staying = longestRun(order);
        int moved = int(std::count(staying.begin(), staying.end(), false));
        QHash<Key, bool> present;
        present.reserve(qsizetype(order.size()));
        for (int i = 0; i < int(order.size()); ++i)
            present.insert(keyOf(next[size_t(order[size_t(i)])]), staying[size_t(i)]);
        int insertedRuns = 0;
        bool inInserted = false;
        for (const Row &row : next) {
            const bool inserted = !present.contains(keyOf(row));
            if (inserted && !inInserted)
                ++insertedRuns;
            inInserted = inserted;
        }
        if (removedRuns + insertedRuns + moved > kMaxEdits && !rows.empty()) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return false;
        }

        // Removed runs go first, from the end so that the earlier rows keep their numbers.
        for (int i = int(rows.size()) - 1; i >= 0;) {
            if (target.contains(keyOf(rows[size_t(i)]))) {
                --i;
                continue;
            }
            int start = i;
            while (start > 0 && !target.contains(keyOf(rows[size_t(start - 1)])))
                --start;
            beginRemoveRows({}, firstRow + start, firstRow + i);
            rows.erase(rows.begin() + start, rows.begin() + i + 1);
            endRemoveRows();
            i = start - 1;
        }

        // Then each place takes its row. A row out of order that stands in the way goes to the end
        // (in one move with the others before the wanted one), from where it is moved to its place.
        int changedFrom = -1;
        auto flushChanged = [&](int end) {
            if (changedFrom >= 0)
                emit dataChanged(index(firstRow + changedFrom), index(firstRow + end - 1), roles);
            changedFrom = -1;
        };
        for (int i = 0; i < int(next.size());) {
            const Key key = keyOf(next[size_t(i)]);
            if (!present.contains(key)) {
                flushChanged(i);
                int end = i + 1;
                while (end < int(next.size()) && !present.contains(keyOf(next[size_t(end)])))
                    ++end;
                beginInsertRows({}, firstRow + i, firstRow + end - 1);
                rows.insert(rows.begin() + i, std::make_move_iterator(next.begin() + i),
                            std::make_move_iterator(next.begin() + end));
                endInsertRows();
                i = end;
                continue;
            }
            int at = i;
            while (at < int(rows.size()) && keyOf(rows[size_t(at)]) != key)
                ++at;
            if (at == int(rows.size())) {
                // A key given twice: the second one is a row of its own.
                flushChanged(i);
                beginInsertRows({}, firstRow + i, firstRow + i);
                rows.insert(rows.begin() + i, std::move(next[size_t(i)]));
                endInsertRows();
                ++i;
                continue;
            }
            if (at != i) {
                flushChanged(i);
                if (present.value(key)) {
                    // The wanted row keeps its order: the rows before it are out of order.
                    if (beginMoveRows({}, firstRow + i, firstRow + at - 1, {}, firstRow + int(rows.size()))) {
                        std::rotate(rows.begin() + i, rows.begin() + at, rows.end());
                        endMoveRows();
                    }
                } else if (beginMoveRows({}, firstRow + at, firstRow + at, {}, firstRow + i)) {
                    std::rotate(rows.begin() + i, rows.begin() + at, rows.begin() + at + 1);
                    endMoveRows();
                }
            }
            if (!same(rows[size_t(i)], next[size_t(i)])) {
                rows[size_t(i)] = std::move(next[size_t(i)]);
                if (changedFrom < 0)
                    changedFrom = i;
            } else {
                flushChanged(i);
            }
            ++i;
        }
        flushChanged(int(next.size()));
        // Rows left over repeated a key.
        if (rows.size() > next.size()) {
            beginRemoveRows({}, firstRow + int(next.size()), firstRow + int(rows.size()) - 1);
            rows.erase(rows.begin() + qsizetype(next.size()), rows.end());
            endRemoveRows();
        }
        return true;
    }

signals:
    void countChanged();
    void rowsChanged();

private:
    // Marks the members of one longest increasing subsequence of `order`.
    static std::vector<bool> longestRun(const std::vector<int> &order)
    {
        std::vector<int> tails, tailAt, previous(order.size(), -1);
        for (int i = 0; i < int(order.size()); ++i) {
            const auto place = std::lower_bound(tails.begin(), tails.end(), order[size_t(i)]) - tails.begin();
            if (place > 0)
                previous[size_t(i)] = tailAt[size_t(place - 1)];
            if (place == int(tails.size())) {
                tails.push_back(order[size_t(i)]);
                tailAt.push_back(i);
            } else {
                tails[size_t(place)] = order[size_t(i)];
                tailAt[size_t(place)] = i;
            }
        }
        std::vector<bool> marked(order.size(), false);
        for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = previous[size_t(i)])
            marked[size_t(i)] = true;
        return marked;
    }
};
