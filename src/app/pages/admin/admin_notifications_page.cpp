/*
 * Runs the notifications console page over two separate data paths. The live list kept by the base
 * class feeds the template cards: a new list, an error, another filter or another language ends in
 * templatesChanged, which rebuilds the card rows. The send tab works on one-time reads of
 * templates and users instead; reloadSendTab clears and repeats them, and sendChanged rebuilds its
 * template rows. Saving, deleting, seeding and sending are coroutines that take the snack bar
 * messenger before their first await and report the outcome through it. Flags for seeding and
 * sending are raised before the coroutine starts and lowered at its end, so neither runs twice at
 * once.
 */
#include "admin_notifications_page.h"
#include "theme/app_theme.h"

#include "app/pages/admin/admin_record_fields.h"
#include "app/pages/admin/admin_users_page.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/firebase/functions.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_notifications_translations.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int kMenuDelayMs = 100;
constexpr int kSeedTimeoutMs = 60000;
constexpr int kResultMs = 3000;

// The dialog offers the types in this order, and knownType accepts exactly these. A new type also
// needs a chip in templateFilters and a translation key of the form built by typeText.
const char *const kTypes[] = {"payment", "contract", "reminder", "system", "admin"};
// The order fixes the position of each preview text on a card, so previewLabels must name the
// languages in the same order. The list also decides which user languages recipientLanguage
// accepts.
const char *const kLanguages[] = {"fr", "en", "tr"};

QString frenchText(const char *key) { return AdminContentTranslations::text(QString::fromLatin1(key)); }

// Used for templates and users alike: "uid" is read only when no "id" text is found.
QString idOf(const Value &record)
{
    if (auto id = value::textAt(record, "id"))
        return *id;
    return value::textOf(record, "uid");
}

// The match is exact, so "Payment" is not a known type.
bool knownType(const QString &type)
{
    for (const char *t : kTypes)
        if (type == QLatin1String(t))
            return true;
    return false;
}

// A language map's entry ("titles", "messages"); empty when missing or not a text.
QString entryOf(const Value &templ, const char *field, const char *language)
{
    auto it = templ.find(field);
    // A field stored as a plain text instead of a map counts as missing here.
    if (it == templ.end() || !it->is_object())
        return {};
    return value::textOf(*it, language);
}

// The page language's entry, even an empty one; the French one only when the language has none.
QString localizedEntry(const Value &templ, const char *field, const QString &language)
{
    auto it = templ.find(field);
    // With the page in "tr", {"fr": "Bonjour"} gives "Bonjour", while {"fr": "Bonjour", "tr": ""}
    // gives the empty text.
    if (it != templ.end() && it->is_object())
        if (const auto own = value::textAt(*it, language.toLatin1().constData()))
            return *own;
    return entryOf(templ, field, "fr");
}

} // namespace

AdminNotificationsPageState::AdminNotificationsPageState(QObject *parent) : AdminLiveListState(parent)
{
    setTextTable(QStringLiteral("AdminNotificationsTranslations"));
    // Qt calls slots in the order they were connected. Connecting here puts the new rows in the
    // model before any handler that a view connects later to the same signal.
    connect(this, &AdminNotificationsPageState::templatesChanged, this, [this] { m_cards.setRows(templates()); });
    connect(this, &ScreenState::languageChanged, this, [this] {
        // The type line and the title of each card are built in the page language, so the cards
        // must be rebuilt although the records are the same.
        emit templatesChanged();
        // The send tab is built afresh with every change of the page.
        if (m_selectedTab == 1)
            reloadSendTab();
    });
    const auto fillTypeOptions = [this] { m_typeOptions.setRows(typeOptions()); };
    connect(this, &ScreenState::languageChanged, this, fillTypeOptions);
    // No signal has fired yet at construction, so the first fill is done by hand; later ones
    // follow languageChanged.
    fillTypeOptions();
    connect(this, &AdminNotificationsPageState::sendChanged, this, [this] { m_sendTemplateRows.setRows(sendTemplates()); });
}

Stream<std::vector<Value>> AdminNotificationsPageState::openStream()
{
    return firestore().getNotificationTemplatesStream();
}

void AdminNotificationsPageState::restart()
{
    // The live list is renewed in any case, the send tab only while it is selected. A hidden send
    // tab needs nothing here, because selectTab(1) reads it afresh.
    AdminLiveListState::restart();
    if (m_selectedTab == 1)
        reloadSendTab();
}

// --- templates tab -----------------------------------------------------------------------------------

QString AdminNotificationsPageState::templatesStatus() const
{
    // The error is tested first because the last good list may still be held while the stream is
    // failing.
    if (!listError().isEmpty())
        return QStringLiteral("error");
    if (!records())
        return QStringLiteral("loading");
    // This looks at the whole list, not at the filtered one. A filter that keeps no card still
    // answers "list", and filterEmptyText supplies the words for that case.
    return records()->empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

// The keys are "all" and the values compared with a template's "type" in templates(). The labels
// are looked up without a language argument, which fits the CONSTANT property.
QList<FilterChip> AdminNotificationsPageState::templateFilters() const
{
    const std::pair<const char *, const char *> chips[] = {{"all", "chipAll"},           {"payment", "chipPayment"},
                                                           {"contract", "chipContract"}, {"reminder", "chipReminder"},
                                                           {"system", "chipSystem"},     {"admin", "chipAdmin"}};
    QList<FilterChip> out;
    for (const auto &[key, label] : chips)
        out.append({.key = QString::fromLatin1(key), .label = frenchText(label)});
    return out;
}

QString AdminNotificationsPageState::typeText(const QString &language, const std::optional<QString> &type)
{
    QString shown = type.value_or(QString());
    if (!knownType(shown))
        shown = QStringLiteral("system");
    // The translation key is "type" plus the type with a capital first letter: "payment" gives
    // "typePayment", and a missing or unknown type gives "typeSystem".
    return AdminNotificationsTranslations::t(language, QStringLiteral("type") + shown.left(1).toUpper() + shown.mid(1));
}

QStringList AdminNotificationsPageState::previewLabels()
{
    return {frenchText("french"), frenchText("english"), frenchText("turkish")};
}

QList<TemplateCard> AdminNotificationsPageState::templates() const
{
    QList<TemplateCard> out;
    // An error empties the cards even though the last records are kept; they come back with the
    // next good event.
    if (!records() || !listError().isEmpty())
        return out;
    const QString lang = language();
    for (const Value &templ : *records()) {
        const std::optional<QString> type = value::textAt(templ, "type");
        // The stored type is compared, not the displayed one. A template without a type passes
        // only under "all", although its card then carries the "system" text.
        if (m_selectedTemplateType != QLatin1String("all") && type != m_selectedTemplateType)
            continue;
        QStringList previewTitles;
        QStringList previewMessages;
        for (const char *previewLanguage : kLanguages) {
            // The previews take each language as stored, without the French fallback used for the
            // title, so a missing translation shows up as an empty preview.
            previewTitles << entryOf(templ, "titles", previewLanguage);
            previewMessages << entryOf(templ, "messages", previewLanguage);
        }
        auto active = templ.find("isActive");
        TemplateCard card;
        card.rowKey = idOf(templ);
        card.name = value::textOf(templ, "name");
        // Only a stored boolean false makes a card inactive; a missing field or a value of another
        // kind counts as active.
        card.isActive = active == templ.end() || !active->is_boolean() || active->get<bool>();
        card.typeLine = frenchText("typeLabel") + QStringLiteral(": ") + typeText(lang, type);
        card.title = localizedEntry(templ, "titles", lang);
        card.previewTitles = previewTitles;
        card.previewMessages = previewMessages;
        out.push_back(std::move(card));
    }
    return out;
}

QString AdminNotificationsPageState::filterEmptyText() const
{
    return frenchText("noTemplateOfType") + QStringLiteral(" \"") + m_selectedTemplateType + QLatin1Char('"');
}

QList<ChoiceRow> AdminNotificationsPageState::typeOptions() const
{
    QList<ChoiceRow> out;
    for (const char *type : kTypes)
        out.append(ChoiceRow{QString::fromLatin1(type), typeText(language(), QString::fromLatin1(type)), {}});
    return out;
}

void AdminNotificationsPageState::selectTab(int index)
{
    // Any index other than the two tabs is ignored, so m_selectedTab stays 0 or 1.
    if (index != 0 && index != 1)
        return;
    const bool changed = index != m_selectedTab;
    m_selectedTab = index;
    if (changed)
        emit selectedTabChanged();
    // This runs even when the tab was already selected: choosing the send tab again drops the
    // selection and reads templates and users anew.
    if (index == 1)
        reloadSendTab();
}

void AdminNotificationsPageState::selectTemplateType(const QString &key)
{
    m_selectedTemplateType = key;
    // Nothing is read again for a new filter. The signal leads to templates(), which goes through
    // the records already held.
    emit templatesChanged();
}

QVariant AdminNotificationsPageState::dialogValues(const QString &templateId) const
{
    // An id that is no longer in the list is treated like "": the dialog gets an empty "recordId"
    // and the title for creating.
    const Value *templ = templateId.isEmpty() ? nullptr : recordById(templateId);
    const Value none = Value::object();
    // Both branches are objects that outlive the reference, so no record is copied. The name hides
    // the method t, which is why the title below is fetched with this->t.
    const Value &t = templ ? *templ : none;
    QString type = value::textOf(t, "type");
    // The dialog offers only the known types, so any other stored value starts as "system".
    if (!knownType(type))
        type = QStringLiteral("system");
    return QVariantMap{
        {"recordId", templ ? templateId : QString()},
        {"dialogTitle", this->t(templ ? QStringLiteral("editTemplate") : QStringLiteral("createTemplate"))},
        {"name", value::textOf(t, "name")},
        {"type", type},
        {"titleFr", entryOf(t, "titles", "fr")},
        {"titleEn", entryOf(t, "titles", "en")},
        {"titleTr", entryOf(t, "titles", "tr")},
        {"messageFr", entryOf(t, "messages", "fr")},
        {"messageEn", entryOf(t, "messages", "en")},
        {"messageTr", entryOf(t, "messages", "tr")},
    };
}

void AdminNotificationsPageState::saveTemplate(const QString &templateId, const QVariantMap &values)
{
    // A key missing from the map reads as an empty text. Nothing is rejected here: empty names,
    // titles and messages are passed on as they are.
    auto field = [&values](const char *name) { return values.value(QString::fromLatin1(name)).toString(); };
    Value titles{{"fr", field("titleFr").toStdString()}, {"en", field("titleEn").toStdString()},
                 {"tr", field("titleTr").toStdString()}};
    Value messages{{"fr", field("messageFr").toStdString()}, {"en", field("messageEn").toStdString()},
                   {"tr", field("messageTr").toStdString()}};
    QString type = field("type");
    if (type.isEmpty())
        type = QStringLiteral("system");
    runSave(templateId, std::move(titles), std::move(messages), field("name"), type);
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's arguments could dangle after the first await.
QCoro::Task<> AdminNotificationsPageState::runSave(QString templateId, Value titles, Value messages, QString name,
                                                   QString type)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    const bool creating = templateId.isEmpty();
    try {
        if (creating) {
            // The messages come before the name and the titles after it. Both are of type Value,
            // so the compiler would not notice if they were swapped.
            co_await whileOpen(service.createNotificationTemplate(messages, name, titles, type));
        } else {
            // An update carries just these four fields; "isActive" is not among them.
            Value fields = Value::object();
            fields["name"] = name.toStdString();
            fields["type"] = type.toStdString();
            fields["titles"] = titles;
            fields["messages"] = messages;
            co_await whileOpen(service.updateNotificationTemplate(templateId, fields));
        }
    } catch (...) {
        messenger->showError(frenchText("error") + ::errorText(std::current_exception()));
        co_return;
    }
    // Tested only after the write, so closing the dialog silences the success but does not undo
    // the write. The catch above does not look at the flag and reports a failure either way.
    if (!m_dialogOpen)
        co_return;
    emit templateSaved();
    messenger->showSuccess(t(creating ? QStringLiteral("templateCreated") : QStringLiteral("templateUpdated")));
}

void AdminNotificationsPageState::chooseCardAction(const QString &templateId, const QString &action)
{
    const ScreenGuard whileOpen = guard();
    // Passing this as context drops the timer if the page object is destroyed first. The guard,
    // taken when the entry was chosen, covers a page that closed while the object still exists. An
    // action other than the two below does nothing.
    QTimer::singleShot(kMenuDelayMs, this, [this, whileOpen, templateId, action] {
        if (!whileOpen.isOpen())
            return;
        if (action == QLatin1String("edit"))
            emit templateDialogRequested(templateId);
        else if (action == QLatin1String("delete"))
            deleteTemplate(templateId);
    });
}

void AdminNotificationsPageState::deleteTemplate(const QString &templateId) { runDelete(templateId); }

QCoro::Task<> AdminNotificationsPageState::runDelete(QString templateId)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    // written() already shows the failure in red and answers false, so only success is reported
    // here. The cards are left alone: they change when the stream delivers a list.
    if (co_await whileOpen(written(service.deleteNotificationTemplate(templateId), messenger, true)))
        messenger->showSuccess(t(QStringLiteral("templateDeleted")));
}

QString AdminNotificationsPageState::seedMessage(const Value &data)
{
    // These exceptions reach the catch in runSeed, so a badly shaped answer is shown as a failed
    // seeding even though the call itself returned.
    if (!data.is_object())
        throw Exception(QStringLiteral("The result of seedNotificationTemplates is not a map"));
    auto it = data.find("message");
    if (it == data.end() || it->is_null())
        return frenchText("seeded");
    if (!it->is_string())
        throw Exception(QStringLiteral("The message of seedNotificationTemplates is not a text"));
    return QString::fromStdString(it->get<std::string>());
}

void AdminNotificationsPageState::seedTemplates()
{
    if (m_isSeeding)
        return;
    // Set before runSeed starts, so a second tap during the call ends at the check above.
    m_isSeeding = true;
    emit isSeedingChanged();
    runSeed();
}

QCoro::Task<> AdminNotificationsPageState::runSeed()
{
    const ScreenGuard whileOpen = guard();
    // Without a container the call is still made; only its outcome goes unreported.
    SnackBarMessenger *messenger = container() ? &this->messenger() : nullptr;
    try {
        // Region and function name must match the deployed function, or the call does not find it.
        // It may take up to 60000 ms, one minute.
        fb::HttpsCallable callable = fb::Functions::instanceFor(fb::App::defaultApp(), QStringLiteral("us-central1"))
                                         ->httpsCallable(QStringLiteral("seedNotificationTemplates"), {kSeedTimeoutMs});
        const fb::HttpsCallableResult result = co_await whileOpen(callable.call());
        const QString message = seedMessage(result.data);
        if (messenger)
            messenger->showSuccess(message);
    } catch (...) {
        if (messenger)
            messenger->showError(frenchText("seedFailed") + ::errorText(std::current_exception()));
    }
    // Success and failure both fall through to this line. A return added above would leave the
    // flag set, and seedTemplates would refuse every later call.
    m_isSeeding = false;
    emit isSeedingChanged();
}

// --- send tab ------------------------------------------------------------------------------------------

void AdminNotificationsPageState::reloadSendTab()
{
    // Each reload makes the earlier ones stale. If a second reload starts while load 1 is waiting,
    // the member becomes 2, and load 1 sees the difference on resuming and stops.
    const int generation = ++m_sendGeneration;
    m_selectedTemplateId.clear();
    m_targetGroup = QStringLiteral("all");
    m_sendTemplates.clear();
    m_users.clear();
    m_sendLoading = true;
    // Sent before the reads begin, so the view shows the loading state and no rows from the
    // previous visit.
    emit sendChanged();
    loadSendTab(generation);
}

QCoro::Task<> AdminNotificationsPageState::loadSendTab(int generation)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    RecordList templates = co_await whileOpen(service.getAllNotificationTemplates());
    // Checked after each await, because a reload may have started in the meantime and its cleared
    // state must not be overwritten.
    if (generation != m_sendGeneration)
        co_return;
    RecordList users = co_await whileOpen(service.getAllUsers());
    if (generation != m_sendGeneration)
        co_return;
    // Both lists are stored together, with no await in between, so templates and users always come
    // from the same load.
    m_sendTemplates = std::move(templates);
    m_users = std::move(users);
    m_sendLoading = false;
    emit sendChanged();
}

QList<ChoiceRow> AdminNotificationsPageState::sendTemplates() const
{
    QList<ChoiceRow> out;
    for (const Value &templ : m_sendTemplates)
        out.append(ChoiceRow{idOf(templ), value::textOf(templ, "name"), {}});
    return out;
}

void AdminNotificationsPageState::selectSendTemplate(const QString &templateId)
{
    m_selectedTemplateId = templateId;
    emit sendChanged();
}

void AdminNotificationsPageState::selectTargetGroup(const QString &group)
{
    // recipientsOf treats any group but "active" as everyone, so an unknown key must not get into
    // m_targetGroup.
    if (group != QLatin1String("all") && group != QLatin1String("active"))
        return;
    m_targetGroup = group;
    emit sendChanged();
}

QStringList AdminNotificationsPageState::recipientsOf(const std::vector<Value> &users, const QString &group,
                                                      qint64 nowSeconds)
{
    // Who counts as active is decided by the users page's own filter, called with an empty search.
    // A change to that filter also changes who is notified.
    const std::vector<Value> kept = group == QLatin1String("active")
                                        ? AdminUsersPageState::filterUsers(users, QString(), group, nowSeconds)
                                        : users;
    QStringList out;
    for (const Value &user : kept)
        if (const QString id = idOf(user); !id.isEmpty())
            out << id;
    return out;
}

QString AdminNotificationsPageState::recipientLanguage(const Value *user)
{
    if (!user)
        return QStringLiteral("fr");
    auto it = user->find("language");
    if (it == user->end() || it->is_null())
        return QStringLiteral("fr");
    // In runSend the exception counts as an error for this one recipient, and the others are still
    // served. A text outside the list, such as "de", is no error and gives "fr".
    if (!it->is_string())
        throw Exception(QStringLiteral("The user's language is not a text"));
    const QString language = QString::fromStdString(it->get<std::string>());
    for (const char *known : kLanguages)
        if (language == QLatin1String(known))
            return language;
    return QStringLiteral("fr");
}

void AdminNotificationsPageState::send()
{
    if (m_selectedTemplateId.isEmpty() || m_sending || !container())
        return;
    // The recipients come from the users read when the tab was loaded; only the time is taken at
    // the moment of sending.
    const QStringList recipients = recipientsOf(m_users, m_targetGroup, Clock::nowSeconds());
    if (recipients.isEmpty()) {
        messenger().showPlain(frenchText("noRecipient"));
        return;
    }
    m_sending = true;
    m_sendingText = frenchText("sendingNow") + QLatin1Char('\n') + QString::number(recipients.size()) + frenchText("recipientsSuffix");
    emit sendingChanged();
    // The coroutine gets its own copies. A reload of the tab clears the selection and m_users, and
    // must not change a send already under way.
    runSend(m_selectedTemplateId, recipients, m_users);
}

QCoro::Task<> AdminNotificationsPageState::runSend(QString templateId, QStringList recipients, std::vector<Value> users)
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    try {
        int successes = 0;
        int errors = 0;
        // One notification is sent at a time, each awaited before the next, so the duration grows
        // with the number of recipients.
        for (const QString &recipient : recipients) {
            const Value *user = nullptr;
            for (const Value &u : users)
                if (idOf(u) == recipient) {
                    // The pointer leads into the coroutine's own users, which stay unchanged, so
                    // it remains valid across the await. With duplicate ids the first record
                    // decides the language.
                    user = &u;
                    break;
                }
            // The inner try keeps one failure from ending the run: with three recipients and one
            // failing, the result is 2 successes and 1 error.
            try {
                const QString language = recipientLanguage(user);
                co_await whileOpen(service.sendNotificationFromTemplate(language, templateId, recipient));
                ++successes;
            } catch (...) {
                logLine(QStringLiteral("Error sending to user ") + recipient + QStringLiteral(": ")
                        + ::errorText(std::current_exception()));
                ++errors;
            }
        }
        m_sending = false;
        emit sendingChanged();
        SnackBarRequest result;
        result.text = frenchText("sentCount") + QString::number(successes) + frenchText("errorCount") + QString::number(errors);
        result.durationMs = kResultMs;
        // A single error is enough for the attention colour, even if all other sends succeeded.
        if (errors == 0) {
            result.background = QColor::fromRgb(SnackBarMessenger::kSuccessGreen);
        } else {
            result.background = AppTheme::toneColor(Tone::Attention);
            result.textColor = AppTheme::toneColor(Tone::InkOnOrange); // white on orange would not be readable
        }
        messenger->show(result);
    } catch (...) {
        // Failures of single recipients do not get here. The flag must be lowered on this path
        // too, or send() would refuse to start again.
        m_sending = false;
        emit sendingChanged();
        messenger->showError(frenchText("error") + ::errorText(std::current_exception()));
    }
}
