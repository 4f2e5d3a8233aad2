#pragma once

#include "platform/lists/in_place_list_model.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace row_model {
// A role per Q_PROPERTY of the gadget, named as the property, from Qt::UserRole + 1 in order.
QHash<int, QByteArray> rolesOf(const QMetaObject &gadget);
// The property of the gadget that a role of rolesOf reads; -1 for another role.
int propertyOf(const QMetaObject &gadget, int role);
// The gadget's properties as a map.
QVariantMap mapOf(const QMetaObject &gadget, const void *row);
} // namespace row_model

// A list of typed rows. `Row` is a Q_GADGET whose Q_PROPERTYs are the roles the delegates take
// (`required property string fullName`), so that each field is named once, in C++. Its key (distinct
// within one list) is its `QString rowKey`, or what its `static QString keyOf(const Row &)` gives where
// the key is a field of its own (`key`); its `operator==` tells a row that shows the same content. A
// delivered list is applied in place.
template <class Row>
class RowModel : public InPlaceListModel {
public:
    static constexpr int FirstRole = Qt::UserRole + 1;

    explicit RowModel(QObject *parent = nullptr) : InPlaceListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QMetaObject &gadget = Row::staticMetaObject;
        const int field = row_model::propertyOf(gadget, role);
        if (!index.isValid() || index.row() >= int(m_rows.size()) || field < 0)
            return {};
        return gadget.property(field).readOnGadget(&m_rows[size_t(index.row())]);
    }
    QHash<int, QByteArray> roleNames() const override { return row_model::rolesOf(Row::staticMetaObject); }
    QVariantList rowMaps() const override
    {
        QVariantList maps;
        maps.reserve(qsizetype(m_rows.size()));
        for (const Row &row : m_rows)
            maps.append(row_model::mapOf(Row::staticMetaObject, &row));
        return maps;
    }

    const std::vector<Row> &rows() const { return m_rows; }
    QList<Row> rowList() const { return QList<Row>(m_rows.begin(), m_rows.end()); }
    // Makes the model hold `rows` by the fewest row changes.
    void setRows(std::vector<Row> rows)
    {
        if (rows == m_rows)
            return;
        const size_t before = m_rows.size();
        applyInPlace(m_rows, std::move(rows), &RowModel::keyOf, std::equal_to<Row>());
        if (m_rows.size() != before)
            emit countChanged();
        emit rowsChanged();
    }
    void setRows(const QList<Row> &rows) { setRows(std::vector<Row>(rows.begin(), rows.end())); }

private:
    static QString keyOf(const Row &row)
    {
        if constexpr (requires { Row::keyOf(row); })
            return Row::keyOf(row);
        else
            return row.rowKey;
    }

    std::vector<Row> m_rows;
};
