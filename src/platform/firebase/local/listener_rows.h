#pragma once

#include "../firestore_backend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

// The rows a query listener of the embedded store keeps, in the order SQLite gives them, and how a
// commit moves them: a changed row is taken out of its place and put in its new one, without the
// query being run again.
namespace fb::local {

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

// Ids in the order of their UTF-8 bytes, as SQLite orders them.
int compareIds(const QString &a, const QString &b);
// Values as SQLite orders them: null, then numbers (integers and reals together), then texts.
int compareSql(const SqlValue &a, const SqlValue &b);
int compareKeys(const OrderPlace &a, const QString &aId, const OrderPlace &b, const QString &bId);
int compareKeys(const SortKey &a, const SortKey &b);

// Hashes std::string and std::string_view alike, for lookups without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A listener's rows in their order, in pages that the snapshots handed on share: a change copies
// the page it touches and the list of pages, never the rows nor the documents.
class RowPages final : public detail::DocSequence {
public:
    struct Row {
        std::shared_ptr<const detail::DocumentData> doc;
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
    const std::shared_ptr<const detail::DocumentData> &at(size_t i) const override { return row(i).doc; }
    const Row &row(size_t i) const
    {
        const size_t p = pageOf(i);
        return (*m_pages[p])[i - startOf(p)];
    }

    void append(Row row);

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

    void insert(size_t i, Row row);
    void erase(size_t i);

private:
    using Page = std::vector<Row>;
    size_t startOf(size_t p) const { return p ? m_ends[p - 1] : 0; }
    size_t pageOf(size_t i) const { return size_t(std::upper_bound(m_ends.begin(), m_ends.end(), i) - m_ends.begin()); }
    // The page to change: copied first while an earlier snapshot holds it too.
    Page &own(size_t p);
    void recount(size_t from);

    std::vector<std::shared_ptr<Page>> m_pages;
    std::vector<size_t> m_ends; // rows up to the end of each page
};

// The documents a listener holds, by a hash of their id, in one open-addressed block: a listener
// of many rows costs no allocation per row to fill, nor to free. A document found is checked to be
// the id's by whoever asks (two ids may share a hash).
class DocTable {
public:
    void clear();
    void reserve(size_t n);
    size_t size() const { return m_full; }
    const detail::DocumentData *find(size_t hash) const;
    void set(size_t hash, const detail::DocumentData *doc);
    void erase(size_t hash);

private:
    struct Slot {
        size_t hash = 0;
        const detail::DocumentData *doc = nullptr; // null: never used; gone(): held a document once (a search goes on)
    };
    static const detail::DocumentData *gone();
    size_t mask() const { return m_slots.size() - 1; }
    void grow(size_t atLeast);

    std::vector<Slot> m_slots; // a power of two of them, at most half in use
    size_t m_full = 0;         // holding a document
    size_t m_used = 0;         // holding one or once did (ends a search)
};

bool sameDocument(const detail::DocumentData &a, const detail::DocumentData &b);
bool sameRows(const RowPages &a, const RowPages &b);

// The order of a listener's query as its rows are moved in it.
struct RowOrder {
    bool descending = false;
    std::optional<qint64> limit;
    // The place of a stored text in the order, as SQLite works it out.
    std::function<OrderPlace(const std::string &stored)> placeOfText;
};

// A query listener's rows as delivered last, shared with that snapshot, and what keeps them up to
// date from a commit's changed rows alone.
class QueryRows {
public:
    const std::shared_ptr<RowPages> &rows() const { return m_rows; }
    // Whether the rows can be kept up to date one by one (no damaged rows, which have no place in
    // the order), and whether they hold every match (a limit may have cut some off).
    bool incremental() const { return m_incremental; }
    bool complete() const { return m_complete; }

    // The rows of a full run of the query.
    void reset(std::shared_ptr<RowPages> rows, bool incremental, bool complete);
    // The rows after the changes moved in `next`, delivered from now on.
    void keep(std::shared_ptr<RowPages> next) { m_rows = std::move(next); }

    // Moves the row of `id` as a commit left it: `doc` at `key`, or gone from the query when null.
    // `next` is the copy the changes go to, made at the first change (sharing the untouched pages);
    // it stays null while nothing here changed. False when only a full run can tell (a row the limit
    // cut off may take the place, or two ids share a hash).
    bool move(const QString &id, std::shared_ptr<const detail::DocumentData> doc, SortKey key, const RowOrder &order,
              std::shared_ptr<RowPages> &next);

private:
    static size_t idHash(const QString &id) { return qHash(id); }
    void index();
    const OrderPlace &placeOf(const RowPages::Row &row, const RowOrder &order) const;

    std::shared_ptr<RowPages> m_rows = std::make_shared<RowPages>();
    bool m_incremental = false;
    bool m_complete = true;
    // The documents of the rows by id, filled when a change first needs them: a full read costs no
    // entry per row. A document found that is not the id's (two ids of one hash) calls for a full run.
    DocTable m_docById;
    bool m_indexed = false;
};

} // namespace fb::local
