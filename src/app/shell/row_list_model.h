#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A live list for the views: rows are maps named by a key field, and each delivered list is
// applied in place (rows removed, moved, inserted and changed one by one), so that a view keeps
// its place and its delegates. A delegate reads its row as `modelData`, as with an array. Held by
// a screen's state with the state as parent, so that QML never takes it for its own.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by a screen's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit RowListModel(QString keyField, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantList &rows() const { return m_rows; }
    // Makes the model hold `rows` (maps with distinct keys) by the fewest row changes.
    void setRows(const QVariantList &rows);

signals:
    void countChanged();

private:
    QString keyOf(const QVariant &row) const { return row.toMap().value(m_keyField).toString(); }

    QString m_keyField;
    QVariantList m_rows;
};
