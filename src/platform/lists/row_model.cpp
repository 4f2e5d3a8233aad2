/*
 * Does the work of the typed row models that does not depend on the row type, going by a gadget's
 * meta-object instead. The role numbering is shared by rolesOf and propertyOf, which are each
 * other's inverse and must change together.
 */
#include "row_model.h"

#include <QJSValue>
#include <QtQml/qqmlinfo.h>

namespace row_model {

QHash<int, QByteArray> rolesOf(const QMetaObject &gadget)
{
    QHash<int, QByteArray> roles;
    // Properties inherited from a base gadget lie below propertyOffset() and get no role.
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        roles.insert(Qt::UserRole + 1 + i - gadget.propertyOffset(), gadget.property(i).name());
    return roles;
}

int propertyOf(const QMetaObject &gadget, int role)
{
    // With an offset of 0, Qt::UserRole + 3 gives property 2, while Qt::DisplayRole comes out
    // negative and gives -1.
    const int field = role - (Qt::UserRole + 1) + gadget.propertyOffset();
    return field >= gadget.propertyOffset() && field < gadget.propertyCount() ? field : -1;
}

// `row` must point to an object of the gadget's own type: the untyped pointer is read without a
// check.
QVariantMap mapOf(const QMetaObject &gadget, const void *row)
{
    QVariantMap map;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        map.insert(QString::fromLatin1(gadget.property(i).name()), gadget.property(i).readOnGadget(row));
    return map;
}

QVariant plainList(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>() && value.value<QJSValue>().isArray())
        return value.value<QJSValue>().toVariant();
    return value;
}

void refuse(const QObject *model, int place, QMetaType given, QMetaType row)
{
    const char *what = given.isValid() ? given.name() : "nothing";
    if (place < 0)
        qmlWarning(model) << "the rows are a " << what << ", not a list of " << row.name();
    else
        qmlWarning(model) << "row " << place << " is a " << what << ", not a " << row.name();
}

} // namespace row_model
