/*
 * Checks how stored documents become payment, contract, tenant, property and document records, and
 * how those are written back. Each kind has a full sample document; many tests change a key in a
 * copy, build the record and look at the result or at the RecordTypeError. Two tables drive the
 * broad tests: one gives each kind its sample and reader, the other gives each field a rule, and
 * the rule picks the values to refuse. Other tests cover defaults, error wording, written and view
 * maps, and recordMap, which works on the stored fields without building a record.
 */
#include "models/contract_model.h"
#include "models/document_model.h"
#include "models/payment_model.h"
#include "models/property_model.h"
#include "models/record_map.h"
#include "models/tenant_model.h"
#include "platform/exception.h"

#include <QTest>
#include <functional>

namespace {

// Every field is filled and the keys stand in the order in which toMap writes them, because
// toMapRoundTrip expects this document back as identical text.
Value paymentDoc()
{
    return Value::parse(R"({"ownerId":"u1","contractId":"c1","propertyId":"p1","tenantId":"t1","period":"2025-03",
        "amount":850.5,"currency":"EUR","paidAt":1741000000,"paymentMethod":"virement","isLate":true,"lateDays":4,
        "receiptUrl":"https://r/1","notes":"chèque","createdAt":1741000001,"updatedAt":1741000002})");
}

// The values with a default are stored as something else: status is ended and not active,
// autoReminders is false and not true. A reader that ignored them would be noticed in
// toMapRoundTrip.
Value contractDoc()
{
    return Value::parse(R"({"ownerId":"u1","propertyId":"p1","tenantId":"t1","monthlyRent":850,"currency":"EUR",
        "dueDay":5,"startDate":1735686000,"endDate":1767222000,"deposit":1700.0,"status":"ended",
        "autoReminders":false,"notes":"bail","createdAt":1735000000,"updatedAt":1735000001})");
}

// All the optional texts are present here; defaults() uses a smaller document of its own to see
// them missing.
Value tenantDoc()
{
    return Value::parse(R"({"ownerId":"u1","fullName":"Aïcha Diallo","phone":"+33612345678","email":"a@b.fr",
        "idNumber":"X123","idType":"CNI","nationality":"SN","propertyId":"p1","currentLeaseId":"c1",
        "notes":"n","profilePhotoUrl":"https://img/t1","createdAt":1700000000,"updatedAt":1700000001})");
}

// bedrooms and the other room counts come after updatedAt because the record writes them there;
// moving them would break the text comparison in toMapRoundTrip. monthlyRent is stored as an
// integer and area as a double, and both must be accepted as numbers.
Value propertyDoc()
{
    return Value::parse(R"({"ownerId":"u1","title":"T2 Centre","address":"3 rue Neuve","city":"Lyon","country":"FR",
        "type":"apartment","rooms":3,"area":54.5,"monthlyRent":850,"currency":"EUR","status":"occupied",
        "currentTenantId":"t1","currentLeaseId":"c1","images":["https://img/1","https://img/2"],"notes":"n",
        "createdAt":1700000000,"updatedAt":1700000001,"bedrooms":2,"livingRooms":1,"kitchens":1,"bathrooms":1})");
}

// propertyId is stored here but has no row in fields(), as the record neither reads it nor writes
// it back.
Value documentDoc()
{
    return Value::parse(R"({"ownerId":"u1","propertyId":"p1","name":"Bail.pdf","type":"lease","url":"https://f/1",
        "notes":"signé","createdAt":1700000000,"updatedAt":1700000001})");
}

// Gives five separate record types one signature, so that a single test body can run over all of
// them. A refused document shows as an exception out of read.
struct Kind {
    // Makes a new document on each call, so a test can change what it gets without touching
    // another row.
    std::function<Value()> doc;
    std::function<QString(const Value &)> read;   // the id of the record built
};

// The table is a local static built on first use, so begin() and end() taken from separate calls
// belong to the same hash. Each reader passes the id d1, which is therefore what a successful read
// returns. Looking up a name that is not a key yields a Kind with empty functions, and calling one
// of those throws std::bad_function_call.
const QHash<QString, Kind> &kinds()
{
    static const QHash<QString, Kind> all{
        {"payment", {paymentDoc, [](const Value &v) { return PaymentModel::fromFirestore(v, "d1").id(); }}},
        {"contract", {contractDoc, [](const Value &v) { return ContractModel::fromFirestore(v, "d1").id(); }}},
        {"tenant", {tenantDoc, [](const Value &v) { return TenantModel::fromFirestore(v, "d1").id(); }}},
        {"property", {propertyDoc, [](const Value &v) { return PropertyModel::fromFirestore(v, "d1").id(); }}},
        {"document", {documentDoc, [](const Value &v) { return DocumentModel::fromFirestore(v, "d1").id(); }}},
    };
    return all;
}

// What each field of a record accepts, as the record's reading rules give it.
enum class Rule { RequiredText, OptionalText, RequiredInteger, OptionalInteger, Number, DefaultedBool, DefaultedText, TextList };

// One row of the reading rules. kind must be a key of kinds(), and key must be spelled as in the
// stored document.
struct Field {
    const char *kind;
    const char *key;
    Rule rule;
};

// A field added to a record needs a row here to be covered by mistypedFieldIsRefused and, if it
// may be missing, by optionalFieldMayBeAbsentOrNull. The rule alone decides which rows those two
// tests create for it.
const std::vector<Field> &fields()
{
    using R = Rule;
    static const std::vector<Field> all{
        {"payment", "ownerId", R::RequiredText},      {"payment", "contractId", R::RequiredText},
        {"payment", "propertyId", R::RequiredText},   {"payment", "tenantId", R::RequiredText},
        {"payment", "period", R::RequiredText},       {"payment", "amount", R::Number},
        {"payment", "currency", R::RequiredText},     {"payment", "paidAt", R::RequiredInteger},
        {"payment", "paymentMethod", R::RequiredText}, {"payment", "isLate", R::DefaultedBool},
        {"payment", "lateDays", R::OptionalInteger},  {"payment", "receiptUrl", R::OptionalText},
        {"payment", "notes", R::OptionalText},        {"payment", "createdAt", R::RequiredInteger},
        {"payment", "updatedAt", R::RequiredInteger},

        {"contract", "ownerId", R::RequiredText},      {"contract", "propertyId", R::RequiredText},
        {"contract", "tenantId", R::RequiredText},     {"contract", "monthlyRent", R::Number},
        {"contract", "currency", R::RequiredText},     {"contract", "dueDay", R::RequiredInteger},
        {"contract", "startDate", R::RequiredInteger}, {"contract", "endDate", R::OptionalInteger},
        {"contract", "deposit", R::Number},            {"contract", "status", R::DefaultedText},
        {"contract", "autoReminders", R::DefaultedBool}, {"contract", "notes", R::OptionalText},
        {"contract", "createdAt", R::RequiredInteger}, {"contract", "updatedAt", R::RequiredInteger},

        {"tenant", "ownerId", R::RequiredText},        {"tenant", "fullName", R::RequiredText},
        {"tenant", "phone", R::RequiredText},          {"tenant", "email", R::OptionalText},
        {"tenant", "idNumber", R::OptionalText},       {"tenant", "idType", R::OptionalText},
        {"tenant", "nationality", R::OptionalText},    {"tenant", "propertyId", R::OptionalText},
        {"tenant", "currentLeaseId", R::OptionalText}, {"tenant", "notes", R::OptionalText},
        {"tenant", "profilePhotoUrl", R::OptionalText}, {"tenant", "createdAt", R::RequiredInteger},
        {"tenant", "updatedAt", R::RequiredInteger},

        {"property", "ownerId", R::RequiredText},      {"property", "title", R::RequiredText},
        {"property", "address", R::RequiredText},      {"property", "city", R::RequiredText},
        {"property", "country", R::RequiredText},      {"property", "type", R::RequiredText},
        {"property", "rooms", R::RequiredInteger},     {"property", "area", R::Number},
        {"property", "monthlyRent", R::Number},        {"property", "currency", R::RequiredText},
        {"property", "status", R::DefaultedText},      {"property", "currentTenantId", R::OptionalText},
        {"property", "currentLeaseId", R::OptionalText}, {"property", "images", R::TextList},
        {"property", "notes", R::OptionalText},        {"property", "createdAt", R::RequiredInteger},
        {"property", "updatedAt", R::RequiredInteger}, {"property", "bedrooms", R::OptionalInteger},
        {"property", "livingRooms", R::OptionalInteger}, {"property", "kitchens", R::OptionalInteger},
        {"property", "bathrooms", R::OptionalInteger},

        {"document", "ownerId", R::RequiredText},      {"document", "name", R::RequiredText},
        {"document", "type", R::RequiredText},         {"document", "url", R::RequiredText},
        {"document", "notes", R::OptionalText},        {"document", "createdAt", R::RequiredInteger},
        {"document", "updatedAt", R::RequiredInteger},
    };
    return all;
}

// A stand-in for "the key is absent".
const Value absent = Value::parse(R"({"$absent":true})");

// Stored values that each rule must refuse.
std::vector<std::pair<const char *, Value>> refused(Rule rule)
{
    const Value null = nullptr;
    // Absent and null are listed just for the rules that demand a value. For the others both are
    // accepted, which optionalFieldMayBeAbsentOrNull checks.
    switch (rule) {
    case Rule::RequiredText:
        return {{"absent", absent}, {"null", null}, {"integer", 5}, {"boolean", true}, {"list", Value::array({"a"})}};
    case Rule::OptionalText:
    // An optional and a defaulted text refuse the same stored values; they differ in what a
    // missing value reads as.
    case Rule::DefaultedText:
        return {{"integer", 5}, {"boolean", false}, {"map", Value::object({{"a", "b"}})}};
    // 3.0 is refused although it is whole, because it is stored as a double. The last value is 2
    // to the power 63, one more than the largest signed 64-bit integer, 9223372036854775807, so it
    // must be refused and not wrap round to a negative number.
    case Rule::RequiredInteger:
        return {{"absent", absent}, {"null", null}, {"3.0", 3.0}, {"text", "3"}, {"too large", Value(std::uint64_t(1) << 63)}};
    case Rule::OptionalInteger:
        return {{"3.0", 3.0}, {"text", "3"}, {"boolean", true}};
    case Rule::Number:
        return {{"absent", absent}, {"null", null}, {"text", "850"}, {"boolean", true}};
    // Nothing is converted to a boolean: neither the integer 1 nor the text "true" counts as one.
    case Rule::DefaultedBool:
        return {{"text", "true"}, {"integer", 1}};
    // One wrong element is enough to refuse the list. A null element is refused too, although null
    // in place of the whole list reads as an empty one.
    case Rule::TextList:
        return {{"text", "https://img/1"}, {"map", Value::object()}, {"integer element", Value::parse(R"(["a",5])")},
                {"null element", Value::parse(R"(["a",null])")}};
    }
    // Reached only by a value without a case above. A new Rule with no case would produce no rows,
    // so its fields would drop out of the refusal test without any failure.
    return {};
}

// Takes the document by value, so the caller's own stays as it was. absent is recognised by
// equality and not by address, since the test rows carry copies of it. A key that already exists
// keeps its place and a new one goes to the end, which matters wherever documents are compared as
// text.
Value with(Value doc, const char *key, const Value &v)
{
    if (v == absent)
        doc.erase(key);
    else
        doc[key] = v;
    return doc;
}

} // namespace

class TestRecordReading : public QObject {
    Q_OBJECT
private slots:
    void fullDocumentsRead()
    {
        // The baseline for the refusal tests: a sample that did not read as it stands could be
        // refused for a reason other than the changed key.
        for (auto it = kinds().begin(); it != kinds().end(); ++it)
            QCOMPARE(it->read(it->doc()), QStringLiteral("d1"));
    }

    void mistypedFieldIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("stored");
        // Makes one row for each pair of field and refused value, labelled for example
        // "contract.dueDay 3.0", so a failure names the field and the stored value at once.
        for (const Field &f : fields())
            for (const auto &[label, v] : refused(f.rule))
                QTest::addRow("%s.%s %s", f.kind, f.key, label) << QString(f.kind) << QString(f.key) << v;
    }
    void mistypedFieldIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(Value, stored);
        // Looking up a key in a const QHash returns a value, and binding it to a const reference
        // keeps that value alive until the slot ends.
        const Kind &k = kinds()[kind];
        try {
            k.read(with(k.doc(), key.toUtf8().constData(), stored));
            QFAIL("the record was built");
        } catch (const RecordTypeError &e) {
            // The error has to blame the key that was changed. For a bad list element the field
            // carries an index, as in images[1], so the key followed by a bracket is accepted as
            // well.
            QVERIFY2(e.field() == key || e.field().startsWith(key + "["), qPrintable(e.field()));
        }
    }

    // Absent and null optional or defaulted keys read without failing.
    void optionalFieldMayBeAbsentOrNull_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("stored");
        for (const Field &f : fields()) {
            // These three rules refuse a missing value, and their absent and null rows are in
            // mistypedFieldIsRefused.
            if (f.rule == Rule::RequiredText || f.rule == Rule::RequiredInteger || f.rule == Rule::Number)
                continue;
            QTest::addRow("%s.%s absent", f.kind, f.key) << QString(f.kind) << QString(f.key) << absent;
            QTest::addRow("%s.%s null", f.kind, f.key) << QString(f.kind) << QString(f.key) << Value(nullptr);
        }
    }
    void optionalFieldMayBeAbsentOrNull()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(Value, stored);
        const Kind &k = kinds()[kind];
        QCOMPARE(k.read(with(k.doc(), key.toUtf8().constData(), stored)), QStringLiteral("d1"));
    }

    void defaults()
    {
        // Both ways of lacking a value must give the same default. The samples store something
        // different from each default, such as isLate true, status occupied and two images, so a
        // stored value left in place would fail the checks.
        for (const Value &v : {absent, Value(nullptr)}) {
            Value payment = with(paymentDoc(), "isLate", v);
            // Plain optional fields have no default and read as an empty optional, whether the key
            // is removed or, as for notes, holds null.
            payment.erase("lateDays");
            payment.erase("receiptUrl");
            payment["notes"] = nullptr;
            const PaymentModel p = PaymentModel::fromFirestore(payment, "p");
            QCOMPARE(p.isLate(), false);
            QVERIFY(!p.lateDays() && !p.receiptUrl() && !p.notes());

            Value contract = with(with(contractDoc(), "status", v), "autoReminders", v);
            contract.erase("endDate");
            const ContractModel c = ContractModel::fromFirestore(contract, "c");
            QCOMPARE(c.status(), QStringLiteral("active"));
            QVERIFY(c.isActive());
            QCOMPARE(c.autoReminders(), true);
            QVERIFY(!c.endDate());

            const PropertyModel pr = PropertyModel::fromFirestore(with(with(propertyDoc(), "status", v), "images", v), "pr");
            QCOMPARE(pr.status(), QStringLiteral("vacant"));
            QCOMPARE(pr.images(), QStringList());
        }
        // Holds just the five fields that a tenant requires, so each optional one is missing at
        // once.
        Value tenant = Value::parse(R"({"ownerId":"u","fullName":"A","phone":"1","createdAt":1,"updatedAt":2})");
        const TenantModel t = TenantModel::fromFirestore(tenant, "t");
        QVERIFY(!t.email() && !t.idNumber() && !t.idType() && !t.nationality() && !t.propertyId()
                && !t.currentLeaseId() && !t.notes() && !t.profilePhotoUrl());
    }

    void valuesAreRead()
    {
        const PaymentModel p = PaymentModel::fromFirestore(paymentDoc(), "pay1");
        QCOMPARE(p.id(), QStringLiteral("pay1"));
        QCOMPARE(p.amount(), 850.5);
        QCOMPARE(p.paidAt(), 1741000000);
        QCOMPARE(p.lateDays(), std::optional<qint64>(4));
        QCOMPARE(p.notes(), std::optional<QString>("chèque"));

        const PropertyModel pr = PropertyModel::fromFirestore(propertyDoc(), "pr1");
        QCOMPARE(pr.rooms(), 3);
        // The sample stores the integer 850, and the getter still answers with a double.
        QCOMPARE(pr.monthlyRent(), 850.0);
        QCOMPARE(pr.images(), QStringList({"https://img/1", "https://img/2"}));
        QCOMPARE(pr.bathrooms(), std::optional<qint64>(1));

        const TenantModel t = TenantModel::fromFirestore(tenantDoc(), "t1");
        QCOMPARE(t.fullName(), QStringLiteral("Aïcha Diallo"));
        QCOMPARE(t.idType(), std::optional<QString>("CNI"));

        // Any integer is a due day, any text a status.
        const ContractModel c = ContractModel::fromFirestore(with(with(contractDoc(), "dueDay", -3), "status", "paused"), "c1");
        QCOMPARE(c.dueDay(), -3);
        QCOMPARE(c.status(), QStringLiteral("paused"));
        // An unknown status is accepted on reading, but it does not count as active.
        QVERIFY(!c.isActive());
    }

    // "number" keys take integers and doubles alike and hold a double; a stored "id" is not the id.
    void numbersAndId()
    {
        // The sample has area as a double and monthlyRent as an integer. Here the two forms are
        // swapped, so together with valuesAreRead each form is tried on a number field. The id
        // given to fromFirestore must win over the stored one.
        Value doc = propertyDoc();
        doc["area"] = 54;
        doc["monthlyRent"] = 850.25;
        doc["id"] = "elsewhere";
        const PropertyModel p = PropertyModel::fromFirestore(doc, "pr1");
        QCOMPARE(p.area(), 54.0);
        QCOMPARE(p.monthlyRent(), 850.25);
        QCOMPARE(p.id(), QStringLiteral("pr1"));
    }

    // The vault stores "propertyId" beside the record's fields; the record does not read it.
    void documentIgnoresPropertyId()
    {
        // An integer would be refused if this key were read as a text, so a successful read shows
        // that it is skipped.
        const DocumentModel d = DocumentModel::fromFirestore(with(documentDoc(), "propertyId", 42), "d1");
        QCOMPARE(d.name(), QStringLiteral("Bail.pdf"));
    }

    void errorTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Value>("doc");
        QTest::addColumn<QString>("text");
        // The wording is made of the record type, the key, the expected type and the type found. A
        // missing key is reported as "nothing" and a stored null as "null", so the two cases can
        // be told apart.
        QTest::newRow("double for integer") << "property" << with(propertyDoc(), "rooms", 3.0)
                                            << "TypeError: PropertyModel.rooms must be an integer, found a double";
        QTest::newRow("absent") << "tenant" << with(tenantDoc(), "ownerId", absent)
                                << "TypeError: TenantModel.ownerId must be a text, found nothing";
        QTest::newRow("null") << "contract" << with(contractDoc(), "deposit", nullptr)
                              << "TypeError: ContractModel.deposit must be a number, found null";
        QTest::newRow("text for boolean") << "payment" << with(paymentDoc(), "isLate", "yes")
                                          << "TypeError: PaymentModel.isLate must be a boolean, found a text";
        // List indexes count from zero, so the 7 in second place is reported as images[1].
        QTest::newRow("list element") << "property" << with(propertyDoc(), "images", Value::parse(R"(["a",7])"))
                                      << "TypeError: PropertyModel.images[1] must be a text, found an integer";
        // Here the document itself has the wrong type, so the message speaks of the fields as a
        // whole and names no key.
        QTest::newRow("not a map") << "document" << Value::array() << "TypeError: DocumentModel fields must be a map, found a list";
    }
    void errorTexts()
    {
        QFETCH(QString, kind);
        QFETCH(Value, doc);
        QFETCH(QString, text);
        try {
            kinds()[kind].read(doc);
            QFAIL("the record was built");
        } catch (const RecordTypeError &e) {
            // std::current_exception returns null once handling is over, so this call must stay
            // inside the catch block. The error has to read the same through errorText and through
            // what().
            QCOMPARE(errorText(std::current_exception()), text);
            QCOMPARE(QString::fromUtf8(e.what()), text);
        }
    }

    // Written back, a record keeps the stored field order and every number as stored (3 vs 3.0).
    void toMapRoundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Value>("doc");
        QTest::addColumn<Value>("expected");
        // Works on a copy and leaves the remaining keys in their order, which the text comparison
        // relies on.
        auto without = [](Value v, std::initializer_list<const char *> keys) {
            for (const char *k : keys)
                v.erase(k);
            return v;
        };
        // Payments and contracts write ownerId back. Tenants, properties and documents do not, so
        // the rows for those remove it from the expected document.
        QTest::newRow("payment") << "payment" << paymentDoc() << paymentDoc();
        // The amount must be written as 850 and not as 850.0, although the getter offers it as a
        // double. The record therefore has to remember which form was stored.
        QTest::newRow("payment 850 vs 850.0") << "payment" << with(paymentDoc(), "amount", 850) << with(paymentDoc(), "amount", 850);
        QTest::newRow("contract") << "contract" << contractDoc() << contractDoc();
        QTest::newRow("contract 1700.0 kept") << "contract" << with(contractDoc(), "deposit", 1700.0) << with(contractDoc(), "deposit", 1700.0);
        QTest::newRow("tenant") << "tenant" << tenantDoc() << without(tenantDoc(), {"ownerId"});
        QTest::newRow("property") << "property" << propertyDoc() << without(propertyDoc(), {"ownerId"});
        QTest::newRow("property area 3.0") << "property" << with(propertyDoc(), "area", 3.0) << with(without(propertyDoc(), {"ownerId"}), "area", 3.0);
        QTest::newRow("document") << "document" << documentDoc() << without(documentDoc(), {"ownerId", "propertyId"});

        // Defaults are written; absent optional fields stay absent; the order is the record's.
        const Value sparse = Value::parse(R"({"updatedAt":2,"createdAt":1,"deposit":0,"startDate":10,"dueDay":1,
            "currency":"EUR","monthlyRent":500.0,"tenantId":"t","propertyId":"p","ownerId":"u","notes":null})");
        // The input has its fields nearly in reverse. The output follows the record's own order,
        // gains status and autoReminders from their defaults, and loses notes, because a null
        // optional is written as if it were absent. The rent stays 500.0 and the deposit stays 0.
        const Value sparseOut = Value::parse(R"({"ownerId":"u","propertyId":"p","tenantId":"t","monthlyRent":500.0,
            "currency":"EUR","dueDay":1,"startDate":10,"deposit":0,"status":"active","autoReminders":true,
            "createdAt":1,"updatedAt":2})");
        QTest::newRow("contract sparse") << "contract" << sparse << sparseOut;
        const Value bareProperty = without(propertyDoc(), {"status", "images", "currentTenantId", "currentLeaseId", "notes",
                                                           "bedrooms", "livingRooms", "kitchens", "bathrooms"});
        // The two timestamps are taken out and put back last because a new key goes to the end,
        // while the record writes status and images before them. Without this the expected values
        // would be right but their order wrong.
        Value barePropertyOut = without(bareProperty, {"ownerId", "createdAt", "updatedAt"});
        barePropertyOut["status"] = "vacant";
        barePropertyOut["images"] = Value::array();
        barePropertyOut["createdAt"] = 1700000000;
        barePropertyOut["updatedAt"] = 1700000001;
        QTest::newRow("property sparse") << "property" << bareProperty << barePropertyOut;
    }
    void toMapRoundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(Value, doc);
        QFETCH(Value, expected);
        // Compared as text: the value comparison takes 3 and 3.0 as equal and ignores nothing else.
        auto mapOf = [&](const Value &fields) -> Value {
            // Each branch builds a different type, and the reader in kinds() hands back only an
            // id, so it cannot serve here. A kind that matches no branch is read as a document.
            if (kind == "payment")
                return PaymentModel::fromFirestore(fields, "x").toMap();
            if (kind == "contract")
                return ContractModel::fromFirestore(fields, "x").toMap();
            if (kind == "tenant")
                return TenantModel::fromFirestore(fields, "x").toMap();
            if (kind == "property")
                return PropertyModel::fromFirestore(fields, "x").toMap();
            return DocumentModel::fromFirestore(fields, "x").toMap();
        };
        const Value once = mapOf(doc);
        QCOMPARE(QString::fromStdString(once.dump()), QString::fromStdString(expected.dump()));
        // The owner is required to read but not held by every record: give it back before reading again.
        Value again = once;
        // Adding the owner at the end is enough, since a record finds its fields in whatever order
        // they are stored.
        if (!again.contains("ownerId"))
            again["ownerId"] = "u1";
        // A second pass must change nothing more. Defaults written by the first, such as status
        // "active" in the sparse contract, are stored values by now and have to come back the
        // same.
        QCOMPARE(QString::fromStdString(mapOf(again).dump()), QString::fromStdString(once.dump()));
    }

    // A record's fields are found wherever the document stores them.
    void storedFieldOrderDoesNotMatter()
    {
        // Collects the pairs in stored order, then inserts them from last to first into a new map.
        auto reversed = [](const Value &doc) {
            Value out = Value::object();
            std::vector<std::pair<std::string, Value>> fields;
            for (const auto &[key, v] : doc.items())
                fields.emplace_back(key, v);
            for (auto it = fields.rbegin(); it != fields.rend(); ++it)
                out[it->first] = it->second;
            return out;
        };
        // Guards the test itself: updatedAt is last in the sample, so it comes first here only if
        // Value keeps insertion order. If keys were sorted, the reversed document would equal the
        // original and the comparisons below would prove nothing.
        QVERIFY(reversed(paymentDoc()).begin().key() == "updatedAt");
        QCOMPARE(PaymentModel::fromFirestore(reversed(paymentDoc()), "m"), PaymentModel::fromFirestore(paymentDoc(), "m"));
        QCOMPARE(ContractModel::fromFirestore(reversed(contractDoc()), "c"), ContractModel::fromFirestore(contractDoc(), "c"));
        QCOMPARE(PropertyModel::fromFirestore(reversed(propertyDoc()), "p"), PropertyModel::fromFirestore(propertyDoc(), "p"));
        // Absent fields in between, and one refused after the search wrapped round.
        Value sparse = reversed(paymentDoc());
        // Both removed keys are optional, so the error must pass over them and name paidAt, the
        // one field with a wrong type. paidAt keeps its reversed place when its value is replaced.
        sparse.erase("notes");
        sparse.erase("lateDays");
        sparse["paidAt"] = "soon";
        try {
            PaymentModel::fromFirestore(sparse, "m");
            QFAIL("the record was built");
        } catch (const RecordTypeError &e) {
            QCOMPARE(e.field(), QStringLiteral("paidAt"));
        }
    }

    void recordsCompareEqualAfterRoundTrip()
    {
        const ContractModel c = ContractModel::fromFirestore(contractDoc(), "c1");
        // The map from toMap holds no id, so the same one has to be passed in again.
        QCOMPARE(ContractModel::fromFirestore(c.toMap(), "c1"), c);
        Value area = propertyDoc();
        area["area"] = 54;
        // 54 and 54.0 read as the same number but are not the same stored record.
        QVERIFY(!(PropertyModel::fromFirestore(area, "p") == PropertyModel::fromFirestore(with(area, "area", 54.0), "p")));
    }

    void viewMap()
    {
        Value doc = contractDoc();
        doc.erase("endDate");
        const QVariantMap m = ContractModel::fromFirestore(doc, "c9").toVariantMap();
        QCOMPARE(m.value("id").toString(), QStringLiteral("c9"));
        // The rent is stored as an integer in the sample, yet the view must receive a double.
        QCOMPARE(m.value("monthlyRent").metaType(), QMetaType::fromType<double>());
        QCOMPARE(m.value("monthlyRent").toDouble(), 850.0);
        // QVariantMap::value gives a null QVariant for an unknown key too, so the contains check
        // is what shows that an open-ended contract still carries the key.
        QVERIFY(m.contains("endDate") && m.value("endDate").isNull());
        QCOMPARE(m.value("dueDay").toLongLong(), 5);
        QCOMPARE(m.value("autoReminders").toBool(), false);
        // The id and the contract's 14 fields, with endDate counted although it has no value.
        QCOMPARE(m.size(), 15);

        const QVariantMap p = PropertyModel::fromFirestore(propertyDoc(), "p1").toVariantMap();
        QCOMPARE(p.value("images").toList(), QVariantList({"https://img/1", "https://img/2"}));
        QVERIFY(!p.contains("ownerId"));
        // The id and 20 of the 21 property fields listed in fields(), ownerId being the one left
        // out.
        QCOMPARE(p.size(), 21);
    }

    void recordMaps_data()
    {
        QTest::addColumn<Value>("fields");
        QTest::addColumn<QString>("map");
        QTest::newRow("id first") << Value::parse(R"({"b":1,"a":2.0})") << R"({"id":"doc1","b":1,"a":2.0})";
        // The id takes the first place before the stored fields are added, so a stored id changes
        // the value but not the position: second in the document, it is still written first.
        QTest::newRow("stored id replaces") << Value::parse(R"({"b":1,"id":"mine"})") << R"({"id":"mine","b":1})";
        // PropertyModel would refuse rooms stored as 3.0 and turn a null images into an empty
        // list; recordMap passes both through untouched.
        QTest::newRow("as stored, no checks") << Value::parse(R"({"rooms":3.0,"images":null})")
                                              << R"({"id":"doc1","rooms":3.0,"images":null})";
        QTest::newRow("no fields") << Value::object() << R"({"id":"doc1"})";
        // A text in place of the fields adds nothing and raises no error, unlike fromFirestore,
        // which refuses a document that is not a map.
        QTest::newRow("not a map") << Value("x") << R"({"id":"doc1"})";
    }
    void recordMaps()
    {
        QFETCH(Value, fields);
        QFETCH(QString, map);
        // Comparing the text also checks the key order and that 2.0 is not shortened to 2.
        QCOMPARE(QString::fromStdString(recordMap("doc1", fields).dump()), map);
    }
};

QTEST_MAIN(TestRecordReading)
#include "tst_record_reading.moc"
