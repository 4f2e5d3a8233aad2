/*
 * Fills a temporary store with one landlord's linked records and hands out an export service that
 * works on it. The records are chosen for their edge cases: missing optional fields, characters
 * that need escaping, leases near their end, and payments on both sides of the twelve-month limit.
 * Most dates are offsets from kNowSeconds, so their distance from the fixture's clock stays fixed.
 * The constructor seeds the records unless told otherwise, and tests may add more through put().
 */
#pragma once

#include "services/export_service.h"
#include "support/store_fixture.h"

#include "platform/firebase/storage.h"

// A landlord "owner1" with a little of everything, signed in, the clock on 15 June 2025 at
// 17:06:40.123 in Paris. The store holds one record of another landlord and one damaged record.
class ExportFixture {
public:
    // Has to stay equal to the clock the store runs on, or leases "ending in ten days" and the
    // twelve-month window shift against the records.
    static constexpr qint64 kNowSeconds = 1750000000; // 2025-06-15T15:06:40Z
    // A plain 24 hours that ignores clock changes: 100 days before the fixture's now is 7 March at
    // 16:06:40 in Paris, not 17:06:40.
    static constexpr qint64 kDay = 86400;

    // Pass false to start with an empty store; seedLandlord() can still be called later.
    explicit ExportFixture(bool seed = true)
    {
        if (seed)
            seedLandlord();
    }

    // Each call makes a new service on this fixture's store and file storage, so the fixture must
    // outlive it.
    ExportService service() { return ExportService(store.store(), fb::Storage::instanceFor(store.app())); }

    void put(const QString &path, Value fields, const QString &owner = QStringLiteral("owner1"))
    {
        // An ownerId already in the fields is kept, so a record can name another owner than the
        // one it is put as.
        if (!fields.contains("ownerId"))
            fields["ownerId"] = owner.toStdString();
        store.put(path, fields, owner);
    }

    void seedLandlord()
    {
        // Stored directly rather than through put(), so the user document gets no ownerId.
        store.put(QStringLiteral("users/owner1"),
                  Value{{"uid", "owner1"}, {"email", "sukru@example.com"}, {"fullName", "Şükrü Yılmaz"},
                        {"phone", "+905321234567"}, {"country", "TR"}, {"currency", "EUR"},
                        {"createdAt", 1700000000}, {"updatedAt", 1700000500}, {"isAdmin", false}});
        // The quotes, line break, tab and backslash are there for the escaping of exported text.
        // The property, tenant t1 and lease c1 name each other, so these ids must change together.
        put(QStringLiteral("properties/p1"),
            Value{{"title", "Studio Lumière \"Vue\""}, {"address", "3 rue des Lilas"}, {"city", "Lyon"},
                  {"country", "FR"}, {"type", "apartment"}, {"rooms", 2}, {"bedrooms", 1}, {"area", 40},
                  {"monthlyRent", 1250.75}, {"currency", "EUR"}, {"status", "occupied"}, {"currentTenantId", "t1"},
                  {"currentLeaseId", "c1"}, {"images", Value::array({"https://img/1.jpg"})}, {"notes", "Ligne 1\nLigne 2\t\\"},
                  {"createdAt", kNowSeconds - 100 * kDay}, {"updatedAt", kNowSeconds - 10 * kDay}});
        // Stored without status, bedrooms, images or notes, and with a fractional area, to show
        // how absent optional fields are exported.
        put(QStringLiteral("properties/p2"),
            Value{{"title", "Maison Ağaç"}, {"address", "Bağdat Caddesi 12"}, {"city", "İstanbul"}, {"country", "TR"},
                  {"type", "house"}, {"rooms", 5}, {"area", 120.5}, {"monthlyRent", 30000}, {"currency", "TRY"},
                  {"createdAt", kNowSeconds - 50 * kDay}, {"updatedAt", kNowSeconds - 50 * kDay}});
        // Zero rooms is a real value here and must stay distinct from a missing one.
        put(QStringLiteral("properties/p3"),
            Value{{"title", "Garage"}, {"address", "1 impasse"}, {"city", "Lyon"}, {"country", "FR"}, {"type", "other"},
                  {"rooms", 0}, {"area", 12.0}, {"monthlyRent", 80.0}, {"currency", "EUR"}, {"status", "works"},
                  {"createdAt", kNowSeconds - 200 * kDay}, {"updatedAt", kNowSeconds - 200 * kDay}});
        // Damaged: a number where the title goes. Logged and left out.
        put(QStringLiteral("properties/p9"),
            Value{{"title", 42}, {"address", "x"}, {"city", "x"}, {"country", "FR"}, {"type", "house"}, {"rooms", 1},
                  {"area", 1.0}, {"monthlyRent", 1.0}, {"currency", "EUR"}, {"createdAt", kNowSeconds}, {"updatedAt", kNowSeconds}});
        // Another landlord's property.
        put(QStringLiteral("properties/q1"),
            Value{{"title", "Not mine"}, {"address", "x"}, {"city", "x"}, {"country", "FR"}, {"type", "house"},
                  {"rooms", 1}, {"area", 1.0}, {"monthlyRent", 1.0}, {"currency", "EUR"}, {"createdAt", kNowSeconds},
                  {"updatedAt", kNowSeconds}},
            QStringLiteral("owner2"));

        put(QStringLiteral("tenants/t1"),
            Value{{"fullName", "Şükrü Yılmaz"}, {"phone", "+33612345678"}, {"email", "s@example.com"},
                  {"idType", "passport"}, {"propertyId", "p1"}, {"currentLeaseId", "c1"},
                  {"createdAt", kNowSeconds - 90 * kDay}, {"updatedAt", kNowSeconds - 90 * kDay}});
        // Has no email, id type or property of its own, although leases c2, c3 and c4 name this
        // tenant.
        put(QStringLiteral("tenants/t2"),
            Value{{"fullName", "Zoé Martin"}, {"phone", "+33700000000"}, {"notes", "Calme"},
                  {"createdAt", kNowSeconds - 80 * kDay}, {"updatedAt", kNowSeconds - 80 * kDay}});

        // Active, ending in ten days: expiring soon.
        put(QStringLiteral("contracts/c1"),
            Value{{"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 1250.75}, {"currency", "EUR"}, {"dueDay", 5},
                  {"startDate", kNowSeconds - 355 * kDay}, {"endDate", kNowSeconds + 10 * kDay}, {"deposit", 2500},
                  {"status", "active"}, {"autoReminders", false}, {"notes", "Bail meublé"},
                  {"createdAt", kNowSeconds - 90 * kDay}, {"updatedAt", kNowSeconds - 90 * kDay}});
        // Stored without status, end date or reminders flag.
        put(QStringLiteral("contracts/c2"),
            Value{{"propertyId", "p2"}, {"tenantId", "t2"}, {"monthlyRent", 30000}, {"currency", "TRY"}, {"dueDay", 1},
                  {"startDate", kNowSeconds - 80 * kDay}, {"deposit", 0.0},
                  {"createdAt", kNowSeconds - 80 * kDay}, {"updatedAt", kNowSeconds - 80 * kDay}});
        // 1 January to 31 December 2023 (364 whole days): twelve months, long expired.
        put(QStringLiteral("contracts/c3"),
            Value{{"propertyId", "p3"}, {"tenantId", "t2"}, {"monthlyRent", 80.0}, {"currency", "EUR"}, {"dueDay", 1},
                  {"startDate", 1672527600}, {"endDate", 1703977200}, {"deposit", 0.0}, {"status", "terminated"},
                  {"createdAt", kNowSeconds - 700 * kDay}, {"updatedAt", kNowSeconds - 300 * kDay}});
        // Ends in twelve hours: not a whole day left, so not expiring soon.
        put(QStringLiteral("contracts/c4"),
            Value{{"propertyId", "p3"}, {"tenantId", "t2"}, {"monthlyRent", 80.0}, {"currency", "EUR"}, {"dueDay", 1},
                  {"startDate", kNowSeconds - 30 * kDay}, {"endDate", kNowSeconds + kDay / 2}, {"deposit", 0.0},
                  {"createdAt", kNowSeconds - 30 * kDay}, {"updatedAt", kNowSeconds - 30 * kDay}});

        // Everything hangs on lease c1, and the payment time also serves as creation and update
        // time. isLate is left out on purpose, so that each record below sets it or goes without.
        const auto payment = [](const char *period, double amount, qint64 paidAt) {
            return Value{{"contractId", "c1"}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"period", period},
                         {"amount", amount}, {"currency", "EUR"}, {"paidAt", paidAt}, {"paymentMethod", "virement"},
                         {"createdAt", paidAt}, {"updatedAt", paidAt}};
        };
        Value onTime = payment("2025-06", 1250.75, kNowSeconds - 10 * kDay);
        onTime["isLate"] = false;
        onTime["receiptUrl"] = "https://r/1";
        put(QStringLiteral("payments/pay1"), onTime);
        // Shares the period 2025-06 with pay1, so that month holds two payments, 1350.75 together,
        // of which 100 is late.
        Value lateNow = payment("2025-06", 100.0, kNowSeconds - 2 * kDay);
        lateNow["isLate"] = true;
        lateNow["lateDays"] = 5;
        lateNow["notes"] = "Relance envoyée";
        put(QStringLiteral("payments/pay2"), lateNow);
        // Marked late but without lateDays, so the flag has to be enough by itself.
        Value lateBefore = payment("2025-03", 1250.75, kNowSeconds - 90 * kDay);
        lateBefore["isLate"] = true;
        put(QStringLiteral("payments/pay3"), lateBefore);
        // Stored without isLate, period with a one-digit month.
        Value oddPeriod = payment("2025-3", 70.0, kNowSeconds - 95 * kDay);
        // The tenant differs from the one on lease c1, so selecting by tenant and selecting by
        // lease give different payments.
        oddPeriod["tenantId"] = "t2";
        put(QStringLiteral("payments/pay4"), oddPeriod);
        // A year ago: outside the twelve months.
        Value lastYear = payment("2024-06", 900.0, kNowSeconds - 365 * kDay);
        lastYear["isLate"] = false;
        lastYear["paymentMethod"] = "espèces";
        put(QStringLiteral("payments/pay5"), lastYear);
        // The oldest month still inside the window: twelve months ending with 2025-06 begin with
        // 2024-07. The whole number 1000 is stored as a double, because the parameter is one.
        Value july = payment("2024-07", 1000, kNowSeconds - 340 * kDay);
        july["isLate"] = false;
        put(QStringLiteral("payments/pay6"), july);

        put(QStringLiteral("documents/d1"),
            Value{{"name", "Bail - Şükrü"}, {"type", "contract"}, {"url", "https://files/bail.pdf"}, {"propertyId", "p1"},
                  {"createdAt", kNowSeconds - 5 * kDay}, {"updatedAt", kNowSeconds - 5 * kDay}});
        // An empty url and no property, against d1, which has both.
        put(QStringLiteral("documents/d2"),
            Value{{"name", "Quittance"}, {"type", "receipt"}, {"url", ""}, {"notes", "Mars"},
                  {"createdAt", kNowSeconds - 6 * kDay}, {"updatedAt", kNowSeconds - 6 * kDay}});
    }

    // Public, so that tests can reach the store itself. As a member it is ready before the
    // constructor's body seeds it.
    TempStore store;
};
