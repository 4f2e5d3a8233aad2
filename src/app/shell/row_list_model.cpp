/*
 * Serves a list of variants to QML views and turns each new list into row removals, moves,
 * insertions and changes, so that rows with a surviving key keep their delegates. Without fields a
 * row is exposed whole; with fields, each role reads one entry of the row's map. Rows are matched
 * by key, so a row whose key changes counts as a new one.
 */
#include "row_list_model.h"

#include <QSet>

RowListModel::RowListModel(QString keyField, QObject *parent) : QAbstractListModel(parent), m_keyField(std::move(keyField))
{
}

RowListModel::RowListModel(QString keyField, QList<Field> fields, QObject *parent)
    : QAbstractListModel(parent), m_keyField(std::move(keyField)), m_fields(std::move(fields))
{
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (m_fields.isEmpty())
        return role == RowRole ? m_rows.at(index.row()) : QVariant();
    if (role == KeyRole)
        return keyOf(m_rows.at(index.row()));
    // Field roles are positions in m_fields counted from FirstFieldRole, as roleNames assigns
    // them: FirstFieldRole + 2 reads the third field.
    const int field = role - FirstFieldRole;
    if (field < 0 || field >= int(m_fields.size()))
        return {};
    return m_rows.at(index.row()).toMap().value(m_fields.at(field).field);
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    if (m_fields.isEmpty())
        return {{RowRole, "modelData"}};
    QHash<int, QByteArray> names{{KeyRole, "rowKey"}};
    for (int i = 0; i < int(m_fields.size()); ++i)
        names.insert(FirstFieldRole + i, m_fields.at(i).role);
    return names;
}

void RowListModel::setRows(const QVariantList &rows)
{
    // An equal list emits nothing, not even rowsChanged.
    if (rows == m_rows)
        return;
    const int before = int(m_rows.size());
    QSet<QString> kept;
    for (const QVariant &row : rows)
        kept.insert(keyOf(row));
    // Rows whose key left the list go first, from the end so that indexes stay valid.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!kept.contains(keyOf(m_rows.at(i)))) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each position takes its row: in place, moved up from further down, or inserted.
    for (int i = 0; i < int(rows.size()); ++i) {
        const QVariant &row = rows.at(i);
        const QString key = keyOf(row);
        // Positions before i are settled, so the search starts at i. For A, B, C becoming C, A, D:
        // B has already gone, C moves from 1 to 0, A stays at 1 and D is inserted at 2.
        int at = i;
        while (at < int(m_rows.size()) && keyOf(m_rows.at(at)) != key)
            ++at;
        if (at == int(m_rows.size())) {
            beginInsertRows({}, i, i);
            m_rows.insert(i, row);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Moves only go upward, so i is the destination as it stands; a downward move would
            // need the row after the target.
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows.at(i) != row) {
            m_rows[i] = row;
            emit dataChanged(index(i), index(i));
        }
    }
    // Rows left over are repeats of a key.
    if (m_rows.size() > rows.size()) {
        // Old A, A against new A: the first is matched at 0, and the range 1 to 1 is removed.
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    // One removal balanced by one insertion leaves the count unchanged, so only rowsChanged is
    // emitted then.
    if (int(m_rows.size()) != before)
        emit countChanged();
    emit rowsChanged();
}
