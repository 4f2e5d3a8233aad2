/*
 * Feeds a view with payment cards, building each one only when its row is asked for. A paid row
 * maps to a place in the snapshot, its payment is parsed there, and tenant and property are
 * requested by key; until both reads end, the card is built without them. Requests are queued and
 * sent in batches from the event loop, and a finished read announces the paid rows as changed, so
 * the view asks again and gets the fuller card. Payments that cannot be parsed lose their row in a
 * later turn.
 */
#include "payment_list_model.h"

#include "platform/lists/row_model.h"
#include "platform/async/event_loop.h"
#include "services/firestore_service.h"

#include <QSet>
#include <algorithm>

CardReads::CardReads(Reader reader, std::function<void()> onRead) : m_reader(std::move(reader)), m_onRead(std::move(onRead)) {}

const CardReads::Result &CardReads::request(const QString &collection, const QString &id)
{
    const QString key = collection + QLatin1Char('/') + id;
    auto it = m_build->results.find(key);
    if (it != m_build->results.end())
        return *it;
    Result &result = m_build->results[key];
    // An empty id is settled at once as done with no record, so a payment that names no tenant
    // does not wait for a read.
    if (id.isEmpty()) {
        result.done = true;
        return result;
    }
    m_build->queue.emplace_back(collection, id);
    schedulePump();
    return result;
}

void CardReads::reset()
{
    // Replacing the object, not emptying it, lets a running read keep its own Build and see that
    // it is no longer the current one.
    m_build = std::make_shared<Build>();
}

// Reads start from the event loop: a store that answers at once must not call back into the view
// that asked while it builds a row.
void CardReads::schedulePump()
{
    if (m_build->pumpPosted)
        return;
    m_build->pumpPosted = true;
    postToLoop([this, alive = m_lifetime.alive()] {
        if (alive)
            pump();
    });
}

void CardReads::pump()
{
    const std::shared_ptr<Build> build = m_build;
    build->pumpPosted = false;
    // With 250 keys queued and nothing in flight, this starts three reads of 100, 100 and 50 keys.
    // The last condition stops the loop if a read that ends at once leads to a reset.
    while (build->inFlight < kParallel && !build->queue.empty() && build == m_build) {
        std::vector<Key> keys;
        while (!build->queue.empty() && keys.size() < kBatch) {
            keys.push_back(std::move(build->queue.front()));
            build->queue.pop_front();
        }
        ++build->inFlight;
        run(build, std::move(keys));
    }
}

QCoro::Task<> CardReads::run(std::shared_ptr<Build> build, std::vector<Key> keys)
{
    const Alive alive = m_lifetime.alive();
    std::vector<Result> results(keys.size());
    bool read = false;
    try {
        QCoro::Task<std::vector<std::optional<Value>>> reading = m_reader(keys);
        std::vector<std::optional<Value>> records = co_await std::move(reading);
        for (size_t i = 0; i < keys.size() && i < records.size(); ++i)
            results[i].record = std::move(records[i]);
        read = true;
    } catch (...) {
    }
    // The count lives in the shared Build, so it can be lowered even if the CardReads was
    // destroyed during the wait. The next test has to look at alive first, since m_build is a
    // member.
    --build->inFlight;
    if (!alive || build != m_build)
        co_return;
    if (!read && keys.size() > 1) {
        // Refused as a whole: each on its own, so that only the ones refused fail.
        for (Key &key : keys) {
            std::vector<Key> one;
            one.push_back(std::move(key));
            ++build->inFlight;
            run(build, std::move(one));
        }
        co_return;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        results[i].done = true;
        results[i].failed = !read;
        build->results[keys[i].first + QLatin1Char('/') + keys[i].second] = std::move(results[i]);
    }
    schedulePump();
    m_onRead();
}

PaymentListModel::PaymentListModel(PaidCard paidCard, CardReads::Reader reader, QObject *parent)
    : InPlaceListModel(parent), m_paidCard(std::move(paidCard))
{
    m_reads = std::make_unique<CardReads>(std::move(reader), [this] { scheduleRefresh(); });
    // Connected in the constructor, ahead of the views: direct connections run in the order they
    // were made, so the cached card is gone before a view reads the changed rows.
    const auto forget = [this] { m_shownRow = -1; };
    connect(this, &QAbstractItemModel::dataChanged, this, forget);
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::rowsMoved, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
}

int PaymentListModel::role(const char *name)
{
    static const QHash<int, QByteArray> roles = row_model::rolesOf(PaymentCard::staticMetaObject);
    return roles.key(name, -1);
}

int PaymentListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // During an edit m_paid is already the new snapshot while m_window still holds old rows, so
    // the stretch is counted from m_window and only its two sides from the snapshot.
    if (m_editing)
        return int(m_unpaid.size()) + shownBetween(0, m_windowFrom) + int(m_window.size()) +
               shownBetween(m_windowTo, size_t(m_paid.size()));
    return int(m_unpaid.size()) + m_paid.size() - int(m_skipped.size());
}

// The places in [from, to) of the snapshot that have a row.
int PaymentListModel::shownBetween(size_t from, size_t to) const
{
    // Both searches rely on m_skipped being sorted. With {2, 5} skipped, [1, 6) has 5 places and 3
    // rows.
    const auto first = std::lower_bound(m_skipped.begin(), m_skipped.end(), from);
    const auto last = std::lower_bound(first, m_skipped.end(), to);
    return int(to - from) - int(last - first);
}

QHash<int, QByteArray> PaymentListModel::roleNames() const
{
    return row_model::rolesOf(PaymentCard::staticMetaObject);
}

QVariant PaymentListModel::data(const QModelIndex &index, int role) const
{
    const QMetaObject &gadget = PaymentCard::staticMetaObject;
    const int field = role - Qt::UserRole - 1 + gadget.propertyOffset();
    if (!index.isValid() || role <= Qt::UserRole || field >= gadget.propertyCount())
        return {};
    if (m_shownRow != index.row()) {
        m_shown = card(index.row()).value_or(PaymentCard());
        m_shownRow = index.row();
    }
    return gadget.property(field).readOnGadget(&m_shown);
}

void PaymentListModel::show(std::vector<PaymentCard> unpaid, fb::QuerySnapshot paid, bool newBuild)
{
    if (!newBuild && unpaid == m_unpaid) {
        showInPlace(std::move(paid));
        return;
    }
    beginResetModel();
    m_unpaid = std::move(unpaid);
    m_paid = std::move(paid);
    m_skipped.clear();
    m_unreadable.clear();
    if (newBuild)
        m_reads->reset();
    endResetModel();
}

// The stretch that differs between the two snapshots (documents are shared between a listener's
// snapshots, so an unchanged one is the same document) is edited row by row, by document id.
void PaymentListModel::showInPlace(fb::QuerySnapshot paid)
{
    const fb::QuerySnapshot old = m_paid;
    const size_t oldSize = size_t(old.size()), newSize = size_t(paid.size());
    auto same = [](const fb::DocumentSnapshot &a, const fb::DocumentSnapshot &b) { return &a.raw() == &b.raw(); };
    size_t prefix = 0;
    while (prefix < oldSize && prefix < newSize && same(old.at(int(prefix)), paid.at(int(prefix))))
        ++prefix;
    size_t suffix = 0;
    // Limited to what the prefix left over, or a document could be counted on both sides: two
    // equal snapshots of 4 give prefix 4 and suffix 0.
    while (suffix < oldSize - prefix && suffix < newSize - prefix &&
           same(old.at(int(oldSize - 1 - suffix)), paid.at(int(newSize - 1 - suffix))))
        ++suffix;

    // The rows of the old stretch, and the unreadable documents in it (they stay without a row).
    QSet<const void *> unreadable;
    m_window.clear();
    auto skippedAt = std::lower_bound(m_skipped.begin(), m_skipped.end(), prefix);
    for (size_t i = prefix; i < oldSize - suffix; ++i) {
        const fb::DocumentSnapshot doc = old.at(int(i));
        if (skippedAt != m_skipped.end() && *skippedAt == i) {
            unreadable.insert(&doc.raw());
            ++skippedAt;
        } else {
            m_window.push_back(doc);
        }
    }
    std::vector<size_t> skipped;
    // Places before the stretch stay, those after it move by the change in length: with 10
    // documents before and 12 now, place 9 becomes 11. Places inside are settled again below.
    for (size_t place : m_skipped) {
        if (place < prefix)
            skipped.push_back(place);
        else if (place >= oldSize - suffix)
            skipped.push_back(place - oldSize + newSize);
    }
    std::vector<fb::DocumentSnapshot> next;
    std::vector<size_t> nextSkipped;
    // The same document object is still unreadable wherever it moved; one that is a new object
    // gets a row again.
    for (size_t i = prefix; i < newSize - suffix; ++i) {
        fb::DocumentSnapshot doc = paid.at(int(i));
        if (unreadable.contains(&doc.raw()))
            nextSkipped.push_back(i);
        else
            next.push_back(std::move(doc));
    }
    m_paid = std::move(paid);
    m_skipped = std::move(skipped);
    m_unreadable.clear();
    m_windowFrom = prefix;
    m_windowTo = newSize - suffix;
    m_editing = true;
    // Each step can make a view call rowCount() and data(), so the window, the new snapshot and
    // m_editing have to be set before. The last argument is the number of rows ahead of the
    // window.
    applyInPlace(
        m_window, std::move(next), [](const fb::DocumentSnapshot &doc) { return doc.id(); }, same, {},
        int(m_unpaid.size()) + shownBetween(0, prefix));
    m_editing = false;
    m_window.clear();
    // Joined in only now, as the window's rows already left these places out. They all lie below
    // m_windowTo, so inserting here keeps m_skipped sorted.
    const auto at = std::lower_bound(m_skipped.begin(), m_skipped.end(), m_windowTo);
    m_skipped.insert(at, nextSkipped.begin(), nextSkipped.end());
}

void PaymentListModel::clear()
{
    show({}, fb::QuerySnapshot(), true);
}

// The rows skip the unreadable payments: a row's place in the snapshot counts those before it.
size_t PaymentListModel::snapshotIndex(int paidRow, size_t from) const
{
    // With {1, 3} skipped, row 3 starts at 3, passes 1 and becomes 4, passes 3 and becomes 5; the
    // places with rows are 0, 2, 4, 5.
    size_t index = from + size_t(paidRow);
    for (auto it = std::lower_bound(m_skipped.begin(), m_skipped.end(), from); it != m_skipped.end(); ++it) {
        if (*it > index)
            break;
        ++index;
    }
    return index;
}

std::optional<PaymentModel> PaymentListModel::paymentAt(int paidRow) const
{
    if (m_editing) {
        // Rows of the stretch being edited, or of the unchanged end after it.
        const int before = shownBetween(0, m_windowFrom);
        if (paidRow >= before + int(m_window.size()))
            return FirestoreService::paymentOf(
                m_paid.at(int(snapshotIndex(paidRow - before - int(m_window.size()), m_windowTo))));
        if (paidRow >= before)
            return FirestoreService::paymentOf(m_window[size_t(paidRow - before)]);
    }
    const size_t index = snapshotIndex(paidRow);
    std::optional<PaymentModel> payment = FirestoreService::paymentOf(m_paid.at(int(index)));
    if (!payment && std::find(m_unreadable.begin(), m_unreadable.end(), index) == m_unreadable.end()) {
        // Only noted here: a view may be in the middle of reading, and removing a row now would
        // change the model under it.
        m_unreadable.push_back(index);
        postDrop();
    }
    return payment;
}

std::optional<PaymentCard> PaymentListModel::card(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    if (size_t(row) < m_unpaid.size())
        return m_unpaid[size_t(row)];
    const std::optional<PaymentModel> payment = paymentAt(row - int(m_unpaid.size()));
    if (!payment)
        return std::nullopt;
    // Both are requested before either is looked at, so the two reads can go out in the same
    // batch.
    const CardReads::Result &tenant = m_reads->request(QStringLiteral("tenants"), payment->tenantId());
    const CardReads::Result &property = m_reads->request(QStringLiteral("properties"), payment->propertyId());
    if (!tenant.done || !property.done)
        return m_paidCard(*payment, std::nullopt, std::nullopt, false);
    // A failed read leaves the card without either name.
    if (tenant.failed || property.failed)
        return m_paidCard(*payment, std::nullopt, std::nullopt, true);
    return m_paidCard(*payment, tenant.record, property.record, true);
}

QList<PaymentCard> PaymentListModel::cards() const
{
    QList<PaymentCard> out;
    const int rows = rowCount();
    out.reserve(rows);
    for (int row = 0; row < rows; ++row)
        if (std::optional<PaymentCard> c = card(row))
            out.append(std::move(*c));
    return out;
}

// Reads end one by one: the shown rows are told once per turn of the event loop.
void PaymentListModel::scheduleRefresh()
{
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    postToLoop([this, alive = m_lifetime.alive()] {
        if (!alive)
            return;
        m_refreshPosted = false;
        // Which card waits for which document is not recorded, so all paid rows are announced.
        // Without the test, a list with no paid rows would give a range that ends before it
        // starts.
        if (rowCount() > int(m_unpaid.size()))
            emit dataChanged(index(int(m_unpaid.size())), index(rowCount() - 1));
    });
}

void PaymentListModel::postDrop() const
{
    if (m_dropPosted)
        return;
    m_dropPosted = true;
    auto *self = const_cast<PaymentListModel *>(this);
    postToLoop([self, alive = m_lifetime.alive()] {
        if (alive)
            self->dropUnreadable();
    });
}

void PaymentListModel::dropUnreadable()
{
    m_dropPosted = false;
    // Taken over whole, so places noted while views react to the removals go to a fresh list and a
    // later pass.
    std::vector<size_t> found = std::move(m_unreadable);
    m_unreadable.clear();
    std::sort(found.begin(), found.end());
    // Highest first: the rows of the others keep their numbers meanwhile.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const size_t index = *it;
        if (index >= size_t(m_paid.size()) || std::binary_search(m_skipped.begin(), m_skipped.end(), index))
            continue;
        const int before = int(std::lower_bound(m_skipped.begin(), m_skipped.end(), index) - m_skipped.begin());
        // With 2 unpaid cards and {1, 3} skipped, place 5 is row 2 + 5 - 2 = 5.
        const int row = int(m_unpaid.size()) + int(index) - before;
        beginRemoveRows({}, row, row);
        // rowCount() is derived from m_skipped, so the place has to be added between begin and
        // end.
        m_skipped.insert(m_skipped.begin() + before, index);
        endRemoveRows();
    }
    emit rowDropped();
}
