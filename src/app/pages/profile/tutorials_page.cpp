/*
 * Keeps a live list of published tutorials for the interface language and turns each stored record
 * into a card for the view. start() and later language changes both go through listen(), which
 * drops the old stream and records before subscribing again. Each delivery or error replaces
 * m_records and emits listChanged, and that signal alone rebuilds m_cards through tutorials().
 * openVideo() goes back to m_records for the link, so a card's index must match its record's
 * index.
 */
#include "tutorials_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "providers/url_launcher_provider.h"
#include "services/firestore_service.h"
#include "translate/profile/tutorials_translations.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

namespace {

// Pairs the category value stored in a record with the translation key of its label. The match is
// exact, so a value in other letter case gets the general label.
const std::pair<const char *, const char *> kCategoryKeys[] = {
    {"getting_started", "categoryGettingStarted"}, {"properties", "categoryProperties"},
    {"tenants", "categoryTenants"},                {"contracts", "categoryContracts"},
    {"payments", "categoryPayments"},              {"advanced", "categoryAdvanced"},
};

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

TutorialsPageState::TutorialsPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("TutorialsTranslations"));
    connect(this, &TutorialsPageState::listChanged, this, [this] { m_cards.setRows(tutorials()); });
    // Another language lists other tutorials.
    connect(this, &ScreenState::languageChanged, this, [this] {
        // Before the start there is no stream to replace, and start() will listen in whatever
        // language is current by then.
        if (started())
            listen();
    });
}

void TutorialsPageState::start() { listen(); }

void TutorialsPageState::listen()
{
    // The old stream goes first, then its records: with m_records empty, loading() is true and the
    // cards clear, so tutorials in the previous language do not stay on screen during the wait.
    m_subscription.cancel();
    m_records.reset();
    emit listChanged();
    if (!container() || uid().isEmpty())
        return;
    const ScreenGuard whileOpen = guard();
    m_subscription = firestore().getPublishedTutorialsStream(language()).listen(
        [this, whileOpen](const std::vector<Value> &records) {
            if (!whileOpen.isOpen())
                return;
            // An empty delivery still sets m_records, so loading() turns false and the list is
            // simply empty.
            m_records = records;
            emit listChanged();
        },
        [this, whileOpen](std::exception_ptr) {
            if (!whileOpen.isOpen())
                return;
            m_records.reset();
            emit listChanged();
        });
}

// Hours appear only when there are some: 65 seconds gives "01:05" and 3725 gives "01:02:05".
QString TutorialsPageState::_formatDuration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    if (hours == 0)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

QString TutorialsPageState::_getCategoryLabel(const QString &category, const QString &language)
{
    for (const auto &[stored, key] : kCategoryKeys)
        if (category == QLatin1String(stored))
            return TutorialsTranslations::t(language, QString::fromLatin1(key));
    return TutorialsTranslations::t(language, QStringLiteral("categoryGeneral"));
}

QList<TutorialCard> TutorialsPageState::tutorials() const
{
    QList<TutorialCard> out;
    if (!m_records)
        return out;
    const QLocale locale(language());
    for (const Value &record : *m_records) {
        const std::optional<qint64> duration = value::integerAt(record, "duration");
        const std::optional<qint64> createdAt = value::integerAt(record, "createdAt");
        // Creation time is read as seconds since the epoch; a missing, zero or negative one falls
        // back to the current time, so the card shows today's date. For example, 1700049600 shows
        // 15/11/2023 where local time is UTC.
        const QDateTime when = createdAt && *createdAt > 0 ? QDateTime::fromSecsSinceEpoch(*createdAt)
                                                           : QDateTime::fromMSecsSinceEpoch(Clock::nowMs());
        out.append(TutorialCard{
            value::textOf(record, "id"),
            value::textOf(record, "title"),
            value::textOf(record, "description"),
            value::textOf(record, "thumbnailUrl"),
            duration && *duration > 0 ? _formatDuration(*duration) : QString(),
            _getCategoryLabel(value::textOf(record, "category"), language()),
            locale.toString(when.date(), QStringLiteral("dd/MM/yyyy")),
            !value::textOf(record, "videoUrl").isEmpty(),
        });
    }
    return out;
}

void TutorialsPageState::openVideo(int index)
{
    // The view's index can be out of step with a list that has just been reset or replaced, so it
    // is checked against the records held now.
    if (!m_records || index < 0 || size_t(index) >= m_records->size())
        return;
    const QString link = value::textOf((*m_records)[size_t(index)], "videoUrl");
    if (!link.isEmpty())
        _openVideo(link);
}

QCoro::Task<> TutorialsPageState::_openVideo(QString link)
{
    if (!container())
        co_return;
    SnackBarMessenger *snackBars = &messenger();
    try {
        const QUrl url(link, QUrl::StrictMode);
        // A tutorial's video is a web address; nothing else stored in the record is opened.
        const QString scheme = url.scheme().toLower();
        const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
        const UrlLauncher &launcher = container()->read(urlLauncherProvider);
        if (web && launcher.canLaunch(url)) {
            launcher.launch(url);
            co_return;
        }
    } catch (...) {
        logLine(QStringLiteral("❌ TutorialsPage: Error opening video: ") + errorText(std::current_exception()));
    }
    // Reached when the link is not a web address, when no application can open it, or after an
    // exception; a launch returns before this. A "file:" link therefore ends here.
    snackBars->showError(t(QStringLiteral("errorOpeningVideo")));
}

void TutorialsPageState::close()
{
    if (container())
        navigator().pop();
}
