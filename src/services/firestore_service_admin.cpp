// Notification inboxes, templates, tutorials, bug reports, moderation and the all-records lists.

#include "firestore_service.h"
#include "ledger_support.h"

#include "platform/async/clock.h"

using namespace ledger;

namespace {

// Collections used by several functions are named here once, since Firestore answers a misspelled
// collection name with an empty result, not an error. Those used a single time, such as
// "contracts", are spelled out at their query.
const QString kNotifications = QStringLiteral("notifications");
const QString kTemplates = QStringLiteral("notification_templates");
const QString kTutorials = QStringLiteral("tutorials");
const QString kBugReports = QStringLiteral("bug_reports");
const QString kUsers = QStringLiteral("users");

// Unlike readableOf, this has no catch per document: an exception from one withDocumentId call
// drops the whole list. In getAllUsers and getAllNotificationTemplates it then ends in their catch
// and gives an empty list.
RecordList withDocumentIds(const fb::QuerySnapshot &snap)
{
    RecordList list;
    list.reserve(snap.docs().size());
    for (const fb::DocumentSnapshot &doc : snap.docs())
        list.push_back(withDocumentId(doc));
    return list;
}

// Rebuilds the complete list from every snapshot, so a subscriber replaces its old list and does
// not merge.
Stream<RecordList> listOf(const fb::Query &query) { return query.snapshots().map(withDocumentIds); }

// Records of every owner, each made by `make`: one that cannot be read is logged and left out, so
// that it does not hide the others.
template <class Item, class Make>
Stream<std::vector<Item>> readableOf(const fb::Query &query, const char *what, Make make)
{
    // The lambda keeps only the pointer `what`, not a copy of the text, and runs for as long as
    // the stream delivers. Callers must therefore pass a string literal or other text that
    // outlives the stream.
    return query.snapshots().map([what, make](const fb::QuerySnapshot &snap) {
        std::vector<Item> list;
        // An upper bound: with 10 documents of which 2 cannot be read, the list ends with 8
        // entries.
        list.reserve(snap.docs().size());
        for (const fb::DocumentSnapshot &doc : snap.docs()) {
            try {
                // If `make` throws, nothing has been added yet, so the list stays valid and the
                // loop goes on with the next document. Exceptions not derived from std::exception
                // are not caught here and end the conversion.
                list.push_back(make(doc));
            } catch (const std::exception &e) {
                logLine(QStringLiteral("❌ FirestoreService: Error parsing ") + QLatin1String(what)
                        + QStringLiteral(" in stream ") + doc.id() + QStringLiteral(": ") + errorText(e));
            }
        }
        return list;
    });
}

// Model needs a static fromFirestore(data, id) that returns a Model and throws a std::exception
// for a document it cannot read; readableOf relies on that to skip it.
template <class Model>
Stream<std::vector<Model>> modelsOf(const fb::Query &query, const char *what)
{
    return readableOf<Model>(query, what, [](const fb::DocumentSnapshot &doc) { return Model::fromFirestore(doc.data(), doc.id()); });
}

// The documents themselves, read once here, so that a damaged one is left out like an unreadable model.
Stream<SharedRecords> sharedOf(const fb::Query &query, const char *what)
{
    return readableOf<fb::DocumentSnapshot>(query, what, [](const fb::DocumentSnapshot &doc) {
        // The result is dropped on purpose: the call is made for the exception it can raise, which
        // readableOf catches. Without this line a damaged document would reach the subscribers.
        doc.data();
        return doc;
    });
}

// Parameters are taken by value because a coroutine outlives the call that started it: references
// to the caller's locals could dangle once co_await suspends. The result is the id of the new
// document.
QCoro::Task<QString> addDocument(fb::CollectionReference collection, Value fields)
{
    const fb::DocumentReference ref = co_await collection.add(std::move(fields));
    co_return ref.id();
}

QCoro::Task<> stampedUpdate(fb::DocumentReference ref, Value fields)
{
    // Set last, so it replaces an updatedAt that the caller put in `fields`. The other fields go
    // out as given, and Firestore leaves those not named in the update untouched.
    fields["updatedAt"] = Clock::nowSeconds();
    co_await ref.update(std::move(fields));
}

QCoro::Task<> logAfter(QCoro::Task<> task, QString line)
{
    // A QCoro::Task starts when it is created, so the work is already under way on arrival here.
    // Awaiting it rethrows its exception, which skips the log line: success is logged only after
    // the write has succeeded.
    co_await std::move(task);
    logLine(line);
}

// A template's text for the language, else its French one, else the empty text.
QString localized(const Value &templ, const char *field, const QString &language)
{
    // A missing or null field counts as no text and gives the empty string, while a field of the
    // wrong kind throws, so a malformed template stops the sending.
    auto it = templ.find(field);
    if (it == templ.end() || it->is_null())
        return {};
    if (!it->is_object())
        throw Exception(QStringLiteral("%1 of the template is not a map").arg(QLatin1String(field)));
    // For language "en", {"en": null, "fr": "Bonjour"} gives "Bonjour", and {"de": "Hallo"} gives
    // the empty text. {"en": 5, "fr": "Bonjour"} throws without trying French, because only an
    // absent or null entry moves on to the next language.
    for (const QString &lang : {language, QStringLiteral("fr")}) {
        auto entry = it->find(stdString(lang));
        if (entry != it->end() && !entry->is_null()) {
            if (!entry->is_string())
                throw Exception(QStringLiteral("%1.%2 of the template is not a text").arg(QLatin1String(field), lang));
            return text(*entry);
        }
    }
    return {};
}

// Holds a plain pointer to the service across both awaits, so the service must live until the task
// has finished.
QCoro::Task<> sendFromTemplate(FirestoreService *service, QString language, QString templateId, QString userId)
{
    const fb::DocumentReference ref = service->firestore()->collection(kTemplates).doc(templateId);
    const fb::DocumentSnapshot templ = co_await ref.get();
    if (!templ.exists())
        throw Exception(QStringLiteral("Template not found"));
    // A reference into `templ`, which must stay a named local for as long as `data` is used.
    const Value &data = templ.data();
    const QString title = localized(data, "titles", language);
    const QString message = localized(data, "messages", language);
    const std::optional<QString> type = FieldReader(data, QStringLiteral("Template")).optionalText("type");
    // Starts as an empty map, so a template whose defaultData is absent or null still yields a
    // map. The entries are copied one by one into it, leaving the template's own data unchanged.
    Value defaults = Value::object();
    if (auto it = data.find("defaultData"); it != data.end() && !it->is_null()) {
        if (!it->is_object())
            throw Exception(QStringLiteral("defaultData of the template is not a map"));
        for (auto entry = it->begin(); entry != it->end(); ++entry)
            defaults[entry.key()] = entry.value();
    }
    const QString kind = type.value_or(QStringLiteral("system"));
    // Message comes before title here, and both are QString, so a swap would compile unnoticed.
    // The call runs through createNotification's own loggedAction, nested in the one of
    // sendNotificationFromTemplate.
    co_await service->createNotification(defaults, message, title, kind, userId);
}

QCoro::Task<> markAllRead(fb::Firestore *store, QString userId)
{
    // Asking only for unread notifications keeps updatedAt of those already read as it was, and
    // keeps the batch small.
    const fb::Query query = store->collection(kNotifications)
                                .where(QStringLiteral("userId"), fb::Op::isEqualTo, Value(stdString(userId)))
                                .where(QStringLiteral("isRead"), fb::Op::isEqualTo, Value(false));
    const fb::QuerySnapshot unread = co_await query.get();
    // Read once, so the whole batch carries the same updatedAt.
    const qint64 now = Clock::nowSeconds();
    fb::WriteBatch batch = store->batch();
    for (const fb::DocumentSnapshot &doc : unread.docs()) {
        Value change = Value::object();
        change["isRead"] = true;
        change["updatedAt"] = now;
        batch.update(doc.reference(), change);
    }
    // A batch commits as a unit: either all the notifications found become read or none does. One
    // that arrives after the query was answered is not in the batch and stays unread. With nothing
    // unread, an empty batch is committed.
    co_await batch.commit();
}

QCoro::Task<QString> addTutorial(fb::CollectionReference tutorials, Value fields)
{
    const qint64 now = Clock::nowSeconds();
    // The tutorial streams order by createdAt, and Firestore leaves documents without the ordering
    // field out of such a query, so a tutorial stored without it would not be listed. A createdAt
    // sent by the caller is replaced.
    fields["createdAt"] = now;
    fields["updatedAt"] = now;
    // A new tutorial is a draft unless the caller says otherwise: absent or null becomes false,
    // while a given true is kept and publishes it at once.
    if (!fields.contains("isPublished") || fields["isPublished"].is_null())
        fields["isPublished"] = false;
    const fb::DocumentReference ref = co_await tutorials.add(std::move(fields));
    logLine(QStringLiteral("✅ FirestoreService: Tutorial created: ") + ref.id());
    co_return ref.id();
}

QCoro::Task<QString> addBugReport(fb::CollectionReference reports, Value report)
{
    const fb::DocumentReference ref = co_await reports.add(std::move(report));
    logLine(QStringLiteral("✅ FirestoreService: Bug report created: ") + ref.id());
    co_return ref.id();
}

// Builds the change for the four ban and suspend actions. banUser with reason "spam" gives
// {isBanned: true, banReason: "spam", banUntil: null}, to which stampedUpdate adds updatedAt.
Value moderation(std::initializer_list<std::pair<const char *, Value>> fields)
{
    Value change = Value::object();
    for (const auto &[name, value] : fields)
        change[name] = value;
    // Written after the loop, so it wins over a banUntil in `fields`. Suspending and unsuspending
    // clear it too, as they share this helper.
    change["banUntil"] = nullptr;
    return change;
}

} // namespace

// --- notifications ---------------------------------------------------------------------------------

Stream<RecordList> FirestoreService::getUserNotificationsStream(const QString &userId)
{
    // Filtering on one field while ordering by another needs a composite index in Firestore;
    // changing either field calls for a matching index.
    return listOf(m_firestore->collection(kNotifications)
                      .where(QStringLiteral("userId"), fb::Op::isEqualTo, Value(stdString(userId)))
                      .orderBy(QStringLiteral("createdAt"), true));
}

QCoro::Task<> FirestoreService::markNotificationAsRead(QString notificationId)
{
    Value change = Value::object();
    change["isRead"] = true;
    return loggedAction(QStringLiteral("marking notification as read"),
                        stampedUpdate(m_firestore->collection(kNotifications).doc(notificationId), change));
}

QCoro::Task<> FirestoreService::markAllNotificationsAsRead(QString userId)
{
    return loggedAction(QStringLiteral("marking all notifications as read"), markAllRead(m_firestore, userId));
}

// Not a coroutine itself: the document, timestamps included, is complete before the write starts.
// Four neighbouring parameters are QString, so check their order at each call.
QCoro::Task<QString> FirestoreService::createNotification(Value data, QString message, QString title, QString type,
                                                          QString userId)
{
    const qint64 now = Clock::nowSeconds();
    Value doc = Value::object();
    doc["userId"] = stdString(userId);
    doc["type"] = stdString(type);
    doc["title"] = stdString(title);
    doc["message"] = stdString(message);
    // Null becomes an empty map, so that a reader finds a map in "data" even when the caller has
    // nothing to add.
    doc["data"] = data.is_null() ? Value::object() : data;
    doc["imageUrl"] = nullptr;
    doc["isRead"] = false;
    doc["createdAt"] = now;
    doc["updatedAt"] = now;
    return loggedAction(QStringLiteral("creating notification"), addDocument(m_firestore->collection(kNotifications), doc));
}

QCoro::Task<> FirestoreService::sendNotificationFromTemplate(QString language, QString templateId, QString userId)
{
    return loggedAction(QStringLiteral("sending notification from template"),
                        sendFromTemplate(this, language, templateId, userId));
}

// --- templates -----------------------------------------------------------------------------------------

QCoro::Task<RecordList> FirestoreService::getAllNotificationTemplates()
{
    try {
        const fb::Query query = m_firestore->collection(kTemplates).orderBy(QStringLiteral("createdAt"), true);
        const fb::QuerySnapshot snap = co_await query.get();
        co_return withDocumentIds(snap);
    } catch (...) {
        // The failure goes to the log and not to the caller, who gets an empty list and cannot
        // tell it from a collection without templates.
        logLine(QStringLiteral("❌ FirestoreService: Error getting notification templates: ")
                + errorText(std::current_exception()));
    }
    co_return RecordList{};
}

Stream<RecordList> FirestoreService::getNotificationTemplatesStream()
{
    return listOf(m_firestore->collection(kTemplates).orderBy(QStringLiteral("createdAt"), true));
}

// `titles` and `messages` are maps from language code to text, the form `localized` reads when
// sending, for example {"fr": "Bonjour", "en": "Hello"}. A "fr" entry matters most, being the
// fallback for other languages.
QCoro::Task<QString> FirestoreService::createNotificationTemplate(Value messages, QString name, Value titles, QString type)
{
    const qint64 now = Clock::nowSeconds();
    Value doc = Value::object();
    doc["name"] = stdString(name);
    doc["type"] = stdString(type);
    doc["titles"] = titles;
    doc["messages"] = messages;
    doc["defaultData"] = Value::object();
    doc["createdAt"] = now;
    doc["updatedAt"] = now;
    doc["isActive"] = true;
    return loggedAction(QStringLiteral("creating notification template"),
                        addDocument(m_firestore->collection(kTemplates), doc));
}

// Firestore replaces a named field as a whole: sending titles as {"en": "Hello"} removes the
// stored French title, and with it the fallback. Pass the complete map.
QCoro::Task<> FirestoreService::updateNotificationTemplate(QString templateId, Value fields)
{
    return loggedAction(QStringLiteral("updating notification template"),
                        stampedUpdate(m_firestore->collection(kTemplates).doc(templateId), std::move(fields)));
}

QCoro::Task<> FirestoreService::deleteNotificationTemplate(QString templateId)
{
    return loggedAction(QStringLiteral("deleting notification template"),
                        m_firestore->collection(kTemplates).doc(templateId).remove());
}

// --- tutorials -----------------------------------------------------------------------------------------

Stream<RecordList> FirestoreService::getTutorialsStream(const std::optional<QString> &language)
{
    return tutorialsStream(language, false);
}

Stream<RecordList> FirestoreService::getPublishedTutorialsStream(const QString &language)
{
    return tutorialsStream(language, true);
}

// Without a language there is no language filter. getPublishedTutorialsStream("en") asks for
// language "en" and isPublished true; getTutorialsStream with no language lists drafts too.
Stream<RecordList> FirestoreService::tutorialsStream(const std::optional<QString> &language, bool publishedOnly)
{
    fb::Query query = m_firestore->collection(kTutorials);
    if (language)
        query = query.where(QStringLiteral("language"), fb::Op::isEqualTo, Value(stdString(*language)));
    if (publishedOnly)
        query = query.where(QStringLiteral("isPublished"), fb::Op::isEqualTo, Value(true));
    return query.orderBy(QStringLiteral("createdAt"), true).snapshots().map([](const fb::QuerySnapshot &snap) {
        RecordList list;
        for (const fb::DocumentSnapshot &doc : snap.docs()) {
            try {
                list.push_back(recordMap(doc.id(), doc.data()));
            } catch (const std::exception &e) {
                logLine(QStringLiteral("❌ FirestoreService: Error parsing tutorial ") + doc.id() + QStringLiteral(": ")
                        + errorText(e));
                // A damaged tutorial stays in the list with its id and no fields, unlike in
                // readableOf, where it is left out. Readers must therefore cope with a record that
                // lacks the usual fields.
                list.push_back(recordMap(doc.id(), Value::object()));
            }
        }
        return list;
    });
}

QCoro::Task<QString> FirestoreService::createTutorial(Value fields)
{
    return loggedAction(QStringLiteral("creating tutorial"), addTutorial(m_firestore->collection(kTutorials), std::move(fields)));
}

QCoro::Task<> FirestoreService::updateTutorial(QString tutorialId, Value fields)
{
    // Nested from the inside out: the update is stamped and sent, then success is logged, and
    // loggedAction wraps the whole so that a failure of the update reaches it.
    return loggedAction(QStringLiteral("updating tutorial"),
                        logAfter(stampedUpdate(m_firestore->collection(kTutorials).doc(tutorialId), std::move(fields)),
                                 QStringLiteral("✅ FirestoreService: Tutorial updated: ") + tutorialId));
}

QCoro::Task<> FirestoreService::deleteTutorial(QString tutorialId)
{
    // Firestore also reports success when the document does not exist, so the logged line does not
    // prove that there was a tutorial to delete.
    return loggedAction(QStringLiteral("deleting tutorial"),
                        logAfter(m_firestore->collection(kTutorials).doc(tutorialId).remove(),
                                 QStringLiteral("✅ FirestoreService: Tutorial deleted: ") + tutorialId));
}

// --- bug reports ---------------------------------------------------------------------------------------

QCoro::Task<QString> FirestoreService::reportBug(QString userId, QString userEmail, QString userName, QString category,
                                                 QString subject, QString description)
{
    const qint64 now = Clock::nowSeconds();
    Value report = Value::object();
    report["userId"] = stdString(userId);
    // Email and name are stored as they were when reporting; later changes to the user's document
    // do not alter the report.
    report["userEmail"] = stdString(userEmail);
    report["userName"] = stdString(userName);
    report["category"] = stdString(category);
    report["subject"] = stdString(subject);
    report["description"] = stdString(description);
    // The starting status. Later ones arrive through updateBugReport, which writes the fields it
    // is given.
    report["status"] = "pending";
    report["createdAt"] = now;
    report["updatedAt"] = now;
    return loggedAction(QStringLiteral("reporting bug"), addBugReport(m_firestore->collection(kBugReports), report));
}

Stream<RecordList> FirestoreService::getAllBugReportsStream()
{
    return listOf(m_firestore->collection(kBugReports).orderBy(QStringLiteral("createdAt"), true));
}

QCoro::Task<> FirestoreService::updateBugReport(QString reportId, Value fields)
{
    return loggedAction(QStringLiteral("updating bug report"),
                        logAfter(stampedUpdate(m_firestore->collection(kBugReports).doc(reportId), std::move(fields)),
                                 QStringLiteral("✅ FirestoreService: Bug report updated: ") + reportId));
}

// --- moderation ----------------------------------------------------------------------------------------

QCoro::Task<> FirestoreService::setAdminRole(QString userId, bool isAdmin)
{
    Value change = Value::object();
    change["isAdmin"] = isAdmin;
    // Written whether the role is granted or taken away: setAdminRole(id, true) on a super admin
    // leaves an ordinary admin.
    change["isSuperAdmin"] = false;
    return loggedAction(QStringLiteral("setting admin role"),
                        stampedUpdate(m_firestore->collection(kUsers).doc(userId), change));
}

// Touches only the ban fields: isSuspended and restrictionReason stay as they are, so a user can
// be banned and suspended at once, and each state has to be lifted by its own method.
QCoro::Task<> FirestoreService::banUser(QString userId, QString reason)
{
    return loggedAction(QStringLiteral("banning user"),
                        stampedUpdate(m_firestore->collection(kUsers).doc(userId),
                                      moderation({{"isBanned", true}, {"banReason", stdString(reason)}})));
}

QCoro::Task<> FirestoreService::unbanUser(QString userId)
{
    // The reason is cleared with the flag, so that no old reason remains on a user who is no
    // longer banned.
    return loggedAction(QStringLiteral("unbanning user"),
                        stampedUpdate(m_firestore->collection(kUsers).doc(userId),
                                      moderation({{"isBanned", false}, {"banReason", nullptr}})));
}

QCoro::Task<> FirestoreService::suspendUser(QString userId, QString reason)
{
    return loggedAction(QStringLiteral("suspending user"),
                        stampedUpdate(m_firestore->collection(kUsers).doc(userId),
                                      moderation({{"isSuspended", true}, {"restrictionReason", stdString(reason)}})));
}

QCoro::Task<> FirestoreService::unsuspendUser(QString userId)
{
    return loggedAction(QStringLiteral("unsuspending user"),
                        stampedUpdate(m_firestore->collection(kUsers).doc(userId),
                                      moderation({{"isSuspended", false}, {"restrictionReason", nullptr}})));
}

// --- all records, for the console ------------------------------------------------------------------------

Stream<RecordList> FirestoreService::getAllUsersStream()
{
    return listOf(m_firestore->collection(kUsers).orderBy(QStringLiteral("createdAt"), true));
}

QCoro::Task<RecordList> FirestoreService::getAllUsers()
{
    // As with the templates, an error ends in the log and an empty list. Callers who must notice a
    // failure cannot rely on the result being empty.
    try {
        const fb::Query query = m_firestore->collection(kUsers).orderBy(QStringLiteral("createdAt"), true);
        const fb::QuerySnapshot snap = co_await query.get();
        co_return withDocumentIds(snap);
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting all users: ") + errorText(std::current_exception()));
    }
    co_return RecordList{};
}

Stream<SharedRecords> FirestoreService::getAllPropertiesStream()
{
    // Delivers the snapshots themselves rather than models, leaving the reading of fields to the
    // subscriber. The last argument serves only to name the kind of record in the log.
    return sharedOf(m_firestore->collection(QStringLiteral("properties")).orderBy(QStringLiteral("createdAt"), true), "property");
}

Stream<SharedRecords> FirestoreService::getAllTenantsStream()
{
    return sharedOf(m_firestore->collection(QStringLiteral("tenants")).orderBy(QStringLiteral("createdAt"), true), "tenant");
}

Stream<SharedRecords> FirestoreService::getAllDocumentsStream()
{
    return sharedOf(m_firestore->collection(QStringLiteral("documents")).orderBy(QStringLiteral("createdAt"), true), "document");
}

Stream<std::vector<ContractModel>> FirestoreService::getAllContractsStream()
{
    return modelsOf<ContractModel>(
        m_firestore->collection(QStringLiteral("contracts")).orderBy(QStringLiteral("createdAt"), true), "contract");
}

Stream<std::vector<PaymentModel>> FirestoreService::getAllPaymentsStream()
{
    // Ordered by paidAt, unlike the other lists, so Firestore leaves out a payment whose document
    // has no such field.
    return modelsOf<PaymentModel>(m_firestore->collection(QStringLiteral("payments")).orderBy(QStringLiteral("paidAt"), true),
                                  "payment");
}
