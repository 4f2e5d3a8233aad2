#include "store_reads.h"

#include "sealed_fields.h"
#include "../document_values.h"

#include <QScopeGuard>

namespace fb::local {

using namespace fb::detail;

namespace {
QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }
QString idOf(const QString &path) { return path.section(QLatin1Char('/'), -1); }
} // namespace

void StoreReads::Answer::add(std::string_view id, qint64 version, bool nul, std::shared_ptr<const DocumentData> doc)
{
    versions.push_back(version);
    ids.append(id);
    idEnds.push_back(ids.size());
    escapedNul.push_back(nul);
    docs.push_back(std::move(doc));
}

void StoreReads::Answer::addFrom(const Answer &other, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        add(other.idAt(i), other.versions[i], other.escapedNul[i], other.docs[i]);
}

std::shared_ptr<DocumentData> StoreReads::loadRow(const QString &path)
{
    Stmt s = m_file.prepare("SELECT data, version FROM documents WHERE collection = ?1 AND id = ?2");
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

std::vector<std::shared_ptr<DocumentData>> StoreReads::loadRows(const std::vector<QString> &paths)
{
    Value keys = Value::array();
    for (const QString &path : paths)
        keys.push_back(Value::array({Value(collectionOf(path).toStdString()), Value(idOf(path).toStdString())}));
    Stmt s = m_file.prepare("SELECT collection, id, data, version FROM documents WHERE (collection, id) IN "
                            "(SELECT value ->> 0, value ->> 1 FROM json_each(?1))");
    s.bind(1, keys.dump());
    std::unordered_map<std::string, std::shared_ptr<DocumentData>> found;
    while (s.step()) {
        const QString prefix = QString::fromStdString(s.text(0)) + QLatin1Char('/');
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

// Readers see sealed fields in clear; a damaged document is left for value() to refuse.
void StoreReads::openSealed(DocumentData &doc)
{
    if (!FieldSealer::hasSealedFields(doc.path))
        return;
    try {
        doc.encoded = encodeDocument(m_sealer.open(doc.path, decodeDocument(doc.encoded, doc.path)), doc.path);
    } catch (const FirebaseException &) {
    }
}

// The row under the statement (id, data, version first) as a document; `open` shows sealed
// fields in clear. `escapedNul` tells whether its stored text spells a NUL.
std::shared_ptr<DocumentData> StoreReads::rowOf(Stmt &s, const QString &prefix, bool open, bool *escapedNul)
{
    m_rowKey.clear();
    for (const QChar c : prefix) {
        if (c.unicode() >= 0x80) {
            m_rowKey = prefix.toStdString();
            break;
        }
        m_rowKey.push_back(char(c.unicode()));
    }
    const std::string_view id = s.view(0);
    m_rowKey.append(id);
    return shared(m_rowKey, prefix, id, s.int64(2), s.view(1), open, escapedNul);
}

// A stored row as a document, shared with earlier reads of the same version and text. `key` is
// the path in UTF-8, `prefix` its collection part and `id` the rest.
std::shared_ptr<DocumentData> StoreReads::shared(const std::string &key, const QString &prefix, std::string_view id,
                                                 qint64 version, std::string_view stored, bool open, bool *escapedNul)
{
    // Sealed documents never enter the cache: a hit is an open one.
    auto it = m_rowCache.find(key);
    if (it != m_rowCache.end() && it->second.doc->version == version && it->second.doc->encoded == stored) {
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
    m_rowCache.insert_or_assign(key, CachedRow{doc, nul});
    return doc;
}

// Keeps the rows that snapshots still hold and at most kRowCacheSize others: when the cache is
// full, the rows only it holds go, and it may then grow by as many again. A list larger than the
// limit is thus kept whole while it is held.
void StoreReads::makeRoom()
{
    if (m_rowCache.size() < m_sweepAt || m_answering)
        return;
    m_answers.clear(); // they hold rows too
    std::erase_if(m_rowCache, [](const auto &entry) { return entry.second.doc.use_count() == 1; });
    m_sweepAt = m_rowCache.size() + kRowCacheSize;
}

void StoreReads::readRows(Stmt &s, const QString &prefix, DocList &out, const sql::TextChecks *checks)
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
void StoreReads::readAnswer(Stmt &s, const std::vector<sql::Param> &params, const QString &prefix, DocList &out,
                            const sql::TextChecks &checks, bool open, const RowSink &onRow)
{
    m_answering = true;
    const auto done = qScopeGuard([this] { m_answering = false; });
    Answer &last = m_answers[s.handle()];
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

DocList StoreReads::query(const QuerySpec &spec)
{
    std::vector<sql::Param> params;
    DocList out;
    const QString prefix = spec.collection + QLatin1Char('/');
    {
        // With a limit the SQL must drop every row itself, so that none takes a place it loses.
        sql::TextChecks checks;
        Stmt s = m_file.prepare(sql::select(spec, params, "id, data, version", spec.limit ? nullptr : &checks));
        s.bindAll(params);
        readAnswer(s, params, prefix, out, checks);
    }
    appendDamaged(spec, out);
    return out;
}

void StoreReads::appendDamaged(const QuerySpec &spec, DocList &out)
{
    if (!sql::listsDamaged(spec))
        return;
    Stmt s = m_file.prepare(sql::damagedRows(spec));
    if (!spec.filters.empty())
        s.bind(1, spec.filters.front().value.get<std::string>());
    readRows(s, spec.collection + QLatin1Char('/'), out);
}

qint64 StoreReads::count(const QuerySpec &spec)
{
    std::vector<sql::Param> params;
    Stmt s = m_file.prepare(sql::count(spec, params));
    s.bindAll(params);
    return s.step() ? s.int64(0) : 0;
}

double StoreReads::sum(const QuerySpec &spec, const QString &field)
{
    std::vector<sql::Param> params;
    Stmt s = m_file.prepare(sql::sum(spec, field, params));
    s.bindAll(params);
    return s.step() ? s.real(0) : 0.0;
}

bool StoreReads::queryRows(const QuerySpec &spec, RowPages &rows)
{
    std::vector<sql::Param> params;
    Stmt s = m_file.prepare(sql::select(spec, params, "id, data, version"));
    s.bindAll(params);
    DocList none;
    // A limited query's rows are shown in clear, as its plain read shows them.
    readAnswer(s, params, spec.collection + QLatin1Char('/'), none, sql::TextChecks{}, spec.limit.has_value(),
               [&](Stmt &, std::shared_ptr<const DocumentData> doc) { rows.append({std::move(doc), nullptr}); });
    DocList damaged;
    appendDamaged(spec, damaged);
    for (auto &doc : damaged)
        rows.append({std::move(doc), nullptr});
    return damaged.empty();
}

std::shared_ptr<DocumentData> StoreReads::matchingRow(const QuerySpec &spec, const std::string &sql,
                                                      const std::vector<sql::Param> &params, const std::string &id,
                                                      SortKey &key)
{
    Stmt s = m_file.prepare(sql);
    s.bindAll(params);
    s.bind(int(params.size()) + 1, id);
    if (!s.step())
        return nullptr;
    // A limited query's rows are shown in clear, as its plain read shows them.
    auto doc = rowOf(s, spec.collection + QLatin1Char('/'), spec.limit.has_value());
    key.id = doc->id;
    if (spec.orderField)
        key.place = placeAt(s, 3);
    return doc;
}

// The order place in the statement's columns `col` (the rank) and `col + 1` (the value).
OrderPlace StoreReads::placeAt(Stmt &s, int col)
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

OrderPlace StoreReads::placeOfText(const QuerySpec &spec, const std::string &stored)
{
    if (!spec.orderField)
        return {};
    Stmt s = m_file.prepare(sql::placeOfText(*spec.orderField));
    s.bind(1, stored);
    if (!s.step() || s.isNull(0))
        return {};
    return placeAt(s, 0);
}

} // namespace fb::local
