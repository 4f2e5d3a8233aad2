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
// The same of a record that may be missing.
inline std::optional<QString> textAt(const std::optional<Value> &map, const char *key)
{
    return map ? textAt(*map, key) : std::nullopt;
}

// The number stored under `key` (whole or not); none when `map` is not a map or the key is absent
// or holds anything but a number.
std::optional<double> numberAt(const Value &map, const char *key);
// A whole number stored as one; none for a fraction or anything else, as for numberAt.
std::optional<qint64> integerAt(const Value &map, const char *key);
// The whole part of the number stored under `key` (Unix seconds, counts); 0 when there is none or
// it is not finite or beyond 64 bits.
qint64 wholeAt(const Value &map, const char *key);
// True only for a stored true.
bool flagAt(const Value &map, const char *key);

} // namespace value
