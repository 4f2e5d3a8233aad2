#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A live list for the views: rows are maps named by a key field, and each delivered list is
// applied in place (rows removed, moved, inserted and changed one by one), so that a view keeps
// its place and its delegates. With field names, each field is a role of that name and the key is
// `rowKey` (QML keeps `id` for itself); a delegate declares what it takes (`required property
// string fullName`), so that a name the rows do not have is a QML warning, not an empty text.
// Without them, a delegate reads its row as `modelData`. Held by a
// screen's state with the state as parent, so that QML never takes it for its own.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by a screen's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The rows as one list, for a view that takes plain maps (the chip row).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    // The field roles follow FirstFieldRole in the order their names were given.
    enum Role { RowRole = Qt::UserRole + 1, KeyRole, FirstFieldRole };

    // A role and the row's field it reads; the role takes another name where the delegate has a
    // property of the field's name (a Rectangle's `color`).
    struct Field {
        Field(const char *name) : role(name), field(QString::fromLatin1(name)) {}
        Field(const char *roleName, const char *fieldName) : role(roleName), field(QString::fromLatin1(fieldName)) {}
        QByteArray role;
        QString field;
    };

    explicit RowListModel(QString keyField, QObject *parent = nullptr);
    // Every row carries each of `fields`.
    RowListModel(QString keyField, QList<Field> fields, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantList &rows() const { return m_rows; }
    // Makes the model hold `rows` (maps with distinct keys) by the fewest row changes.
    void setRows(const QVariantList &rows);

signals:
    void countChanged();
    void rowsChanged();

private:
    QString keyOf(const QVariant &row) const { return row.toMap().value(m_keyField).toString(); }

    QString m_keyField;
    QList<Field> m_fields;
    QVariantList m_rows;
};
