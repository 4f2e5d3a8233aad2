/*
 * Keeps a searchable, filterable list of record cards over a subscription supplied by the derived
 * page. New keys come in through setKeys and failures through failList; these, a changed search or
 * filter and a restart all lead to refilter, which passes the matching positions in m_keys to the
 * model. The model holds only positions and ids and asks the page for a card when a row is read,
 * so its positions must follow every change of m_keys. Menus and details find their record again
 * by id on each call. The helpers at the end format dates, ids and sizes.
 */
#include "admin_record_page.h"

#include "platform/exception.h"
#include "platform/lists/row_model.h"
#include "platform/record_text.h"
#include "translate/admin/admin_translations.h"

#include <QDateTime>
#include <QPointer>
#include <cmath>
#include <limits>

// --- model ------------------------------------------------------------------------------------------

AdminRecordsModel::AdminRecordsModel(AdminRecordPageState *page) : InPlaceListModel(page), m_page(page) {}

QHash<int, QByteArray> AdminRecordsModel::roleNames() const { return row_model::rolesOf(AdminRecordCard::staticMetaObject); }

QVariant AdminRecordsModel::data(const QModelIndex &index, int role) const
{
    const QMetaObject &gadget = AdminRecordCard::staticMetaObject;
    const int field = row_model::propertyOf(gadget, role);
    if (!index.isValid() || index.row() >= int(m_rows.size()) || field < 0)
        return {};
    const size_t record = m_rows[size_t(index.row())].record;
    // A row whose record has left the list carries a position past the end until it is removed,
    // and reads as empty instead of reaching into m_keys.
    if (record >= m_page->keys().size())
        return {};
    static const int recordIdField = gadget.indexOfProperty("recordId");
    // The id is answered from the keys alone; any other role builds the whole card to read one
    // property.
    if (field == recordIdField)
        return m_page->keys()[record].id;
    const AdminRecordCard card = m_page->cardOf(record);
    return gadget.property(field).readOnGadget(&card);
}

// The positions must refer to the page's current keys, since the id of each row is read from
// there.
void AdminRecordsModel::setRows(const std::vector<size_t> &records, bool newRecords)
{
    const int before = int(m_rows.size());
    const std::vector<RecordKeys> &keys = m_page->keys();
    std::vector<Row> next;
    next.reserve(records.size());
    for (size_t record : records)
        next.push_back({record, keys[record].id});
    if (newRecords) {
        // The rows now stand for the same records in the new list; those that left show nothing
        // until they are removed.
        QHash<QString, size_t> placeOf;
        placeOf.reserve(qsizetype(next.size()));
        for (const Row &row : next)
            placeOf.insert(row.id, row.record);
        // The page's keys are already the new ones, and a view may read rows while they are being
        // moved. With A, B, C replaced by B, C, D, row A gets the out-of-range mark, B becomes 0
        // and C becomes 1 before any row is removed or inserted.
        for (Row &row : m_rows)
            row.record = placeOf.value(row.id, std::numeric_limits<size_t>::max());
    }
    const bool inPlace = applyInPlace(
        m_rows, std::move(next), [](const Row &row) { return row.id; },
        [](const Row &a, const Row &b) { return a.record == b.record; });
    // After the remapping above, surviving rows compare as equal although their contents may
    // differ, so all cards are announced as changed.
    if (newRecords && inPlace)
        refreshCards();
    if (before != int(m_rows.size()))
        emit countChanged();
}

void AdminRecordsModel::refreshCards()
{
    // Without a list of roles, dataChanged covers them all. An empty model has no last row to
    // name.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

// --- page -------------------------------------------------------------------------------------------

AdminRecordPageState::AdminRecordPageState(Texts texts, QObject *parent)
    : ScreenState(parent), m_texts(std::move(texts)), m_model(this)
{
}

AdminMenuEntry AdminRecordPageState::entry(const char *key, const char *label, const char *icon, bool danger)
{
    AdminMenuEntry e;
    e.key = QString::fromLatin1(key);
    e.label = tx(label);
    e.iconName = QString::fromLatin1(icon);
    e.danger = danger;
    return e;
}

AdminDetailRow AdminRecordPageState::row(const char *label, const QString &value) { return {tx(label), value}; }

QString AdminRecordPageState::heading() const { return tx(m_texts.heading); }
QString AdminRecordPageState::searchHint() const { return tx(m_texts.hint); }
QString AdminRecordPageState::detailsTitle() const { return tx(m_texts.detailsTitle); }

QString AdminRecordPageState::emptyText() const
{
    // Only the search text decides: a filter that leaves nothing while the search is empty gives
    // the general text.
    return tx(m_searchQuery.isEmpty() ? m_texts.empty : m_texts.emptyFound);
}

QList<FilterChip> AdminRecordPageState::filters() const
{
    QList<FilterChip> out;
    for (const auto &[key, label] : m_texts.chips)
        out.append({.key = QString::fromLatin1(key), .label = tx(label)});
    return out;
}

std::vector<size_t> AdminRecordPageState::filterKeys(const std::vector<RecordKeys> &keys, const QString &query,
                                                     const QString &filter)
{
    // Only the query is lowered here, so the searched fields must already be in lower case: "Du"
    // finds "dupont" but not "Dupont".
    const QString needle = query.toLower();
    const bool everyTag = filter == QLatin1String("all");
    std::vector<size_t> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const RecordKeys &k = keys[i];
        if (!everyTag && k.tag != filter)
            continue;
        if (!needle.isEmpty()) {
            bool found = false;
            for (const QString &field : k.searched)
                if (field.contains(needle)) {
                    found = true;
                    break;
                }
            if (!found)
                continue;
        }
        // Positions are collected in ascending order, so the cards keep the order of the list.
        // With tags a, b, a the filter "a" gives 0 and 2.
        out.push_back(i);
    }
    return out;
}

void AdminRecordPageState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
    refilter();
}

void AdminRecordPageState::selectFilter(const QString &key)
{
    if (key == m_selectedFilter)
        return;
    bool known = false;
    for (const auto &chip : m_texts.chips)
        known = known || key == QLatin1String(chip.first);
    // Only keys that have a chip can be selected; this holds for "all" too.
    if (!known)
        return;
    m_selectedFilter = key;
    emit selectedFilterChanged();
    refilter();
}

void AdminRecordPageState::start() { listen(); }

void AdminRecordPageState::restart()
{
    // The old data goes before listen(), whose refilter then empties the model even if no new
    // subscription follows.
    clearRecords();
    m_keys.clear();
    m_errorText.clear();
    listen();
}

void AdminRecordPageState::listen()
{
    // The old subscription ends before the new one is opened, so the two do not overlap.
    m_subscription.cancel();
    ++m_listGeneration;
    refilter();
    if (!container() || !signedIn())
        return;
    try {
        m_subscription = subscribe();
    } catch (...) {
        // A failure while subscribing is shown the same way as any other list error.
        failList(std::current_exception());
    }
}

void AdminRecordPageState::setKeys(std::vector<RecordKeys> keys)
{
    m_keys = std::move(keys);
    m_errorText.clear();
    // The flag tells the model that its positions refer to a new list; a search or filter change
    // leaves it off because the keys stay the same.
    refilter(true);
}

void AdminRecordPageState::failList(std::exception_ptr error)
{
    // The keys are kept and only hidden: refilter passes no rows while this text is set, and the
    // next setKeys clears it.
    m_errorText = tx("error") + ::errorText(error);
    refilter();
}

void AdminRecordPageState::refilter(bool newRecords)
{
    m_model.setRows(m_errorText.isEmpty() ? filterKeys(m_keys, m_searchQuery, m_selectedFilter) : std::vector<size_t>{},
                    newRecords);
    const bool shown = cardsShown();
    // Counts only the step from shown to not shown. The sequence shown, hidden, hidden, shown,
    // hidden raises it by 2.
    if (m_cardsWereShown && !shown)
        ++m_cardsShownSerial;
    m_cardsWereShown = shown;
    emit listChanged();
}

// The position holds only until the next setKeys, so callers keep the id and look it up each time.
// The first match wins.
std::optional<size_t> AdminRecordPageState::positionOf(const QString &recordId) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].id == recordId)
            return i;
    return std::nullopt;
}

AdminMenu AdminRecordPageState::menuEntries(const QString &recordId) const
{
    const std::optional<size_t> at = positionOf(recordId);
    if (!at)
        return {};
    AdminMenu out{entry("details", "recordsDetails", "info_outline")};
    for (AdminMenuEntry &e : extraMenuOf(*at))
        out.push_back(std::move(e));
    return out;
}

void AdminRecordPageState::openMenu(const QString &recordId) { m_menu.setRows(menuEntries(recordId)); }

void AdminRecordPageState::chooseMenu(const QString &recordId, const QString &key)
{
    // The list may have changed since the menu was opened; a record that has left it is ignored.
    const std::optional<size_t> at = positionOf(recordId);
    if (!at)
        return;
    if (key != QLatin1String("details")) {
        // The key is checked against the entries the record offers now, not against those shown
        // when the menu opened.
        for (const AdminMenuEntry &e : extraMenuOf(*at))
            if (e.key == key)
                onMenu(*at, key);
        return;
    }
    // Rows, actions and the derived page's own preparation come before the signals, so the view
    // finds everything filled when it opens the details.
    m_detailsRows.setRows(detailRowsOf(*at));
    m_detailsActions.setRows(detailsActionsOf(*at));
    onDetailsOpened(*at);
    emit detailsChanged();
    emit detailsRequested();
}

void AdminRecordPageState::chooseDetailsAction(const QString &key)
{
    for (const AdminMenuEntry &a : m_detailsActions.rows())
        if (a.key == key) {
            onDetailsAction(key);
            // Leaving at once matters because the action may refill m_detailsActions, and the loop
            // must not go on over replaced rows.
            return;
        }
}

// --- shared texts -------------------------------------------------------------------------------------

namespace admin_records {

QString dateText(qint64 seconds)
{
    if (seconds < 1)
        return AdminConsoleTranslations::text(QStringLiteral("notAvailable"));
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy"));
}

// Has no text for a missing time, unlike dateText: 0 is formatted as a real moment, 01/01/1970
// 00:00 in UTC.
QString dateTimeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString shortId(const QString &id) { return id.left(8); }

QString sizeText(std::optional<double> bytes)
{
    // Written as a negated comparison so that NaN also gives the empty text, along with zero and
    // negative sizes.
    if (!bytes || !(*bytes > 0))
        return {};
    const double b = *bytes;
    // Units step by 1024 and end at MB: 1536 gives "1.5 KB", 1048576 gives "1.0 MB". Below 1024
    // the fraction is cut off, so 10.9 gives "10 B".
    if (b < 1024)
        return QString::number(qint64(b)) + QStringLiteral(" B");
    if (b < 1048576)
        return QString::number(b / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(b / 1048576, 'f', 1) + QStringLiteral(" MB");
}

} // namespace admin_records
