/*
 * Converts the program's JSON-like values, queries and pending writes into Firestore v1 protobuf
 * messages, and stored documents back into values. On the way out, toWrite and structuredQuery
 * build their messages with toProto and fieldPath, and markers found in a write's maps become
 * transforms or mask entries instead of values. On the way back, documentData decodes the fields
 * through fromProto and derives a version from their dumped text. orderResult sorts fetched
 * documents locally with compareValues, so its tie-breaking and direction have to stay in step
 * with the order that structuredQuery asks for.
 */
#include "cloud_codec.h"

#include "../document_values.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace fb::cloud {

using namespace detail;

namespace {

const char *const kFieldValueKey = "\x01fieldValue";

bool isIncrement(const Value &v)
{
    return FieldValue::isFieldValue(v) && v[kFieldValueKey].is_object() && v[kFieldValueKey].contains("increment");
}

// Every field value that is not an increment counts as a delete, so a new kind of marker must be
// told apart here or its field would be removed.
bool isDelete(const Value &v)
{
    return FieldValue::isFieldValue(v) && !isIncrement(v);
}

// Copies `v` into `out` without its special values; increments become transforms at their path.
void stripSpecials(const Value &v, const QStringList &at, v1::Value *out, v1::Write *write)
{
    // Only maps are searched for markers; a list or scalar is converted whole. The caller has to
    // handle a marker standing at `v` itself, as the loop below and toWrite do.
    if (!v.is_object()) {
        *out = toProto(v);
        return;
    }
    // Taking the mutable map before the loop makes an empty object, or one holding only markers,
    // come out as an empty map and not as an unset value.
    auto *fields = out->mutable_map_value()->mutable_fields();
    for (auto it = v.begin(); it != v.end(); ++it) {
        QStringList path = at;
        path << QString::fromStdString(it.key());
        if (isIncrement(it.value())) {
            auto *t = write->add_update_transforms();
            t->set_field_path(fieldPath(path));
            *t->mutable_increment() = toProto(it.value()[kFieldValueKey]["increment"]);
            continue;
        }
        // A deleted field is just left out here. What removes it from the stored document is its
        // path in the update mask, which mergeMask or toWrite adds.
        if (isDelete(it.value()))
            continue;
        stripSpecials(it.value(), path, &(*fields)[it.key()], write);
    }
}

// The slot at `segments` under `fields`, creating maps on the way.
v1::Value *slotAt(google::protobuf::Map<std::string, v1::Value> *fields, const QStringList &segments)
{
    // `segments` must not be empty, or the result is null. Paths with a common start share their
    // maps: `a.b` and then `a.c` both land in the one map under `a`.
    v1::Value *slot = nullptr;
    for (int i = 0; i < segments.size(); ++i) {
        slot = &(*fields)[segments[i].toStdString()];
        if (i + 1 < segments.size())
            fields = slot->mutable_map_value()->mutable_fields();
    }
    return slot;
}

// The leaf paths a merge names: maps are entered, every other value (and an empty map) is a leaf.
void mergeMask(const Value &v, const QStringList &at, v1::DocumentMask *mask)
{
    for (auto it = v.begin(); it != v.end(); ++it) {
        QStringList path = at;
        path << QString::fromStdString(it.key());
        const Value &child = it.value();
        // The transform made by stripSpecials already changes this field. Naming it in the mask as
        // well, with no value in the fields, would ask for its removal.
        if (isIncrement(child))
            continue;
        // Deletes reach the mask as leaves. For {a: {b: 1, c: delete}, n: increment} the mask is
        // a.b and a.c; since a.c has no value among the fields, the service removes it, and
        // siblings such as a.d stay untouched.
        if (child.is_object() && !child.empty() && !FieldValue::isFieldValue(child))
            mergeMask(child, path, mask);
        else
            mask->add_field_paths(fieldPath(path));
    }
}

} // namespace

// Integers and doubles share a rank so that compareValues can order them against each other.
// Whatever is none of the tested kinds ranks with the maps.
int typeRank(const Value &v)
{
    if (v.is_null())
        return 0;
    if (v.is_boolean())
        return 1;
    if (v.is_number())
        return 2;
    if (v.is_string())
        return 3;
    if (v.is_array())
        return 4;
    return 5;
}

std::string DatabaseName::root() const
{
    return QStringLiteral("projects/%1/databases/%2").arg(project, database).toStdString();
}

std::string DatabaseName::documents() const
{
    return root() + "/documents";
}

std::string DatabaseName::documentName(const QString &path) const
{
    return documents() + "/" + path.toStdString();
}

// Reverses documentName. A name outside this database's documents comes back unchanged, not as an
// error.
QString DatabaseName::pathOf(const std::string &name) const
{
    const std::string prefix = documents() + "/";
    if (name.compare(0, prefix.size(), prefix) == 0)
        return QString::fromStdString(name.substr(prefix.size()));
    return QString::fromStdString(name);
}

std::string DatabaseName::parentOf(const QString &collection) const
{
    // A nested collection hangs under a document: `users/u1/posts` gives the parent
    // `.../documents/users/u1`, while a top-level `users` gives the documents root.
    const int slash = collection.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? documents() : documentName(collection.left(slash));
}

// Recurses through lists and maps. No timestamp, bytes, reference or geo point is ever produced,
// so such a value read through fromProto and written back changes its stored type.
v1::Value toProto(const Value &v)
{
    v1::Value out;
    if (v.is_null())
        out.set_null_value(google::protobuf::NULL_VALUE);
    else if (v.is_boolean())
        out.set_boolean_value(v.get<bool>());
    else if (v.is_number_integer())
        out.set_integer_value(v.is_number_unsigned() ? qint64(v.get<quint64>()) : v.get<qint64>());
    else if (v.is_number_float())
        out.set_double_value(v.get<double>());
    else if (v.is_string())
        out.set_string_value(v.get<std::string>());
    else if (v.is_array()) {
        auto *values = out.mutable_array_value();
        for (const Value &e : v)
            *values->add_values() = toProto(e);
    } else if (v.is_object()) {
        // Reached before the loop, so an empty object still sets the map kind and is not mistaken
        // for a missing value.
        auto *fields = out.mutable_map_value()->mutable_fields();
        for (auto it = v.begin(); it != v.end(); ++it)
            (*fields)[it.key()] = toProto(it.value());
    }
    return out;
}

namespace {
// Protobuf maps have no order: fields come back sorted by name.
Value fromFields(const google::protobuf::Map<std::string, v1::Value> &fields)
{
    // Pointers to the keys are sorted to avoid copying the strings; they stay valid because
    // `fields` is not changed meanwhile.
    std::vector<const std::string *> keys;
    keys.reserve(fields.size());
    for (const auto &kv : fields)
        keys.push_back(&kv.first);
    // The fixed order matters beyond looks: documentData hashes the dumped text, and equal fields
    // must give equal text to get the same version.
    std::sort(keys.begin(), keys.end(), [](const std::string *a, const std::string *b) { return *a < *b; });
    Value out = Value::object();
    for (const std::string *k : keys)
        out[*k] = fromProto(fields.at(*k));
    return out;
}
} // namespace

Value fromProto(const v1::Value &v)
{
    switch (v.value_type_case()) {
    case v1::Value::kNullValue:
    case v1::Value::VALUE_TYPE_NOT_SET:
        return Value();
    case v1::Value::kBooleanValue:
        return v.boolean_value();
    case v1::Value::kIntegerValue:
        return qint64(v.integer_value());
    case v1::Value::kDoubleValue:
        return v.double_value();
    case v1::Value::kTimestampValue:
        // The records keep whole Unix seconds; a timestamp written by another tool reads the same way.
        return qint64(v.timestamp_value().seconds());
    case v1::Value::kStringValue:
        return v.string_value();
    case v1::Value::kBytesValue:
        return QByteArray::fromStdString(v.bytes_value()).toBase64().toStdString();
    case v1::Value::kReferenceValue: {
        const std::string &name = v.reference_value();
        // The 11 added below is the length of "/documents/", so
        // `projects/p/databases/d/documents/users/u1` becomes `users/u1`. A name without that part
        // is kept whole.
        const auto at = name.find("/documents/");
        return at == std::string::npos ? name : name.substr(at + 11);
    }
    case v1::Value::kGeoPointValue:
        return Value{{"latitude", v.geo_point_value().latitude()}, {"longitude", v.geo_point_value().longitude()}};
    case v1::Value::kArrayValue: {
        Value out = Value::array();
        for (const v1::Value &e : v.array_value().values())
            out.push_back(fromProto(e));
        return out;
    }
    case v1::Value::kMapValue:
        return fromFields(v.map_value().fields());
    default:
        return Value();
    }
}

// Puts the update time in microseconds above three decimal digits taken from the digest. With 1 s,
// 2000 ns and digest bytes 1 and 2, micros is 1000002, low is 258 and the version 1000002259.
qint64 versionOf(const google::protobuf::Timestamp &updateTime, const std::string &encoded)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(encoded), QCryptographicHash::Sha1);
    const qint64 low = (quint8(digest[0]) << 8 | quint8(digest[1])) % 1000;
    const qint64 micros = qint64(updateTime.seconds()) * 1000000 + updateTime.nanos() / 1000;
    // The added part runs from 1 to 1000, so versions of neighbouring microseconds never overlap:
    // one ends at 1000 and the next starts at 1001.
    return micros * 1000 + low + 1;
}

std::shared_ptr<const DocumentData> documentData(const QString &path, const v1::Document *doc)
{
    // A missing document still carries its path and id; the remaining members keep their defaults.
    auto out = std::make_shared<DocumentData>();
    out->path = path;
    out->id = path.section(QLatin1Char('/'), -1);
    if (!doc)
        return out;
    out->exists = true;
    Value fields = fromFields(doc->fields());
    // The text has to be dumped before `fields` is moved into `decoded` below, and the version is
    // computed from exactly this text.
    out->encoded = fields.dump();
    out->version = versionOf(doc->update_time(), out->encoded);
    out->decoded.emplace(std::move(fields));
    return out;
}

// Joins the segments with dots, so a dot inside a segment must be quoted to keep it from
// splitting: `a` and `b.c` give a.`b.c`.
std::string fieldPath(const QStringList &segments)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    QStringList out;
    for (const QString &s : segments) {
        if (plain.match(s).hasMatch()) {
            out << s;
        } else {
            QString quoted = s;
            // Backslashes are doubled first. In the other order, the backslash put before each
            // backtick would itself be doubled and the backtick would end the quoting early.
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('`'), QLatin1String("\\`"));
            out << QLatin1Char('`') + quoted + QLatin1Char('`');
        }
    }
    return out.join(QLatin1Char('.')).toStdString();
}

v1::StructuredQuery structuredQuery(const QuerySpec &spec)
{
    v1::StructuredQuery q;
    // Only the last segment names the collection; the rest of the path belongs in the request's
    // parent, which parentOf builds.
    q.add_from()->set_collection_id(spec.collection.section(QLatin1Char('/'), -1).toStdString());
    std::vector<v1::StructuredQuery::Filter> filters;
    for (const Filter &f : spec.filters) {
        v1::StructuredQuery::Filter out;
        const std::string path = fieldPath(splitFieldPath(f.field));
        // Null tests have a unary filter of their own on the wire, so `f.op` is not looked at in
        // this branch.
        if (f.value.is_null()) {
            auto *u = out.mutable_unary_filter();
            u->set_op(v1::StructuredQuery::UnaryFilter::IS_NULL);
            u->mutable_field()->set_field_path(path);
        } else {
            auto *ff = out.mutable_field_filter();
            ff->mutable_field()->set_field_path(path);
            switch (f.op) {
            case Op::isEqualTo: ff->set_op(v1::StructuredQuery::FieldFilter::EQUAL); break;
            case Op::isGreaterThan: ff->set_op(v1::StructuredQuery::FieldFilter::GREATER_THAN); break;
            case Op::isGreaterThanOrEqualTo: ff->set_op(v1::StructuredQuery::FieldFilter::GREATER_THAN_OR_EQUAL); break;
            case Op::isLessThan: ff->set_op(v1::StructuredQuery::FieldFilter::LESS_THAN); break;
            case Op::isLessThanOrEqualTo: ff->set_op(v1::StructuredQuery::FieldFilter::LESS_THAN_OR_EQUAL); break;
            }
            *ff->mutable_value() = toProto(f.value);
        }
        filters.push_back(std::move(out));
    }
    // A lone filter stands directly in the where clause, and several are joined with AND. With
    // none, the clause stays unset and nothing is filtered.
    if (filters.size() == 1) {
        *q.mutable_where() = std::move(filters.front());
    } else if (filters.size() > 1) {
        auto *c = q.mutable_where()->mutable_composite_filter();
        c->set_op(v1::StructuredQuery::CompositeFilter::AND);
        for (auto &f : filters)
            *c->add_filters() = std::move(f);
    }
    const auto direction = spec.descending ? v1::StructuredQuery::DESCENDING : v1::StructuredQuery::ASCENDING;
    // The document name follows as a tie-breaker in the same direction, which makes the cut at a
    // limit definite when several documents share a value. Without an order field no order is
    // sent, and `descending` has no effect.
    if (spec.orderField) {
        auto *o = q.add_order_by();
        o->mutable_field()->set_field_path(fieldPath(splitFieldPath(*spec.orderField)));
        o->set_direction(direction);
        auto *byName = q.add_order_by();
        byName->mutable_field()->set_field_path("__name__");
        byName->set_direction(direction);
    }
    // The wire's limit is 32 bits wide, so a larger one is capped: 3000000000 becomes 2147483647.
    if (spec.limit)
        q.mutable_limit()->set_value(int(std::min<qint64>(*spec.limit, std::numeric_limits<int>::max())));
    return q;
}

v1::Write toWrite(const DatabaseName &db, const PendingWrite &write, bool mustNotExist)
{
    v1::Write out;
    const std::string name = db.documentName(write.path);
    // A delete carries only the name. It returns before the precondition at the end, so
    // `mustNotExist` plays no part in it.
    if (write.kind == PendingWrite::Delete) {
        out.set_delete_(name);
        return out;
    }
    auto *doc = out.mutable_update();
    doc->set_name(name);
    auto *fields = doc->mutable_fields();
    switch (write.kind) {
    case PendingWrite::Set:
    case PendingWrite::Merge: {
        v1::Value all;
        // Fields go to `all` while increments go straight into `out` as transforms, so one pass
        // fills both halves of the write.
        stripSpecials(write.data, {}, &all, &out);
        *fields = all.map_value().fields();
        // The mask is what separates the two kinds: without one, a set replaces the whole
        // document; with one, a merge touches only the named paths. The mask is created even when
        // the data names no leaf.
        if (write.kind == PendingWrite::Merge)
            mergeMask(write.data, {}, out.mutable_update_mask());
        break;
    }
    case PendingWrite::Update: {
        // Keys here are dotted paths, not plain names. {"a.b": 1, "a.c": delete} gives the mask
        // a.b and a.c, and the fields {a: {b: 1}}.
        for (auto it = write.data.begin(); it != write.data.end(); ++it) {
            const QStringList segments = splitFieldPath(QString::fromStdString(it.key()));
            const Value &v = it.value();
            if (isIncrement(v)) {
                auto *t = out.add_update_transforms();
                t->set_field_path(fieldPath(segments));
                *t->mutable_increment() = toProto(v[kFieldValueKey]["increment"]);
                continue;
            }
            // The whole value at the path is replaced, so the mask names the path itself and not
            // the leaves below it, unlike a merge.
            out.mutable_update_mask()->add_field_paths(fieldPath(segments));
            if (isDelete(v))
                continue;
            stripSpecials(v, segments, slotAt(fields, segments), &out);
        }
        // An update with nothing but increments still names no field to replace.
        if (!out.has_update_mask())
            out.mutable_update_mask();
        // An update requires the document to exist, and returning here keeps `mustNotExist` from
        // overwriting that condition with its opposite.
        out.mutable_current_document()->set_exists(true);
        return out;
    }
    case PendingWrite::Delete:
        break;
    }
    if (mustNotExist)
        out.mutable_current_document()->set_exists(false);
    return out;
}

// Gives -1, 0 or 1. Values of different kinds are decided by typeRank alone, so each case below
// may assume that both sides have its kind.
int compareValues(const Value &a, const Value &b)
{
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        return int(a.get<bool>()) - int(b.get<bool>());
    case 2: {
        // Two integers are compared as such because doubles lose exactness above 2^53:
        // 9007199254740993 and 9007199254740992 would look equal.
        if (a.is_number_integer() && b.is_number_integer()) {
            const qint64 x = a.get<qint64>(), y = b.get<qint64>();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
        // std::string compares bytes as unsigned, which for UTF-8 text is code point order and not
        // a language's alphabetical order.
        const int c = a.get_ref<const std::string &>().compare(b.get_ref<const std::string &>());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case 4: {
        // The first differing element decides, and length counts only when one list begins with
        // the other: [1, 2] sorts before [1, 2, 0], but [2] after [1, 9].
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (const int c = compareValues(a[i], b[i]))
                return c;
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
    default: {
        std::vector<std::string> ka, kb;
        for (auto it = a.begin(); it != a.end(); ++it)
            ka.push_back(it.key());
        for (auto it = b.begin(); it != b.end(); ++it)
            kb.push_back(it.key());
        std::sort(ka.begin(), ka.end());
        std::sort(kb.begin(), kb.end());
        // Keys are walked in sorted order, each key before its value. {a: 2} sorts after {a: 1, z:
        // 0} because the values of `a` differ before size is considered.
        for (size_t i = 0; i < std::min(ka.size(), kb.size()); ++i) {
            if (const int c = ka[i].compare(kb[i]))
                return c < 0 ? -1 : 1;
            if (const int c = compareValues(a[ka[i]], b[kb[i]]))
                return c;
        }
        return ka.size() < kb.size() ? -1 : ka.size() > kb.size() ? 1 : 0;
    }
    }
}

void orderResult(DocList &docs, const QuerySpec &spec)
{
    if (spec.orderField) {
        const QStringList segments = splitFieldPath(*spec.orderField);
        // This must come before the sort, whose comparison dereferences findField without a check.
        std::erase_if(docs, [&](const auto &d) { return !findField(d->value(), segments); });
        std::stable_sort(docs.begin(), docs.end(), [&](const auto &a, const auto &b) {
            int c = compareValues(*findField(a->value(), segments), *findField(b->value(), segments));
            // Ids are compared as UTF-8 bytes, since QString's own order by UTF-16 units differs
            // for characters beyond U+FFFF. The direction applies to ties too, like the name order
            // in structuredQuery.
            if (c == 0)
                c = a->id.toStdString().compare(b->id.toStdString());
            return spec.descending ? c > 0 : c < 0;
        });
    } else {
        std::stable_sort(docs.begin(), docs.end(),
                         [](const auto &a, const auto &b) { return a->id.toStdString() < b->id.toStdString(); });
    }
    // The cut comes last, so that it keeps the first documents of the final order.
    if (spec.limit && qint64(docs.size()) > *spec.limit)
        docs.resize(size_t(*spec.limit));
}

} // namespace fb::cloud
