// The users document: registration, changes, the sign-in stamp and deletion.

#include "firestore_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"

namespace {

// Builds the complete first version of a users document from its two arguments alone. Because
// `now` is passed in, createdAt, updatedAt, lastSuccessfulLogin, device.lastLogin and the legal
// timestamps all carry the same second.
Value registrationDocument(const NewUserDocument &user, qint64 now)
{
    const auto text = [](const QString &s) { return value::fromString(s); };
    Value doc = Value::object();
    doc["uid"] = text(user.uid);
    doc["fullName"] = text(user.fullName);
    doc["email"] = text(user.email);
    doc["phone"] = text(user.phone);
    doc["country"] = text(user.country);
    doc["city"] = "";
    doc["language"] = text(user.language);
    doc["currency"] = text(user.currency);
    doc["profilePhotoUrl"] = "";
    doc["createdAt"] = now;
    doc["updatedAt"] = now;
    doc["isAdmin"] = false;
    doc["isSuperAdmin"] = false;
    doc["isOwner"] = true;
    doc["isVerified"] = false;
    doc["isBanned"] = false;
    doc["isSuspended"] = false;
    doc["isRestricted"] = false;
    doc["needsVerification"] = false;
    doc["twoFactorEnabled"] = false;
    // Stored as null rather than left out, so the field exists from registration on.
    doc["banReason"] = nullptr;
    doc["banUntil"] = nullptr;
    doc["restrictionReason"] = nullptr;
    doc["failedLoginAttempts"] = 0;
    doc["lastFailedLogin"] = nullptr;
    doc["lastSuccessfulLogin"] = now;
    doc["passwordChangedAt"] = nullptr;
    doc["twoFactorSecret"] = nullptr;

    Value stats = Value::object();
    // The keys must match the names passed to the counter functions, such as "totalProperties",
    // and the values must stay integers: counterStepIn throws on a counter of another type.
    for (const char *key : {"totalProperties", "totalTenants", "activeContracts", "pendingPayments", "latePayments",
                            "totalIncomeThisMonth"})
        stats[key] = 0;
    doc["stats"] = std::move(stats);

    Value device = Value::object();
    device["deviceId"] = "";
    device["deviceModel"] = "";
    device["os"] = "";
    device["osVersion"] = "";
    device["appVersion"] = "1.0.0";
    device["fcmToken"] = "";
    device["lastLogin"] = now;
    device["isNotificationsEnabled"] = true;
    device["isEmailEnabled"] = true;
    device["isSMSEnabled"] = false;
    doc["device"] = std::move(device);

    Value preferences = Value::object();
    preferences["language"] = text(user.language);
    preferences["currency"] = text(user.currency);
    preferences["darkMode"] = false;
    preferences["receiveReminders"] = true;
    preferences["receivePaymentAlerts"] = true;
    preferences["receiveContractAlerts"] = true;
    doc["preferences"] = std::move(preferences);

    // What the user actually accepted, and when.
    const Value acceptedAt = user.legalAccepted ? Value(now) : Value(nullptr);
    // Both consents come from the single legalAccepted flag. When it is false, the two flags are
    // false and both timestamps are null, so a time is present only together with consent.
    Value legal = Value::object();
    legal["acceptedTerms"] = user.legalAccepted;
    legal["acceptedPrivacy"] = user.legalAccepted;
    legal["termsAcceptedAt"] = acceptedAt;
    legal["privacyAcceptedAt"] = acceptedAt;
    doc["legal"] = std::move(legal);

    Value score = Value::object();
    score["activityLevel"] = 0;
    score["paymentControlScore"] = 0;
    score["stabilityScore"] = 0;
    doc["score"] = std::move(score);
    doc["tags"] = Value::array();
    doc["notes"] = "";
    return doc;
}

} // namespace

// The document id is the uid, which the "uid" field repeats. `user` is taken by value so that the
// coroutine owns it, and set() writes the whole document, replacing one already stored under that
// id.
QCoro::Task<> FirestoreService::createUserDocument(NewUserDocument user)
{
    const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(user.uid);
    const Value document = registrationDocument(user, Clock::nowSeconds());
    co_await ref.set(document);
}

// Merges the given fields into an existing document; Firestore's update fails if there is none.
// `changes` is the coroutine's own copy, so the stamp does not show in the caller's map.
QCoro::Task<> FirestoreService::updateUserDocument(QString userId, Value changes)
{
    const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(userId);
    // Overwrites any updatedAt the caller supplied.
    changes["updatedAt"] = Clock::nowSeconds();
    co_await ref.update(std::move(changes));
}

QCoro::Task<> FirestoreService::updateLastSuccessfulLogin(QString userId)
{
    const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(userId);
    Value changes = Value::object();
    changes["lastSuccessfulLogin"] = Clock::nowSeconds();
    changes["failedLoginAttempts"] = 0;
    // In an update a dotted key is a path, so only lastLogin changes inside the device map. A
    // nested "device" object here would replace the whole map and drop fields such as fcmToken.
    changes["device.lastLogin"] = Clock::nowSeconds();
    co_await ref.update(std::move(changes));
}

// Removes the single document users/<userId>. A failure is logged and then raised again unchanged,
// so the caller still has to handle it.
QCoro::Task<> FirestoreService::deleteAllUserData(QString userId)
{
    try {
        const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(userId);
        co_await ref.remove();
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error deleting user data: ") + errorText(std::current_exception()));
        throw;
    }
}
