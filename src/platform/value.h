#pragma once

#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

// A stored value: null, bool, 64-bit integer, double, string, list or map. Integers and doubles are
// never merged (a stored 3.0 stays a double) and map keys keep their insertion order.
using Value = nlohmann::ordered_json;

namespace value {

Value fromString(const QString &s);
QString toQString(const Value &v);   // the string held; empty for a non-string

// For the views: maps become QVariantMap, lists QVariantList, integers qlonglong, doubles double.
QVariant toVariant(const Value &v);
// From the views: whole-number types become integers, floating types doubles, maps and lists recurse.
Value fromVariant(const QVariant &v);

// A double written as the records show it: the shortest text that reads back to the same number,
// with ".0" for whole numbers ("85.0", "850.0", "0.1"), "1e+21" above 1e21, "NaN", "Infinity".
QString doubleText(double d);
// A number as text: integers plainly, doubles as `doubleText`.
QString numberText(const Value &v);

} // namespace value
