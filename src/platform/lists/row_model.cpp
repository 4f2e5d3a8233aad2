#include "row_model.h"

namespace row_model {

QHash<int, QByteArray> rolesOf(const QMetaObject &gadget)
{
    QHash<int, QByteArray> roles;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        roles.insert(Qt::UserRole + 1 + i - gadget.propertyOffset(), gadget.property(i).name());
    return roles;
}

int propertyOf(const QMetaObject &gadget, int role)
{
    const int field = role - (Qt::UserRole + 1) + gadget.propertyOffset();
    return field >= gadget.propertyOffset() && field < gadget.propertyCount() ? field : -1;
}

QVariantMap mapOf(const QMetaObject &gadget, const void *row)
{
    QVariantMap map;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        map.insert(QString::fromLatin1(gadget.property(i).name()), gadget.property(i).readOnGadget(row));
    return map;
}

} // namespace row_model
