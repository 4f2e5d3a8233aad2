/*
 * Checks the field map of a write, applies the write to a document's JSON value, and turns that
 * value into its stored text and back. Special values travel inside the data as marker maps, and
 * specialKind is how the rest of the code tells them from ordinary maps. checkWriteData has to
 * pass before applyWrite runs, because applying assumes valid paths and no special value inside a
 * list. Nothing here keeps state between calls except DocumentData, which holds on to its decoded
 * value after the first read.
 */
#include "document_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fb::detail {

namespace {

const char *const kFieldValueKey = "\x01fieldValue";

enum class Special { None, Increment, Delete };

Special specialKind(const Value &v)
{
    if (!FieldValue::isFieldValue(v))
        return Special::None;
    // The const lookup does not add a missing key, so it may only follow the isFieldValue check.
    const Value &inner = v[kFieldValueKey];
    if (inner.is_object() && inner.contains("increment"))
        return Special::Increment;
    // A field value without an "increment" entry counts as a deletion.
    return Special::Delete;
}

// Lists are not searched: checkValue refuses a deletion inside one by itself.
bool containsDelete(const Value &v)
{
    if (specialKind(v) == Special::Delete)
        return true;
    if (!v.is_object() || FieldValue::isFieldValue(v))
        return false;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (containsDelete(it.value()))
            return true;
    return false;
}

// `depth` is 1 for the value of a top-level field and grows by one per map or list. A value at
// depth 20 passes and one at 21 is refused, so a map at depth 20 must be empty. The two flags say
// which special values are allowed at this place.
void checkValue(const Value &v, int depth, bool allowDelete, bool allowSpecial)
{
    if (depth > maxNestingDepth)
        throw FirebaseException::invalidArgument(
            QStringLiteral("Maps and lists may not be nested more than %1 levels deep.").arg(maxNestingDepth));
    if (v.is_number_float() && !std::isfinite(v.get<double>()))
        throw FirebaseException::invalidArgument(QStringLiteral("Numbers must be finite."));
    switch (specialKind(v)) {
    case Special::Increment:
        if (!allowSpecial)
            throw FirebaseException::invalidArgument(QStringLiteral("FieldValue.increment() cannot be used inside a list."));
        // Returning here keeps the marker's own map from being walked as if it were user data.
        return;
    case Special::Delete:
        if (!allowDelete)
            throw FirebaseException::invalidArgument(
                QStringLiteral("FieldValue.delete() can only be used with update() and set() with merge."));
        return;
    case Special::None:
        break;
    }
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key().empty())
                throw FirebaseException::invalidArgument(QStringLiteral("Field names must not be empty."));
            checkValue(it.value(), depth + 1, allowDelete, allowSpecial);
        }
    } else if (v.is_array()) {
        for (const Value &e : v) {
            // The service keeps no list directly inside a list.
            if (e.is_array())
                throw FirebaseException::invalidArgument(QStringLiteral("Cannot convert an array value in an array value."));
            // Both flags go down as false and stay so below, so an increment in a map that sits in
            // a list is refused too.
            checkValue(e, depth + 1, false, false);
        }
    }
}

// A field that is missing or not a number takes the increment itself: "abc" incremented by 2
// becomes 2.
Value incremented(const Value *old, const Value &sentinel)
{
    const Value &by = sentinel[kFieldValueKey]["increment"];
    if (!old || !old->is_number())
        return by;
    if (old->is_number_integer() && by.is_number_integer()) {
        qint64 a = old->get<qint64>();
        qint64 b = by.get<qint64>();
        qint64 r;
        // Two integers stay an integer and stop at the range's end instead of wrapping: the
        // largest qint64 plus 1 stays the largest. Overflow needs both operands of one sign, so
        // the sign of `b` tells which end was passed.
        if (__builtin_add_overflow(a, b, &r))
            r = b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return r;
    }
    // One fractional operand makes the result a double: 2 incremented by 0.5 gives 2.5.
    return old->get<double>() + by.get<double>();
}

// A value as it is stored: special values resolved against what was there.
Value resolved(const Value *old, const Value &v)
{
    switch (specialKind(v)) {
    case Special::Increment:
        return incremented(old, v);
    case Special::Delete:
        return Value(); // callers drop the key
    case Special::None:
        break;
    }
    // Lists are returned untouched, which relies on checkValue having kept special values out of
    // them.
    if (!v.is_object())
        return v;
    Value out = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (specialKind(it.value()) == Special::Delete)
            continue;
        // The old map is read only so that increments find their base; its other fields are not
        // carried over. With {n: 3, m: 1} stored, {n: increment 2} resolves to {n: 5}.
        const Value *oldChild = (old && old->is_object() && old->contains(it.key())) ? &(*old)[it.key()] : nullptr;
        out[it.key()] = resolved(oldChild, it.value());
    }
    return out;
}

// Maps present on both sides are merged field by field, anything else is replaced. {a: {x: 1, y:
// 2}} merged with {a: {y: 3, z: increment 4}} gives {a: {x: 1, y: 3, z: 4}}.
void mergeInto(Value &target, const Value &source)
{
    for (auto it = source.begin(); it != source.end(); ++it) {
        const std::string &key = it.key();
        const Value &v = it.value();
        Special kind = specialKind(v);
        if (kind == Special::Delete) {
            target.erase(key);
            continue;
        }
        bool has = target.contains(key);
        if (kind == Special::None && v.is_object() && has && target[key].is_object()) {
            mergeInto(target[key], v);
            continue;
        }
        // The map may replace a value that is not one, so its deletions are dropped here: {a: 5}
        // merged with {a: {b: delete, c: 1}} gives {a: {c: 1}}. `has` is tested first because
        // indexing a missing key would insert a null.
        Value value = resolved(has ? &target[key] : nullptr, v);
        target[key] = std::move(value);
    }
}

// Counts open brackets in the raw text without parsing it. Brackets inside strings do not count,
// and a backslash skips the next character so that an escaped quote does not end the string.
// {"a":[{"b":"]"}]} gives 3.
qsizetype nestingDepth(const std::string &text)
{
    qsizetype depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

QStringList splitFieldPath(const QString &path)
{
    // The split keeps empty parts, so "", ".a" and "a..b" are all refused, and a returned list has
    // at least one segment.
    QStringList segments = path.split(QLatin1Char('.'));
    for (const QString &s : segments)
        if (s.isEmpty())
            throw FirebaseException::invalidArgument(QStringLiteral("Invalid field path \"%1\".").arg(path));
    return segments;
}

// The result points into `doc` and is valid only as long as that value is unchanged. A field that
// holds null gives a pointer to the null, not a null pointer. Lists are not indexed, so a path
// through one finds nothing.
const Value *findField(const Value &doc, const QStringList &segments)
{
    const Value *at = &doc;
    for (const QString &s : segments) {
        if (!at->is_object())
            return nullptr;
        auto it = at->find(s.toStdString());
        if (it == at->end())
            return nullptr;
        at = &*it;
    }
    return at;
}

void checkWriteData(const Value &data, PendingWrite::Kind kind)
{
    if (kind == PendingWrite::Delete)
        return;
    if (!data.is_object())
        throw FirebaseException::invalidArgument(QStringLiteral("The data of a write must be a map."));
    bool allowDelete = kind != PendingWrite::Set;
    std::vector<QStringList> paths;
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (kind == PendingWrite::Update) {
            paths.push_back(splitFieldPath(QString::fromStdString(it.key())));
        } else if (it.key().empty()) {
            throw FirebaseException::invalidArgument(QStringLiteral("Field names must not be empty."));
        }
        // A dotted update path counts its own segments towards the depth.
        int depth = kind == PendingWrite::Update ? int(std::count(it.key().begin(), it.key().end(), '.')) + 1 : 1;
        // An update replaces each map it names whole: a deletion inside one would be lost with it.
        if (kind == PendingWrite::Update && specialKind(it.value()) != Special::Delete) {
            if (containsDelete(it.value()))
                throw FirebaseException::invalidArgument(
                    QStringLiteral("FieldValue.delete() can only appear at the top level of your update data (field \"%1\").")
                        .arg(QString::fromStdString(it.key())));
            checkValue(it.value(), depth, false, true);
            continue;
        }
        checkValue(it.value(), depth, allowDelete, true);
    }
    // A field and one inside it, both named: which one wins is undefined.
    std::sort(paths.begin(), paths.end());
    // Sorting by segments puts a path directly before those it contains, so comparing neighbours
    // is enough. Sorted as plain text, "a-b" would come between "a" and "a.b" and hide the clash.
    for (size_t i = 1; i < paths.size(); ++i) {
        const QStringList &outer = paths[i - 1];
        const QStringList &inner = paths[i];
        // The size test comes first because std::equal would otherwise read past the end of a
        // shorter `inner`.
        if (inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin()))
            throw FirebaseException::invalidArgument(QStringLiteral("Field \"%1\" is named together with \"%2\", which it contains.")
                                                         .arg(outer.join(QLatin1Char('.')), inner.join(QLatin1Char('.'))));
    }
}

Value applyWrite(const Value *stored, const PendingWrite &write)
{
    switch (write.kind) {
    case PendingWrite::Set:
        // The stored document is ignored, so an increment in a set starts from nothing and becomes
        // its own operand.
        return resolved(nullptr, write.data);
    case PendingWrite::Merge: {
        Value doc = stored ? *stored : Value::object();
        mergeInto(doc, write.data);
        return doc;
    }
    case PendingWrite::Update: {
        if (!stored)
            throw FirebaseException::notFound();
        // The changes go into a copy; the caller's stored value is left as it was.
        Value doc = *stored;
        for (auto it = write.data.begin(); it != write.data.end(); ++it) {
            const QStringList segments = splitFieldPath(QString::fromStdString(it.key()));
            Value *at = &doc;
            for (int i = 0; i + 1 < segments.size(); ++i) {
                const std::string key = segments[i].toStdString();
                // A missing step of the path, or one that is not a map, becomes an empty map:
                // updating "a.b" to 1 in {a: 5} gives {a: {b: 1}}.
                if (!at->contains(key) || !(*at)[key].is_object())
                    (*at)[key] = Value::object();
                at = &(*at)[key];
            }
            const std::string leaf = segments.last().toStdString();
            if (specialKind(it.value()) == Special::Delete) {
                at->erase(leaf);
                continue;
            }
            Value value = resolved(at->contains(leaf) ? &(*at)[leaf] : nullptr, it.value());
            (*at)[leaf] = std::move(value);
        }
        return doc;
    }
    case PendingWrite::Delete:
        break;
    }
    // A deletion leaves no document, expressed as a null value rather than an empty map.
    return Value();
}

std::string encodeDocument(const Value &doc, const QString &path)
{
    std::string text = doc.dump();
    // The limit is measured on the JSON text in bytes, field names and punctuation included;
    // exactly 1,048,576 bytes still pass.
    if (qsizetype(text.size()) > maxDocumentBytes)
        throw FirebaseException::invalidArgument(
            QStringLiteral("Document %1 exceeds the maximum allowed size of 1,048,576 bytes.").arg(path));
    return text;
}

Value decodeDocument(const std::string &text, const QString &path)
{
    auto malformed = [&path](const QString &why) {
        return FirebaseException(QStringLiteral("data-loss"),
                                 QStringLiteral("The stored document %1 cannot be read: %2").arg(path, why));
    };
    // The document's own braces add one level to those checkValue counts, so 21 open brackets are
    // accepted and 22 refused. This runs before the parse, so text that is too deep is never built
    // into a value.
    if (nestingDepth(text) > maxNestingDepth + 1)
        throw malformed(QStringLiteral("it is nested too deeply."));
    // With exceptions turned off, a parse error comes back as a discarded value, which is then
    // reported as data-loss.
    Value v = Value::parse(text, nullptr, false);
    if (v.is_discarded())
        throw malformed(QStringLiteral("it is not a valid value."));
    if (!v.is_object())
        throw malformed(QStringLiteral("it is not a map."));
    return v;
}

const Value &DocumentData::value() const
{
    // Decoding waits for the first call, so damaged text raises data-loss here and not when the
    // document is fetched. A failed decode stores nothing, and the next call tries again. A
    // missing document reads as an empty map.
    if (!decoded)
        decoded.emplace(exists ? decodeDocument(encoded, path) : Value::object());
    return *decoded;
}

} // namespace fb::detail
