#pragma once

#include "../firestore_backend.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The SQL a query of the embedded store becomes. Documents are rows of one table `documents`
// (collection, id, owner, data as JSON text, version); a field is read by SQLite's JSON functions,
// through the very expressions the indexes are built over, so that the indexes apply.
namespace fb::local::sql {

using Param = std::variant<std::string, qint64, double>;

// An SQL string literal.
std::string literal(const std::string &text);

// A field path as SQLite's JSON functions name it, as an SQL literal.
std::string jsonPath(const QString &field);

// A stored row whose data is a readable map; the other rows are damaged.
extern const char *const kReadable;

// The type rank of a field (Firestore's order of types; null when absent or the row is damaged) and
// its value, for a path made by jsonPath.
std::string rankOf(const std::string &path);
std::string valueOf(const std::string &path);

// The fields the data service filters and orders on, per collection, each an index after the owner;
// an index of every owner's rows for the orders the console lists them in.
struct IndexSpec {
    const char *collection;
    std::vector<const char *> fields;
    bool everyOwner = false;
};
const std::vector<IndexSpec> &indexedFields();
std::string indexName(const IndexSpec &spec);
// The index of every owner's rows in the order of `field`, if there is one.
const IndexSpec *everyOwnerIndex(const QString &collection, const QString &field);

// The statements that make the tables, indexes and triggers of a store file, in order.
std::vector<std::string> schema();

// The equality filter on the owner field that the owner column answers, if the query has one.
std::optional<std::string> ownerFilterOf(const detail::QuerySpec &spec);

// Equality filters on texts that the SQL leaves to the reader (see whereClause): a row whose
// stored text spells a NUL is kept only if each such field holds the very text.
struct TextChecks {
    std::vector<std::pair<QStringList, std::string>> fields;
    bool passes(const detail::DocumentData &doc) const;
};

// The WHERE clause of a query and its parameters. A damaged row matches no filter on its fields.
// With `checks`, text equalities leave the rows whose stored text spells a NUL to the reader.
std::string whereClause(const detail::QuerySpec &spec, std::vector<Param> &params, TextChecks *checks = nullptr);
std::string orderClause(const detail::QuerySpec &spec);
// The whole statement, `columns` of each row.
std::string select(const detail::QuerySpec &spec, std::vector<Param> &params, const char *columns,
                   TextChecks *checks = nullptr);
std::string count(const detail::QuerySpec &spec, std::vector<Param> &params);
std::string sum(const detail::QuerySpec &spec, const QString &field, std::vector<Param> &params);

// An ordered query filtered on the owner alone (or not at all) also lists the damaged rows it
// would cover, after the others, so that the reader can report each of them.
bool listsDamaged(const detail::QuerySpec &spec);
// Those damaged rows (id, data, version), in the order of their ids; bound to the owner when the
// query filters on it.
std::string damagedRows(const detail::QuerySpec &spec);

// One row of the query by its id (bound after `params`): id, data, version, then the order
// field's rank and value when the query has an order.
std::string rowById(const detail::QuerySpec &spec, std::vector<Param> &params);

// The order field's rank and value of a text bound as ?1.
std::string placeOfText(const QString &orderField);

} // namespace fb::local::sql
