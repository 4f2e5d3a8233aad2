#include "record_map.h"

Value recordMap(const QString &id, const Value &fields)
{
    Value map = Value::object();
    map["id"] = id.toStdString();
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            map[it.key()] = it.value();
    }
    return map;
}
