/*
 * Runs the vault's document list: it subscribes to the user's documents, turns the records into
 * translated cards and carries out the actions on a card. Each call of listen starts a new
 * generation, and results carrying an older number are dropped. Records arrive first and property
 * titles follow one by one, with the cards rebuilt after each. The actions look a record up by id,
 * then run as coroutines that check whether the screen is still open before they report.
 */
#include "zelvo_vault_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "document_files.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "providers/firestore_service_provider.h"
#include "platform/desktop/share_sheet.h"
#include "platform/durable_file.h"
#include "providers/provider_container.h"
#include "providers/share_sheet_provider.h"
#include "providers/storage_service_provider.h"
#include "providers/url_launcher_provider.h"
#include "translate/zelvo_vault_translations.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSet>

namespace {

// The three arrays are read by the same index, so they must keep the same length and order. Apart
// from "all", a key is also the type value that listen passes to the query.
const char *const kFilterKeys[] = {"all", "contract", "id", "receipt", "other"};
const char *const kFilterLabels[] = {"filterAll", "filterContracts", "filterIds", "filterReceipts", "filterOther"};
const char *const kFilterIcons[] = {"folder", "description", "badge", "receipt", "folder_open"};

// Goes by the wording, because showListError has only the error's text at hand.
bool isPermissionError(const QString &text)
{
    return text.contains(QStringLiteral("permission")) || text.contains(QStringLiteral("Permission"));
}

} // namespace

ZelvoVaultPageState::ZelvoVaultPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ZelvoVaultTranslations"));
    // The cards hold text that is already translated, so a change of language has to build them
    // again.
    connect(this, &ScreenState::languageChanged, this, &ZelvoVaultPageState::rebuildCards);
}

ZelvoVaultPageState::~ZelvoVaultPageState() = default;

void ZelvoVaultPageState::start()
{
    m_container = container();
    listen();
}

QString ZelvoVaultPageState::text(const QString &key) const { return t(key); }

QList<FilterChip> ZelvoVaultPageState::filters() const
{
    QList<FilterChip> out;
    for (size_t i = 0; i < std::size(kFilterKeys); ++i)
        out.append({.key = QString::fromLatin1(kFilterKeys[i]), .label = text(QString::fromLatin1(kFilterLabels[i])),
                    .iconName = QString::fromLatin1(kFilterIcons[i])});
    return out;
}

QString ZelvoVaultPageState::emptyTitle() const
{
    // With no error kept, the title is the plain "noDocuments" text; this is also what a refused
    // read shows, since showListError keeps no message for it.
    return m_listError.isEmpty() ? text("noDocuments") : text("errorLoadingDocuments") + QStringLiteral(": ") + m_listError;
}

void ZelvoVaultPageState::selectFilter(const QString &key)
{
    if (m_selectedFilter != key) {
        m_selectedFilter = key;
        emit selectedFilterChanged();
    }
    // Runs even when the key is unchanged, so choosing the current filter again reloads the list.
    listen();
}

void ZelvoVaultPageState::refresh() { listen(); }

// Drops the current subscription and everything read through it, then subscribes again for the
// present user and filter. Without a user or a container it stops at an empty list that is not
// loading.
void ZelvoVaultPageState::listen()
{
    m_subscription.cancel();
    // Cancelling alone does not cover the property reads already under way. If one began under
    // generation 3 and this makes it 4, its result no longer matches and is ignored.
    const int generation = ++m_generation;
    m_records.clear();
    m_listError.clear();
    m_propertyTitles.clear();
    const QString uid = ScreenState::uid();
    m_loading = !uid.isEmpty() && m_container;
    if (!m_loading) {
        rebuildCards();
        return;
    }
    // No type means no restriction: "all" gives nullopt, while "receipt" is passed on as it is.
    const std::optional<QString> type =
        m_selectedFilter == QLatin1String("all") ? std::nullopt : std::optional<QString>(m_selectedFilter);
    const ScreenGuard whileOpen = guard();
    try {
        auto &service = m_container->read(firestoreServiceProvider);
        // Each delivery replaces the whole record list, so the records are not merged with earlier
        // ones.
        m_subscription = service.getDocumentsStream(uid, type).listen(
            [this, whileOpen, generation](const std::vector<Value> &records) {
                if (!whileOpen.isOpen() || m_generation != generation)
                    return;
                m_loading = false;
                m_listError.clear();
                m_records = records;
                readPropertyTitles();
                rebuildCards();
            },
            [this, whileOpen, generation](std::exception_ptr error) {
                if (whileOpen.isOpen() && m_generation == generation)
                    showListError(error);
            });
    } catch (...) {
        // Covers a failure while the stream is being set up; later ones come through the error
        // callback above.
        showListError(std::current_exception());
        return;
    }
    // Publishes the cleared list, or whatever the stream has already delivered by now.
    rebuildCards();
}

void ZelvoVaultPageState::showListError(std::exception_ptr error)
{
    const QString message = errorText(error);
    m_loading = false;
    m_records.clear();
    // A refused read looks like an empty vault.
    m_listError = isPermissionError(message) ? QString() : message;
    rebuildCards();
}

// Starts one read for each distinct property: records with p1, p1 and p2 cause two reads. They are
// not awaited, so the cards appear at once and gain their titles later.
void ZelvoVaultPageState::readPropertyTitles()
{
    QSet<QString> asked;
    for (const Value &record : m_records)
        if (const auto propertyId = value::textAt(record, "propertyId"); propertyId && !asked.contains(*propertyId)) {
            asked.insert(*propertyId);
            readPropertyTitle(*propertyId, m_generation);
        }
}

// The generation is passed in by value, so it still tells which list asked once the read has
// finished. The id is a copy too, because the records may be replaced during the wait.
QCoro::Task<> ZelvoVaultPageState::readPropertyTitle(QString propertyId, int generation)
{
    const ScreenGuard whileOpen = guard();
    std::optional<Value> property;
    try {
        property = co_await m_container->read(firestoreServiceProvider).getProperty(propertyId);
    } catch (...) {
        co_return; // nothing is shown for a property that cannot be read
    }
    // Whether the screen is open is tested first, so that no member is read for a closed one.
    if (!whileOpen.isOpen() || m_generation != generation || !property)
        co_return;
    m_propertyTitles.insert(propertyId, value::textOf(*property, "title"));
    rebuildCards();
}

void ZelvoVaultPageState::rebuildCards()
{
    std::vector<VaultCard> cards;
    for (const Value &record : m_records) {
        // Counted in seconds since the epoch; a missing or non-numeric value becomes 0.
        const qint64 createdAt = record.contains("createdAt") && record["createdAt"].is_number()
                                     ? qint64(record["createdAt"].get<double>())
                                     : 0;
        const QString type = value::textAt(record, "type").value_or(QStringLiteral("other"));
        // The card's kind is limited to four values: any type but these three is shown as "other".
        const bool knownKind = type == QLatin1String("contract") || type == QLatin1String("id") ||
                               type == QLatin1String("receipt");
        const std::optional<QString> propertyId = value::textAt(record, "propertyId");
        // True only once the title has been read, so a card never claims a property it cannot name
        // yet.
        const bool hasProperty = propertyId && m_propertyTitles.contains(*propertyId);
        VaultCard card;
        card.rowKey = value::textOf(record, "id");
        card.name = value::textAt(record, "name").value_or(text("unnamedDocument"));
        card.subtitle = QDateTime::fromSecsSinceEpoch(createdAt).toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral(" • ") + text(type);
        card.kind = knownKind ? type : QStringLiteral("other");
        card.notes = value::textOf(record, "notes");
        card.hasProperty = hasProperty;
        card.propertyTitle = hasProperty ? m_propertyTitles.value(*propertyId) : QString();
        cards.push_back(std::move(card));
    }
    m_cards.setRows(std::move(cards));
    emit listChanged();
}

// The pointer leads into m_records and holds only until that list is next replaced. Callers that
// go on to wait must copy what they need first.
const Value *ZelvoVaultPageState::recordById(const QString &documentId) const
{
    if (documentId.isEmpty())
        return nullptr;
    for (const Value &record : m_records)
        if (value::textOf(record, "id") == documentId)
            return &record;
    return nullptr;
}

void ZelvoVaultPageState::openForm(const QString &documentId)
{
    if (m_container)
        runForm(documentId);
}

QCoro::Task<> ZelvoVaultPageState::runForm(QString documentId)
{
    const ScreenGuard whileOpen = guard();
    QVariantMap args;
    if (!documentId.isEmpty())
        args.insert(QStringLiteral("documentId"), documentId);
    QVariant result;
    try {
        result = co_await m_container->read(navigatorProvider).push(QStringLiteral("AddEditDocumentPage"), args);
    } catch (...) {
        co_return;
    }
    // Only a true boolean reloads the list; a form that returns nothing, or another kind of value,
    // leaves it as it is.
    if (whileOpen.isOpen() && result.typeId() == QMetaType::Bool && result.toBool())
        listen();
}

void ZelvoVaultPageState::close()
{
    if (m_container)
        m_container->read(navigatorProvider).pop();
}

// An id that is no longer in the list is ignored without a message, while a record without a URL
// is reported at once. The URL is copied before the coroutine starts, so it does not depend on the
// record.
void ZelvoVaultPageState::downloadDocument(const QString &documentId)
{
    const Value *record = recordById(documentId);
    if (!record || !m_container)
        return;
    auto &messenger = m_container->read(snackBarMessengerProvider);
    const QString url = value::textOf(*record, "url");
    if (url.isEmpty()) {
        messenger.showError(text("errorDownloadingDocument"));
        return;
    }
    runDownload(url);
}

QCoro::Task<> ZelvoVaultPageState::runDownload(QString url)
{
    const ScreenGuard whileOpen = guard();
    auto launcher = m_container->readShared(urlLauncherProvider);
    QString failure;
    try {
        // A launch that succeeds ends here without a message; the code after the handlers runs
        // only for failures.
        co_await launcher->launchOrThrow(url);
        co_return;
    } catch (const LaunchFailure &) {
        // The file is there, but nothing on this desktop opens it: named as the landlord knows it,
        // not by the store's own path for it.
        if (whileOpen.isOpen())
            failure = text("openFailed").arg(fileNameFromDownloadUrl(url));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (whileOpen.isOpen() && m_container)
        m_container->read(snackBarMessengerProvider).showError(text("errorDownloadingDocument") + QStringLiteral(": ")
                                                               + failure);
}

void ZelvoVaultPageState::saveDocumentCopy(const QString &documentId)
{
    if (const Value *record = recordById(documentId); record && m_container)
        runSaveCopy(*record);
}

// Takes the record by value, since the list may be replaced while the file is read or the place is
// chosen. The order is read, choose, write, so nothing is written before both the bytes and a
// target are at hand.
QCoro::Task<> ZelvoVaultPageState::runSaveCopy(Value record)
{
    const ScreenGuard whileOpen = guard();
    const QString url = value::textOf(record, "url");
    const QString failedText = text("errorSavingCopy");
    auto sheet = m_container->readShared(shareSheetProvider);
    QString failure;
    QString target;
    try {
        // Raised here so that a record without a URL ends with the same words as a file that is
        // gone.
        if (url.isEmpty())
            throw StoredFileMissing();
        // Read first: a file that is gone is said before a place is asked for it.
        QCoro::Task<QByteArray> reading = readDocumentFile(url);
        const QByteArray bytes = co_await whileOpen(std::move(reading));
        QString fileName = fileNameFromDownloadUrl(url);
        // The stored name is preferred; the record's own name stands in when the URL yields none,
        // and is first reduced to a plain file name.
        if (fileName.isEmpty())
            fileName = safeDocumentFileName(value::textOf(record, "name"));
        QCoro::Task<QString> choosing = sheet->chooseCopyPath(fileName);
        target = co_await whileOpen(std::move(choosing));
        if (target.isEmpty())
            co_return; // cancelled
        // A copy the landlord keeps in their own folders: readable as their other files are.
        failure = durable_file::write(target, bytes, durable_file::kReadable);
        // An empty text means that the write succeeded; any other is the system's message, put
        // into the user's language where its cause is known.
        if (!failure.isEmpty())
            failure = copyFailureText(language(), failure);
    } catch (const StoredFileMissing &) {
        failure = text("fileMissing");
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!m_container)
        co_return;
    auto &messenger = m_container->read(snackBarMessengerProvider);
    if (failure.isEmpty())
        messenger.showSuccess(text("copySaved").arg(QDir::toNativeSeparators(target)));
    else
        messenger.showError(failedText + QStringLiteral(": ") + failure);
}

void ZelvoVaultPageState::deleteDocument(const QString &documentId)
{
    if (const Value *record = recordById(documentId); record && m_container)
        runDelete(*record);
}

// Deletes the record, then its file. The ids, file name and messages are gathered before the first
// wait, because the second step may run after the screen has closed and must not need its members.
QCoro::Task<> ZelvoVaultPageState::runDelete(Value record)
{
    const ScreenGuard whileOpen = guard();
    // A guarded pointer in a local: it becomes null if the container is destroyed during a wait,
    // hence the test after each one.
    QPointer<ProviderContainer> container(m_container);
    const QString uid = ScreenState::uid();
    const QString documentId = value::textOf(record, "id");
    const QString fileName = fileNameFromDownloadUrl(value::textOf(record, "url"));
    const QString deletedText = text("documentDeleted");
    const QString failedText = text("errorDeletingDocument");
    // The record goes first: while it stays, its file must stay with it.
    std::exception_ptr failure;
    try {
        co_await container->read(firestoreServiceProvider).deleteDocument(documentId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed record deletion stops here, so the file is left in place for the record that still
    // refers to it.
    if (failure) {
        if (whileOpen.isOpen() && container)
            container->read(snackBarMessengerProvider).showError(failedText + QStringLiteral(": ") + errorText(failure));
        co_return;
    }
    // The file goes even when the screen has closed meanwhile; the service logs its own failure.
    if (!container)
        co_return;
    co_await container->read(storageServiceProvider).deleteDocument(uid, documentId, fileName);
    // The container is tested again because it may have gone while the file was being deleted.
    if (whileOpen.isOpen() && container)
        container->read(snackBarMessengerProvider).showSuccess(deletedText);
}
