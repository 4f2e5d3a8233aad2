/*
 * Turns query specs into SQLite statements over one table of JSON documents, and lists the
 * statements that create that table with its indexes and trigger. A field is read through a pair
 * of expressions, its type rank and its value, and filters, orders, sums and indexes all spell
 * that pair through the same two functions, because SQLite uses an expression index only when the
 * query repeats its expression. Statement text and parameters are built together: each placeholder
 * is written as its value is appended, so callers bind the list in order. Equalities on texts that
 * may hold a NUL are either settled in the SQL or handed to the reader as checks.
 */
#include "store_sql.h"

#include "access_rules.h"
#include "../document_values.h"

namespace fb::local::sql {

using namespace fb::detail;

namespace {

const char *sqlOp(Op op)
{
    switch (op) {
    case Op::isEqualTo: return "=";
    case Op::isGreaterThan: return ">";
    case Op::isGreaterThanOrEqualTo: return ">=";
    case Op::isLessThan: return "<";
    case Op::isLessThanOrEqualTo: return "<=";
    }
    return "=";
}

// For payments on contractId and period the columns are owner, the rank and value of contractId,
// the rank and value of period, then id. Ending on id lets the index also supply the tie-break of
// orderClause.
std::string indexSql(const IndexSpec &spec)
{
    std::string columns = spec.everyOwner ? "" : "owner, ";
    for (const char *field : spec.fields) {
        const std::string path = jsonPath(QString::fromLatin1(field));
        columns += rankOf(path) + ", " + valueOf(path) + ", ";
    }
    // An index that already exists under this name is left as it is, so changed columns or
    // expressions reach an existing file only under a new name or after the old index is dropped.
    return "CREATE INDEX IF NOT EXISTS " + indexName(spec) + " ON documents (" + columns + "id) WHERE collection = "
        + literal(spec.collection);
}

// StoreReads::matchingRow reads the rank and value from columns 3 and 4, so the first three must
// keep their number and order.
std::string keyColumns(const QuerySpec &spec)
{
    if (!spec.orderField)
        return "id, data, version";
    const std::string path = jsonPath(*spec.orderField);
    return "id, data, version, " + rankOf(path) + ", " + valueOf(path);
}

} // namespace

// Doubles each single quote, the only character that could end the literal early: it's becomes
// 'it''s'.
std::string literal(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

// Each key spelt as the stored text spells it (a backslash stays escaped), written into the SQL as a
// literal so that the expression indexes apply.
std::string jsonPath(const QString &field)
{
    // The field a.b becomes '$."a"."b"'. Quoting each segment keeps characters that mean something
    // in a JSON path, such as brackets, part of the key.
    std::string path = "$";
    for (const QString &segment : field.split(QLatin1Char('.'))) {
        path += '.';
        path += Value(segment.toStdString()).dump();
    }
    return literal(path);
}

const char *const kReadable = "(CASE WHEN json_valid(data) THEN json_type(data) = 'object' ELSE 0 END)";

// Indexes are built over these very expressions.
std::string rankOf(const std::string &path)
{
    // The validity test comes first because json_type raises an error on malformed text, which
    // would fail the whole statement. An absent field matches no WHEN and gives NULL, so comparing
    // its rank with a number never holds.
    return "(CASE WHEN json_valid(data) THEN CASE json_type(data, " + path
        + ") WHEN 'null' THEN 0 WHEN 'true' THEN 1 WHEN 'false' THEN 1 WHEN 'integer' THEN 2 WHEN 'real' THEN 2"
          " WHEN 'text' THEN 3 WHEN 'array' THEN 4 WHEN 'object' THEN 5 END END)";
}

std::string valueOf(const std::string &path)
{
    // JSON true and false come out as 1 and 0, the same as the numbers, so a value is only
    // meaningful beside its rank.
    return "(CASE WHEN json_valid(data) THEN json_extract(data, " + path + ") END)";
}

const std::vector<IndexSpec> &indexedFields()
{
    // Built once and kept for the life of the program, so the pointers everyOwnerIndex returns
    // stay valid.
    static const std::vector<IndexSpec> specs = {
        {"payments", {"contractId", "period"}}, {"payments", {"paidAt"}},      {"payments", {"isLate"}},
        {"payments", {"tenantId"}},             {"payments", {"propertyId"}},  {"payments", {"period"}},
        {"contracts", {"status"}},              {"contracts", {"tenantId"}},   {"contracts", {"propertyId"}},
        {"contracts", {"createdAt"}},           {"contracts", {"endDate"}},           {"properties", {"createdAt"}}, {"tenants", {"createdAt"}},
        {"tenants", {"propertyId"}},            {"documents", {"createdAt"}},  {"documents", {"type"}},
        {"notifications", {"userId"}},          {"bug_reports", {"createdAt"}},
        {"payments", {"paidAt"}, true},         {"properties", {"createdAt"}, true},
        {"tenants", {"createdAt"}, true},       {"contracts", {"createdAt"}, true},
        {"documents", {"createdAt"}, true},     {"users", {"createdAt"}, true},
    };
    return specs;
}

std::string indexName(const IndexSpec &spec)
{
    // The two prefixes keep apart indexes on the same collection and field: payments by paidAt has
    // one of each kind, and under a shared name the second would be skipped as already existing.
    std::string name = std::string(spec.everyOwner ? "documents_all_" : "documents_") + spec.collection;
    for (const char *field : spec.fields)
        name += std::string("_") + field;
    return name;
}

const IndexSpec *everyOwnerIndex(const QString &collection, const QString &field)
{
    for (const IndexSpec &spec : indexedFields())
        if (spec.everyOwner && collection == QLatin1String(spec.collection) && field == QLatin1String(spec.fields.front()))
            return &spec;
    return nullptr;
}

std::vector<std::string> schema()
{
    std::vector<std::string> out = {
        "CREATE TABLE IF NOT EXISTS documents ("
        " collection TEXT NOT NULL, id TEXT NOT NULL, owner TEXT, data TEXT NOT NULL,"
        " version INTEGER NOT NULL, PRIMARY KEY (collection, id))",
        "CREATE INDEX IF NOT EXISTS documents_by_owner ON documents (collection, owner, id)",
    };
    for (const IndexSpec &spec : indexedFields())
        out.push_back(indexSql(spec));
    // The condition must stay spelt as in damagedRows, which names this index; SQLite refuses a
    // statement whose named index it cannot use.
    out.push_back(std::string("CREATE INDEX IF NOT EXISTS documents_damaged ON documents (collection, owner, id) WHERE ")
                  + kReadable + " = 0");
    out.push_back("CREATE TABLE IF NOT EXISTS store_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // Ignored when the row is there, so the counter goes on from its stored value when the file is
    // opened again.
    out.push_back("INSERT OR IGNORE INTO store_meta (key, value) VALUES ('commit', 0)");
    // A text rewritten by another writer of the file that keeps the version gets a new one, so
    // that a version always names one stored text of its document.
    out.push_back("CREATE TRIGGER IF NOT EXISTS documents_rewritten AFTER UPDATE OF data ON documents"
                  " WHEN NEW.version = OLD.version AND NEW.data IS NOT OLD.data BEGIN"
                  " UPDATE store_meta SET value = value + 1 WHERE key = 'commit';"
                  " UPDATE documents SET version = (SELECT value FROM store_meta WHERE key = 'commit') WHERE rowid = NEW.rowid;"
                  " END");
    return out;
}

// Accepts the same filter that whereClause answers from the owner column: the first equality on
// the owner field with a text value.
std::optional<std::string> ownerFilterOf(const QuerySpec &spec)
{
    const QString field = ownerFieldOf(spec.collection);
    if (field.isEmpty())
        return std::nullopt;
    for (const Filter &f : spec.filters)
        if (f.op == Op::isEqualTo && f.field == field && f.value.is_string())
            return f.value.get<std::string>();
    return std::nullopt;
}

bool TextChecks::passes(const DocumentData &doc) const
{
    try {
        const Value &value = doc.value();
        // Compares the decoded strings over their full length, NULs included. A missing field,
        // another type or a document that cannot be decoded fails the check.
        for (const auto &[segments, text] : fields) {
            const Value *v = findField(value, segments);
            if (!v || !v->is_string() || v->get_ref<const std::string &>() != text)
                return false;
        }
        return true;
    } catch (const FirebaseException &) {
        return false;
    }
}

std::string whereClause(const QuerySpec &spec, std::vector<Param> &params, TextChecks *checks)
{
    // The collection is written as a literal rather than bound, so that SQLite can see, while
    // preparing, that the partial indexes on that collection cover the query.
    std::string sql = " WHERE collection = " + literal(spec.collection.toStdString());
    const QString ownerField = ownerFieldOf(spec.collection);
    bool ownerUsed = false;
    for (const Filter &f : spec.filters) {
        // Only the first such filter uses the column; a further equality on the owner field is
        // compared through the JSON, so both still have to hold.
        if (!ownerUsed && !ownerField.isEmpty() && f.field == ownerField && f.op == Op::isEqualTo && f.value.is_string()) {
            sql += " AND owner = ?";
            params.emplace_back(f.value.get<std::string>());
            ownerUsed = true;
            continue;
        }
        const std::string path = jsonPath(f.field);
        const std::string rank = rankOf(path);
        const std::string value = valueOf(path);
        const char *op = sqlOp(f.op);
        if (f.value.is_null()) {
            sql += " AND " + rank + " = 0";
        } else if (f.value.is_boolean()) {
            // The rank test keeps types apart: a filter on true binds 1, which would otherwise
            // also match a stored number 1.
            sql += " AND " + rank + " = 1 AND " + value + ' ' + op + " ?";
            params.emplace_back(qint64(f.value.get<bool>() ? 1 : 0));
        } else if (f.value.is_number()) {
            sql += " AND " + rank + " = 2 AND " + value + ' ' + op + " ?";
            if (f.value.is_number_float())
                params.emplace_back(f.value.get<double>());
            else
                params.emplace_back(f.value.get<qint64>());
        } else {
            const std::string &text = f.value.get<std::string>();
            sql += " AND " + rank + " = 3 AND " + value + ' ' + op + " ?";
            // SQLite's JSON functions end a text at a NUL; the stored spelling compares it whole.
            const bool hasNul = text.find('\0') != std::string::npos;
            // For a text of ab, NUL, cd the bound value is ab, matching what json_extract returns;
            // for an equality the JSON spelling added below then tells it from other texts
            // starting with ab.
            params.emplace_back(hasNul ? text.substr(0, text.find('\0')) : text);
            if (hasNul && f.op == Op::isEqualTo) {
                sql += " AND (data -> " + path + ") = ?";
                params.emplace_back(Value(text).dump());
            } else if (f.op == Op::isEqualTo && checks) {
                // The SQL alone would let a stored ab, NUL, cd pass for ab, so whoever passes
                // checks must run TextChecks::passes on rows whose text spells a NUL.
                checks->fields.emplace_back(splitFieldPath(f.field), text);
            } else if (f.op == Op::isEqualTo) {
                // A stored text with a NUL would pass for its prefix: those rows compare whole.
                sql += " AND (instr(data, '\\u0000') = 0 OR (data -> " + path + ") = ?)";
                params.emplace_back(Value(text).dump());
            }
        }
    }
    return sql;
}

// With an order field the result starts with AND, so it has to follow a WHERE clause directly.
// Rows lacking the field, and damaged ones, are dropped by the rank test. Rank sorts before value,
// so ascending puts the number 10 ahead of the text 5, and id settles ties in the same direction.
std::string orderClause(const QuerySpec &spec)
{
    if (!spec.orderField)
        return " ORDER BY id";
    const std::string path = jsonPath(*spec.orderField);
    const char *dir = spec.descending ? " DESC" : " ASC";
    return " AND " + rankOf(path) + " IS NOT NULL ORDER BY " + rankOf(path) + dir + ", " + valueOf(path) + dir
        + ", id" + dir;
}

std::string select(const QuerySpec &spec, std::vector<Param> &params, const char *columns, TextChecks *checks)
{
    std::string sql = std::string("SELECT ") + columns + " FROM documents";
    // Without statistics SQLite guesses that a collection holds a few rows and sorts them; a
    // list of every owner's rows is read in the order of its index instead.
    if (spec.filters.empty() && spec.orderField)
        if (const IndexSpec *index = everyOwnerIndex(spec.collection, *spec.orderField))
            sql += " INDEXED BY " + indexName(*index);
    sql += whereClause(spec, params, checks) + orderClause(spec);
    if (spec.limit) {
        sql += " LIMIT ?";
        // Appended after the filters' parameters because its placeholder comes last in the text.
        params.emplace_back(*spec.limit);
    }
    return sql;
}

std::string count(const QuerySpec &spec, std::vector<Param> &params)
{
    // Counting around the whole select respects the limit: 25 matches with a limit of 10 count as
    // 10.
    return "SELECT COUNT(*) FROM (" + select(spec, params, "1") + ")";
}

std::string sum(const QuerySpec &spec, const QString &field, std::vector<Param> &params)
{
    const std::string path = jsonPath(field);
    std::string inner = select(spec, params, "data");
    // The inner select must expose a column called data, which the rank and value expressions
    // read. Values that are not numbers are skipped, and TOTAL gives 0.0 rather than NULL when
    // nothing is left to add.
    return "SELECT TOTAL(CASE WHEN " + rankOf(path) + " = 2 THEN " + valueOf(path) + " END) FROM (" + inner + ")";
}

bool listsDamaged(const QuerySpec &spec)
{
    // Without an order field there is no rank test, so the main statement already returns the
    // damaged rows its owner filter admits. A filter on any other field cannot be judged on
    // unreadable data.
    if (!spec.orderField || spec.limit || spec.filters.size() > 1)
        return false;
    if (spec.filters.empty())
        return true;
    const Filter &f = spec.filters.front();
    return f.field == ownerFieldOf(spec.collection) && f.op == Op::isEqualTo && f.value.is_string();
}

std::string damagedRows(const QuerySpec &spec)
{
    // Named, or SQLite reads the whole collection in the order of its ids to find none.
    return "SELECT id, data, version FROM documents INDEXED BY documents_damaged WHERE collection = "
        + literal(spec.collection.toStdString()) + (spec.filters.empty() ? "" : " AND owner = ?") + " AND " + kReadable
        + " = 0 ORDER BY id";
}

std::string rowById(const QuerySpec &spec, std::vector<Param> &params)
{
    // The id placeholder follows those of the filters, so it is bound at one past the size of
    // params.
    std::string sql = "SELECT " + keyColumns(spec) + " FROM documents" + whereClause(spec, params) + " AND id = ?";
    if (spec.orderField)
        sql += " AND " + rankOf(jsonPath(*spec.orderField)) + " IS NOT NULL";
    return sql;
}

std::string placeOfText(const QString &orderField)
{
    const std::string path = jsonPath(orderField);
    // The subquery names the bound text data, so the expressions written for the table work on it
    // unchanged. It yields one row, with a NULL rank when the text is damaged or lacks the field.
    return "SELECT " + rankOf(path) + ", " + valueOf(path) + " FROM (SELECT ?1 AS data)";
}

} // namespace fb::local::sql
