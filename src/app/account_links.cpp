/*
 * Holds links handed to the program until the views can show them, then pushes one page per link.
 * A delivery queues the link and signals the opener, which also looks once at start for links that
 * came before it connected. It empties the queue only when the navigator is attached, so early
 * links wait.
 */
#include "account_links.h"

#include "app/shell/navigator.h"
#include "platform/log.h"

#include <QTimer>

namespace {
// More than any link the accounts write; a longer text is not kept.
constexpr int kMaxLinkLength = 2048;
} // namespace

AccountLinks &AccountLinks::instance()
{
    static AccountLinks links;
    return links;
}

void AccountLinks::deliver(const QString &link)
{
    if (link.isEmpty() || link.size() > kMaxLinkLength)
        return;
    m_pending << link;
    emit delivered();
}

QStringList AccountLinks::takePending()
{
    // The swap empties the queue before any page opens, so a link delivered meanwhile stays for
    // its own signal.
    QStringList links;
    links.swap(m_pending);
    return links;
}

QString AccountLinks::linkArgument(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The first match decides; a trailing "--open" gives an empty text, which deliver ignores.
        if (argument == QLatin1String("--open"))
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument.startsWith(QLatin1String("--open=")))
            return argument.mid(7);
    }
    return {};
}

void AccountLinkOpener::componentComplete()
{
    // Queued: the first route is still being made when the root completes.
    connect(&AccountLinks::instance(), &AccountLinks::delivered, this, &AccountLinkOpener::openPending,
            Qt::QueuedConnection);
    QTimer::singleShot(0, this, &AccountLinkOpener::openPending);
}

void AccountLinkOpener::openPending()
{
    ProviderContainer *container = ProviderContainer::of(this);
    if (!container)
        return;
    Navigator &navigator = container->read(navigatorProvider);
    if (!navigator.isAttached()) {
        QTimer::singleShot(50, this, &AccountLinkOpener::openPending);
        return;
    }
    for (const QString &link : AccountLinks::instance().takePending()) {
        logLine(QStringLiteral("ℹ️ Opening an account link"));
        navigator.push(QStringLiteral("AccountActionPage"), {{QStringLiteral("link"), link}});
    }
}
