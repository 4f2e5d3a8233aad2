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
// A list the engine hands on (a JS array arrives wrapped) as a QVariantList; anything else as it is.
QVariant plainList(const QVariant &value);
// Warns that `model` was handed `given` where it takes a list of `row` values (`place` in the
// list, or -1 for the whole).
void refuse(const QObject *model, int place, QMetaType given, QMetaType row);
} // namespace row_model

// A list of typed rows. `Row` is a Q_GADGET whose Q_PROPERTYs are the roles the delegates take
// (`required property string fullName`), so that each field is named once, in C++. Its key (distinct
// within one list) is its `QString rowKey`, what its `static QString keyOf(const Row &)` gives where
// the key is a field of its own (`key`), or its `int place` in the list where it has no other; its
// `operator==` tells a row that shows the same content. A delivered list is applied in place.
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
    // The rows as a view hands them on from a state's QList<Row> property: the list itself, or the
    // engine's list of Row values. Anything else (a list written in a view) is refused with a
    // warning and shows no rows: the rows' fields are named in C++ only. Rows with an `int place`
    // are known by it.
    void setRowsFrom(const QVariant &value)
    {
        std::vector<Row> rows;
        if (value.metaType() == QMetaType::fromType<QList<Row>>()) {
            const QList<Row> list = value.value<QList<Row>>();
            rows.assign(list.begin(), list.end());
        } else if (const QVariant list = row_model::plainList(value); list.isValid() && !list.isNull()) {
            if (list.metaType() != QMetaType::fromType<QVariantList>()) {
                row_model::refuse(this, -1, list.metaType(), QMetaType::fromType<Row>());
                setRows(std::vector<Row>());
                return;
            }
            const QVariantList given = list.toList();
            for (int i = 0; i < int(given.size()); ++i) {
                if (given.at(i).metaType() != QMetaType::fromType<Row>()) {
                    row_model::refuse(this, i, given.at(i).metaType(), QMetaType::fromType<Row>());
                    setRows(std::vector<Row>());
                    return;
                }
                rows.push_back(given.at(i).template value<Row>());
            }
        }
        if constexpr (requires(Row row) { row.place = 0; })
            for (int i = 0; i < int(rows.size()); ++i)
                rows[size_t(i)].place = i;
        setRows(std::move(rows));
    }
    QVariant rowsValue() const { return QVariant::fromValue(rowList()); }

private:
    static QString keyOf(const Row &row)
    {
        if constexpr (requires { Row::keyOf(row); })
            return Row::keyOf(row);
        else if constexpr (requires { row.place; })
            return QString::number(row.place);
        else
            return row.rowKey;
    }

    std::vector<Row> m_rows;
};
