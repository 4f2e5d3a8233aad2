/*
 * Runs the administrator's tutorial list: a live stream of records is narrowed by search text,
 * publish state and language, then turned into cards. A change of list or filter passes through
 * listChanged, whose handler rebuilds the card model. The details, the edit dialog and the publish
 * toggle look records up by id in the latest list. Saving, toggling and deleting run as coroutines
 * that write to Firestore and report in the snack bar; they never touch the cards themselves. A
 * save reports back only while the dialog is marked open, so the view has to keep setDialogOpen
 * current.
 */
#include "admin_tutorials_page.h"

#include "app/pages/admin/admin_record_fields.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_notifications_translations.h"

#include <QUrl>

namespace {

const char *const kDateFormat = "dd/MM/yyyy";

QString frenchText(const char *key) { return AdminContentTranslations::text(QString::fromLatin1(key)); }

// The tutorials' languages: code, text key.
const std::pair<const char *, const char *> kLanguages[] = {{"fr", "french"}, {"en", "english"}, {"tr", "turkish"}};

// A record without a language counts as French here, the same default the dialog and the save use.
// A code outside the table is shown as it is, so "de" reads "de".
QString languageLabel(const std::optional<QString> &code)
{
    const QString c = code.value_or(QStringLiteral("fr"));
    if (c == QLatin1String("fr"))
        return frenchText("french");
    if (c == QLatin1String("en"))
        return frenchText("english");
    if (c == QLatin1String("tr"))
        return frenchText("turkish");
    return c;
}

QString dateText(const Value &tutorial)
{
    return admin_fields::localTime(value::wholeAt(tutorial, "createdAt"), kDateFormat, frenchText("notAvailable"));
}

// Only a missing value becomes the "not available" text; a stored empty string stays empty.
QString shownOrNA(const std::optional<QString> &v) { return v.value_or(frenchText("notAvailable")); }

} // namespace

AdminTutorialsPageState::AdminTutorialsPageState(QObject *parent) : AdminSearchListState(parent)
{
    // Each listChanged rebuilds the cards, so code that alters a filter only has to emit it.
    // Without this connection the card model would stay empty.
    connect(this, &AdminTutorialsPageState::listChanged, this, [this] { m_cards.setRows(tutorials()); });
    m_languageOptions.setRows(languageOptions());
}

Stream<std::vector<Value>> AdminTutorialsPageState::openStream() { return firestore().getTutorialsStream(); }

// Emits even when the same language is chosen again; that costs a rebuild but yields the same
// cards.
void AdminTutorialsPageState::selectLanguage(const QString &language)
{
    m_selectedLanguage = language;
    emit listChanged();
}

// The keys must match the words filterTutorials compares with. "all" matches neither of its tests
// and so lets both states through.
QList<FilterChip> AdminTutorialsPageState::statusFilters() const
{
    return {{.key = "all", .label = frenchText("chipAll")},
            {.key = "published", .label = frenchText("published")},
            {.key = "unpublished", .label = frenchText("unpublished")}};
}

QList<ChoiceRow> AdminTutorialsPageState::languageOptions()
{
    QList<ChoiceRow> out;
    for (const auto &[code, label] : kLanguages)
        out.append(ChoiceRow{QString::fromLatin1(code), frenchText(label), {}});
    return out;
}

// The same table as the dialog's choice, with "all" put in front. "all" belongs to the filter
// only: a tutorial is saved under a real language code.
QList<FilterChip> AdminTutorialsPageState::languageFilters() const
{
    QList<FilterChip> out{{.key = "all", .label = frenchText("allLanguages")}};
    for (const auto &[code, label] : kLanguages)
        out.append({.key = QString::fromLatin1(code), .label = frenchText(label)});
    return out;
}

// A tutorial must pass all three tests, and the order of the input is kept. With query "Bail",
// status "published" and language "fr", a published French tutorial titled "Le bail" passes; the
// same one unpublished does not.
std::vector<Value> AdminTutorialsPageState::filterTutorials(const std::vector<Value> &tutorials, const QString &query,
                                                            const QString &status, const QString &language)
{
    const QString needle = query.toLower();
    std::vector<Value> out;
    for (const Value &tutorial : tutorials) {
        // Title and description are both lowered like the needle, so case does not matter and a
        // hit in either is enough. An empty query skips the test.
        if (!needle.isEmpty() && !value::textOf(tutorial, "title").toLower().contains(needle)
            && !value::textOf(tutorial, "description").toLower().contains(needle))
            continue;
        const bool published = value::flagAt(tutorial, "isPublished");
        if ((status == QLatin1String("published") && !published) || (status == QLatin1String("unpublished") && published))
            continue;
        if (language != QLatin1String("all") && value::textAt(tutorial, "language") != language)
            continue;
        out.push_back(tutorial);
    }
    return out;
}

QList<AdminTutorialCard> AdminTutorialsPageState::tutorials() const
{
    QList<AdminTutorialCard> out;
    // No cards before the first list arrives or while there is an error, so old cards never stand
    // beside an error text.
    if (!records() || !listError().isEmpty())
        return out;
    for (const Value &tutorial : filterTutorials(*records(), searchQuery(), selectedStatus(), m_selectedLanguage)) {
        const bool published = value::flagAt(tutorial, "isPublished");
        AdminTutorialCard card;
        card.rowKey = value::textOf(tutorial, "id");
        card.title = value::textAt(tutorial, "title").value_or(frenchText("untitled"));
        card.isPublished = published;
        card.publishedLabel = frenchText(published ? "isPublished" : "isUnpublished");
        card.languageLabel = languageLabel(value::textAt(tutorial, "language"));
        card.description = value::textOf(tutorial, "description");
        card.createdLine = frenchText("createdOn") + dateText(tutorial);
        card.hasVideo = !value::textOf(tutorial, "videoUrl").isEmpty();
        // The badge names the present state while the toggle names what pressing it will do: a
        // published tutorial offers "unpublish" with the crossed-out eye.
        card.toggleLabel = frenchText(published ? "unpublish" : "publish");
        card.toggleIcon = QString::fromLatin1(published ? "visibility_off" : "visibility");
        out.push_back(std::move(card));
    }
    return out;
}

QString AdminTutorialsPageState::emptyText() const
{
    return searchQuery().isEmpty() ? frenchText("noTutorial") : frenchText("noTutorialFound");
}

void AdminTutorialsPageState::openDetails(const QString &tutorialId)
{
    // An id that is not in the current list leaves the details as they were, and no signal is
    // sent.
    const Value *tutorial = recordById(tutorialId);
    if (!tutorial)
        return;
    m_detailsId = tutorialId;
    auto row = [](const char *label, const QString &value) { return AdminDetailRow{frenchText(label), value}; };
    // The rows are a copy taken on opening; a later list update does not refresh them.
    m_detailsRows.setRows(AdminDetailRows{
        row("fieldTitle", shownOrNA(value::textAt(*tutorial, "title"))),
        row("fieldDescription", shownOrNA(value::textAt(*tutorial, "description"))),
        row("fieldLanguage", shownOrNA(value::textAt(*tutorial, "language"))),
        row("fieldPublished", frenchText(value::flagAt(*tutorial, "isPublished") ? "yes" : "no")),
        row("fieldVideoUrl", shownOrNA(value::textAt(*tutorial, "videoUrl"))),
        row("fieldCreated", dateText(*tutorial)),
    });
    emit detailsChanged();
}

QVariant AdminTutorialsPageState::dialogValues(const QString &tutorialId)
{
    // Clears the refusal left by an earlier attempt, so the dialog never opens with an old error.
    setVideoUrlError(QString());
    // An id that is no longer in the list is treated like "": the dialog opens blank with an empty
    // recordId, and saving it creates a tutorial.
    const Value *tutorial = tutorialId.isEmpty() ? nullptr : recordById(tutorialId);
    // A named empty object, so that the reference below binds to something that lives until the
    // map is built and both cases read their fields the same way.
    const Value none = Value::object();
    const Value &t = tutorial ? *tutorial : none;
    return QVariantMap{
        {"recordId", tutorial ? tutorialId : QString()},
        {"dialogTitle", frenchText(tutorial ? "editTutorial" : "createTutorial")},
        {"title", value::textOf(t, "title")},
        {"description", value::textOf(t, "description")},
        {"language", value::textAt(t, "language").value_or(QStringLiteral("fr"))},
        {"videoUrl", value::textOf(t, "videoUrl")},
        {"isPublished", value::flagAt(t, "isPublished")},
    };
}

bool AdminTutorialsPageState::acceptableVideoUrl(const QString &url)
{
    if (url.isEmpty())
        return true;
    // StrictMode makes malformed input invalid, where the default mode would try to repair it. The
    // host test then refuses an address that has a scheme and nothing else, and an ftp address
    // fails on its scheme.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !parsed.host().isEmpty();
}

void AdminTutorialsPageState::setVideoUrlError(const QString &text)
{
    if (text == m_videoUrlError)
        return;
    m_videoUrlError = text;
    emit videoUrlErrorChanged();
}

void AdminTutorialsPageState::saveTutorial(const QString &tutorialId, const QVariantMap &values)
{
    const QString videoUrl = values.value(QStringLiteral("videoUrl")).toString();
    // Landlords' machines open only web addresses; anything else would be stored for nothing.
    if (!acceptableVideoUrl(videoUrl)) {
        setVideoUrlError(frenchText("videoUrlRefused"));
        return;
    }
    // Must come after the check: an accepted address removes the refusal shown for the previous
    // try.
    setVideoUrlError(QString());
    Value fields = Value::object();
    fields["title"] = values.value(QStringLiteral("title")).toString().toStdString();
    fields["description"] = values.value(QStringLiteral("description")).toString().toStdString();
    QString language = values.value(QStringLiteral("language")).toString();
    fields["language"] = (language.isEmpty() ? QStringLiteral("fr") : language).toStdString();
    fields["videoUrl"] = videoUrl.toStdString();
    fields["isPublished"] = values.value(QStringLiteral("isPublished")).toBool();
    runSave(tutorialId, std::move(fields));
}

// The id and fields are taken by value because the coroutine can outlive the caller's arguments.
// An empty id selects creation, and the choice is kept for the final message.
QCoro::Task<> AdminTutorialsPageState::runSave(QString tutorialId, Value fields)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    const bool creating = tutorialId.isEmpty();
    try {
        if (creating)
            co_await whileOpen(service.createTutorial(fields));
        else
            co_await whileOpen(service.updateTutorial(tutorialId, fields));
    } catch (...) {
        // The failure is reported only to an open dialog; tutorialSaved is not emitted, so the
        // entered values can be corrected and sent again.
        if (m_dialogOpen)
            messenger->showPlain(frenchText("error") + ::errorText(std::current_exception()));
        co_return;
    }
    // Closing the dialog during the write does not undo it; it only silences the signal and the
    // message.
    if (!m_dialogOpen)
        co_return;
    emit tutorialSaved();
    messenger->showSuccess(frenchText(creating ? "tutorialCreated" : "tutorialUpdated"));
}

void AdminTutorialsPageState::togglePublish(const QString &tutorialId)
{
    const Value *tutorial = recordById(tutorialId);
    if (!tutorial)
        return;
    // The new state is the opposite of the one in the latest list, not of what a card displayed
    // earlier.
    runToggle(tutorialId, !value::flagAt(*tutorial, "isPublished"));
}

QCoro::Task<> AdminTutorialsPageState::runToggle(QString tutorialId, bool published)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    Value change = Value::object();
    change["isPublished"] = published;
    // The success text waits for a true result from the write, so a failed one never announces a
    // publication.
    if (co_await whileOpen(written(service.updateTutorial(tutorialId, change), messenger, false)))
        messenger->showSuccess(frenchText(published ? "tutorialPublished" : "tutorialUnpublished"));
}

void AdminTutorialsPageState::deleteTutorial(const QString &tutorialId) { runDelete(tutorialId); }

// The record is not removed from the cards here; they change when the stream delivers a new list.
QCoro::Task<> AdminTutorialsPageState::runDelete(QString tutorialId)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    if (co_await whileOpen(written(service.deleteTutorial(tutorialId), messenger, false)))
        messenger->showPlain(frenchText("tutorialDeleted"));
}
