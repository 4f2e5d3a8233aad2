#include "local_store.h"

#include "access_rules.h"
#include "sealed_fields.h"
#include "platform/private_files.h"
#include "../document_values.h"

#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <map>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace fb::local {

using namespace fb::detail;

namespace {

FirebaseException storeError(sqlite3 *db, const char *what)
{
    return FirebaseException(QStringLiteral("unavailable"),
                             QStringLiteral("The local store failed to %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

using Param = std::variant<std::string, qint64, double>;

// A prepared statement from the cache; reset and cleared when the handle goes.
class Stmt {
public:
    Stmt(sqlite3 *db, sqlite3_stmt *s) : m_db(db), m_s(s) {}
    Stmt(const Stmt &) = delete;
    sqlite3_stmt *handle() const { return m_s; }
    ~Stmt()
    {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    void bind(int i, const Param &p)
    {
        int rc;
        if (auto *s = std::get_if<std::string>(&p))
            rc = sqlite3_bind_text(m_s, i, s->data(), int(s->size()), SQLITE_TRANSIENT);
        else if (auto *n = std::get_if<qint64>(&p))
            rc = sqlite3_bind_int64(m_s, i, *n);
        else
            rc = sqlite3_bind_double(m_s, i, std::get<double>(p));
        if (rc != SQLITE_OK)
            throw storeError(m_db, "bind a value");
    }
    void bindAll(const std::vector<Param> &params)
    {
        for (size_t i = 0; i < params.size(); ++i)
            bind(int(i) + 1, params[i]);
    }
    bool step()
    {
        int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw storeError(m_db, "run a statement");
    }
    std::string text(int col) const
    {
        auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_s, col))) : std::string();
    }
    // Valid until the next step or reset. Read as bytes: a text needs no terminator copied in.
    std::string_view view(int col) const
    {
        auto *p = static_cast<const char *>(sqlite3_column_blob(m_s, col));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_s, col))) : std::string_view();
    }
    QString qtext(int col) const
    {
        auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_s, col)) : QString();
    }
    bool isNull(int col) const { return sqlite3_column_type(m_s, col) == SQLITE_NULL; }
    int type(int col) const { return sqlite3_column_type(m_s, col); }
    qint64 int64(int col) const { return sqlite3_column_int64(m_s, col); }
    double real(int col) const { return sqlite3_column_double(m_s, col); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_s;
};

// An SQL string literal.
std::string sqlLiteral(const std::string &text)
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

// A field path as SQLite's JSON functions name it, each key spelt as the stored text spells it (a
// backslash stays escaped), written into the SQL as a literal so that the expression indexes apply.
std::string jsonPath(const QString &field)
{
    std::string path = "$";
    for (const QString &segment : field.split(QLatin1Char('.'))) {
        path += '.';
        path += Value(segment.toStdString()).dump();
    }
    return sqlLiteral(path);
}

// A stored row whose data is a readable map; the other rows are damaged.
const char *const kReadable = "(CASE WHEN json_valid(data) THEN json_type(data) = 'object' ELSE 0 END)";

// The type rank of a field (Firestore's order of types; null when absent or the row is damaged) and
// its value. Indexes are built over these very expressions.
std::string rankOf(const std::string &path)
{
    return "(CASE WHEN json_valid(data) THEN CASE json_type(data, " + path
        + ") WHEN 'null' THEN 0 WHEN 'true' THEN 1 WHEN 'false' THEN 1 WHEN 'integer' THEN 2 WHEN 'real' THEN 2"
          " WHEN 'text' THEN 3 WHEN 'array' THEN 4 WHEN 'object' THEN 5 END END)";
}

std::string valueOf(const std::string &path)
{
    return "(CASE WHEN json_valid(data) THEN json_extract(data, " + path + ") END)";
}

// The fields the data service filters and orders on, per collection, each an index after the owner;
// an index of every owner's rows for the orders the console lists them in.
struct IndexSpec {
    const char *collection;
    std::vector<const char *> fields;
    bool everyOwner = false;
};

const std::vector<IndexSpec> &indexedFields()
{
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
    std::string name = std::string(spec.everyOwner ? "documents_all_" : "documents_") + spec.collection;
    for (const char *field : spec.fields)
        name += std::string("_") + field;
    return name;
}

// The index of every owner's rows in the order of `field`, if there is one.
const IndexSpec *everyOwnerIndex(const QString &collection, const QString &field)
{
    for (const IndexSpec &spec : indexedFields())
        if (spec.everyOwner && collection == QLatin1String(spec.collection) && field == QLatin1String(spec.fields.front()))
            return &spec;
    return nullptr;
}

std::string indexSql(const IndexSpec &spec)
{
    std::string columns = spec.everyOwner ? "" : "owner, ";
    for (const char *field : spec.fields) {
        const std::string path = jsonPath(QString::fromLatin1(field));
        columns += rankOf(path) + ", " + valueOf(path) + ", ";
    }
    return "CREATE INDEX IF NOT EXISTS " + indexName(spec) + " ON documents (" + columns + "id) WHERE collection = "
        + sqlLiteral(spec.collection);
}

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

QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }
QString idOf(const QString &path) { return path.section(QLatin1Char('/'), -1); }

// The owner column of a document: its owner field when that holds a text.
std::optional<std::string> ownerValue(const QString &collection, const Value &doc)
{
    const QString field = ownerFieldOf(collection);
    if (field.isEmpty())
        return std::nullopt;
    auto it = doc.find(field.toStdString());
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The equality filter on the owner field that the owner column answers, if the query has one.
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

struct Change {
    QString collection;
    QString id;
    std::optional<std::string> oldOwner;
    std::optional<std::string> newOwner;
    bool grantsChanged = false; // a user document whose administrator grant changed
};

using SqlValue = std::variant<std::monostate, qint64, double, std::string>;

// Where a row stands in its query's order, less its id, as SQLite orders it: the order field's type
// rank and value (none without an order).
struct OrderPlace {
    qint64 rank = -1;
    SqlValue value;
};

// A row's whole place: the id breaks ties.
struct SortKey {
    OrderPlace place;
    QString id;
};

// Ids in the order of their UTF-8 bytes, as SQLite orders them: code point order, which UTF-16
// units give once the surrogates are moved above the rest of the plane.
int compareIds(const QString &a, const QString &b)
{
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i].unicode();
        char16_t d = y[i].unicode();
        if (c == d)
            continue;
        if (c >= 0xD800 && d >= 0xD800) {
            c = c >= 0xE000 ? char16_t(c - 0x800) : char16_t(c + 0x2000);
            d = d >= 0xE000 ? char16_t(d - 0x800) : char16_t(d + 0x2000);
        }
        return c < d ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Hashes std::string and std::string_view alike, for lookups without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

int compareSql(const SqlValue &a, const SqlValue &b)
{
    auto klass = [](const SqlValue &v) {
        return v.index() == 0 ? 0 : v.index() == 3 ? 2 : 1;
    };
    if (klass(a) != klass(b))
        return klass(a) < klass(b) ? -1 : 1;
    if (klass(a) == 0)
        return 0;
    if (klass(a) == 2) {
        const int c = std::get<std::string>(a).compare(std::get<std::string>(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.index() == 1 && b.index() == 1) {
        const qint64 x = std::get<qint64>(a), y = std::get<qint64>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    auto real = [](const SqlValue &v) { return v.index() == 1 ? double(std::get<qint64>(v)) : std::get<double>(v); };
    const double x = real(a), y = real(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

int compareKeys(const OrderPlace &a, const QString &aId, const OrderPlace &b, const QString &bId)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (const int c = compareSql(a.value, b.value))
        return c;
    return compareIds(aId, bId);
}

int compareKeys(const SortKey &a, const SortKey &b) { return compareKeys(a.place, a.id, b.place, b.id); }

// A listener's rows in their order, in pages that the snapshots handed on share: a change copies
// the page it touches and the list of pages, never the rows nor the documents.
class RowPages final : public DocSequence {
public:
    struct Row {
        std::shared_ptr<const DocumentData> doc;
        // Its place in the order, worked out the first time a change is placed against it: a full
        // read costs no key per row.
        mutable std::shared_ptr<const OrderPlace> place;
    };
    static constexpr size_t kPageRows = 256;

    size_t size() const override { return m_ends.empty() ? 0 : m_ends.back(); }
    template <class F>
    void forEach(F f) const
    {
        for (const auto &page : m_pages)
            for (const Row &row : *page)
                f(row);
    }
    const std::shared_ptr<const DocumentData> &at(size_t i) const override { return row(i).doc; }
    const Row &row(size_t i) const
    {
        const size_t p = pageOf(i);
        return (*m_pages[p])[i - startOf(p)];
    }

    void append(Row row)
    {
        if (m_pages.empty() || m_pages.back()->size() >= kPageRows) {
            m_pages.push_back(std::make_shared<Page>());
            m_pages.back()->reserve(kPageRows);
            m_ends.push_back(startOf(m_pages.size() - 1));
        }
        m_pages.back()->push_back(std::move(row));
        ++m_ends.back();
    }

    // The first place whose row does not come before the key: `before(row)` tells.
    template <class Before>
    size_t lowerBound(Before before) const
    {
        const auto page = std::partition_point(m_pages.begin(), m_pages.end(),
                                               [&](const std::shared_ptr<Page> &p) { return before(p->back()); });
        if (page == m_pages.end())
            return size();
        const size_t p = size_t(page - m_pages.begin());
        const auto in = std::partition_point((*page)->begin(), (*page)->end(), before);
        return startOf(p) + size_t(in - (*page)->begin());
    }

    void insert(size_t i, Row row)
    {
        if (m_pages.empty() || i == size()) {
            append(std::move(row));
            return;
        }
        const size_t p = pageOf(i);
        Page &page = own(p);
        page.insert(page.begin() + qsizetype(i - startOf(p)), std::move(row));
        if (page.size() > 2 * kPageRows) {
            auto tail = std::make_shared<Page>(std::make_move_iterator(page.begin() + kPageRows),
                                               std::make_move_iterator(page.end()));
            page.resize(kPageRows);
            m_pages.insert(m_pages.begin() + qsizetype(p) + 1, std::move(tail));
            m_ends.insert(m_ends.begin() + qsizetype(p), 0);
        }
        recount(p);
    }

    void erase(size_t i)
    {
        const size_t p = pageOf(i);
        Page &page = own(p);
        page.erase(page.begin() + qsizetype(i - startOf(p)));
        if (page.empty()) {
            m_pages.erase(m_pages.begin() + qsizetype(p));
            m_ends.erase(m_ends.begin() + qsizetype(p));
        }
        recount(p);
    }

private:
    using Page = std::vector<Row>;
    size_t startOf(size_t p) const { return p ? m_ends[p - 1] : 0; }
    size_t pageOf(size_t i) const { return size_t(std::upper_bound(m_ends.begin(), m_ends.end(), i) - m_ends.begin()); }
    // The page to change: copied first while an earlier snapshot holds it too.
    Page &own(size_t p)
    {
        if (m_pages[p].use_count() > 1)
            m_pages[p] = std::make_shared<Page>(*m_pages[p]);
        return *m_pages[p];
    }
    void recount(size_t from)
    {
        for (size_t p = from; p < m_pages.size(); ++p)
            m_ends[p] = startOf(p) + m_pages[p]->size();
    }

    std::vector<std::shared_ptr<Page>> m_pages;
    std::vector<size_t> m_ends; // rows up to the end of each page
};

// The documents a listener holds, by a hash of their id, in one open-addressed block: a listener
// of many rows costs no allocation per row to fill, nor to free. A document found is checked to be
// the id's by whoever asks (two ids may share a hash).
class DocTable {
public:
    void clear()
    {
        m_slots.clear();
        m_full = m_used = 0;
    }
    void reserve(size_t n)
    {
        if (2 * n > m_slots.size())
            grow(2 * n);
    }
    size_t size() const { return m_full; }
    const DocumentData *find(size_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (!slot.doc)
                return nullptr;
            if (slot.doc != gone() && slot.hash == hash)
                return slot.doc;
        }
    }
    void set(size_t hash, const DocumentData *doc)
    {
        if (2 * (m_used + 1) > m_slots.size())
            grow(std::max<size_t>(2 * (m_full + 1), 16));
        size_t reuse = m_slots.size();
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot &slot = m_slots[i];
            if (slot.doc && slot.doc != gone() && slot.hash == hash) {
                slot.doc = doc;
                return;
            }
            if (slot.doc == gone() && reuse == m_slots.size())
                reuse = i;
            if (!slot.doc) {
                if (reuse == m_slots.size()) {
                    reuse = i;
                    ++m_used;
                }
                break;
            }
        }
        m_slots[reuse] = Slot{hash, doc};
        ++m_full;
    }
    void erase(size_t hash)
    {
        if (m_slots.empty())
            return;
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot &slot = m_slots[i];
            if (!slot.doc)
                return;
            if (slot.doc != gone() && slot.hash == hash) {
                slot.doc = gone();
                --m_full;
                return;
            }
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        const DocumentData *doc = nullptr; // null: never used; gone(): held a document once (a search goes on)
    };
    static const DocumentData *gone()
    {
        static const DocumentData marker;
        return &marker;
    }
    size_t mask() const { return m_slots.size() - 1; }
    void grow(size_t atLeast)
    {
        size_t capacity = 16;
        while (capacity < atLeast)
            capacity *= 2;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(capacity, Slot{});
        m_full = m_used = 0;
        for (const Slot &slot : old)
            if (slot.doc && slot.doc != gone())
                set(slot.hash, slot.doc);
    }

    std::vector<Slot> m_slots; // a power of two of them, at most half in use
    size_t m_full = 0;         // holding a document
    size_t m_used = 0;         // holding one or once did (ends a search)
};

struct Listener {
    qint64 id = 0;
    bool isDocument = false;
    QString path;
    QuerySpec spec;
    std::optional<std::string> ownerFilter;
    FirestoreBackend::DocCallback onDoc;
    FirestoreBackend::SequenceCallback onQuery;
    FirestoreBackend::ErrorCallback onError;
    bool started = false;
    bool ended = false;
    DocList last; // a document listener's last delivery, to stay silent when a commit changes nothing here
    // A query listener's rows as delivered last, shared with that snapshot.
    std::shared_ptr<RowPages> rows = std::make_shared<RowPages>();
    // Whether `rows` can be kept up to date from the changed rows alone (no damaged rows), and
    // whether `rows` holds every match (a limit may have cut some off).
    bool incremental = false;
    bool complete = true;
    // The documents of `rows` by id, filled when a change first needs them: a full read costs no
    // entry per row. A document found that is not the id's (two ids of one hash) calls for a full run.
    DocTable docById;
    bool indexed = false;
    static size_t idHash(const QString &id) { return qHash(id); }
};

bool sameDocument(const DocumentData &a, const DocumentData &b)
{
    if (&a == &b)
        return true;
    return a.id == b.id && a.exists == b.exists && a.encoded == b.encoded;
}

bool sameAnswer(const DocList &now, const std::vector<std::pair<QString, qint64>> &then)
{
    if (now.size() != then.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i]->id != then[i].first || now[i]->version != then[i].second)
            return false;
    return true;
}

bool sameRows(const RowPages &a, const RowPages &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameDocument(*a.at(i), *b.at(i)))
            return false;
    return true;
}

bool sameResult(const DocList &a, const DocList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameDocument(*a[i], *b[i]))
            return false;
    return true;
}

// Equality filters on texts that the SQL leaves to the reader (see whereClause): a row whose
// stored text spells a NUL is kept only if each such field holds the very text.
struct TextChecks {
    std::vector<std::pair<QStringList, std::string>> fields;
    bool passes(const DocumentData &doc) const
    {
        try {
            const Value &value = doc.value();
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
};

} // namespace

struct LocalStore::Impl : std::enable_shared_from_this<LocalStore::Impl> {
    sqlite3 *db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> statements;
    QPointer<App> app;
    QPointer<Firestore> firestore;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::map<qint64, std::shared_ptr<Listener>> listeners;
    qint64 nextListenerId = 1;
    // Listeners waiting for their first snapshot, served one per turn of the event loop.
    std::deque<std::weak_ptr<Listener>> firstRuns;
    std::unique_ptr<FieldSealer> sealer;
    // Commits of other processes on the file, looked for while listeners are open.
    QTimer *otherWriters = nullptr;
    qint64 seenDataVersion = -1;
    // Rows already read, by path: a row read again with the same stored text is shared as it is,
    // decoded once, rather than copied and decoded again.
    // Keyed by the path's UTF-8 text, so that a row found again costs no conversion.
    struct CachedRow {
        std::shared_ptr<DocumentData> doc;
        bool escapedNul = false; // the stored text spells a NUL: equality on its texts is checked whole
    };
    std::unordered_map<std::string, CachedRow, TextHash, std::equal_to<>> rowCache;
    std::string rowKey; // reused: a lookup allocates nothing
    // Rows no snapshot holds any more, at most (those still held cost the cache only their entry).
    static constexpr size_t kRowCacheSize = 40000;
    size_t sweepAt = kRowCacheSize;

    // The last answer of each query statement, row by row in its order: a row read again at the
    // same place with the same id and version is that document (a version names one stored text),
    // found without a lookup in the cache.
    struct Answer {
        std::vector<Param> params;
        std::vector<qint64> versions;
        std::string ids; // one after the other
        std::vector<size_t> idEnds;
        std::vector<char> escapedNul;
        DocList docs; // null where a row is not shared (sealed fields)

        size_t size() const { return versions.size(); }
        std::string_view idAt(size_t i) const
        {
            const size_t from = i ? idEnds[i - 1] : 0;
            return std::string_view(ids).substr(from, idEnds[i] - from);
        }
        void add(std::string_view id, qint64 version, bool nul, std::shared_ptr<const DocumentData> doc)
        {
            versions.push_back(version);
            ids.append(id);
            idEnds.push_back(ids.size());
            escapedNul.push_back(nul);
            docs.push_back(std::move(doc));
        }
        void addFrom(const Answer &other, size_t count)
        {
            for (size_t i = 0; i < count; ++i)
                add(other.idAt(i), other.versions[i], other.escapedNul[i], other.docs[i]);
        }
    };
    std::unordered_map<sqlite3_stmt *, Answer> answers;
    bool answering = false; // an answer is being read: the cache is not swept under it

    ~Impl()
    {
        for (auto &[sql, s] : statements)
            sqlite3_finalize(s);
        if (db)
            sqlite3_close_v2(db);
    }

    Stmt prepare(const std::string &sql)
    {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                throw storeError(db, "prepare a statement");
            it = statements.emplace(sql, s).first;
        }
        return Stmt(db, it->second);
    }

    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            QString msg = QString::fromUtf8(err ? err : "unknown error");
            sqlite3_free(err);
            throw FirebaseException(QStringLiteral("unavailable"), QStringLiteral("The local store failed: %1").arg(msg));
        }
    }

    void openFile(const QString &file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        sealer = std::make_unique<FieldSealer>(QFileInfo(file).absolutePath());
        try {
            openWritable(file);
        } catch (const FirebaseException &) {
            sqlite3_close_v2(db);
            db = nullptr;
            // A folder that cannot be written (a read-only disk) still lets its records be read.
            if (!openReadOnly(file))
                throw;
        }
    }

    bool openReadOnly(const QString &file)
    {
        const QFileInfo info(file);
        if (!info.isFile() || (info.isWritable() && QFileInfo(info.absolutePath()).isWritable()))
            return false;
        // With the log beside it when a crash left one; else the file alone, as nothing can write it.
        for (const char *mode : {"mode=ro", "immutable=1"}) {
            QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
            url.setQuery(QString::fromLatin1(mode));
            if (sqlite3_open_v2(url.toEncoded().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK
                && sqlite3_exec(db, "SELECT count(*) FROM documents", nullptr, nullptr, nullptr) == SQLITE_OK)
                return true;
            sqlite3_close_v2(db);
            db = nullptr;
        }
        return false;
    }

    void openWritable(const QString &file)
    {
        const QByteArray name = QFile::encodeName(file);
        private_files::createFile(file);
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            throw FirebaseException(QStringLiteral("unavailable"), QStringLiteral("Cannot open the local store %1: %2").arg(file, msg));
        }
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA cache_size=-65536"); // 64 MiB
        exec("PRAGMA temp_store=MEMORY");
        // Each commit is synced to the disk before it is acknowledged, so that a power cut loses no
        // write a person saw saved (in WAL mode NORMAL only survives a crash of the process).
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS documents ("
             " collection TEXT NOT NULL, id TEXT NOT NULL, owner TEXT, data TEXT NOT NULL,"
             " version INTEGER NOT NULL, PRIMARY KEY (collection, id))");
        exec("CREATE INDEX IF NOT EXISTS documents_by_owner ON documents (collection, owner, id)");
        for (const IndexSpec &spec : indexedFields())
            exec(indexSql(spec).c_str());
        exec((std::string("CREATE INDEX IF NOT EXISTS documents_damaged ON documents (collection, owner, id) WHERE ")
              + kReadable + " = 0").c_str());
        exec("CREATE TABLE IF NOT EXISTS store_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        exec("INSERT OR IGNORE INTO store_meta (key, value) VALUES ('commit', 0)");
        // A text rewritten by another writer of the file that keeps the version gets a new one, so
        // that a version always names one stored text of its document.
        exec("CREATE TRIGGER IF NOT EXISTS documents_rewritten AFTER UPDATE OF data ON documents"
             " WHEN NEW.version = OLD.version AND NEW.data IS NOT OLD.data BEGIN"
             " UPDATE store_meta SET value = value + 1 WHERE key = 'commit';"
             " UPDATE documents SET version = (SELECT value FROM store_meta WHERE key = 'commit') WHERE rowid = NEW.rowid;"
             " END");
    }

    // ---- reads

    std::shared_ptr<DocumentData> loadRow(const QString &path)
    {
        Stmt s = prepare("SELECT data, version FROM documents WHERE collection = ?1 AND id = ?2");
        s.bind(1, collectionOf(path).toStdString());
        s.bind(2, idOf(path).toStdString());
        if (s.step()) {
            const QString prefix = collectionOf(path) + QLatin1Char('/');
            const std::string key = path.toStdString();
            const std::string id = idOf(path).toStdString();
            return shared(key, prefix, id, s.int64(1), s.view(0), true);
        }
        auto doc = std::make_shared<DocumentData>();
        doc->path = path;
        doc->id = idOf(path);
        return doc;
    }

    // Readers see sealed fields in clear; a damaged document is left for value() to refuse.
    void openSealed(DocumentData &doc)
    {
        if (!FieldSealer::hasSealedFields(doc.path))
            return;
        try {
            doc.encoded = encodeDocument(sealer->open(doc.path, decodeDocument(doc.encoded, doc.path)), doc.path);
        } catch (const FirebaseException &) {
        }
    }

    Caller caller()
    {
        QString uid = app ? app->currentUserId() : QString();
        std::weak_ptr<Impl> weak = weak_from_this();
        return Caller(uid, [weak, uid] {
            auto self = weak.lock();
            if (!self)
                return false;
            auto doc = self->loadRow(QStringLiteral("users/") + uid);
            if (!doc->exists)
                return false;
            try {
                return grantsAdmin(doc->value());
            } catch (const FirebaseException &) {
                return false;
            }
        });
    }

    // The rows at `paths` in one statement, in the paths' order; missing ones as missing documents.
    std::vector<std::shared_ptr<DocumentData>> loadRows(const std::vector<QString> &paths)
    {
        Value keys = Value::array();
        for (const QString &path : paths)
            keys.push_back(Value::array({Value(collectionOf(path).toStdString()), Value(idOf(path).toStdString())}));
        Stmt s = prepare("SELECT collection, id, data, version FROM documents WHERE (collection, id) IN "
                         "(SELECT value ->> 0, value ->> 1 FROM json_each(?1))");
        s.bind(1, keys.dump());
        std::unordered_map<std::string, std::shared_ptr<DocumentData>> found;
        while (s.step()) {
            const QString prefix = s.qtext(0) + QLatin1Char('/');
            const std::string id(s.view(1));
            const std::string key = (prefix + QString::fromStdString(id)).toStdString();
            found.emplace(key, shared(key, prefix, id, s.int64(3), s.view(2), true));
        }
        std::vector<std::shared_ptr<DocumentData>> docs;
        docs.reserve(paths.size());
        for (const QString &path : paths) {
            if (auto it = found.find(path.toStdString()); it != found.end()) {
                docs.push_back(it->second);
                continue;
            }
            auto doc = std::make_shared<DocumentData>();
            doc->path = path;
            doc->id = idOf(path);
            docs.push_back(std::move(doc));
        }
        return docs;
    }

    std::vector<std::shared_ptr<const DocumentData>> readDocuments(const std::vector<QString> &paths)
    {
        Caller who = caller();
        std::vector<std::shared_ptr<const DocumentData>> out;
        out.reserve(paths.size());
        for (auto &doc : loadRows(paths)) {
            const Value *stored = doc->exists ? &doc->value() : nullptr;
            if (!mayAccess(who, Access::Read, collectionOf(doc->path), doc->id, stored, nullptr))
                throw FirebaseException::permissionDenied();
            out.push_back(std::move(doc));
        }
        return out;
    }

    std::shared_ptr<const DocumentData> readDocument(const QString &path)
    {
        Caller who = caller();
        auto doc = loadRow(path);
        const Value *stored = doc->exists ? &doc->value() : nullptr;
        if (!mayAccess(who, Access::Read, collectionOf(path), doc->id, stored, nullptr))
            throw FirebaseException::permissionDenied();
        return doc;
    }

    // The WHERE clause of a query and its parameters. A damaged row matches no filter on its fields.
    // With `checks`, text equalities leave the rows whose stored text spells a NUL to the reader.
    std::string whereClause(const QuerySpec &spec, std::vector<Param> &params, TextChecks *checks = nullptr)
    {
        std::string sql = " WHERE collection = " + sqlLiteral(spec.collection.toStdString());
        const QString ownerField = ownerFieldOf(spec.collection);
        bool ownerUsed = false;
        for (const Filter &f : spec.filters) {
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
                params.emplace_back(hasNul ? text.substr(0, text.find('\0')) : text);
                if (hasNul && f.op == Op::isEqualTo) {
                    sql += " AND (data -> " + path + ") = ?";
                    params.emplace_back(Value(text).dump());
                } else if (f.op == Op::isEqualTo && checks) {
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

    std::string orderClause(const QuerySpec &spec)
    {
        if (!spec.orderField)
            return " ORDER BY id";
        const std::string path = jsonPath(*spec.orderField);
        const char *dir = spec.descending ? " DESC" : " ASC";
        return " AND " + rankOf(path) + " IS NOT NULL ORDER BY " + rankOf(path) + dir + ", " + valueOf(path) + dir
            + ", id" + dir;
    }

    std::string selectSql(const QuerySpec &spec, std::vector<Param> &params, const char *columns, TextChecks *checks = nullptr)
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
            params.emplace_back(*spec.limit);
        }
        return sql;
    }

    // An ordered query filtered on the owner alone (or not at all) also lists the damaged rows it
    // would cover, after the others, so that the reader can report each of them.
    static bool listsDamaged(const QuerySpec &spec)
    {
        if (!spec.orderField || spec.limit || spec.filters.size() > 1)
            return false;
        if (spec.filters.empty())
            return true;
        const Filter &f = spec.filters.front();
        return f.field == ownerFieldOf(spec.collection) && f.op == Op::isEqualTo && f.value.is_string();
    }

    void requireQuery(const QuerySpec &spec)
    {
        if (!mayQuery(caller(), spec.collection, spec.filters))
            throw FirebaseException::permissionDenied();
    }

    // The row under the statement (id, data, version first) as a document; `open` shows sealed
    // fields in clear. `escapedNul` tells whether its stored text spells a NUL.
    std::shared_ptr<DocumentData> rowOf(Stmt &s, const QString &prefix, bool open, bool *escapedNul = nullptr)
    {
        rowKey.clear();
        for (const QChar c : prefix) {
            if (c.unicode() >= 0x80) {
                rowKey = prefix.toStdString();
                break;
            }
            rowKey.push_back(char(c.unicode()));
        }
        const std::string_view id = s.view(0);
        rowKey.append(id);
        return shared(rowKey, prefix, id, s.int64(2), s.view(1), open, escapedNul);
    }

    // A stored row as a document, shared with earlier reads of the same version and text. `key` is
    // the path in UTF-8, `prefix` its collection part and `id` the rest.
    std::shared_ptr<DocumentData> shared(const std::string &key, const QString &prefix, std::string_view id, qint64 version,
                                         std::string_view stored, bool open, bool *escapedNul = nullptr)
    {
        // Sealed documents never enter the cache: a hit is an open one.
        auto it = rowCache.find(key);
        if (it != rowCache.end() && it->second.doc->version == version && it->second.doc->encoded == stored) {
            if (escapedNul)
                *escapedNul = it->second.escapedNul;
            return it->second.doc;
        }
        auto doc = std::make_shared<DocumentData>();
        doc->id = QString::fromUtf8(id.data(), qsizetype(id.size()));
        doc->path = prefix + doc->id;
        doc->exists = true;
        doc->encoded = std::string(stored);
        doc->version = version;
        const bool nul = stored.find("\\u0000") != std::string_view::npos;
        if (escapedNul)
            *escapedNul = nul;
        if (FieldSealer::hasSealedFields(doc->path)) {
            if (open)
                openSealed(*doc);
            return doc;
        }
        makeRoom();
        rowCache.insert_or_assign(key, CachedRow{doc, nul});
        return doc;
    }

    // Keeps the rows that snapshots still hold and at most kRowCacheSize others: when the cache is
    // full, the rows only it holds go, and it may then grow by as many again. A list larger than the
    // limit is thus kept whole while it is held.
    void makeRoom()
    {
        if (rowCache.size() < sweepAt || answering)
            return;
        answers.clear(); // they hold rows too
        std::erase_if(rowCache, [](const auto &entry) { return entry.second.doc.use_count() == 1; });
        sweepAt = rowCache.size() + kRowCacheSize;
    }

    void readRows(Stmt &s, const QString &prefix, DocList &out, const TextChecks *checks = nullptr)
    {
        const bool checked = checks && !checks->fields.empty();
        while (s.step()) {
            bool nul = false;
            auto doc = rowOf(s, prefix, true, checked ? &nul : nullptr);
            if (nul && !checks->passes(*doc))
                continue;
            out.push_back(std::move(doc));
        }
    }

    // readRows for a query statement bound with `params`, through its last answer.
    // With `onRow`, each row goes there (its statement still on it) rather than to `out`.
    using RowSink = std::function<void(Stmt &, std::shared_ptr<const DocumentData>)>;
    void readAnswer(Stmt &s, const std::vector<Param> &params, const QString &prefix, DocList &out, const TextChecks &checks,
                    bool open = true, const RowSink &onRow = {})
    {
        answering = true;
        const auto done = qScopeGuard([this] { answering = false; });
        Answer &last = answers[s.handle()];
        const size_t known = last.params == params ? last.size() : 0;
        out.reserve(known);
        Answer next;
        bool same = known > 0; // the rows so far are those of `last`, in their places
        size_t at = 0;         // where the next row is looked for in `last`
        size_t rows = 0;
        const auto diverge = [&] {
            if (same) {
                same = false;
                next.addFrom(last, rows);
            }
        };
        while (s.step()) {
            const std::string_view id = s.view(0);
            const qint64 version = s.int64(2);
            std::shared_ptr<const DocumentData> doc;
            bool nul = false;
            bool shareable = true;
            // At its place, or one further on when the row there went.
            for (size_t j = at; j < std::min(known, at + 2); ++j) {
                if (last.versions[j] == version && last.docs[j] && last.idAt(j) == id) {
                    doc = last.docs[j];
                    nul = last.escapedNul[j];
                    if (j != rows)
                        diverge();
                    at = j + 1;
                    break;
                }
            }
            if (!doc) {
                diverge();
                doc = rowOf(s, prefix, open, &nul);
                shareable = !FieldSealer::hasSealedFields(doc->path);
            }
            if (!same)
                next.add(id, version, nul, shareable ? doc : nullptr);
            ++rows;
            if (nul && !checks.fields.empty() && !checks.passes(*doc))
                continue;
            if (onRow)
                onRow(s, std::move(doc));
            else
                out.push_back(std::move(doc));
        }
        if (same && rows == known)
            return;
        if (same)
            next.addFrom(last, rows);
        next.params = params;
        last = std::move(next);
    }

    DocList query(const QuerySpec &spec)
    {
        requireQuery(spec);
        std::vector<Param> params;
        DocList out;
        const QString prefix = spec.collection + QLatin1Char('/');
        {
            // With a limit the SQL must drop every row itself, so that none takes a place it loses.
            TextChecks checks;
            Stmt s = prepare(selectSql(spec, params, "id, data, version", spec.limit ? nullptr : &checks));
            s.bindAll(params);
            readAnswer(s, params, prefix, out, checks);
        }
        appendDamaged(spec, out);
        return out;
    }

    void appendDamaged(const QuerySpec &spec, DocList &out)
    {
        const QString prefix = spec.collection + QLatin1Char('/');
        if (listsDamaged(spec)) {
            const bool byOwner = !spec.filters.empty();
            // Named, or SQLite reads the whole collection in the order of its ids to find none.
            Stmt s = prepare("SELECT id, data, version FROM documents INDEXED BY documents_damaged WHERE collection = "
                             + sqlLiteral(spec.collection.toStdString()) + (byOwner ? " AND owner = ?" : "") + " AND "
                             + kReadable + " = 0 ORDER BY id");
            if (byOwner)
                s.bind(1, spec.filters.front().value.get<std::string>());
            readRows(s, prefix, out);
        }
    }

    // The query's rows in their order, for a listener. False when the rows cannot be kept up to
    // date one by one (damaged rows, listed after the others, have no place in the order).
    bool queryRows(const QuerySpec &spec, RowPages &rows)
    {
        requireQuery(spec);
        std::vector<Param> params;
        Stmt s = prepare(selectSql(spec, params, "id, data, version"));
        s.bindAll(params);
        DocList none;
        // A limited query's rows are shown in clear, as its plain read shows them.
        readAnswer(s, params, spec.collection + QLatin1Char('/'), none, TextChecks{}, spec.limit.has_value(),
                   [&](Stmt &, std::shared_ptr<const DocumentData> doc) { rows.append({std::move(doc), nullptr}); });
        DocList damaged;
        appendDamaged(spec, damaged);
        for (auto &doc : damaged)
            rows.append({std::move(doc), nullptr});
        return damaged.empty();
    }

    static void index(Listener &l)
    {
        if (l.indexed)
            return;
        l.docById.clear();
        l.docById.reserve(l.rows->size());
        l.rows->forEach([&](const RowPages::Row &row) { l.docById.set(Listener::idHash(row.doc->id), row.doc.get()); });
        l.indexed = true;
    }

    std::string keyColumns(const QuerySpec &spec)
    {
        if (!spec.orderField)
            return "id, data, version";
        const std::string path = jsonPath(*spec.orderField);
        return "id, data, version, " + rankOf(path) + ", " + valueOf(path);
    }

    // The order place in the statement's columns `col` (the rank) and `col + 1` (the value).
    static OrderPlace placeAt(Stmt &s, int col)
    {
        OrderPlace place;
        place.rank = s.int64(col);
        switch (s.type(col + 1)) {
        case SQLITE_INTEGER: place.value = s.int64(col + 1); break;
        case SQLITE_FLOAT: place.value = s.real(col + 1); break;
        case SQLITE_NULL: break;
        default: place.value = s.text(col + 1); break;
        }
        return place;
    }

    // The place of a stored text in the query's order, worked out by the very expressions the
    // statements order by.
    OrderPlace placeOfText(const QuerySpec &spec, const std::string &stored)
    {
        if (!spec.orderField)
            return {};
        const std::string path = jsonPath(*spec.orderField);
        Stmt s = prepare("SELECT " + rankOf(path) + ", " + valueOf(path) + " FROM (SELECT ?1 AS data)");
        s.bind(1, stored);
        if (!s.step() || s.isNull(0))
            return {};
        return placeAt(s, 0);
    }

    const OrderPlace &placeOf(const Listener &l, const RowPages::Row &row)
    {
        if (!row.place)
            row.place = std::make_shared<const OrderPlace>(placeOfText(l.spec, row.doc->encoded));
        return *row.place;
    }

    // The listener's rows after a commit that changed `ids` of its collection: each changed row is
    // looked up by its id alone and put in its place, in a copy that shares the untouched pages. Null
    // when nothing here changed; false when the listener needs a full run.
    bool updateRows(Listener &l, const std::vector<std::string> &ids, std::shared_ptr<RowPages> &next)
    {
        if (!l.incremental)
            return false;
        requireQuery(l.spec);
        std::vector<Param> params;
        std::string sql = "SELECT " + keyColumns(l.spec) + " FROM documents" + whereClause(l.spec, params) + " AND id = ?";
        if (l.spec.orderField)
            sql += " AND " + rankOf(jsonPath(*l.spec.orderField)) + " IS NOT NULL";
        const QString prefix = l.spec.collection + QLatin1Char('/');
        const bool open = l.spec.limit.has_value();
        const bool descending = l.spec.orderField && l.spec.descending;
        // Below zero when `row` comes before `key` in the listener's order.
        const auto order = [&](const RowPages::Row &row, const SortKey &key) {
            const int c = compareKeys(placeOf(l, row), row.doc->id, key.place, key.id);
            return descending ? -c : c;
        };
        const auto rowsBefore = [&](const SortKey &key) { return [&order, &key](const RowPages::Row &row) { return order(row, key) < 0; }; };
        const std::optional<qint64> limit = l.spec.limit;
        index(l);
        std::unordered_set<std::string> seen;
        for (const std::string &id : ids) {
            if (!seen.insert(id).second)
                continue;
            std::shared_ptr<DocumentData> doc;
            SortKey key;
            {
                Stmt s = prepare(sql);
                s.bindAll(params);
                s.bind(int(params.size()) + 1, id);
                if (s.step()) {
                    doc = rowOf(s, prefix, open);
                    key.id = doc->id;
                    if (l.spec.orderField)
                        key.place = placeAt(s, 3);
                }
            }
            const QString idText = QString::fromUtf8(id.data(), qsizetype(id.size()));
            RowPages &rows = next ? *next : *l.rows;
            if (const DocumentData *held = l.docById.find(Listener::idHash(idText))) {
                const SortKey heldKey{placeOfText(l.spec, held->encoded), held->id};
                if (heldKey.id != idText)
                    return false;
                const size_t at = rows.lowerBound(rowsBefore(heldKey));
                if (at >= rows.size() || rows.row(at).doc.get() != held)
                    return false;
                if (doc && compareKeys(heldKey, key) == 0 && sameDocument(*held, *doc))
                    continue;
                // Its place may be taken by a row the limit cut off: only a full run knows.
                if (!l.complete)
                    return false;
                if (!next)
                    next = std::make_shared<RowPages>(*l.rows);
                next->erase(at);
                l.docById.erase(Listener::idHash(idText));
            }
            if (!doc)
                continue;
            RowPages &now = next ? *next : *l.rows;
            if (limit && qint64(now.size()) >= *limit && order(now.row(now.size() - 1), key) <= 0) {
                l.complete = false; // a match past the end
                continue;
            }
            if (!next)
                next = std::make_shared<RowPages>(*l.rows);
            const size_t at = next->lowerBound(rowsBefore(key));
            l.docById.set(Listener::idHash(idText), doc.get());
            next->insert(at, {std::move(doc), std::make_shared<const OrderPlace>(std::move(key.place))});
            if (limit && qint64(next->size()) > *limit) {
                l.docById.erase(Listener::idHash(next->row(next->size() - 1).doc->id));
                next->erase(next->size() - 1);
                l.complete = false;
            }
        }
        return true;
    }

    qint64 countOf(const QuerySpec &spec)
    {
        requireQuery(spec);
        std::vector<Param> params;
        Stmt s = prepare("SELECT COUNT(*) FROM (" + selectSql(spec, params, "1") + ")");
        s.bindAll(params);
        return s.step() ? s.int64(0) : 0;
    }

    double sumOf(const QuerySpec &spec, const QString &field)
    {
        requireQuery(spec);
        std::vector<Param> params;
        const std::string path = jsonPath(field);
        std::string inner = selectSql(spec, params, "data");
        Stmt s = prepare("SELECT TOTAL(CASE WHEN " + rankOf(path) + " = 2 THEN " + valueOf(path) + " END) FROM (" + inner + ")");
        s.bindAll(params);
        return s.step() ? s.real(0) : 0.0;
    }

    // ---- writes

    std::vector<Change> commitNow(const std::vector<PendingWrite> &writes, const std::vector<ReadCheck> &reads,
                                  const std::vector<QueryCheck> &queries, bool asOperator = false)
    {
        Caller who = asOperator ? Caller::deploymentOperator() : caller();
        if (!writes.empty() && !who.signedIn())
            throw FirebaseException::permissionDenied();
        if (!writes.empty())
            who.isAdmin(); // as the store stood before this commit
        // The key may take the credential store a moment: fetch it before the file is locked.
        for (const PendingWrite &w : writes)
            if (FieldSealer::hasSealedFields(w.path))
                sealer->prepare();
        exec("BEGIN IMMEDIATE");
        std::vector<Change> changes;
        try {
            // Checked inside the write transaction: no other process commits between these checks
            // and the writes.
            for (const ReadCheck &r : reads)
                if (loadRow(r.path)->version != r.version)
                    throw ConflictError();
            for (const QueryCheck &q : queries)
                if (!sameAnswer(query(q.spec), q.answer))
                    throw ConflictError();
            if (!writes.empty()) {
                qint64 seq = 0;
                {
                    Stmt s = prepare("SELECT value FROM store_meta WHERE key = 'commit'");
                    seq = (s.step() ? s.int64(0) : 0) + 1;
                }
                // Each write takes a version of its own, so that no two stored texts of one path
                // ever share a version (a commit may write one document twice).
                for (const PendingWrite &w : writes)
                    applyOne(who, w, seq++, changes);
                Stmt s = prepare("UPDATE store_meta SET value = ?1 WHERE key = 'commit'");
                s.bind(1, seq - 1);
                s.step();
            }
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return changes;
    }

    void applyOne(const Caller &who, const PendingWrite &w, qint64 seq, std::vector<Change> &changes)
    {
        const QString collection = collectionOf(w.path);
        const QString id = idOf(w.path);
        auto row = loadRow(w.path);
        const Value *stored = row->exists ? &row->value() : nullptr;
        Change change{collection, id, stored ? ownerValue(collection, *stored) : std::nullopt, std::nullopt};
        const bool userDocument = collection == QLatin1String("users");
        if (w.kind == PendingWrite::Delete) {
            if (!mayAccess(who, Access::Delete, collection, id, stored, nullptr))
                throw FirebaseException::permissionDenied();
            if (!stored)
                return;
            change.grantsChanged = userDocument && grantsAdmin(*stored);
            Stmt s = prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
            s.bind(1, collection.toStdString());
            s.bind(2, id.toStdString());
            s.step();
            changes.push_back(std::move(change));
            return;
        }
        Value result = applyWrite(stored, w);
        if (!mayAccess(who, stored ? Access::Update : Access::Create, collection, id, stored, &result))
            throw FirebaseException::permissionDenied();
        const std::string encoded = encodeDocument(sealer->seal(w.path, result), w.path);
        change.newOwner = ownerValue(collection, result);
        change.grantsChanged = userDocument && grantsAdmin(result) != (stored && grantsAdmin(*stored));
        Stmt s = prepare("INSERT INTO documents (collection, id, owner, data, version) VALUES (?1, ?2, ?3, ?4, ?5)"
                         " ON CONFLICT (collection, id) DO UPDATE SET owner = excluded.owner, data = excluded.data,"
                         " version = excluded.version");
        s.bind(1, collection.toStdString());
        s.bind(2, id.toStdString());
        if (change.newOwner)
            s.bind(3, *change.newOwner);
        s.bind(4, encoded);
        s.bind(5, seq);
        s.step();
        changes.push_back(std::move(change));
    }

    // ---- listeners

    void runListener(const std::shared_ptr<Listener> &l, bool deliverNow, const std::vector<std::string> *changedIds = nullptr)
    {
        if (l->ended)
            return;
        std::function<void()> deliver;
        try {
            if (l->isDocument) {
                auto doc = readDocument(l->path);
                DocList now{doc};
                if (l->started && sameResult(now, l->last))
                    return;
                l->last = std::move(now);
                deliver = [l, doc] {
                    if (!l->ended)
                        l->onDoc(doc);
                };
            } else {
                std::shared_ptr<RowPages> next;
                bool same = false;
                if (changedIds && updateRows(*l, *changedIds, next)) {
                    if (!next)
                        return;
                } else {
                    next = std::make_shared<RowPages>();
                    l->incremental = queryRows(l->spec, *next);
                    l->complete = !l->spec.limit || qint64(next->size()) < *l->spec.limit;
                    l->docById.clear();
                    l->indexed = false;
                    same = l->started && sameRows(*next, *l->rows);
                }
                l->rows = next;
                // The same rows, delivered already: held from now on, not handed on again.
                if (same)
                    return;
                deliver = [l, docs = std::shared_ptr<const DocSequence>(next)] {
                    if (!l->ended)
                        l->onQuery(docs);
                };
            }
        } catch (...) {
            std::exception_ptr e = std::current_exception();
            l->ended = true;
            listeners.erase(l->id);
            auto onError = l->onError;
            if (deliverNow)
                onError(e);
            else
                postToLoop([onError, e] { onError(e); });
            return;
        }
        l->started = true;
        if (deliverNow)
            deliver();
        else
            postToLoop(deliver);
    }

    bool affects(const Listener &l, const Change &c) const
    {
        if (l.isDocument)
            return l.path == c.collection + QLatin1Char('/') + c.id;
        if (l.spec.collection != c.collection)
            return false;
        return !l.ownerFilter || c.oldOwner == l.ownerFilter || c.newOwner == l.ownerFilter;
    }

    void notify(const std::vector<Change> &changes)
    {
        if (changes.empty() || listeners.empty())
            return;
        // The caller's administrator grant changing changes what the caller may see.
        const QString uid = app ? app->currentUserId() : QString();
        bool everything = false;
        for (const Change &c : changes)
            if (c.collection == QLatin1String("users") && c.id == uid && c.grantsChanged)
                everything = true;
        std::vector<std::pair<std::shared_ptr<Listener>, std::vector<std::string>>> todo;
        for (auto &[id, l] : listeners) {
            if (!l->started)
                continue;
            std::vector<std::string> ids;
            for (const Change &c : changes)
                if (affects(*l, c))
                    ids.push_back(c.id.toStdString());
            if (everything || !ids.empty())
                todo.emplace_back(l, std::move(ids));
        }
        for (auto &[l, ids] : todo)
            runListener(l, false, everything || l->isDocument ? nullptr : &ids);
    }

    void refreshAll()
    {
        answers.clear(); // another user's lists
        std::vector<std::shared_ptr<Listener>> todo;
        for (auto &[id, l] : listeners)
            if (l->started)
                todo.push_back(l);
        for (auto &l : todo)
            runListener(l, false);
    }

    // A screen opens several lists at once, and the store answers each at once: one first snapshot
    // per turn lets frames and input through between them.
    static void runFirstSnapshot(const std::weak_ptr<Impl> &weak)
    {
        auto self = weak.lock();
        if (!self)
            return;
        std::shared_ptr<Listener> listener;
        while (!listener && !self->firstRuns.empty()) {
            listener = self->firstRuns.front().lock();
            self->firstRuns.pop_front();
            if (listener && listener->ended)
                listener.reset();
        }
        if (!self->firstRuns.empty())
            postToLoop([weak] { runFirstSnapshot(weak); });
        if (listener)
            self->runListener(listener, true);
    }

    qint64 dataVersion()
    {
        Stmt s = prepare("PRAGMA data_version");
        return s.step() ? s.int64(0) : -1;
    }

    // Another process (the operator's command) commits without this one's notify: its commits are
    // noticed by the file's data version, which moves with every commit of another connection.
    void watchOtherWriters()
    {
        if (!otherWriters) {
            otherWriters = new QTimer(context.get());
            otherWriters->setInterval(500);
            std::weak_ptr<Impl> weak = weak_from_this();
            QObject::connect(otherWriters, &QTimer::timeout, context.get(), [weak] {
                if (auto self = weak.lock())
                    self->lookForOtherWriters();
            });
        }
        if (otherWriters->isActive())
            return;
        try {
            seenDataVersion = dataVersion();
        } catch (const FirebaseException &) {
            return;
        }
        otherWriters->start();
    }

    void lookForOtherWriters()
    {
        if (listeners.empty()) {
            otherWriters->stop();
            return;
        }
        qint64 now = -1;
        try {
            now = dataVersion();
        } catch (const FirebaseException &) {
            return; // busy or failing now: the next look tells
        }
        if (now == seenDataVersion)
            return;
        seenDataVersion = now;
        refreshAll();
    }

    Subscription addListener(std::shared_ptr<Listener> l)
    {
        l->id = nextListenerId++;
        listeners.emplace(l->id, l);
        watchOtherWriters();
        std::weak_ptr<Impl> weak = weak_from_this();
        firstRuns.push_back(l);
        if (firstRuns.size() == 1)
            postToLoop([weak] { runFirstSnapshot(weak); });
        return Subscription([weak, l] {
            l->ended = true;
            if (auto self = weak.lock())
                self->listeners.erase(l->id);
        });
    }
};

LocalStore::LocalStore() : d(std::make_shared<Impl>()) {}

LocalStore::~LocalStore() = default;

std::shared_ptr<LocalStore> LocalStore::open(App *app, const QString &file)
{
    std::shared_ptr<LocalStore> store(new LocalStore());
    store->d->app = app;
    store->d->openFile(file);
    if (app) {
        std::weak_ptr<Impl> weak = store->d;
        QObject::connect(app, &App::currentUserIdChanged, store->d->context.get(), [weak] {
            if (auto self = weak.lock())
                self->refreshAll();
        });
    }
    return store;
}

App *LocalStore::app() const { return d->app; }
Firestore *LocalStore::firestore() const { return d->firestore; }
void LocalStore::setFirestore(Firestore *f)
{
    d->firestore = f;
    // The client object is gone: its listeners end, so that no wait resumes on a deleted store.
    if (!f) {
        for (auto &[id, l] : d->listeners)
            l->ended = true;
        d->listeners.clear();
    }
}

QCoro::Task<std::shared_ptr<const DocumentData>> LocalStore::getDocument(QString path)
{
    co_return d->readDocument(path);
}

QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> LocalStore::getDocuments(std::vector<QString> paths)
{
    co_return d->readDocuments(paths);
}

QCoro::Task<std::shared_ptr<const DocumentData>> LocalStore::getDocumentForService(QString path, QString purpose)
{
    if (!mayReadForService(d->caller(), purpose, path))
        throw FirebaseException::permissionDenied();
    co_return d->loadRow(path);
}

QCoro::Task<DocList> LocalStore::runQuery(QuerySpec spec)
{
    co_return d->query(spec);
}

QCoro::Task<qint64> LocalStore::count(QuerySpec spec)
{
    co_return d->countOf(spec);
}

QCoro::Task<double> LocalStore::sum(QuerySpec spec, QString field)
{
    co_return d->sumOf(spec, field);
}

QCoro::Task<> LocalStore::commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries, std::shared_ptr<TransactionStart>)
{
    auto impl = d;
    std::vector<Change> changes = impl->commitNow(writes, reads, queries);
    impl->notify(changes);
    co_return;
}

QCoro::Task<> LocalStore::commitAsOperator(std::vector<PendingWrite> writes)
{
    auto impl = d;
    std::vector<Change> changes = impl->commitNow(writes, {}, {}, true);
    impl->notify(changes);
    co_return;
}

Subscription LocalStore::listenDocument(QString path, DocCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->isDocument = true;
    l->path = std::move(path);
    l->onDoc = std::move(onValue);
    l->onError = std::move(onError);
    return d->addListener(std::move(l));
}

Subscription LocalStore::listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError)
{
    return listenQuerySequence(
        std::move(spec),
        [onValue](std::shared_ptr<const DocSequence> docs) {
            DocList list;
            list.reserve(docs->size());
            for (size_t i = 0; i < docs->size(); ++i)
                list.push_back(docs->at(i));
            onValue(list);
        },
        std::move(onError));
}

Subscription LocalStore::listenQuerySequence(QuerySpec spec, SequenceCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->ownerFilter = ownerFilterOf(spec);
    l->spec = std::move(spec);
    l->onQuery = std::move(onValue);
    l->onError = std::move(onError);
    return d->addListener(std::move(l));
}

} // namespace fb::local
