/*
 * Grants or withdraws administrator rights by merging flags into a user's document in the embedded
 * store, past its access rules. The route by e-mail resolves the address to a uid in the accounts
 * file, refuses a grant to an unverified address, then hands over to the route by uid. Each
 * refusal made here throws before the commit starts.
 */
#include "operator_rights.h"

#include "local_accounts.h"
#include "local_store.h"
#include "platform/async/clock.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/store_opening.h"

#include <QDir>

namespace fb::local {

QCoro::Task<> writeRights(App *app, QString uid, Rights rights)
{
    Firestore *firestore = Firestore::instance(app);
    const auto backend = answeringBackend(firestore);
    // The cast doubles as the test for the embedded store: it gives null for another kind of
    // backend and for no backend at all. `backend` stays in scope so that `store` remains valid
    // across the co_await.
    auto *store = dynamic_cast<LocalStore *>(backend.get());
    // A store that would not open (locked, damaged) says why, rather than seeming a cloud project.
    if (!store)
        if (const auto error = openErrorOf(firestore))
            throw *error;
    if (!store)
        throw FirebaseException(QStringLiteral("failed-precondition"),
                                QStringLiteral("Rights are granted on a cloud project with functions/grant_admin.js."));
    detail::PendingWrite write;
    write.kind = detail::PendingWrite::Merge;
    write.path = QStringLiteral("users/") + uid;
    write.data = Value::object();
    // Both flags are written each time, so a lower right also clears a higher one: SuperAdmin
    // gives true/true, Admin true/false, None false/false.
    write.data["isAdmin"] = rights != Rights::None;
    write.data["isSuperAdmin"] = rights == Rights::SuperAdmin;
    write.data["updatedAt"] = Clock::nowSeconds();
    std::vector<detail::PendingWrite> writes;
    writes.push_back(std::move(write));
    co_await store->commitAsOperator(std::move(writes));
}

QString unverifiedEmailText(const QString &email)
{
    return QStringLiteral("The e-mail %1 was never verified: anyone may have registered it. Nothing was granted; "
                          "to grant the rights all the same, add %2.")
        .arg(email, QLatin1String(kAllowUnverifiedOption));
}

QCoro::Task<QString> writeRightsOfEmail(App *app, QString email, Rights rights, bool unverifiedAllowed)
{
    const auto accounts = LocalAccounts::open(QDir(app->dataDir()).absoluteFilePath(LocalAccounts::fileName()));
    const auto account = accounts->accountByEmail(email.trimmed());
    if (!account)
        throw FirebaseAuthException(QStringLiteral("user-not-found"),
                                    QStringLiteral("No account has the e-mail %1.").arg(email.trimmed()));
    // Withdrawing rights (None) skips this check, so they can be taken from an account whose
    // address was never verified.
    if (rights != Rights::None && !account->emailVerified && !unverifiedAllowed)
        throw FirebaseAuthException(QStringLiteral("unverified-email"), unverifiedEmailText(email.trimmed()));
    co_await writeRights(app, account->uid, rights);
    co_return QString(account->uid);
}

} // namespace fb::local
