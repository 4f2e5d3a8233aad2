/*
 * Serves a list of maps to QML views, with one role for each declared field. data() turns a role
 * into a field name, reads the row's map under the source name and falls back to a default. A
 * change of fields, defaults or source names resets the model, while new rows are applied in
 * place. Both paths end in a check that warns of fields the rows lack, held back until QML has
 * completed the object.
 */
#include "view_rows_model.h"

#include <QtQml/qqmlinfo.h>

QVariant ViewRowsModel::data(const QModelIndex &index, int role) const
{
    // Roles count up from Qt::UserRole in field order: Qt::UserRole + 2 reads m_fields[2], and a
    // built-in role such as Qt::DisplayRole comes out negative and gives nothing.
    const int field = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return {};
    const QString &name = m_fields.at(field);
    const QVariant value = m_rows[size_t(index.row())].row.toMap().value(sourceOf(name));
    // Replaces a missing or null value; a real 0 or false is kept.
    if ((!value.isValid() || value.isNull()) && m_defaults.contains(name))
        return m_defaults.value(name);
    return value;
}

QHash<int, QByteArray> ViewRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < int(m_fields.size()); ++i)
        names.insert(Qt::UserRole + i, m_fields.at(i).toUtf8());
    return names;
}

// Resets the model, because the change can touch the roles themselves or their values in every
// row. An equal value returns early and keeps the view as it is.
template <typename T> void ViewRowsModel::changeRoles(T &member, const T &value)
{
    if (value == member)
        return;
    beginResetModel();
    member = value;
    endResetModel();
    warnOfMissingFields();
    emit fieldsChanged();
}

void ViewRowsModel::setFields(const QStringList &fields)
{
    changeRoles(m_fields, fields);
}

void ViewRowsModel::setDefaults(const QVariantMap &defaults)
{
    changeRoles(m_defaults, defaults);
}

void ViewRowsModel::setSourceFields(const QVariantMap &sourceFields)
{
    changeRoles(m_sourceFields, sourceFields);
}

QVariantList ViewRowsModel::rows() const
{
    QVariantList rows;
    rows.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        rows.append(row.row);
    return rows;
}

void ViewRowsModel::setRows(const QVariantList &rows)
{
    if (rows == this->rows())
        return;
    std::vector<Row> next;
    next.reserve(size_t(rows.size()));
    // Identified by place, not content: going from A, B, C to B, C compares A with B at place 0
    // and B with C at place 1, and place 2 is gone.
    for (int i = 0; i < int(rows.size()); ++i)
        next.push_back({i, rows.at(i)});
    // Taken now because applyInPlace changes m_rows.
    const size_t before = m_rows.size();
    applyInPlace(
        m_rows, std::move(next), [](const Row &row) { return row.place; },
        [](const Row &a, const Row &b) { return a.row == b.row; });
    if (m_rows.size() != before)
        emit countChanged();
    warnOfMissingFields();
    emit rowsChanged();
}

void ViewRowsModel::componentComplete()
{
    // Cleared before the check, which returns at once while it is set.
    m_declaring = false;
    warnOfMissingFields();
}

void ViewRowsModel::warnOfMissingFields() const
{
    if (m_declaring)
        return;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const QVariantMap row = m_rows[size_t(i)].row.toMap();
        // A field with a default is not reported, nor is one whose key is present with a null
        // value.
        for (const QString &field : m_fields)
            if (!m_defaults.contains(field) && !row.contains(sourceOf(field)))
                qmlWarning(this) << "row " << i << " has no field " << sourceOf(field);
    }
}
