#pragma once

#include "platform/lists/in_place_list_model.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

// A view's own list as named roles, for rows (maps) that a state hands out or a view writes: the
// view gives the fields its delegates take, and each delegate declares what it takes (`required
// property string label`). A field the delegates name but the list does not give, or one that a row
// lacks and that has no default, is a QML warning, not an empty text. A list of the same length
// changes its rows where they are, so that a view keeps its delegates: a row is known by its place.
class ViewRowsModel : public InPlaceListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(ViewRows)
    // The roles, in order; given once.
    Q_PROPERTY(QStringList fields READ fields WRITE setFields NOTIFY fieldsChanged)
    // What a role reads where a row lacks its field (or holds null): the optional fields.
    Q_PROPERTY(QVariantMap defaults READ defaults WRITE setDefaults NOTIFY fieldsChanged)
    // The row field a role reads where the role takes another name, because the delegate has a
    // property of the field's name (a button's `icon`): role name to field name.
    Q_PROPERTY(QVariantMap sourceFields READ sourceFields WRITE setSourceFields NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
public:
    using InPlaceListModel::InPlaceListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList fields() const { return m_fields; }
    void setFields(const QStringList &fields);
    QVariantMap defaults() const { return m_defaults; }
    void setDefaults(const QVariantMap &defaults);
    QVariantMap sourceFields() const { return m_sourceFields; }
    void setSourceFields(const QVariantMap &sourceFields);
    QVariantList rows() const;
    void setRows(const QVariantList &rows);
    QVariantList rowMaps() const override { return rows(); }

    // A declaration's properties arrive in any order: its rows are checked once all have.
    void classBegin() override { m_declaring = true; }
    void componentComplete() override;

signals:
    void fieldsChanged();

private:
    QString sourceOf(const QString &role) const { return m_sourceFields.value(role, role).toString(); }
    // Roles, defaults and sources change the roles' meaning: the rows are read again.
    template <typename T> void changeRoles(T &member, const T &value);
    void warnOfMissingFields() const;

    QStringList m_fields;
    QVariantMap m_defaults;
    QVariantMap m_sourceFields;
    struct Row {
        int place;
        QVariant row;
    };
    std::vector<Row> m_rows;
    bool m_declaring = false;
};
