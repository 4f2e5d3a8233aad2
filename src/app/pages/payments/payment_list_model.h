#pragma once

#include "platform/lists/in_place_list_model.h"
#include "models/payment_model.h"
#include "platform/async/lifetime.h"
#include "platform/firebase/firestore.h"
#include "platform/value.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The documents that the paid cards name (tenants, properties): each read once per build, those
// asked for in one turn read together, in the order the cards ask for them. The results of a build
// that a newer one replaced are dropped.
class CardReads {
public:
    using Key = std::pair<QString, QString>; // collection, id
    // The records at the keys in one read, in their order; none for a missing one.
    using Reader = std::function<QCoro::Task<std::vector<std::optional<Value>>>(std::vector<Key> keys)>;
    static constexpr int kParallel = 6;
    static constexpr size_t kBatch = 100;

    struct Result {
        bool done = false;
        bool failed = false;
        std::optional<Value> record; // none when the document is missing
    };

    // `onRead` runs on the event loop after each read of the current build.
    CardReads(Reader reader, std::function<void()> onRead);
    CardReads(const CardReads &) = delete;

    // The read of that document, queued unless done or asked for already in this build.
    const Result &request(const QString &collection, const QString &id);
    // A new build: the reads under way finish unheard and every document is read again.
    void reset();
    int inFlight() const { return m_build->inFlight; }

private:
    struct Build {
        QHash<QString, Result> results; // by "collection/id"
        std::deque<Key> queue;
        int inFlight = 0;
        bool pumpPosted = false;
    };
    void schedulePump();
    void pump();
    QCoro::Task<> run(std::shared_ptr<Build> build, std::vector<Key> keys);

    Reader m_reader;
    std::function<void()> m_onRead;
    std::shared_ptr<Build> m_build = std::make_shared<Build>();
    Lifetime m_lifetime;
};

// What a card of the payments list shows: an unpaid rent of a lease ("unpaid", by contractId and
// period) or a payment ("paid", by paymentId). Each property is a role.
struct PaymentCard {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString contractId MEMBER contractId)
    Q_PROPERTY(QString paymentId MEMBER paymentId)
    Q_PROPERTY(QString period MEMBER period)
    Q_PROPERTY(bool late MEMBER late)
    Q_PROPERTY(bool detailsLoaded MEMBER detailsLoaded)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString lateText MEMBER lateText)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString periodText MEMBER periodText)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString daysRemainingText MEMBER daysRemainingText)
    Q_PROPERTY(bool urgent MEMBER urgent)
    Q_PROPERTY(QString methodText MEMBER methodText)
    Q_PROPERTY(QString propertyLabel MEMBER propertyLabel)
    Q_PROPERTY(QString tenantLabel MEMBER tenantLabel)
public:
    QString kind;
    QString contractId;
    QString paymentId;
    QString period;
    bool late = false;
    bool detailsLoaded = false;
    QString statusText;
    QString lateText;
    QString tenantName;
    QString propertyTitle;
    QString address;
    QString amountText;
    QString badge;
    QString periodText;
    QString dateText;
    QString daysRemainingText;
    bool urgent = false;
    QString methodText;
    QString propertyLabel;
    QString tenantLabel;
    bool operator==(const PaymentCard &) const = default;
};

// The payments list: the unpaid cards, then the payments of one snapshot in its order. A card's
// texts are built when its row is shown, from the snapshot's shared document; its tenant and
// property come through CardReads. A live list's next snapshot changes the rows in place.
class PaymentListModel : public InPlaceListModel {
    Q_OBJECT
public:
    // The role of a PaymentCard property.
    static int role(const char *name);
    using PaidCard = std::function<PaymentCard(const PaymentModel &, const std::optional<Value> &tenant,
                                               const std::optional<Value> &property, bool detailsLoaded)>;

    PaymentListModel(PaidCard paidCard, CardReads::Reader reader, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows these cards. With `newBuild`, the cards' documents are read anew and the rows are new;
    // otherwise the reads of this build stay and the rows change in place (a live list's next
    // snapshot).
    void show(std::vector<PaymentCard> unpaid, fb::QuerySnapshot paid, bool newBuild);
    void clear();
    // The card of a row, built now; none past the end or for a payment that cannot be read.
    std::optional<PaymentCard> card(int row) const;
    // Every card, each built now.
    QList<PaymentCard> cards() const;

signals:
    // A row went: its payment cannot be read.
    void rowDropped();

private:
    std::optional<PaymentModel> paymentAt(int paidRow) const;
    size_t snapshotIndex(int paidRow, size_t from = 0) const;
    int shownBetween(size_t from, size_t to) const;
    void showInPlace(fb::QuerySnapshot paid);
    void scheduleRefresh();
    void dropUnreadable();
    void postDrop() const;

    PaidCard m_paidCard;
    std::vector<PaymentCard> m_unpaid;
    fb::QuerySnapshot m_paid;
    std::vector<size_t> m_skipped;                // snapshot places whose payment cannot be read, sorted
    // While a snapshot is applied in place: the rows of the changed stretch of the snapshot
    // [m_windowFrom, m_windowTo), which stand for those places meanwhile.
    bool m_editing = false;
    size_t m_windowFrom = 0, m_windowTo = 0;
    std::vector<fb::DocumentSnapshot> m_window;
    mutable std::vector<size_t> m_unreadable;     // found while building a card, dropped soon after
    mutable std::unique_ptr<CardReads> m_reads;
    bool m_refreshPosted = false;
    mutable bool m_dropPosted = false;
    // The card last asked for, until the rows change: a delegate reads each of its roles in turn.
    mutable int m_shownRow = -1;
    mutable PaymentCard m_shown;
    Lifetime m_lifetime;
};
