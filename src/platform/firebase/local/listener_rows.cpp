/*
 * Keeps a query listener's rows sorted while single documents change. The comparison functions
 * define the order, RowPages stores the rows in it and finds places by binary search, and DocTable
 * tells which document is held for an id. QueryRows::move() joins them: it finds the old row,
 * takes it out, and puts the new one in its place within the limit. It answers false when the
 * query has to be run again, after which reset() starts over with fresh rows.
 */
#include "listener_rows.h"

#include <algorithm>

namespace fb::local {

using namespace fb::detail;

// Code point order, which UTF-16 units give once the surrogates are moved above the rest of the plane.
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
        // Surrogates (D800 to DFFF) go up to F800 to FFFF, and E000 to FFFF down to D800 to F7FF.
        // So U+FF5E (now F75E) sorts before U+1F600, whose first unit D83D becomes F83D; the raw
        // units would say the opposite. When just one unit is below D800 it is the smaller either
        // way.
        if (c >= 0xD800 && d >= 0xD800) {
            c = c >= 0xE000 ? char16_t(c - 0x800) : char16_t(c + 0x2000);
            d = d >= 0xE000 ? char16_t(d - 0x800) : char16_t(d + 0x2000);
        }
        return c < d ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int compareSql(const SqlValue &a, const SqlValue &b)
{
    // Variant index 0 is null, 1 and 2 are the two kinds of number, 3 is text.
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
    // Two integers are compared exactly, since doubles merge neighbours above 2^53:
    // 9007199254740993 would equal 9007199254740992.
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

// ---- RowPages

void RowPages::append(Row row)
{
    if (m_pages.empty() || m_pages.back()->size() >= kPageRows) {
        m_pages.push_back(std::make_shared<Page>());
        m_pages.back()->reserve(kPageRows);
        // The new page's end begins at its start, as it is still empty; the increment below then
        // counts the row.
        m_ends.push_back(startOf(m_pages.size() - 1));
    }
    m_pages.back()->push_back(std::move(row));
    ++m_ends.back();
}

void RowPages::insert(size_t i, Row row)
{
    if (m_pages.empty() || i == size()) {
        append(std::move(row));
        return;
    }
    const size_t p = pageOf(i);
    Page &page = own(p);
    page.insert(page.begin() + qsizetype(i - startOf(p)), std::move(row));
    // A page may grow to 512 rows. The 513th splits it into 256 and 257, so a run of inserts in
    // one place does not split at every step. The 0 put into m_ends only keeps both lists the same
    // length until recount() fills it in.
    if (page.size() > 2 * kPageRows) {
        auto tail = std::make_shared<Page>(std::make_move_iterator(page.begin() + kPageRows),
                                           std::make_move_iterator(page.end()));
        page.resize(kPageRows);
        m_pages.insert(m_pages.begin() + qsizetype(p) + 1, std::move(tail));
        m_ends.insert(m_ends.begin() + qsizetype(p), 0);
    }
    recount(p);
}

void RowPages::erase(size_t i)
{
    const size_t p = pageOf(i);
    Page &page = own(p);
    page.erase(page.begin() + qsizetype(i - startOf(p)));
    // No empty page may stay: lowerBound() looks at the last row of the pages it probes.
    if (page.empty()) {
        m_pages.erase(m_pages.begin() + qsizetype(p));
        m_ends.erase(m_ends.begin() + qsizetype(p));
    }
    recount(p);
}

RowPages::Page &RowPages::own(size_t p)
{
    // A count above one means another list of pages still holds this one, so the change goes to a
    // private copy.
    if (m_pages[p].use_count() > 1)
        m_pages[p] = std::make_shared<Page>(*m_pages[p]);
    return *m_pages[p];
}

// Each end builds on the one before it, so the ends ahead of `from` must already be right.
void RowPages::recount(size_t from)
{
    for (size_t p = from; p < m_pages.size(); ++p)
        m_ends[p] = startOf(p) + m_pages[p]->size();
}

// ---- DocTable

void DocTable::clear()
{
    m_slots.clear();
    m_full = m_used = 0;
}

void DocTable::reserve(size_t n)
{
    if (2 * n > m_slots.size())
        grow(2 * n);
}

const DocumentData *DocTable::find(size_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    // The mask stands in for a modulo because the capacity is a power of two. The loop ends
    // because at least half of the slots have never been used.
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
        const Slot &slot = m_slots[i];
        if (!slot.doc)
            return nullptr;
        if (slot.doc != gone() && slot.hash == hash)
            return slot.doc;
    }
}

void DocTable::set(size_t hash, const DocumentData *doc)
{
    // Erased slots count towards the load, but the new size follows the live documents. With 16
    // slots, 8 used and 2 live, the table is rebuilt at 16 without the markers; with 8 live it
    // grows to 32.
    if (2 * (m_used + 1) > m_slots.size())
        grow(std::max<size_t>(2 * (m_full + 1), 16));
    size_t reuse = m_slots.size();
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
        Slot &slot = m_slots[i];
        if (slot.doc && slot.doc != gone() && slot.hash == hash) {
            slot.doc = doc;
            return;
        }
        // The first erased slot is remembered, not taken at once: the same hash may still sit
        // further on, and would then be stored twice.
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

void DocTable::erase(size_t hash)
{
    if (m_slots.empty())
        return;
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
        Slot &slot = m_slots[i];
        if (!slot.doc)
            return;
        if (slot.doc != gone() && slot.hash == hash) {
            // A null here would cut off searches for hashes that were placed beyond this slot.
            // m_used stays as it is, since the slot still lengthens searches.
            slot.doc = gone();
            --m_full;
            return;
        }
    }
}

const DocumentData *DocTable::gone()
{
    // Only the address of this marker matters; its contents are not read.
    static const DocumentData marker;
    return &marker;
}

void DocTable::grow(size_t atLeast)
{
    size_t capacity = 16;
    while (capacity < atLeast)
        capacity *= 2;
    // The old slots are moved out first because set() fills m_slots again, and its counters
    // restart from zero without the erased ones.
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(capacity, Slot{});
    m_full = m_used = 0;
    for (const Slot &slot : old)
        if (slot.doc && slot.doc != gone())
            set(slot.hash, slot.doc);
}

// ---- comparing deliveries

bool sameDocument(const DocumentData &a, const DocumentData &b)
{
    if (&a == &b)
        return true;
    return a.id == b.id && a.exists == b.exists && a.encoded == b.encoded;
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

// ---- QueryRows

void QueryRows::reset(std::shared_ptr<RowPages> rows, bool incremental, bool complete)
{
    m_rows = std::move(rows);
    m_incremental = incremental;
    m_complete = complete;
    m_docById.clear();
    m_indexed = false;
}

// The table holds plain pointers, kept alive by the rows. move() updates it along with `next`,
// ahead of m_rows, so `next` must afterwards go to keep(), or the rows be replaced through
// reset().
void QueryRows::index()
{
    if (m_indexed)
        return;
    m_docById.clear();
    m_docById.reserve(m_rows->size());
    m_rows->forEach([&](const RowPages::Row &row) { m_docById.set(idHash(row.doc->id), row.doc.get()); });
    m_indexed = true;
}

const OrderPlace &QueryRows::placeOf(const RowPages::Row &row, const RowOrder &order) const
{
    if (!row.place)
        row.place = std::make_shared<const OrderPlace>(order.placeOfText(row.doc->encoded));
    return *row.place;
}

bool QueryRows::move(const QString &id, std::shared_ptr<const DocumentData> doc, SortKey key, const RowOrder &order,
                     std::shared_ptr<RowPages> &next)
{
    // Below zero when `row` comes before `key` in the listener's order.
    const auto compare = [&](const RowPages::Row &row, const SortKey &at) {
        const int c = compareKeys(placeOf(row, order), row.doc->id, at.place, at.id);
        // Negating the whole result reverses the ids among equal values too.
        return order.descending ? -c : c;
    };
    const auto rowsBefore = [&](const SortKey &at) { return [&compare, &at](const RowPages::Row &row) { return compare(row, at) < 0; }; };
    index();
    RowPages &rows = next ? *next : *m_rows;
    if (const DocumentData *held = m_docById.find(idHash(id))) {
        // The search needs the place the row has now, worked out from its old text; the new key
        // could point elsewhere.
        const SortKey heldKey{order.placeOfText(held->encoded), held->id};
        if (heldKey.id != id)
            return false;
        const size_t at = rows.lowerBound(rowsBefore(heldKey));
        // Finding the very same document object proves that table and rows agree; otherwise
        // nothing is touched and a full run is asked for.
        if (at >= rows.size() || rows.row(at).doc.get() != held)
            return false;
        // Nothing changed, so no copy is made and `next` can stay null.
        if (doc && compareKeys(heldKey, key) == 0 && sameDocument(*held, *doc))
            return true;
        // Its place may be taken by a row the limit cut off: only a full run knows.
        if (!m_complete)
            return false;
        if (!next)
            next = std::make_shared<RowPages>(*m_rows);
        next->erase(at);
        m_docById.erase(idHash(id));
    }
    if (!doc)
        return true;
    RowPages &now = next ? *next : *m_rows;
    // With a limit of 3 and rows 10, 20, 30 in ascending order, 40 stops here without a copy. 15
    // goes on, is inserted between 10 and 20, and pushes 30 out below.
    if (order.limit && qint64(now.size()) >= *order.limit && compare(now.row(now.size() - 1), key) <= 0) {
        m_complete = false; // a match past the end
        return true;
    }
    if (!next)
        next = std::make_shared<RowPages>(*m_rows);
    const size_t at = next->lowerBound(rowsBefore(key));
    // This has to come before the insert, which moves `doc` away; likewise the search above uses
    // key.place before it is moved.
    m_docById.set(idHash(id), doc.get());
    next->insert(at, {std::move(doc), std::make_shared<const OrderPlace>(std::move(key.place))});
    if (order.limit && qint64(next->size()) > *order.limit) {
        // The table entry goes first, while the row still exists to give its id.
        m_docById.erase(idHash(next->row(next->size() - 1).doc->id));
        next->erase(next->size() - 1);
        m_complete = false;
    }
    return true;
}

} // namespace fb::local
