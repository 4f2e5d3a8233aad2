#pragma once

#include <QString>
#include <optional>

namespace fb {

// The program's own link scheme: the accounts' mails carry links on it, which the desktop hands to
// the program (or `zelvo512 --open LINK`). Letters only: xdg-open takes a scheme holding a digit
// for a file's name.
inline constexpr const char *kActionLinkScheme = "zelvo";
// The scheme of the links that earlier mails carry: still read.
inline constexpr const char *kLegacyActionLinkScheme = "zelvo512";

// What a mail's link asks for: a password reset or an address verification, with its one-time
// code. Links come from outside the program: only the exact shape below is read, and nothing of
// it reaches a path or a command.
struct ActionLink {
    enum class Mode { ResetPassword, VerifyEmail };
    Mode mode = Mode::ResetPassword;
    QString code;

    // zelvo://auth/action?mode=resetPassword&oobCode=CODE (or mode=verifyEmail, or the earlier
    // zelvo512 scheme); none for any other text.
    static std::optional<ActionLink> parse(const QString &text);
    QString toString() const;
};

} // namespace fb
