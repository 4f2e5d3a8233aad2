#include "row_model.h"

namespace row_model {

QHash<int, QByteArray> rolesOf(const QMetaObject &gadget)
{
    QHash<int, QByteArray> roles;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        roles.insert(Qt::UserRole + 1 + i - gadget.propertyOffset(), gadget.property(i).name());
    return roles;
}

QVariantMap mapOf(const QMetaObject &gadget, const void *row)
{
    QVariantMap map;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        map.insert(QString::fromLatin1(gadget.property(i).name()), gadget.property(i).readOnGadget(row));
    return map;
}

} // namespace row_model
