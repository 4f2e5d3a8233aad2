#pragma once

#include <QString>

namespace fb::local {

// Mail the real service would send is written here as .eml files, one per message; nothing is delivered.
// Returns the file's path; throws FirebaseAuthException("internal-error") when it cannot be written.
QString writeOutboxMail(const QString &outboxDir, const QString &from, const QString &to, const QString &subject,
                        const QString &body);

} // namespace fb::local
