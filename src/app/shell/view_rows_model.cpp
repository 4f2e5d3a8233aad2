#include "view_rows_model.h"

#include <QtQml/qqmlinfo.h>

QVariant ViewRowsModel::data(const QModelIndex &index, int role) const
{
    const int field = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return {};
    return m_rows.at(index.row()).toMap().value(m_fields.at(field));
}

QHash<int, QByteArray> ViewRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < int(m_fields.size()); ++i)
        names.insert(Qt::UserRole + i, m_fields.at(i).toUtf8());
    return names;
}

void ViewRowsModel::setFields(const QStringList &fields)
{
    if (fields == m_fields)
        return;
    beginResetModel();
    m_fields = fields;
    endResetModel();
    warnOfMissingFields();
    emit fieldsChanged();
}

void ViewRowsModel::setRows(const QVariantList &rows)
{
    if (rows == m_rows)
        return;
    const int kept = int(qMin(rows.size(), m_rows.size()));
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, kept, int(m_rows.size()) - 1);
        m_rows.resize(kept);
        endRemoveRows();
    }
    for (int i = 0; i < kept; ++i) {
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(i), index(i));
        }
    }
    if (rows.size() > kept) {
        beginInsertRows({}, kept, int(rows.size()) - 1);
        m_rows.append(rows.mid(kept));
        endInsertRows();
    }
    warnOfMissingFields();
    emit rowsChanged();
}

void ViewRowsModel::warnOfMissingFields() const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const QVariantMap row = m_rows.at(i).toMap();
        for (const QString &field : m_fields)
            if (!row.contains(field))
                qmlWarning(this) << "row " << i << " has no field " << field;
    }
}
