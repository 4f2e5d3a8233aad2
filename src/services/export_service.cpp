/*
 * Gathers everything one user owns in Firestore into a single JSON tree, and turns that tree into
 * text, a cloud backup or summary rows. Data flows one way: raw snapshots are read and sorted,
 * parsed into models, counted and summed, then written out as entries. `exportAsJson` and
 * `backupToCloud` both build on `exportUserData`, while `summaryFigures` expects a tree of the
 * shape it returns. The remaining methods are small formatting and lookup helpers, except the two
 * that hand out a unique stamp and a working folder. Failures of a whole step surface as
 * exceptions with a French prefix, whereas a single unreadable document is only logged.
 */
#include "export_service.h"

#include "models/document_model.h"
#include "models/property_model.h"
#include "models/tenant_model.h"
#include "platform/async/clock.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/exception.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "platform/log.h"

#include <QDir>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// The owner's documents of one collection, newest first by `orderField`; documents without the
// field follow, so that nothing is left out of the export.
struct OwnedRead {
    // Meaningful only while `error` is null.
    std::vector<fb::DocumentSnapshot> docs;
    // Holds the failure instead of letting it escape the coroutine, so that the caller can wait
    // for the sibling reads before raising it.
    std::exception_ptr error;
};

// Missing, non-numeric and null fields all give nullopt. Integers and fractions are both read as
// double so that mixed documents stay comparable. The `contains` test must come first, because
// `[]` on a const value does not create an absent key.
std::optional<double> sortKey(const fb::DocumentSnapshot &doc, const std::string &field)
{
    const Value &data = doc.data();
    if (!data.is_object() || !data.contains(field) || !data[field].is_number())
        return std::nullopt;
    return data[field].get<double>();
}

// The parameters are taken by value because the coroutine goes on after its first suspension, when
// references to the caller's temporaries would be gone.
QCoro::Task<OwnedRead> readOwned(fb::Firestore *store, QString collection, QString uid, QString orderField)
{
    OwnedRead read;
    try {
        // The query has no server-side ordering: Firestore leaves documents that lack the ordering
        // field out of an ordered result. Sorting happens here after the fetch instead.
        const fb::QuerySnapshot snapshot = co_await store->collection(collection)
                                               .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(uid))
                                               .get();
        read.docs = snapshot.docs();
        const std::string field = orderField.toStdString();
        // Keys 5, none and 9 come out as 9, 5, none. The id settles ties, which makes the order
        // repeatable between exports: descending among equal keys, ascending among documents
        // without a key.
        std::stable_sort(read.docs.begin(), read.docs.end(), [&field](const fb::DocumentSnapshot &a, const fb::DocumentSnapshot &b) {
            const auto ka = sortKey(a, field), kb = sortKey(b, field);
            if (ka && kb)
                return *ka != *kb ? *ka > *kb : a.id() > b.id();
            // Exactly one side has a key here, and that side goes first.
            if (ka || kb)
                return bool(ka);
            return a.id() < b.id();
        });
    } catch (...) {
        read.error = std::current_exception();
    }
    co_return read;
}

// Each document as its record; one that does not fit is logged and left out.
template <class Model>
std::vector<Model> recordsOf(const std::vector<fb::DocumentSnapshot> &docs, const char *what)
{
    // The result can be shorter than `docs`, and the export's totals are taken from it, so a
    // skipped document is missing from the counts as well as from the lists.
    std::vector<Model> out;
    out.reserve(docs.size());
    for (const fb::DocumentSnapshot &doc : docs) {
        // The try sits inside the loop so that one malformed document costs only itself and the
        // following ones are still parsed.
        try {
            out.push_back(Model::fromFirestore(doc.data(), doc.id()));
        } catch (...) {
            logLine(QStringLiteral("❌ ExportService: Error reading ") + QLatin1String(what) + QLatin1Char(' ') + doc.id()
                    + QStringLiteral(": ") + errorText(std::current_exception()));
        }
    }
    return out;
}

Value text(const QString &s) { return value::fromString(s); }
// An absent optional becomes JSON null, which keeps the key in the entry; readers can rely on the
// same set of keys for each record.
Value optionalValue(const std::optional<QString> &s) { return s ? text(*s) : Value(); }
Value optionalValue(const std::optional<qint64> &n) { return n ? Value(*n) : Value(); }
Value iso(qint64 seconds) { return text(ExportService::isoTime(seconds)); }

// Zero-padded year and month, so March 2024 gives "2024-03". The text is compared for equality
// with a payment's `period()`, so both must keep this exact form.
QString periodKey(const QDate &date)
{
    return QStringLiteral("%1-%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

Value propertyEntry(const PropertyModel &p)
{
    // Starts as an explicit array, so that a property without images exports [] and not null.
    Value images = Value::array();
    for (const QString &image : p.images())
        images.push_back(text(image));
    return Value{{"id", text(p.id())},
                 {"title", text(p.title())},
                 {"address", text(p.address())},
                 {"city", text(p.city())},
                 {"country", text(p.country())},
                 {"type", text(p.type())},
                 {"rooms", p.rooms()},
                 {"bedrooms", optionalValue(p.bedrooms())},
                 {"livingRooms", optionalValue(p.livingRooms())},
                 {"kitchens", optionalValue(p.kitchens())},
                 {"bathrooms", optionalValue(p.bathrooms())},
                 {"area", p.area()},
                 {"monthlyRent", p.monthlyRent()},
                 {"currency", text(p.currency())},
                 {"status", text(p.status())},
                 {"currentTenantId", optionalValue(p.currentTenantId())},
                 {"currentLeaseId", optionalValue(p.currentLeaseId())},
                 {"images", images},
                 {"notes", optionalValue(p.notes())},
                 {"createdAt", iso(p.createdAt())},
                 {"updatedAt", iso(p.updatedAt())}};
}

Value tenantEntry(const TenantModel &t)
{
    return Value{{"id", text(t.id())},
                 {"fullName", text(t.fullName())},
                 {"phone", text(t.phone())},
                 {"email", optionalValue(t.email())},
                 {"idNumber", optionalValue(t.idNumber())},
                 {"idType", optionalValue(t.idType())},
                 {"nationality", optionalValue(t.nationality())},
                 {"propertyId", optionalValue(t.propertyId())},
                 {"currentLeaseId", optionalValue(t.currentLeaseId())},
                 {"profilePhotoUrl", optionalValue(t.profilePhotoUrl())},
                 {"notes", optionalValue(t.notes())},
                 {"createdAt", iso(t.createdAt())},
                 {"updatedAt", iso(t.updatedAt())}};
}

// Dates are stored as seconds and exported as text. A contract without an end date exports null
// for `endDate`, while `isActive`, `isExpiringSoon`, `isExpired` and the duration are asked of the
// model at export time.
Value contractEntry(const ContractModel &c)
{
    return Value{{"id", text(c.id())},
                 {"propertyId", text(c.propertyId())},
                 {"tenantId", text(c.tenantId())},
                 {"monthlyRent", c.monthlyRent()},
                 {"currency", text(c.currency())},
                 {"dueDay", c.dueDay()},
                 {"startDate", iso(c.startDate())},
                 {"endDate", c.endDate() ? iso(*c.endDate()) : Value()},
                 {"deposit", c.deposit()},
                 {"status", text(c.status())},
                 {"autoReminders", c.autoReminders()},
                 {"notes", optionalValue(c.notes())},
                 {"isActive", c.isActive()},
                 {"isExpiringSoon", c.isExpiringSoon()},
                 {"isExpired", c.isExpired()},
                 {"durationInMonths", c.getDurationInMonths()},
                 {"createdAt", iso(c.createdAt())},
                 {"updatedAt", iso(c.updatedAt())}};
}

// `status` is derived from `isLate()` alone, so it is either "late" or "paid" and cannot disagree
// with the `isLate` flag beside it.
Value paymentEntry(const PaymentModel &p)
{
    return Value{{"id", text(p.id())},
                 {"contractId", text(p.contractId())},
                 {"propertyId", text(p.propertyId())},
                 {"tenantId", text(p.tenantId())},
                 {"period", text(p.period())},
                 {"periodLabel", text(p.getPeriodLabel())},
                 {"amount", p.amount()},
                 {"currency", text(p.currency())},
                 {"paidAt", iso(p.paidAt())},
                 {"paymentMethod", text(p.paymentMethod())},
                 {"isLate", p.isLate()},
                 {"lateDays", optionalValue(p.lateDays())},
                 {"status", p.isLate() ? "late" : "paid"},
                 {"receiptUrl", optionalValue(p.receiptUrl())},
                 {"notes", optionalValue(p.notes())},
                 {"createdAt", iso(p.createdAt())},
                 {"updatedAt", iso(p.updatedAt())}};
}

// The payment entry without its late flag, status and stamps.
Value latePaymentEntry(const PaymentModel &p)
{
    // Starting from the full entry and erasing keys means that a field added to `paymentEntry`
    // also shows up in the late list unless it is erased here.
    Value entry = paymentEntry(p);
    for (const char *key : {"isLate", "status", "createdAt", "updatedAt"})
        entry.erase(key);
    return entry;
}

Value documentEntry(const DocumentModel &d)
{
    return Value{{"id", text(d.id())},
                 {"name", text(d.name())},
                 {"type", text(d.type())},
                 {"url", text(d.url())},
                 {"notes", optionalValue(d.notes())},
                 {"createdAt", iso(d.createdAt())},
                 {"updatedAt", iso(d.updatedAt())}};
}

template <class T, class F>
Value listOf(const std::vector<T> &records, F entry)
{
    // No records give an empty array, so the section is still a list for whoever reads the export.
    Value list = Value::array();
    for (const T &record : records)
        list.push_back(entry(record));
    return list;
}

} // namespace

// Delegates to the other constructor with the shared Firestore and Storage instances; that one
// accepts any other pair.
ExportService::ExportService() : ExportService(fb::Firestore::instance(), fb::Storage::instanceFor()) {}

ExportService::ExportService(fb::Firestore *firestore, fb::Storage *storage) : m_service(firestore), m_storage(storage) {}

// A failed collection read, or a failed read of the user document, aborts the whole export; no
// partial tree is returned. Statistics are computed from the parsed records and not from stored
// counters, so they agree with the lists in the same tree.
QCoro::Task<Value> ExportService::exportUserData(QString uid)
{
    try {
        fb::Firestore *store = m_service.firestore();
        // All five reads run at once; each one settles before the first failure is raised.
        auto propertiesRead = readOwned(store, QStringLiteral("properties"), uid, QStringLiteral("createdAt"));
        // A QCoro task starts running when it is called, not when it is awaited, so creating the
        // tasks before the first await is what makes them overlap.
        auto tenantsRead = readOwned(store, QStringLiteral("tenants"), uid, QStringLiteral("createdAt"));
        auto contractsRead = readOwned(store, QStringLiteral("contracts"), uid, QStringLiteral("createdAt"));
        // Payments are ordered by the payment date, unlike the other four collections. The late
        // list below inherits this order.
        auto paymentsRead = readOwned(store, QStringLiteral("payments"), uid, QStringLiteral("paidAt"));
        auto documentsRead = readOwned(store, QStringLiteral("documents"), uid, QStringLiteral("createdAt"));
        // (One co_await per statement: g++ 12 mishandles awaits inside a braced initialiser.)
        const OwnedRead propertiesDocs = co_await std::move(propertiesRead);
        // The await order does not affect the result, since `readOwned` returns its error as data
        // and these statements do not throw for a failed query.
        const OwnedRead tenantsDocs = co_await std::move(tenantsRead);
        const OwnedRead contractsDocs = co_await std::move(contractsRead);
        const OwnedRead paymentsDocs = co_await std::move(paymentsRead);
        const OwnedRead documentsDocs = co_await std::move(documentsRead);
        // If several reads failed, the one earliest in this list is reported, whichever failed
        // first in time.
        for (const OwnedRead *read : {&propertiesDocs, &tenantsDocs, &contractsDocs, &paymentsDocs, &documentsDocs})
            if (read->error)
                std::rethrow_exception(read->error);

        const auto properties = recordsOf<PropertyModel>(propertiesDocs.docs, "property");
        const auto tenants = recordsOf<TenantModel>(tenantsDocs.docs, "tenant");
        const auto contracts = recordsOf<ContractModel>(contractsDocs.docs, "contract");
        const auto payments = recordsOf<PaymentModel>(paymentsDocs.docs, "payment");
        const auto documents = recordsOf<DocumentModel>(documentsDocs.docs, "document");

        const std::optional<Value> stored = co_await m_service.getUserDocument(uid);
        // A user without a stored document gets an empty object here, and the export goes on with
        // null profile fields.
        const Value userDoc = stored && stored->is_object() ? *stored : Value::object();

        // Read once and reused for the current period and the twelve-month window, so that both
        // refer to the same month even if midnight passes during the work.
        const QDate today = Clock::now().date();
        const QString currentPeriod = periodKey(today);

        std::vector<PaymentModel> late;
        qint64 overdue = 0;
        double collectedThisMonth = 0.0;
        QSet<QString> lateTenantIds;
        // Late payments never count as collected money. With 500 on time and 300 late, both for
        // the current period, `collectedThisMonth` is 500 and `overdue` is 1. A late payment of an
        // earlier period joins `late` without raising `overdue`.
        for (const PaymentModel &p : payments) {
            if (p.isLate()) {
                late.push_back(p);
                // A set, so that a tenant with several late payments is counted once.
                lateTenantIds.insert(p.tenantId());
                if (p.period() == currentPeriod)
                    ++overdue;
            } else if (p.period() == currentPeriod) {
                collectedThisMonth += p.amount();
            }
        }
        qint64 active = 0, expiring = 0;
        for (const ContractModel &c : contracts) {
            // The two tests are independent, so one contract can add to both counts.
            active += c.isActive() ? 1 : 0;
            expiring += c.isExpiringSoon() ? 1 : 0;
        }
        qint64 occupied = 0, vacant = 0;
        for (const PropertyModel &p : properties) {
            // Any other status adds to neither count, so the two can sum to less than the total
            // number of properties.
            occupied += p.status() == QLatin1String("occupied") ? 1 : 0;
            vacant += p.status() == QLatin1String("vacant") ? 1 : 0;
        }
        // Only tenants present in the export are counted. Late payments of T1, T1 and T9, with no
        // record for T9, give three late payments but one tenant.
        qint64 tenantsWithLate = 0;
        for (const TenantModel &t : tenants)
            tenantsWithLate += lateTenantIds.contains(t.id()) ? 1 : 0;

        Value revenueByMonth = Value::object();
        const QDate firstOfMonth(today.year(), today.month(), 1);
        // Runs from the oldest month to the current one. In March 2024, n = 11 gives "2023-04" and
        // n = 0 gives "2024-03".
        for (int n = 11; n >= 0; --n) {
            const QString key = periodKey(firstOfMonth.addMonths(-n));
            double sum = 0.0;
            for (const PaymentModel &p : payments)
                if (p.period() == key && !p.isLate())
                    sum += p.amount();
            // Written even when the sum is 0, so all twelve months are present. The current month
            // applies the same filter as `collectedThisMonth` and therefore shows the same figure.
            revenueByMonth[key.toStdString()] = sum;
        }

        Value user = Value::object();
        user["uid"] = text(uid);
        // Values are copied as stored, so `createdAt` and `updatedAt` do not pass through `iso` as
        // they do in the record entries. The `contains` check is required because `userDoc` is
        // const and a lookup of an absent key would be invalid.
        for (const char *key : {"email", "fullName", "phone", "country", "currency", "createdAt", "updatedAt"})
            user[key] = userDoc.contains(key) ? userDoc[key] : Value();

        Value data = Value::object();
        data["exportInfo"] = Value{{"exportDate", text(Clock::now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")))},
                                   {"appVersion", "1.0.0"},
                                   {"dataVersion", "1.0"}};
        data["user"] = std::move(user);
        // Sizes are cast to qint64 so that each count is stored as the same signed integer type.
        data["statistics"] = Value{{"totalProperties", qint64(properties.size())},
                                   {"occupiedProperties", occupied},
                                   {"vacantProperties", vacant},
                                   {"totalTenants", qint64(tenants.size())},
                                   {"activeContracts", active},
                                   {"expiringContracts", expiring},
                                   {"totalPayments", qint64(payments.size())},
                                   {"latePayments", qint64(late.size())},
                                   {"overduePayments", overdue},
                                   {"tenantsWithLatePayments", tenantsWithLate},
                                   {"totalCollectedThisMonth", collectedThisMonth},
                                   {"revenueByMonth", std::move(revenueByMonth)}};
        data["properties"] = listOf(properties, propertyEntry);
        data["tenants"] = listOf(tenants, tenantEntry);
        data["contracts"] = listOf(contracts, contractEntry);
        data["payments"] = listOf(payments, paymentEntry);
        // These payments also appear in `payments`; this list is a filtered view, not a separate
        // part.
        data["latePayments"] = listOf(late, latePaymentEntry);
        data["documents"] = listOf(documents, documentEntry);
        co_return data;
    } catch (...) {
        throw Exception(QStringLiteral("Erreur lors de l'export des données: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<QString> ExportService::exportAsJson(QString uid)
{
    // Encoding happens outside the try of `exportUserData`, so an encoding error leaves this
    // method without the export prefix.
    const Value data = co_await exportUserData(uid);
    co_return encodeJson(data);
}

// Uploads the file, fetches its URL, then adds a record to `backups`, and returns the URL only
// when all three worked. The record comes last because it contains the URL.
QCoro::Task<QString> ExportService::backupToCloud(QString uid)
{
    // Set only after the upload has finished. Empty in the failure path means that there is no
    // file to remove.
    std::optional<fb::Reference> stored;
    QString failure;
    try {
        const QString json = co_await exportAsJson(uid);
        // For uid u1 and stamp 1700000000000 the path is backups/u1/backup_u1_1700000000000.json.
        // The stamp keeps two quick backups in one process from overwriting each other.
        const QString fileName =
            QStringLiteral("backup_") + uid + QLatin1Char('_') + QString::number(uniqueStampMs()) + QStringLiteral(".json");
        fb::Reference ref = m_storage->ref().child(QStringLiteral("backups/") + uid + QLatin1Char('/') + fileName);
        fb::SettableMetadata metadata;
        metadata.contentType = QStringLiteral("application/json");
        metadata.customMetadata.insert(QStringLiteral("exportDate"),
                                       Clock::now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
        metadata.customMetadata.insert(QStringLiteral("uid"), uid);
        co_await ref.putString(json, metadata);
        stored = ref;
        const QString downloadUrl = co_await ref.getDownloadURL();
        const Value record{{"uid", text(uid)},
                           {"fileName", text(fileName)},
                           {"downloadUrl", text(downloadUrl)},
                           {"size", qint64(json.size())},
                           {"createdAt", Clock::nowSeconds()}};
        co_await m_service.firestore()->collection(QStringLiteral("backups")).add(record);
        co_return downloadUrl;
    } catch (...) {
        // Only the text is kept here, because C++ does not allow `co_await` inside a catch block
        // and the cleanup below has to await the deletion.
        failure = errorText(std::current_exception());
    }
    if (stored) {
        // A stored file without its record would stay forever without anyone knowing of it.
        try {
            co_await stored->deleteObject();
        } catch (...) {
            // A failed removal is logged and not thrown, so the caller still receives the original
            // cause of the failure.
            logLine(QStringLiteral("❌ ExportService: Error removing unrecorded backup ") + stored->fullPath()
                    + QStringLiteral(": ") + errorText(std::current_exception()));
        }
    }
    throw Exception(QStringLiteral("Erreur lors de la sauvegarde: ") + failure);
}

// `data` must contain `statistics` with the listed count keys, and `user`: they are looked up on a
// const value without a presence check. Rows come back in display order, with the revenue row
// last.
QList<QPair<QString, QString>> ExportService::summaryFigures(const Value &data)
{
    const Value &stats = data["statistics"];
    const std::pair<const char *, const char *> counts[] = {
        {"Total Propriétés", "totalProperties"},   {"Propriétés Occupées", "occupiedProperties"},
        {"Propriétés Libres", "vacantProperties"}, {"Total Locataires", "totalTenants"},
        {"Contrats Actifs", "activeContracts"},    {"Paiements en Retard", "latePayments"},
    };
    QList<QPair<QString, QString>> rows;
    // The labels are narrow literals with accented letters, hence the explicit UTF-8 decoding.
    for (const auto &[label, key] : counts)
        rows.append({QString::fromUtf8(label), value::numberText(stats[key])});
    rows.append({QStringLiteral("Revenus ce Mois"),
                 amountText(numberOr0(stats, "totalCollectedThisMonth"), optionalText(data["user"], "currency"))});
    return rows;
}

// --- texts ---------------------------------------------------------------------------------------

QString ExportService::encodeJson(const Value &data)
{
    return QString::fromStdString(data.dump(2, ' ', false, Value::error_handler_t::strict));
}

QString ExportService::isoTime(qint64 seconds)
{
    // The result is local time and carries no offset. Input is in whole seconds, so the
    // milliseconds are always 000.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString ExportService::amountText(double amount, const std::optional<QString> &currency)
{
    // Fixed to US English so that the text does not depend on the system language: 1234.5 with
    // "EUR" gives "1,234.50 EUR".
    static const QLocale grouping(QLocale::English, QLocale::UnitedStates);
    return grouping.toString(amount, 'f', 2) + QLatin1Char(' ') + currency.value_or(QString());
}

// Converting to local time first can change the day: 23:30 UTC on 31 March reads 01/04 in a zone
// two hours ahead.
QString ExportService::dateText(const QDateTime &when) { return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

// A missing key, a null and a value of another type all give nullopt, whereas an empty string
// counts as present.
std::optional<QString> ExportService::optionalText(const Value &entry, const char *key)
{
    if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
        return std::nullopt;
    return value::toQString(entry[key]);
}

// Made for display: unlike `optionalText`, it also renders values that are not strings. A stored
// true becomes "true" and a list its compact JSON; "N/A" stands only for a missing key, a null or
// an entry that is not an object.
QString ExportService::textOrNotAvailable(const Value &entry, const char *key)
{
    if (!entry.is_object() || !entry.contains(key) || entry[key].is_null())
        return QStringLiteral("N/A");
    const Value &v = entry[key];
    if (v.is_string())
        return value::toQString(v);
    if (v.is_number())
        return value::numberText(v);
    return QString::fromStdString(v.dump());
}

// A number stored as text also gives 0, since nothing is parsed.
double ExportService::numberOr0(const Value &entry, const char *key)
{
    if (!entry.is_object() || !entry.contains(key) || !entry[key].is_number())
        return 0.0;
    return entry[key].get<double>();
}

qint64 ExportService::uniqueStampMs()
{
    static qint64 last = 0;
    // Strictly increasing within the process, even if the clock stalls or steps back. After 1000,
    // a clock reading of 1000 gives 1001, and a later reading of 990 gives 1002.
    last = std::max(Clock::nowMs(), last + 1);
    return last;
}

QString ExportService::createWorkFolder(const QString &uid)
{
    // The application's temporary folder has to be there before the export folder is created, and
    // each step reports its failure with its own message.
    if (!ensureApplicationTemporaryFolder())
        throw Exception(QStringLiteral("Dossier temporaire inaccessible: ") + applicationTemporaryFolder());
    QString error;
    const QString folder = createExportWorkFolder(uid, &error);
    // An empty path is the failure signal, with the cause in `error`; callers therefore get either
    // a non-empty path or an exception.
    if (folder.isEmpty())
        throw Exception(QStringLiteral("Dossier d'export impossible à créer: ") + error);
    return folder;
}
