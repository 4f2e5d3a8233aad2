/*
 * Keeps the bug report form's texts and category, validates them and sends them to the store.
 * submit() launches _submitBug(), which turns on the field messages, checks the texts and the
 * signed-in user, then waits for the store. Success shows a message and leaves the page; failure
 * shows the error and frees the form. Three flags decide whether messages show and whether a press
 * is accepted.
 */
#include "report_bug_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/auth_state.h"
#include "services/firestore_service.h"

namespace {

constexpr int kMinDescriptionLength = 20;

const std::pair<const char *, const char *> kCategories[] = {
    {"bug", "categoryBug"}, {"feature", "categoryFeature"}, {"ui", "categoryUI"}, {"other", "categoryOther"}};

} // namespace

ReportBugPageState::ReportBugPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ReportBugTranslations"));
    // The error texts are translated when read, so a new language has to make the page read them
    // again.
    connect(this, &ScreenState::languageChanged, this, &ReportBugPageState::validationChanged);
}

void ReportBugPageState::setCategory(const QString &key)
{
    // A key outside the table matches no row and is dropped; the current key is matched but emits
    // nothing.
    for (const auto &[categoryKey, label] : kCategories) {
        Q_UNUSED(label);
        if (key == QLatin1String(categoryKey) && key != m_category) {
            m_category = key;
            emit categoryChanged();
        }
    }
}

QList<FilterChip> ReportBugPageState::categories() const
{
    QList<FilterChip> out;
    for (const auto &[key, label] : kCategories)
        out.append({.key = QString::fromLatin1(key), .label = t(QString::fromLatin1(label))});
    return out;
}

void ReportBugPageState::setSubject(const QString &text)
{
    // Equal text stops here, so a field writing back its own value sets off no further signals.
    if (text == m_subject)
        return;
    m_subject = text;
    emit textsChanged();
    // Until the first submit both messages are empty whatever the text, so there is nothing to
    // announce.
    if (m_validated)
        emit validationChanged();
}

void ReportBugPageState::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    emit textsChanged();
    if (m_validated)
        emit validationChanged();
}

QString ReportBugPageState::subjectErrorKey(const QString &subject)
{
    return subject.isEmpty() ? QStringLiteral("subjectRequired") : QString();
}

QString ReportBugPageState::descriptionErrorKey(const QString &description)
{
    if (description.isEmpty())
        return QStringLiteral("descriptionRequired");
    // 19 characters are refused and 20 pass. size() counts UTF-16 units, so most emoji count as
    // two.
    return description.size() < kMinDescriptionLength ? QStringLiteral("descriptionMinLength") : QString();
}

QString ReportBugPageState::subjectError() const
{
    const QString key = m_validated ? subjectErrorKey(m_subject) : QString();
    return key.isEmpty() ? QString() : t(key);
}

QString ReportBugPageState::descriptionError() const
{
    const QString key = m_validated ? descriptionErrorKey(m_description) : QString();
    return key.isEmpty() ? QString() : t(key);
}

void ReportBugPageState::setSubmitting(bool submitting)
{
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    emit submittingChanged();
}

void ReportBugPageState::submit() { _submitBug(); }

QCoro::Task<> ReportBugPageState::_submitBug()
{
    const ScreenGuard whileOpen = guard();
    if (!container() || m_submitting || m_sent)
        co_return;
    // Set before the texts are tested, so that the messages of failing fields appear even though
    // nothing is sent.
    m_validated = true;
    emit validationChanged();
    if (!subjectErrorKey(m_subject).isEmpty() || !descriptionErrorKey(m_description).isEmpty())
        co_return;
    SnackBarMessenger *snackBars = &messenger();
    // Held as a copy: the uid, address and name sent come from one state.
    const AuthState user = authState();
    if (!user.uid || user.uid->isEmpty()) {
        snackBars->showError(t(QStringLiteral("errorNotAuthenticated")));
        co_return;
    }
    setSubmitting(true);
    // Texts, navigator and messenger are fetched before the wait, so the lines after it need not
    // ask the page for them.
    const ScreenTexts say = texts();
    Navigator *routes = &navigator();
    try {
        // A missing address or name is sent as an empty text; only the uid is required.
        const QString id = co_await whileOpen(firestore().reportBug(*user.uid, user.email.value_or(QString()),
                                                         user.fullName.value_or(QString()), m_category,
                                                         m_subject.trimmed(), m_description.trimmed()));
        Q_UNUSED(id);
        // The store may answer at once; the form stays busy and refuses sends while the page leaves.
        m_sent = true;
        snackBars->showSuccess(say(QStringLiteral("submitted")));
        routes->pop();
        co_return;
    } catch (...) {
        const QString error = errorText(std::current_exception());
        logLine(QStringLiteral("❌ ReportBugPage: Error submitting bug: ") + error);
        snackBars->showError(say(QStringLiteral("errorSubmitting")) +
                             QStringLiteral(": ") + error);
    }
    // Success returns above with the form still busy, so this serves the failure path: the texts
    // are kept and a failed report can be sent again.
    setSubmitting(false);
}

void ReportBugPageState::close()
{
    if (container())
        navigator().pop();
}
