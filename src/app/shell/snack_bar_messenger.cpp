/*
 * Runs the snack-bar queue and works out how much room a floating bar leaves at the bottom. The
 * show functions build a request and pass it to show(), which queues it; showNext() moves the
 * front one into m_current and starts the timer, and hideCurrent(), called by the timer, the
 * action or a view, goes on to the next. The views follow all of this through currentChanged. The
 * room kept clear is tracked apart from the queue, per owner.
 */
#include "snack_bar_messenger.h"

#include <QQmlEngine>

// Made without a parent, since the shared pointer owns it and a parent would delete it as well.
Provider<SnackBarMessenger> snackBarMessengerProvider(
    "snackBarMessengerProvider", [](ProviderContainer &) { return std::make_shared<SnackBarMessenger>(nullptr); });

SnackBarMessenger::SnackBarMessenger(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarMessenger::hideCurrent);
}

SnackBarMessenger *SnackBarMessenger::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    if (ProviderContainer *container = ProviderContainer::forEngine(qmlEngine))
        return &container->read(snackBarMessengerProvider);
    // An engine without a container gets a messenger with a queue of its own.
    return new SnackBarMessenger(nullptr);
}

// With one bar showing, a second request leaves m_current alone and raises queued from 0 to 1; the
// signal is sent even so, because queued is notified by it too.
void SnackBarMessenger::show(const SnackBarRequest &request)
{
    m_queue.push_back(request);
    if (!m_visible)
        showNext();
    else
        emit currentChanged();
}

void SnackBarMessenger::showSuccess(const QString &text, bool floating, int durationMs)
{
    SnackBarRequest r;
    r.text = text;
    r.background = QColor::fromRgba(kSuccessGreen);
    r.floating = floating;
    r.durationMs = durationMs;
    show(r);
}

void SnackBarMessenger::showError(const QString &text, bool floating, int durationMs, const QString &actionLabel)
{
    SnackBarRequest r;
    r.text = text;
    r.background = QColor::fromRgba(kErrorRed);
    r.floating = floating;
    r.durationMs = durationMs;
    r.actionLabel = actionLabel;
    show(r);
}

void SnackBarMessenger::showPlain(const QString &text, bool floating, int durationMs)
{
    SnackBarRequest r;
    r.text = text;
    r.floating = floating;
    r.durationMs = durationMs;
    show(r);
}

void SnackBarMessenger::showSnackBar(const QVariantMap &options)
{
    SnackBarRequest r;
    r.text = options.value(QStringLiteral("text")).toString();
    const QString kind = options.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("success"))
        r.background = QColor::fromRgba(kSuccessGreen);
    else if (kind == QLatin1String("error"))
        r.background = QColor::fromRgba(kErrorRed);
    // Read after the kind, so that it wins. The contains() tests keep the request's default
    // colours when a key is absent.
    if (options.contains(QStringLiteral("color")))
        r.background = options.value(QStringLiteral("color")).value<QColor>();
    if (options.contains(QStringLiteral("textColor")))
        r.textColor = options.value(QStringLiteral("textColor")).value<QColor>();
    r.floating = options.value(QStringLiteral("floating")).toBool();
    r.durationMs = options.value(QStringLiteral("duration"), kDefaultMs).toInt();
    r.actionLabel = options.value(QStringLiteral("action")).toString();
    if (options.contains(QStringLiteral("actionColor")))
        r.actionColor = options.value(QStringLiteral("actionColor")).value<QColor>();
    r.showProgress = options.value(QStringLiteral("progress")).toBool();
    show(r);
}

// A request without a colour has alpha 0 and gets the plain grey; so does a given colour that is
// fully transparent, and the empty request held while nothing shows.
QColor SnackBarMessenger::background() const
{
    return m_current.background.alpha() == 0 ? QColor::fromRgba(kPlainGrey) : m_current.background;
}

void SnackBarMessenger::hideCurrent()
{
    if (!m_visible)
        return;
    // The bar may close before its time is up, and a timer left running would call back for a bar
    // already gone.
    m_timer.stop();
    m_visible = false;
    m_current = SnackBarRequest{};
    // One signal in either case: when another bar waits, showNext() sends it, so the views go from
    // one bar to the next without seeing an empty state.
    if (m_queue.empty())
        emit currentChanged();
    else
        showNext();
}

void SnackBarMessenger::triggerAction()
{
    if (!m_visible || m_current.actionLabel.isEmpty())
        return;
    // Sent before closing, so that a directly connected handler can still read the current
    // request.
    emit actionTriggered();
    hideCurrent();
}

void SnackBarMessenger::clearAll()
{
    // Emptied first, otherwise hideCurrent() would bring up the next queued bar.
    m_queue.clear();
    if (m_visible)
        hideCurrent();
    else
        emit currentChanged();
}

// The queue must not be empty: show() has just added to it and hideCurrent() tests it.
void SnackBarMessenger::showNext()
{
    m_current = m_queue.front();
    m_queue.pop_front();
    m_visible = true;
    m_timer.start(m_current.durationMs);
    emit currentChanged();
}

void SnackBarMessenger::keepClear(QObject *owner, qreal height)
{
    if (!owner)
        return;
    const qreal before = floatingInset();
    // Connected on an owner's first call alone. A height of 0 keeps the entry, so hiding and
    // showing again adds no second connection. The lambda uses the pointer as a key and does not
    // dereference it.
    if (!m_clearances.contains(owner))
        connect(owner, &QObject::destroyed, this, [this, owner] {
            const qreal was = floatingInset();
            m_clearances.remove(owner);
            if (floatingInset() != was)
                emit floatingInsetChanged();
        });
    m_clearances.insert(owner, std::max<qreal>(height, 0));
    if (floatingInset() != before)
        emit floatingInsetChanged();
}

void SnackBarMessenger::setCoverHeight(qreal height)
{
    height = std::max<qreal>(height, 0);
    // qFuzzyCompare is relative and hardly tolerates anything near 0; adding 1 to both sides makes
    // 0 and 1e-15 count as equal.
    if (qFuzzyCompare(height + 1, m_coverHeight + 1))
        return;
    m_coverHeight = height;
    emit coverHeightChanged();
}

// The largest height, not the sum: owners asking 56 and 80 give 80, and 56 once the second is
// destroyed.
qreal SnackBarMessenger::floatingInset() const
{
    qreal inset = 0;
    for (const qreal height : m_clearances)
        inset = std::max(inset, height);
    return inset;
}
