#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace fb {
class App;
}

// The deployment operator's grants of administrator rights on the embedded store. No client may
// make a super administrator and no administrator may grant themselves a right, so the first
// administrator comes from here (the zelvo512-admin command).
namespace fb::local {

enum class Rights { None, Admin, SuperAdmin };

// Writes the rights on "users/<uid>" (isAdmin, isSuperAdmin, updatedAt, merged), past the access
// rules. Fails with "failed-precondition" when the app's store is not the embedded one.
QCoro::Task<> writeRights(App *app, QString uid, Rights rights);

// The same for the account with this e-mail in the app's accounts file; its uid. An unknown e-mail
// fails with "user-not-found" and writes nothing. A grant to an address its account never verified
// (anyone may register any address) fails with "unverified-email" and writes nothing, unless
// `unverifiedAllowed`, the operator's explicit choice.
QCoro::Task<QString> writeRightsOfEmail(App *app, QString email, Rights rights, bool unverifiedAllowed = false);

// The refusal's text, which names the option that overrides it.
QString unverifiedEmailText(const QString &email);
// The operator's option that grants rights to an unverified address all the same.
inline constexpr const char *kAllowUnverifiedOption = "--allow-unverified-email";

} // namespace fb::local
