#pragma once

#include "../firestore_backend.h"

#include <functional>

// Who may read and write what in the embedded store. The cloud service enforces the same table with
// its own rules; here the store calls these checks on every read, query, listener and write.
//
// | collection              | owner field | read        | create | update              | delete |
// |-------------------------|-------------|-------------|--------|---------------------|--------|
// | properties, tenants,    | ownerId     | owner       | owner  | owner, stays owner  | owner  |
// | contracts, payments,    |             |             |        |                     |        |
// | documents               |             |             |        |                     |        |
// | notifications           | userId      | owner       | owner  | owner, stays owner  | owner  |
// | backups                 | uid         | owner       | owner  | owner, stays owner  | owner  |
// | bug_reports             | userId      | owner       | owner  | admin               | owner  |
// | users                   | (doc id)    | self        | self*  | self*               | self†  |
// | tutorials               | -           | published   | admin  | admin               | admin  |
// | app_config              | -           | admin       | admin  | admin               | admin  |
// | notification_templates  | -           | admin       | admin  | admin               | admin  |
// | any other               | -           | admin       | admin  | admin               | admin  |
//
// Administrators (isAdmin or isSuperAdmin true on their own user document, read at each check) may
// do everything else. * A user may not change their moderation fields; an administrator changes
// those of ordinary users (granting and withdrawing isAdmin included), not their own nor a super
// administrator's; no one sets or clears isSuperAdmin (the deployment's operator does, with
// zelvo512-admin or functions/grant_admin.js). † Not while banned or suspended; no administrator
// deletes a super administrator's document. Signed out, nothing is allowed; banned or suspended
// (their own user document says so at each check), nothing but reading that document.
// A missing document may be read (and deleted) by any signed-in caller: it reveals nothing.
// A query is allowed when its filters guarantee that every result is readable: an equality filter
// of the owner field on the caller's id, an equality filter of "isPublished" on true where only
// published documents are readable, or a collection any signed-in caller reads.
// `app_config` holds the assistant's vendor key, so only administrators read it directly; the chat
// service reads it for a signed-in caller through a service read (mayReadForService).
namespace fb::local {

enum class Access { Read, Create, Update, Delete };

// The caller of one operation. Their own user document (none when missing or unreadable) is read
// when a rule first needs it, once.
class Caller {
public:
    using DocumentSource = std::function<std::shared_ptr<const detail::DocumentData>()>;
    Caller(QString uid, DocumentSource ownDocument) : m_uid(std::move(uid)), m_source(std::move(ownDocument)) {}
    // Whoever runs the deployment (the holder of the store's file, as the cloud's server
    // credentials): past every rule. Only the operator's command writes as them.
    static Caller deploymentOperator();
    const QString &uid() const { return m_uid; }
    bool signedIn() const { return !m_uid.isEmpty() || m_operator; }
    bool isOperator() const { return m_operator; }
    bool isAdmin() const;
    // Banned or suspended: nothing but reading their own user document.
    bool isBarred() const;

private:
    const Value *ownDocument() const;

    QString m_uid;
    DocumentSource m_source;
    mutable std::shared_ptr<const detail::DocumentData> m_document;
    mutable bool m_loaded = false;
    bool m_operator = false;
};

// True when a user document grants administration.
bool grantsAdmin(const Value &userDocument);
// True when a user document bans or suspends its user.
bool barsUser(const Value &userDocument);

// The field that names a document's owner in a collection ("" when none; users go by document id).
QString ownerFieldOf(const QString &collection);

// The user-document fields that only administrators write.
const QStringList &moderationFields();

// One row of the table: who may do each operation ("owner", "self", "published" or "admin").
// The cloud's rules files are kept in step with these rows.
struct CollectionAccess {
    QString collection;
    QString ownerField;
    QString read, create, update, remove;
};
std::vector<CollectionAccess> accessTable();

// `stored` is the document before the operation (null when missing); `result` after it (writes).
bool mayAccess(const Caller &caller, Access access, const QString &collection, const QString &id,
               const Value *stored, const Value *result);

bool mayQuery(const Caller &caller, const QString &collection, const std::vector<detail::Filter> &filters);

// A read that a service of the deployment makes for a signed-in caller, for one named purpose, where
// the caller's own read is refused. Only the pairs of purpose and document listed in the rules pass.
bool mayReadForService(const Caller &caller, const QString &purpose, const QString &path);

} // namespace fb::local
