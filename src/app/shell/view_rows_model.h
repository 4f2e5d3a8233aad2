#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A view's own short list as named roles: the view gives the fields its delegates take and
// the rows (maps) a state hands out, and each delegate declares what it takes (`required property
// string label`). A field the delegates name but the list does not give, or one that a row lacks,
// is a QML warning, not an empty text. A list of the same length changes its rows where they are,
// so that a view keeps its delegates.
class ViewRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewRows)
    // The roles, in order; given once.
    Q_PROPERTY(QStringList fields READ fields WRITE setFields NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList fields() const { return m_fields; }
    void setFields(const QStringList &fields);
    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList &rows);
    int count() const { return int(m_rows.size()); }

signals:
    void fieldsChanged();
    void rowsChanged();

private:
    void warnOfMissingFields() const;

    QStringList m_fields;
    QVariantList m_rows;
};
