/*
 * Reads and writes the links that carry a one-time account code. Parsing checks the length, the
 * address and then the query, and gives up at the first mismatch. Writing uses the current scheme,
 * so a link read under the earlier one comes out under the new one.
 */
#include "action_link.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace fb {

namespace {

constexpr int kMaxLinkLength = 2048;

// These spellings must stay equal to the ones parse compares with, or a written link could not be
// read back.
QString modeText(ActionLink::Mode mode)
{
    return mode == ActionLink::Mode::VerifyEmail ? QStringLiteral("verifyEmail") : QStringLiteral("resetPassword");
}

} // namespace

std::optional<ActionLink> ActionLink::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxLinkLength)
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid()
        || (scheme.compare(QLatin1String(kActionLinkScheme), Qt::CaseInsensitive) != 0
            && scheme.compare(QLatin1String(kLegacyActionLinkScheme), Qt::CaseInsensitive) != 0)
        || url.host() != QLatin1String("auth") || url.path() != QLatin1String("/action") || !url.userInfo().isEmpty()
        || url.port() != -1 || url.hasFragment())
        return std::nullopt;
    const QUrlQuery query(url);
    const QStringList modes = query.allQueryItemValues(QStringLiteral("mode"), QUrl::FullyDecoded);
    const QStringList codes = query.allQueryItemValues(QStringLiteral("oobCode"), QUrl::FullyDecoded);
    // A missing or repeated item is refused, so there is no choice between two codes. Other query
    // items are ignored.
    if (modes.size() != 1 || codes.size() != 1)
        return std::nullopt;
    // The codes the accounts issue: URL-safe base64.
    static const QRegularExpression codeShape(QStringLiteral("^[A-Za-z0-9_-]{1,256}$"));
    if (!codeShape.match(codes.first()).hasMatch())
        return std::nullopt;
    ActionLink link;
    if (modes.first() == QLatin1String("resetPassword"))
        link.mode = Mode::ResetPassword;
    else if (modes.first() == QLatin1String("verifyEmail"))
        link.mode = Mode::VerifyEmail;
    else
        return std::nullopt;
    link.code = codes.first();
    return link;
}

QString ActionLink::toString() const
{
    // Percent-encoding leaves a code that parse accepted unchanged; it matters only for a code set
    // directly on the struct.
    return QString::fromLatin1(kActionLinkScheme) + QStringLiteral("://auth/action?mode=") + modeText(mode)
           + QStringLiteral("&oobCode=") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

} // namespace fb
