/*
 * Lays a document's id and its raw fields into one map, and looks up single values in such a map.
 */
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

const Value *presentField(const Value &map, const char *key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    // The pointer aims into the caller's map, so it must not outlive it.
    return it == map.end() || it->is_null() ? nullptr : &*it;
}
