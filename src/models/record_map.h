#pragma once

#include "platform/value.h"

#include <QString>

// The form in which most records reach the screens: "id" with the document id first, then every
// stored field as stored (no defaults, no type checks). Because the fields come after the id, a stored
// field named "id" replaces the document id. A value that is not a map contributes no fields.
Value recordMap(const QString &id, const Value &fields);

// The value stored under `key` in a record map; nullptr when the key is absent, holds null, or the
// value is not a map.
const Value *presentField(const Value &map, const char *key);
