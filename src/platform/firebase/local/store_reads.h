#pragma once

#include "listener_rows.h"
#include "store_file.h"

#include <unordered_map>

// The embedded store's reads: rows of the file as documents, shared with earlier reads of the same
// stored text. The access rules are the caller's to check.
namespace fb::local {

class FieldSealer;

class StoreReads {
public:
    StoreReads(StoreFile &file, FieldSealer &sealer) : m_file(file), m_sealer(sealer) {}

    // The document at `path`, missing when there is no row.
    std::shared_ptr<detail::DocumentData> loadRow(const QString &path);
    // The rows at `paths` in one statement, in the paths' order; missing ones as missing documents.
    std::vector<std::shared_ptr<detail::DocumentData>> loadRows(const std::vector<QString> &paths);
    detail::DocList query(const detail::QuerySpec &spec);
    qint64 count(const detail::QuerySpec &spec);
    double sum(const detail::QuerySpec &spec, const QString &field);

    // The query's rows in their order, for a listener. False when the rows cannot be kept up to
    // date one by one (damaged rows, listed after the others, have no place in the order).
    bool queryRows(const detail::QuerySpec &spec, RowPages &rows);
    // The row of `id` as the query sees it now (`sql` made by sql::rowById with `params`), with its
    // place in the order; null when it does not match.
    std::shared_ptr<detail::DocumentData> matchingRow(const detail::QuerySpec &spec, const std::string &sql,
                                                      const std::vector<sql::Param> &params, const std::string &id,
                                                      SortKey &key);
    // The place of a stored text in the query's order, worked out by the very expressions the
    // statements order by.
    OrderPlace placeOfText(const detail::QuerySpec &spec, const std::string &stored);

    // Forgets the last answers of the queries (they were another user's).
    void forgetAnswers() { m_answers.clear(); }

private:
    struct CachedRow {
        std::shared_ptr<detail::DocumentData> doc;
        bool escapedNul = false; // the stored text spells a NUL: equality on its texts is checked whole
    };
    // The last answer of a query statement, row by row in its order: a row read again at the same
    // place with the same id and version is that document (a version names one stored text), found
    // without a lookup in the cache.
    struct Answer {
        std::vector<sql::Param> params;
        std::vector<qint64> versions;
        std::string ids; // one after the other
        std::vector<size_t> idEnds;
        std::vector<char> escapedNul;
        detail::DocList docs; // null where a row is not shared (sealed fields)

        size_t size() const { return versions.size(); }
        std::string_view idAt(size_t i) const
        {
            const size_t from = i ? idEnds[i - 1] : 0;
            return std::string_view(ids).substr(from, idEnds[i] - from);
        }
        void add(std::string_view id, qint64 version, bool nul, std::shared_ptr<const detail::DocumentData> doc);
        void addFrom(const Answer &other, size_t count);
    };
    using RowSink = std::function<void(Stmt &, std::shared_ptr<const detail::DocumentData>)>;

    void openSealed(detail::DocumentData &doc);
    std::shared_ptr<detail::DocumentData> rowOf(Stmt &s, const QString &prefix, bool open, bool *escapedNul = nullptr);
    std::shared_ptr<detail::DocumentData> shared(const std::string &key, const QString &prefix, std::string_view id,
                                                 qint64 version, std::string_view stored, bool open,
                                                 bool *escapedNul = nullptr);
    void makeRoom();
    void readRows(Stmt &s, const QString &prefix, detail::DocList &out, const sql::TextChecks *checks = nullptr);
    void readAnswer(Stmt &s, const std::vector<sql::Param> &params, const QString &prefix, detail::DocList &out,
                    const sql::TextChecks &checks, bool open = true, const RowSink &onRow = {});
    void appendDamaged(const detail::QuerySpec &spec, detail::DocList &out);
    static OrderPlace placeAt(Stmt &s, int col);

    StoreFile &m_file;
    FieldSealer &m_sealer;
    // Rows already read, by path: a row read again with the same stored text is shared as it is,
    // decoded once, rather than copied and decoded again.
    // Keyed by the path's UTF-8 text, so that a row found again costs no conversion.
    std::unordered_map<std::string, CachedRow, TextHash, std::equal_to<>> m_rowCache;
    std::string m_rowKey; // reused: a lookup allocates nothing
    // Rows no snapshot holds any more, at most (those still held cost the cache only their entry).
    static constexpr size_t kRowCacheSize = 40000;
    size_t m_sweepAt = kRowCacheSize;
    std::unordered_map<sqlite3_stmt *, Answer> m_answers;
    bool m_answering = false; // an answer is being read: the cache is not swept under it
};

} // namespace fb::local
