/*
 * Decides whether a caller may read, write or query documents of the embedded store. A table gives
 * each known collection a rule per operation, and a collection without a row is left to
 * administrators. mayAccess judges one document by its stored and resulting contents, mayQuery
 * judges a query by its filters alone, and mayReadForService allows fixed pairs of purpose and
 * path. Administrator rights and bans come from the caller's own user document, which Caller loads
 * on first need and then keeps.
 */
#include "access_rules.h"

namespace fb::local {

namespace {

// Published: any signed-in caller, for documents whose "isPublished" is true.
enum class Who { Owner, Self, SignedIn, Published, Admin };

// ownerField names the field holding the owner's uid and is empty where no rule in the row is
// Owner.
struct CollectionRule {
    const char *collection;
    const char *ownerField;
    Who read, create, update, remove;
};

// The columns after the owner field are read, create, update and remove. A bug report, for
// example, can be filed and deleted by its owner but changed only by an administrator.
const CollectionRule kRules[] = {
    {"properties", "ownerId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"tenants", "ownerId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"contracts", "ownerId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"payments", "ownerId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"documents", "ownerId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"notifications", "userId", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"backups", "uid", Who::Owner, Who::Owner, Who::Owner, Who::Owner},
    {"bug_reports", "userId", Who::Owner, Who::Owner, Who::Admin, Who::Owner},
    {"users", "", Who::Self, Who::Self, Who::Self, Who::Self},
    {"tutorials", "", Who::Published, Who::Admin, Who::Admin, Who::Admin},
    {"app_config", "", Who::Admin, Who::Admin, Who::Admin, Who::Admin},
    {"notification_templates", "", Who::Admin, Who::Admin, Who::Admin, Who::Admin},
};

// Purpose and path must both match exactly; a pair opens one document, not its collection.
struct ServiceRead {
    const char *purpose;
    const char *path;
};

// The chat request needs the assistant's settings, vendor key included, for any landlord.
const ServiceRead kServiceReads[] = {
    {"chat-completion", "app_config/openai"},
};

// Closed by default: a new collection stays out of ordinary users' reach until it gets a row in
// kRules.
const CollectionRule kOther = {"", "", Who::Admin, Who::Admin, Who::Admin, Who::Admin};

const CollectionRule &ruleOf(const QString &collection)
{
    for (const CollectionRule &r : kRules)
        if (collection == QLatin1String(r.collection))
            return r;
    return kOther;
}

bool ownedBy(const Value *doc, const char *field, const QString &uid)
{
    // A missing document, a missing field or a value that is not a string counts as not owned, so
    // malformed data never grants access.
    if (!doc || !doc->is_object())
        return false;
    auto it = doc->find(field);
    return it != doc->end() && it->is_string() && QString::fromStdString(it->get<std::string>()) == uid;
}

// A moderation field's value, with absence read as the value a new account has.
Value moderationValue(const Value *doc, const QString &field)
{
    const std::string key = field.toStdString();
    if (doc && doc->is_object()) {
        auto it = doc->find(key);
        if (it != doc->end())
            return *it;
    }
    // Absent flags read as false and absent texts or dates as null. Writing isBanned: false where
    // the field was missing is therefore no change, while writing true is.
    return field.startsWith(QLatin1String("is")) ? Value(false) : Value();
}

// Either document may be null and then has the default values, so a creation is compared with a
// fresh account: {isAdmin: true} counts as a change, {isAdmin: false} does not.
bool moderationUnchanged(const Value *stored, const Value *result)
{
    for (const QString &f : moderationFields())
        if (moderationValue(stored, f) != moderationValue(result, f))
            return false;
    return true;
}

// Only a JSON true counts; the text "true" or the number 1 leaves the flag off.
bool flagOn(const Value *doc, const char *flag)
{
    if (!doc || !doc->is_object())
        return false;
    auto it = doc->find(flag);
    return it != doc->end() && it->is_boolean() && it->get<bool>();
}

// No administrator moderates themselves or a super administrator, and no client makes or unmakes
// a super administrator: that right is the deployment operator's (zelvo512-admin, or the cloud's
// server credentials).
bool moderationRefused(const Caller &caller, const QString &id, const Value *stored, const Value *result)
{
    // Ordinary profile edits leave here, so the refusals below concern only writes that touch a
    // moderation field.
    if (moderationUnchanged(stored, result))
        return false;
    const QString super = QStringLiteral("isSuperAdmin");
    // An administrator banning another plain user passes all three tests. Changing one's own
    // flags, those of a stored super administrator, or isSuperAdmin itself is refused, even for a
    // super administrator.
    return id == caller.uid() || flagOn(stored, "isSuperAdmin")
           || moderationValue(stored, super) != moderationValue(result, super);
}

bool restricted(const Value *stored) { return stored && barsUser(*stored); }

bool isPublished(const Value *doc)
{
    if (!doc || !doc->is_object())
        return false;
    auto it = doc->find("isPublished");
    return it != doc->end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// This caller has no uid and no document source, so its rights rest on m_operator alone, which
// mayAccess tests before it asks for a sign-in.
Caller Caller::deploymentOperator()
{
    Caller c({}, {});
    c.m_operator = true;
    return c;
}

const Value *Caller::ownDocument() const
{
    if (!m_loaded) {
        // Set before the source is called, so a source that throws or finds nothing is not asked
        // again. Flags changed later are not seen by this Caller.
        m_loaded = true;
        if (!m_uid.isEmpty() && m_source)
            m_document = m_source();
    }
    if (!m_document || !m_document->exists)
        return nullptr;
    try {
        // The pointer refers into m_document and is good only as long as that document is held.
        return &m_document->value();
    } catch (const FirebaseException &) {
        return nullptr; // unreadable: grants nothing, bars nothing
    }
}

// This ignores bans. Code that grants something on it has to test isBarred first, as mayAccess and
// mayQuery do.
bool Caller::isAdmin() const
{
    const Value *doc = ownDocument();
    return signedIn() && doc && grantsAdmin(*doc);
}

bool Caller::isBarred() const
{
    const Value *doc = ownDocument();
    return doc && barsUser(*doc);
}

bool grantsAdmin(const Value &userDocument)
{
    return flagOn(&userDocument, "isAdmin") || flagOn(&userDocument, "isSuperAdmin");
}

bool barsUser(const Value &userDocument)
{
    return flagOn(&userDocument, "isBanned") || flagOn(&userDocument, "isSuspended");
}

// Empty for collections without an owner field, including those that have no row.
QString ownerFieldOf(const QString &collection)
{
    return QString::fromLatin1(ruleOf(collection).ownerField);
}

// A field added here is guarded by mayAccess at once. A boolean one needs a name starting with
// "is", since moderationValue picks the default for an absent field by that prefix.
const QStringList &moderationFields()
{
    static const QStringList fields = {
        QStringLiteral("isAdmin"),   QStringLiteral("isSuperAdmin"), QStringLiteral("isBanned"),
        QStringLiteral("isSuspended"), QStringLiteral("banReason"),  QStringLiteral("banUntil"),
        QStringLiteral("restrictionReason"),
    };
    return fields;
}

// Lists the rows of kRules as text; the administrator-only fallback for other collections is not
// among them.
std::vector<CollectionAccess> accessTable()
{
    const auto name = [](Who who) {
        switch (who) {
        case Who::Owner:
            return QStringLiteral("owner");
        case Who::Self:
            return QStringLiteral("self");
        case Who::SignedIn:
            return QStringLiteral("signed-in");
        case Who::Published:
            return QStringLiteral("published");
        case Who::Admin:
            break;
        }
        return QStringLiteral("admin");
    };
    std::vector<CollectionAccess> out;
    for (const CollectionRule &r : kRules)
        out.push_back({QString::fromLatin1(r.collection), QString::fromLatin1(r.ownerField), name(r.read),
                       name(r.create), name(r.update), name(r.remove)});
    return out;
}

bool mayAccess(const Caller &caller, Access access, const QString &collection, const QString &id,
               const Value *stored, const Value *result)
{
    if (caller.isOperator())
        return true;
    if (!caller.signedIn())
        return false;
    // Disabled with the account, and at once: a banned or suspended user sees why, and nothing else.
    if (caller.isBarred())
        return access == Access::Read && collection == QLatin1String("users") && id == caller.uid();
    // There is nothing to protect in a missing document. Without this, the owner test would fail
    // on null, and a read would be refused instead of finding nothing.
    if ((access == Access::Read || access == Access::Delete) && !stored)
        return true;
    const CollectionRule &rule = ruleOf(collection);
    Who who = access == Access::Read     ? rule.read
              : access == Access::Create ? rule.create
              : access == Access::Update ? rule.update
                                         : rule.remove;
    // The rule's verdict is only collected here. The refusals after the switch must still be able
    // to overrule it, and the administrator's right comes last.
    bool allowed = false;
    switch (who) {
    case Who::SignedIn:
        allowed = true;
        break;
    case Who::Published:
        // Judged by the stored document, so this rule fits reading; the table uses it in no other
        // column.
        allowed = isPublished(stored);
        break;
    case Who::Owner:
        switch (access) {
        case Access::Read:
        case Access::Delete:
            allowed = ownedBy(stored, rule.ownerField, caller.uid());
            break;
        case Access::Create:
            allowed = ownedBy(result, rule.ownerField, caller.uid());
            break;
        case Access::Update:
            // Both sides are needed: the stored owner stops a user taking over another's document,
            // and the resulting owner stops them giving theirs away. Changing ownerId from "u1" to
            // "u2" is refused to both users.
            allowed = ownedBy(stored, rule.ownerField, caller.uid()) && ownedBy(result, rule.ownerField, caller.uid());
            break;
        }
        break;
    case Who::Self:
        // A banned or suspended user may not delete their document either: recreated, it would come
        // back without the flags.
        allowed = id == caller.uid()
                  && (access == Access::Read || (access == Access::Delete && !restricted(stored))
                      || (access != Access::Delete && moderationUnchanged(stored, result)));
        break;
    // Nothing is granted here; the final return lets administrators through.
    case Who::Admin:
        break;
    }
    if (collection == QLatin1String("users") && (access == Access::Create || access == Access::Update)
        && moderationRefused(caller, id, stored, result))
        return false;
    // Deleted, a super administrator's document would lose the right with it.
    if (collection == QLatin1String("users") && access == Access::Delete && id != caller.uid()
        && flagOn(stored, "isSuperAdmin"))
        return false;
    // Administrators pass whatever the rule said, which is why the refusals above have to return
    // before this point.
    return allowed || caller.isAdmin();
}

// No document is read here, so a filter itself must prove that the matches are readable. A query
// on contracts without an ownerId filter is refused to an ordinary user, even if all the contracts
// are theirs.
bool mayQuery(const Caller &caller, const QString &collection, const std::vector<detail::Filter> &filters)
{
    if (!caller.signedIn() || caller.isBarred())
        return false;
    const CollectionRule &rule = ruleOf(collection);
    if (rule.read == Who::SignedIn)
        return true;
    if (rule.read == Who::Published) {
        for (const detail::Filter &f : filters)
            if (f.op == Op::isEqualTo && f.field == QLatin1String("isPublished") && f.value.is_boolean()
                && f.value.get<bool>())
                return true;
    }
    // Only equality with the caller's own uid will do. Collections under the Self rule have no
    // such branch, so querying users takes an administrator.
    if (rule.read == Who::Owner) {
        for (const detail::Filter &f : filters)
            if (f.op == Op::isEqualTo && f.field == QLatin1String(rule.ownerField) && f.value.is_string()
                && QString::fromStdString(f.value.get<std::string>()) == caller.uid())
                return true;
    }
    return caller.isAdmin();
}

bool mayReadForService(const Caller &caller, const QString &purpose, const QString &path)
{
    // The service acts for the caller: a banned or suspended one has it do nothing either.
    if (!caller.signedIn() || caller.isBarred())
        return false;
    // Administrators get no exception here: a pair that is not listed is refused to them too.
    for (const ServiceRead &r : kServiceReads)
        if (purpose == QLatin1String(r.purpose) && path == QLatin1String(r.path))
            return true;
    return false;
}

} // namespace fb::local
