#pragma once

#include "platform/value.h"

#include <QString>
#include <optional>

namespace value {

// The text stored under `key` of a record map; none when `map` is not a map or the key is absent or
// holds anything but a text.
std::optional<QString> textAt(const Value &map, const char *key);
// The same, empty when there is none.
inline QString textOf(const Value &map, const char *key) { return textAt(map, key).value_or(QString()); }

} // namespace value
