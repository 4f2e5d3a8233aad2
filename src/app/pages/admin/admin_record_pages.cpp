/*
 * Fills the admin console's five record pages, for properties, tenants, contracts, payments and
 * documents, on top of the search, chips, cards, menus and dialog that AdminRecordPageState runs.
 * On each page subscribe() listens to a stream of the Firestore service, and a setter stores the
 * delivered list and hands setKeys one RecordKeys per record. The base filters on those keys and
 * passes back positions, from which cardOf, detailRowsOf and the menu methods read the stored
 * list. List and keys must therefore keep the same order and be replaced together. Two actions go
 * beyond showing records: removing a property and opening a document's address.
 */
#include "admin_record_pages.h"

#include "app/pages/properties/property_removal.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/desktop/url_launcher.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "providers/firestore_service_provider.h"
#include "providers/url_launcher_provider.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_translations.h"

#include <QUrl>

using namespace admin_records;

namespace {

QString na() { return tx("notAvailable"); }

// One part of a card's line: an optional icon and a text.
RecordLinePart part(const QString &text, const char *icon = "")
{
    // `place` is not set here and keeps its default 0; the same holds for the lines made by
    // line().
    return {.icon = QString::fromLatin1(icon), .text = text};
}
// A line of a card: its parts side by side.
RecordLine line(std::initializer_list<RecordLinePart> parts)
{
    return {.parts = QList<RecordLinePart>(parts)};
}

// A searched text lower-cased; most are ASCII and lower-case already, and are shared as they are.
QString lowered(const QString &text)
{
    // One character that is upper-case ASCII or outside ASCII sends the whole text through
    // toLower(). An id such as "ab-12" passes the loop and is returned as it is, sharing its data
    // with the argument, which spares an allocation per field on lists of thousands.
    for (const QChar c : text)
        if (c.unicode() >= 0x80 || (c.unicode() >= 'A' && c.unicode() <= 'Z'))
            return text.toLower();
    return text;
}

// A searched text field lower-cased; empty when missing or not a text. ASCII texts, most of them,
// are lowered as they are converted.
QString lowerTextOf(const Value &map, const char *field)
{
    // Data that is not an object has no fields to find, so it gives the same empty text as a
    // missing field.
    if (!map.is_object())
        return {};
    const auto it = map.find(field);
    if (it == map.end() || !it->is_string())
        return {};
    const std::string &text = it->get_ref<const std::string &>();
    // Sized in bytes and left unfilled, which is right only while each byte is one character. The
    // loop then writes every position before `out` is returned.
    QString out(qsizetype(text.size()), Qt::Uninitialized);
    QChar *to = out.data();
    for (const char c : text) {
        // From 0x80 up a byte is part of a longer UTF-8 character, so the half-filled `out` is
        // dropped and the whole text is converted afresh. "Café" is 5 bytes but 4 characters:
        // "caf" is written, then the first byte of "é" leads here and the result is "café".
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromStdString(text).toLower();
        *to++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return out;
}

// The fallback stands in only when textAt gives no value. It is worked out before the call either
// way, so a translated fallback is looked up even when the field is there.
QString textOr(const Value &map, const char *field, const QString &fallback)
{
    return value::textAt(map, field).value_or(fallback);
}

// A stored number as the records show it; `fallback` when missing.
QString numberTextOf(const Value &map, const char *field, const QString &fallback)
{
    // The order matters: the field is looked up with at() only once the data is known to be an
    // object that contains it. A number stored as a text also gets the fallback.
    if (!map.is_object() || !map.contains(field) || !map.at(field).is_number())
        return fallback;
    return value::numberText(map.at(field));
}

QString yesNo(bool yes) { return tx(yes ? "yes" : "no"); }

} // namespace

// --- properties -------------------------------------------------------------------------------------

namespace {

// The status as the filter and the card read it.
QString propertyStatus(const Value &property) { return value::textAt(property, "status").value_or(QStringLiteral("vacant")); }

} // namespace

// The texts are passed by position into AdminRecordPageState::Texts: heading, hint, empty, empty
// after a search, icon, details title, then the chips. The first six have the same type, so two
// swapped entries would still compile. A chip's first text is the value compared with
// RecordKeys::tag, its second a translation key; "all" has to be among them because the base
// starts with that filter selected.
AdminPropertiesPageState::AdminPropertiesPageState(QObject *parent)
    : AdminRecordPageState({"propertiesHeading",
                            "propertiesHint",
                            "propertiesEmpty",
                            "propertiesEmptyFound",
                            "home",
                            "propertyDetails",
                            {{"all", "propertiesAll"},
                             {"vacant", "propertiesVacant"},
                             {"occupied", "propertiesOccupied"},
                             {"rented", "propertiesRented"}}},
                           parent)
{
    // Amounts are shown in the console user's currency.
    connect(this, &ScreenState::currencyChanged, records(), &AdminRecordsModel::refreshCards);
}

// The list is moved all the way from the stream to the setter. The lambda may use `this` because
// listenTo calls it only while the screen is open and the subscription is still the current one.
Subscription AdminPropertiesPageState::subscribe()
{
    return listenTo(firestore().getAllPropertiesStream(),
                    [this](SharedRecords &&list) { setProperties(std::move(list)); });
}

// Takes over a whole new list; nothing of the previous one is kept or merged.
void AdminPropertiesPageState::setProperties(SharedRecords properties)
{
    // Stored before setKeys is called, since cards are read from this member by position: new keys
    // over the old list would show the wrong records or run past its end.
    m_properties = std::move(properties);
    std::vector<RecordKeys> keys;
    keys.reserve(m_properties.size());
    for (const fb::DocumentSnapshot &doc : m_properties) {
        const Value &p = doc.data();
        // Three of the five searched places are used and the others stay empty. The tag comes from
        // propertyStatus, as the card's badge does, so a property without a status is found under
        // "vacant" and also shows the vacant badge.
        keys.push_back({doc.id(),
                        {lowerTextOf(p, "title"), lowerTextOf(p, "address"), lowerTextOf(p, "type")},
                        propertyStatus(p)});
    }
    setKeys(std::move(keys));
}

// Makes one card from the stored record when it is asked for. at() throws for a position outside
// the list instead of reading past it.
AdminRecordCard AdminPropertiesPageState::cardOf(size_t record) const
{
    const Value &p = m_properties.at(record).data();
    QString picture;
    // Each test protects the next: the field exists, is a list, has a first element, and that
    // element is a text. If one fails, the picture stays empty; later images are not tried when
    // the first is not a text.
    if (p.contains("images") && p.at("images").is_array() && !p.at("images").empty() && p.at("images").at(0).is_string())
        picture = value::toQString(p.at("images").at(0));
    const QString status = propertyStatus(p);
    // A status outside the three known ones keeps its stored text on a grey badge: "sold" would be
    // shown as "sold". The comma in each branch below keeps text and colour under the same
    // condition without braces.
    QString badge = status, badgeColor = QStringLiteral("grey");
    if (status == QLatin1String("vacant"))
        badge = tx("propertyVacant"), badgeColor = QStringLiteral("green");
    else if (status == QLatin1String("occupied"))
        badge = tx("propertyOccupied"), badgeColor = QStringLiteral("orange");
    else if (status == QLatin1String("rented"))
        badge = tx("propertyRented"), badgeColor = QStringLiteral("blue");
    // The amount is the monthly rent the landlords' screens write.
    const QString amount = CurrencyService::formatAmount(currency(), value::numberAt(p, "monthlyRent").value_or(0));
    AdminRecordCard card;
    card.picture = picture;
    card.pictureSize = 80;
    card.icon = QStringLiteral("home");
    card.title = textOr(p, "title", tx("propertyNoTitle"));
    card.badge = badge;
    card.badgeColor = badgeColor;
    card.lines = {line({part(textOr(p, "address", tx("propertyNoAddress")))}),
                  line({part(textOr(p, "type", na()), "category"), part(amount, "euro")}),
                  line({part(tx("propertyCreatedOn") + dateText(value::wholeAt(p, "createdAt")))})};
    return card;
}

// Missing texts read as not available and missing numbers as 0, so a property without an area
// shows "0 m²". The status is read directly, not through propertyStatus: a property without one
// shows a vacant badge on its card but "not available" here.
AdminDetailRows AdminPropertiesPageState::detailRowsOf(size_t record) const
{
    const Value &p = m_properties.at(record).data();
    return {row("propertyTitle", textOr(p, "title", na())),
            row("propertyAddress", textOr(p, "address", na())),
            row("propertyType", textOr(p, "type", na())),
            row("propertyStatus", textOr(p, "status", na())),
            row("propertyPrice", CurrencyService::formatAmount(currency(), value::numberAt(p, "monthlyRent").value_or(0))),
            row("propertySurface", numberTextOf(p, "area", QStringLiteral("0")) + QStringLiteral(" m²")),
            row("propertyBedrooms", numberTextOf(p, "bedrooms", QStringLiteral("0"))),
            row("propertyBathrooms", numberTextOf(p, "bathrooms", QStringLiteral("0"))),
            row("ownerId", textOr(p, "ownerId", na()))};
}

// The last argument marks the entry as dangerous. The entry is the same for every property, so the
// position is not used.
AdminMenu AdminPropertiesPageState::extraMenuOf(size_t) const
{
    return {entry("delete", "recordsDelete", "delete", true)};
}

// Only announces the wish to delete; the removal itself starts in deleteProperty. The id is sent,
// not the position, because a new list may arrive in between and put another property at that
// position.
void AdminPropertiesPageState::onMenu(size_t record, const QString &key)
{
    if (key == QLatin1String("delete"))
        emit deleteRequested(keys().at(record).id);
}

// Starts the removal and does not wait for it: the call returns when the coroutine first suspends
// or ends. Its outcome reaches the user through the snack bar message.
void AdminPropertiesPageState::deleteProperty(const QString &propertyId)
{
    if (!propertyId.isEmpty())
        _deleteProperty(propertyId);
}

// The id is taken by value so that the coroutine owns a copy; a reference could outlive the
// caller's text once the coroutine is suspended. The removal reads the record first, then removes
// it with its owner's id, and turns an exception from either step into a message.
QCoro::Task<> AdminPropertiesPageState::_deleteProperty(QString propertyId)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    // Held as a shared pointer so that the service stays alive across the suspensions below.
    const std::shared_ptr<FirestoreService> service = container()->readShared(firestoreServiceProvider);
    // `this->` is needed: the new variable has the method's name and already hides it in its own
    // initialiser.
    SnackBarMessenger *messenger = &this->messenger();
    // The message belongs to the list of cards the deletion started from.
    const int shownSerial = cardsShownSerial();
    QString message;
    try {
        // The record is read again from the service, not taken from the page's list, which may
        // have been replaced since the menu was opened. If it is already gone, the coroutine ends
        // without a message.
        const std::optional<Value> record = co_await service->getProperty(propertyId);
        if (!record)
            co_return;
        // A property without an owner is not deleted from the console.
        const QString owner = value::textOf(*record, "ownerId");
        if (owner.isEmpty())
            co_return;
        co_await whileOpen(property_removal::removeProperty(service, propertyId, owner, *record, QStringLiteral("fr")));
        message = tx("propertyDeleted");
    } catch (...) {
        // The leading `::` picks the free function that words an exception; without it the name
        // would find the page's own errorText(), which takes no argument.
        message = tx("error") + ::errorText(std::current_exception());
    }
    // All three conditions are needed. If the serial was 3 at the start and the cards gave way to
    // the empty state and came back, it now differs from 3 and the message is dropped, although
    // cards are shown again.
    if (whileOpen.isOpen() && cardsShown() && cardsShownSerial() == shownSerial)
        messenger->showPlain(message);
}

// --- tenants ----------------------------------------------------------------------------------------

namespace {

// Decides both the chip and the card's badge. An empty text counts as no lease here, unlike in the
// details: a tenant with currentLeaseId "" falls under "without_contract" and has no badge, yet
// the details answer yes.
bool hasLease(const Value &tenant) { return !value::textOf(tenant, "currentLeaseId").isEmpty(); }

} // namespace

AdminTenantsPageState::AdminTenantsPageState(QObject *parent)
    : AdminRecordPageState({"tenantsHeading",
                            "tenantsHint",
                            "tenantsEmpty",
                            "tenantsEmptyFound",
                            "person",
                            "tenantDetails",
                            {{"all", "filterAll"},
                             {"with_contract", "tenantsWithContract"},
                             {"without_contract", "tenantsWithoutContract"}}},
                           parent)
{
}

Subscription AdminTenantsPageState::subscribe()
{
    return listenTo(firestore().getAllTenantsStream(),
                    [this](SharedRecords &&list) { setTenants(std::move(list)); });
}

// Stores the list before handing over the keys, as setProperties does, with one key per tenant in
// the list's order. Name, phone and email are searched.
void AdminTenantsPageState::setTenants(SharedRecords tenants)
{
    m_tenants = std::move(tenants);
    std::vector<RecordKeys> keys;
    keys.reserve(m_tenants.size());
    for (const fb::DocumentSnapshot &doc : m_tenants) {
        const Value &t = doc.data();
        keys.push_back({doc.id(),
                        {lowerTextOf(t, "fullName"), lowerTextOf(t, "phone"), lowerTextOf(t, "email")},
                        hasLease(t) ? QStringLiteral("with_contract") : QStringLiteral("without_contract")});
    }
    setKeys(std::move(keys));
}

AdminRecordCard AdminTenantsPageState::cardOf(size_t record) const
{
    const Value &t = m_tenants.at(record).data();
    // The phone line is there even when the phone is missing, with an empty text, while the email
    // line is added only when there is one. A card thus has two or three lines, the creation date
    // last.
    QList<RecordLine> lines{line({part(textOr(t, "phone", QString()), "phone")})};
    const QString email = textOr(t, "email", QString());
    if (!email.isEmpty())
        lines.append(line({part(email, "email")}));
    lines.append(line({part(tx("createdOn") + dateText(value::wholeAt(t, "createdAt")))}));
    const bool lease = hasLease(t);
    AdminRecordCard card;
    card.picture = textOr(t, "profilePhotoUrl", QString());
    card.pictureSize = 60;
    card.icon = QStringLiteral("person");
    card.title = textOr(t, "fullName", tx("noName"));
    // Without a lease the badge text is empty; the green set below then has no text to colour.
    card.badge = lease ? tx("tenantActiveLease") : QString();
    card.badgeColor = QStringLiteral("green");
    card.lines = lines;
    return card;
}

AdminDetailRows AdminTenantsPageState::detailRowsOf(size_t record) const
{
    // In the lease test below, contains() has to come before the [] lookup, because [] on a
    // constant value does not add a missing field and must not be asked for one.
    const Value &t = m_tenants.at(record).data();
    // Here a lease counts as soon as the field holds any value but null, an empty text included.
    const bool leaseField = t.contains("currentLeaseId") && !t["currentLeaseId"].is_null();
    const qint64 created = value::wholeAt(t, "createdAt");
    return {row("tenantFullName", textOr(t, "fullName", na())),
            row("phone", textOr(t, "phone", na())),
            row("email", textOr(t, "email", na())),
            row("tenantIdType", textOr(t, "idType", na())),
            row("tenantIdNumber", textOr(t, "idNumber", na())),
            row("tenantNationality", textOr(t, "nationality", na())),
            row("ownerId", textOr(t, "ownerId", na())),
            row("propertyIdLabel", textOr(t, "propertyId", na())),
            row("tenantActiveLease", yesNo(leaseField)),
            row("notes", textOr(t, "notes", na())),
            row("createdOnLabel", dateText(created))};
}

// --- contracts --------------------------------------------------------------------------------------

namespace {

// "ended" has no branch of its own and shares grey with any unknown status. The card uses this
// colour for both its icon and its badge.
QString contractStatusColor(const QString &status)
{
    if (status == QLatin1String("active"))
        return QStringLiteral("green");
    if (status == QLatin1String("pending"))
        return QStringLiteral("orange");
    return QStringLiteral("grey");
}

// A status without a translation is shown as stored, so the badge of an unexpected status still
// tells what the record holds.
QString contractBadge(const QString &status)
{
    if (status == QLatin1String("active"))
        return tx("contractActive");
    if (status == QLatin1String("ended"))
        return tx("contractEnded");
    if (status == QLatin1String("pending"))
        return tx("contractPending");
    return status;
}

// A contract may have no end date; the optional is tested before it is read, and the open end gets
// its own text.
QString endText(const ContractModel &c) { return c.endDate() ? dateText(*c.endDate()) : tx("contractNoEnd"); }

} // namespace

AdminContractsPageState::AdminContractsPageState(QObject *parent)
    : AdminRecordPageState({"contractsHeading",
                            "contractsHint",
                            "contractsEmpty",
                            "contractsEmptyFound",
                            "description",
                            "contractDetails",
                            {{"all", "filterAll"},
                             {"active", "filterActive"},
                             {"ended", "contractsEnded"},
                             {"pending", "contractsPending"}}},
                           parent)
{
}

// This stream delivers ContractModel values, so the methods below read through accessors and need
// no fallbacks for missing fields, apart from the optional end date and notes.
Subscription AdminContractsPageState::subscribe()
{
    return listenTo(firestore().getAllContractsStream(),
                    [this](std::vector<ContractModel> &&list) { setContracts(std::move(list)); });
}

void AdminContractsPageState::setContracts(std::vector<ContractModel> contracts)
{
    m_contracts = std::move(contracts);
    std::vector<RecordKeys> keys;
    keys.reserve(m_contracts.size());
    // The search covers the contract's own id and those of its owner, property and tenant. The tag
    // is the status unchanged, so the chip keys "active", "ended" and "pending" have to match the
    // stored spelling.
    for (const ContractModel &c : m_contracts)
        keys.push_back({c.id(),
                        {lowered(c.id()), lowered(c.ownerId()), lowered(c.propertyId()), lowered(c.tenantId())},
                        c.status()});
    setKeys(std::move(keys));
}

AdminRecordCard AdminContractsPageState::cardOf(size_t record) const
{
    const ContractModel &c = m_contracts.at(record);
    AdminRecordCard card;
    card.icon = QStringLiteral("description");
    card.iconColor = contractStatusColor(c.status());
    // The dots are added whatever the id's length: "abcdefghijkl" becomes "abcdefgh...", and an id
    // of 5 characters gets them too. The owner's id at the side is shortened without dots.
    card.title = tx("contractName") + shortId(c.id()) + QStringLiteral("...");
    card.badge = contractBadge(c.status());
    card.badgeColor = contractStatusColor(c.status());
    card.badgeBelow = true;
    // The rent is shown in the contract's own currency, not the console user's, so this page has
    // no need to follow currencyChanged.
    card.lines = {line({part(CurrencyService::formatAmount(c.currency(), c.monthlyRent()), "euro"),
                        part(tx("contractDueDay") + QString::number(c.dueDay()), "calendar_today")}),
                  line({part(tx("contractStart") + dateText(c.startDate()))}),
                  line({part(tx("contractEnd") + endText(c))})};
    card.sideLabel = tx("contractOwner");
    card.sideValue = shortId(c.ownerId());
    return card;
}

// The status appears as its stored code here, not as the translated badge text, and the ids are
// given in full where the card shortens them.
AdminDetailRows AdminContractsPageState::detailRowsOf(size_t record) const
{
    const ContractModel &c = m_contracts.at(record);
    return {row("recordId", c.id()),
            row("ownerId", c.ownerId()),
            row("propertyIdLabel", c.propertyId()),
            row("tenantIdLabel", c.tenantId()),
            row("contractRent", CurrencyService::formatAmount(c.currency(), c.monthlyRent())),
            row("currency", c.currency()),
            row("contractDueDayLabel", QString::number(c.dueDay())),
            row("contractStartLabel", dateText(c.startDate())),
            row("contractEndLabel", endText(c)),
            row("contractDeposit", CurrencyService::formatAmount(c.currency(), c.deposit())),
            row("propertyStatus", c.status()),
            row("contractReminders", yesNo(c.autoReminders())),
            row("notes", c.notes().value_or(na()))};
}

// --- payments ---------------------------------------------------------------------------------------

AdminPaymentsPageState::AdminPaymentsPageState(QObject *parent)
    : AdminRecordPageState({"paymentsHeading",
                            "paymentsHint",
                            "paymentsEmpty",
                            "paymentsEmptyFound",
                            "payment",
                            "paymentDetails",
                            {{"all", "filterAll"}, {"paid", "paymentsPaid"}, {"late", "paymentLate"}}},
                           parent)
{
    // One signal is passed on as another. Only the total is shown in the console user's currency;
    // the cards use each payment's own, so they are not refreshed.
    connect(this, &ScreenState::currencyChanged, this, &AdminPaymentsPageState::totalsChanged);
}

Subscription AdminPaymentsPageState::subscribe()
{
    return listenTo(firestore().getAllPaymentsStream(),
                    [this](std::vector<PaymentModel> &&list) { setPayments(std::move(list)); });
}

// The totals are derived from the list, so they are reset with it and announced; otherwise the old
// sum would stand above an empty page.
void AdminPaymentsPageState::clearRecords()
{
    m_payments.clear();
    m_total = 0;
    m_lateCount = 0;
    emit totalsChanged();
}

// Stores the payments and, in a single pass, works out the totals and the keys.
void AdminPaymentsPageState::setPayments(std::vector<PaymentModel> payments)
{
    m_payments = std::move(payments);
    // The totals cover every payment, whatever the search and the chip; currencies are not converted.
    m_total = 0;
    // Counted from zero for each delivery, since a delivery is the whole list; adding to the old
    // figures would count payments twice.
    m_lateCount = 0;
    std::vector<RecordKeys> keys;
    keys.reserve(m_payments.size());
    for (const PaymentModel &p : m_payments) {
        // Amounts are added as plain numbers: 100 in one currency and 50 in another make 150,
        // which totalText then shows in the console user's currency.
        m_total += p.amount();
        if (p.isLate())
            ++m_lateCount;
        // All five searched places are taken here, which is the limit set by
        // RecordKeys::kSearchedFields; a further field needs that constant raised. The tag is
        // either "late" or "paid", so a payment that is not late always falls under the "paid"
        // chip.
        keys.push_back({p.id(),
                        {lowered(p.id()), lowered(p.ownerId()), lowered(p.contractId()), lowered(p.propertyId()),
                         lowered(p.tenantId())},
                        p.isLate() ? QStringLiteral("late") : QStringLiteral("paid")});
    }
    emit totalsChanged();
    setKeys(std::move(keys));
}

QString AdminPaymentsPageState::totalText() const { return CurrencyService::formatAmount(currency(), m_total); }

// Being late changes four things together: icon, icon colour, badge and the red frame. The badge
// colour is set in both cases but has a text to go with only when the payment is late.
AdminRecordCard AdminPaymentsPageState::cardOf(size_t record) const
{
    const PaymentModel &p = m_payments.at(record);
    AdminRecordCard card;
    card.icon = QString::fromLatin1(p.isLate() ? "warning" : "euro");
    card.iconColor = QString::fromLatin1(p.isLate() ? "red" : "amber");
    card.title = CurrencyService::formatAmount(p.currency(), p.amount());
    card.badge = p.isLate() ? tx("paymentLate") : QString();
    card.badgeColor = QStringLiteral("red");
    card.alert = p.isLate();
    card.lines = {line({part(tx("paymentPeriod") + p.period())}),
                  line({part(tx("paymentPaidOn") + dateTimeText(p.paidAt()))}),
                  line({part(tx("paymentMethod") + p.paymentMethod())})};
    return card;
}

AdminDetailRows AdminPaymentsPageState::detailRowsOf(size_t record) const
{
    const PaymentModel &p = m_payments.at(record);
    AdminDetailRows rows{row("recordId", p.id()),
                         row("ownerId", p.ownerId()),
                         row("contractIdLabel", p.contractId()),
                         row("propertyIdLabel", p.propertyId()),
                         row("tenantIdLabel", p.tenantId()),
                         row("paymentAmount", CurrencyService::formatAmount(p.currency(), p.amount())),
                         row("currency", p.currency()),
                         row("paymentPeriodLabel", p.period()),
                         row("paymentPaidOnLabel", dateTimeText(p.paidAt())),
                         row("paymentMethodLabel", p.paymentMethod()),
                         row("paymentLate", yesNo(p.isLate()))};
    // Tests whether a number is present, not whether it is above zero: a stored 0 still gives a
    // row. It does not look at isLate(), so the two rows depend on separate fields.
    if (p.lateDays())
        rows.push_back(row("paymentLateDays", QString::number(*p.lateDays())));
    rows.push_back(row("paymentReceipt", p.receiptUrl().value_or(na())));
    rows.push_back(row("notes", p.notes().value_or(na())));
    return rows;
}

// --- documents --------------------------------------------------------------------------------------

namespace {

// The pointers refer to string literals, which last as long as the program, so a look can be
// copied and kept without owning anything.
struct DocumentLook {
    const char *icon;
    const char *color;
};

// Gives the card's icon and the colour shared by icon and badge. The comparison is exact, so
// "Invoice" with a capital falls through to the grey file like any unknown type.
DocumentLook lookOf(const QString &type)
{
    if (type == QLatin1String("contract"))
        return {"description", "blue"};
    if (type == QLatin1String("invoice"))
        return {"receipt", "green"};
    if (type == QLatin1String("receipt"))
        return {"receipt_long", "orange"};
    return {"insert_drive_file", "grey"};
}

QString documentUrl(const Value &document) { return value::textOf(document, "url"); }

} // namespace

AdminDocumentsPageState::AdminDocumentsPageState(QObject *parent)
    : AdminRecordPageState({"documentsHeading",
                            "documentsHint",
                            "documentsEmpty",
                            "documentsEmptyFound",
                            "folder_open",
                            "documentDetails",
                            {{"all", "filterAll"},
                             {"contract", "contracts"},
                             {"invoice", "documentsInvoices"},
                             {"receipt", "documentsReceipts"},
                             {"other", "documentsOthers"}}},
                           parent)
{
}

Subscription AdminDocumentsPageState::subscribe()
{
    return listenTo(firestore().getAllDocumentsStream(),
                    [this](SharedRecords &&list) { setDocuments(std::move(list)); });
}

// Replaces the list and then the keys, as on the other pages. Name, type and owner's id are
// searched, and the tag is the stored type.
void AdminDocumentsPageState::setDocuments(SharedRecords documents)
{
    m_documents = std::move(documents);
    std::vector<RecordKeys> keys;
    keys.reserve(m_documents.size());
    for (const fb::DocumentSnapshot &doc : m_documents) {
        const Value &d = doc.data();
        keys.push_back({doc.id(),
                        {lowerTextOf(d, "name"), lowerTextOf(d, "type"), lowerTextOf(d, "ownerId")},
                        textOr(d, "type", QString())});
    }
    setKeys(std::move(keys));
}

AdminRecordCard AdminDocumentsPageState::cardOf(size_t record) const
{
    const Value &d = m_documents.at(record).data();
    const QString type = textOr(d, "type", QStringLiteral("other"));
    const DocumentLook look = lookOf(type);
    AdminRecordCard card;
    card.icon = QString::fromLatin1(look.icon);
    card.iconColor = QString::fromLatin1(look.color);
    card.title = textOr(d, "name", tx("noName"));
    card.badge = type;
    card.badgeColor = QString::fromLatin1(look.color);
    card.badgeBelow = true;
    // Empty when no size is stored; the details show the "not available" text for that case
    // instead.
    card.badgeExtra = sizeText(value::numberAt(d, "size"));
    card.lines = {line({part(tx("createdOn") + dateText(value::wholeAt(d, "createdAt")))})};
    return card;
}

AdminDetailRows AdminDocumentsPageState::detailRowsOf(size_t record) const
{
    const Value &d = m_documents.at(record).data();
    const QString size = sizeText(value::numberAt(d, "size"));
    return {row("documentName", textOr(d, "name", na())),
            row("propertyType", textOr(d, "type", na())),
            row("documentSize", size.isEmpty() ? na() : size),
            row("ownerId", textOr(d, "ownerId", na())),
            row("documentUrl", textOr(d, "url", na())),
            row("createdOnLabel", dateText(value::wholeAt(d, "createdAt")))};
}

// The download entry is offered only when the record holds an address, so a document without one
// has just the "Détails" entry.
AdminMenu AdminDocumentsPageState::extraMenuOf(size_t record) const
{
    if (documentUrl(m_documents.at(record).data()).isEmpty())
        return {};
    return {entry("download", "recordsDownload", "download")};
}

// The address is read from the record as it is in the current list, not from what the card showed
// when its menu opened.
void AdminDocumentsPageState::onMenu(size_t record, const QString &key)
{
    if (key == QLatin1String("download"))
        _downloadDocument(documentUrl(m_documents.at(record).data()));
}

AdminMenu AdminDocumentsPageState::detailsActionsOf(size_t record) const
{
    if (documentUrl(m_documents.at(record).data()).isEmpty())
        return {};
    return {entry("download", "recordsDownload", "")};
}

// Keeps the address for as long as the dialog needs it. The dialog shows the record as it was when
// opened, and a position kept instead could point at another document after the next delivery.
void AdminDocumentsPageState::onDetailsOpened(size_t record) { m_detailsUrl = documentUrl(m_documents.at(record).data()); }

void AdminDocumentsPageState::onDetailsAction(const QString &key)
{
    if (key == QLatin1String("download"))
        _downloadDocument(m_detailsUrl);
}

// Hands the address to the system to open; nothing is fetched or saved here. An empty address or a
// missing container ends the call without a message, while success shows none either.
void AdminDocumentsPageState::_downloadDocument(QString address)
{
    if (!container() || address.isEmpty())
        return;
    SnackBarMessenger &messenger = this->messenger();
    try {
        // Strict mode refuses malformed addresses that the default tolerant mode would try to
        // repair. The exception thrown for them is caught at the end of this same method and
        // becomes an error message.
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid())
            throw Exception(QStringLiteral("Invalid URL: ") + url.errorString());
        // Web addresses and our file store's own only: a file: or any other address is not handed
        // to the system from the console.
        const QString scheme = url.scheme().toLower();
        const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") || isStorageUrl(url);
        const UrlLauncher &launcher = container()->read(urlLauncherProvider);
        // canLaunch is asked only about an allowed address. One that parses well but is refused,
        // or that the system cannot open, gets the "cannot open" message, not the error one.
        if (allowed && launcher.canLaunch(url)) {
            launcher.launch(url);
            return;
        }
        messenger.showPlain(tx("documentCannotOpen"));
    } catch (...) {
        messenger.showPlain(tx("error") + ::errorText(std::current_exception()));
    }
}
