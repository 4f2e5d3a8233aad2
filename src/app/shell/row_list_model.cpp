#include "row_list_model.h"

#include <QSet>

RowListModel::RowListModel(QString keyField, QObject *parent) : QAbstractListModel(parent), m_keyField(std::move(keyField))
{
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    return {{RowRole, "modelData"}};
}

void RowListModel::setRows(const QVariantList &rows)
{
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
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows.at(i) != row) {
            m_rows[i] = row;
            emit dataChanged(index(i), index(i), {RowRole});
        }
    }
    // Rows left over are repeats of a key.
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    if (int(m_rows.size()) != before)
        emit countChanged();
}
