/*
 * Runs the form that adds a vault document or edits an existing one. start() loads the properties
 * to choose from and, when editing, the stored record; both loads run side by side and may finish
 * in either order. Saving validates the form first; adding then uploads the picked file and
 * creates its record under one shared id, while editing only updates the record's fields. Since
 * the page or container can disappear during a wait, the coroutines check both again before they
 * touch the form or show a message.
 */
#include "add_edit_document_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "document_files.h"
#include "platform/async/clock.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/desktop/uuid_v4.h"
#include "platform/durable_file.h"
#include "platform/exception.h"
#include "platform/firebase/auth.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "providers/file_picker_provider.h"
#include "providers/firestore_service_provider.h"
#include "providers/provider_container.h"
#include "services/storage_service.h"
#include "translate/zelvo_vault_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The position in this array is the index the view selects by, and the same strings serve as
// stored type and translation key. Changing one therefore affects existing records and the texts.
const char *const kTypes[] = {"contract", "id", "receipt", "other"};

} // namespace

AddEditDocumentPageState::AddEditDocumentPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ZelvoVaultTranslations"));
    connect(this, &ScreenState::languageChanged, this, &AddEditDocumentPageState::propertiesChanged);
    connect(this, &ScreenState::languageChanged, this, &AddEditDocumentPageState::validationChanged);
    const auto fillTypeChoices = [this] { m_typeChoices.setRows(typeChoices()); };
    const auto fillPropertyChoices = [this] { m_propertyChoices.setRows(propertyChoices()); };
    connect(this, &ScreenState::languageChanged, this, fillTypeChoices);
    // A language change reaches this too, through propertiesChanged, because the "noProperty" row
    // is translated.
    connect(this, &AddEditDocumentPageState::propertiesChanged, this, fillPropertyChoices);
    // The signals cover later changes only, so both lists get their first rows here.
    fillTypeChoices();
    fillPropertyChoices();
}

AddEditDocumentPageState::~AddEditDocumentPageState() = default;

void AddEditDocumentPageState::start()
{
    // Must be set before the loads below, which give up or skip their read without it.
    m_container = container();
    _loadProperties();
    // A new document has nothing to load, so its form is ready at once, without waiting for the
    // properties.
    if (editing())
        _loadDocument();
    else
        setLoading(false);
}

void AddEditDocumentPageState::setDocumentId(const QString &id)
{
    if (m_documentId == id)
        return;
    m_documentId = id;
    emit documentIdChanged();
    emit pickedChanged();
}

QString AddEditDocumentPageState::text(const QString &key) const { return t(key); }

void AddEditDocumentPageState::setLoading(bool loading)
{
    if (m_loading != loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void AddEditDocumentPageState::setSaving(bool saving)
{
    if (m_saving != saving) {
        m_saving = saving;
        emit savingChanged();
    }
}

void AddEditDocumentPageState::setName(const QString &name)
{
    if (m_name != name) {
        m_name = name;
        emit nameChanged();
    }
}

void AddEditDocumentPageState::setNotes(const QString &notes)
{
    if (m_notes != notes) {
        m_notes = notes;
        emit notesChanged();
    }
}

QList<ChoiceRow> AddEditDocumentPageState::typeChoices() const
{
    QList<ChoiceRow> out;
    for (const char *type : kTypes)
        out.append(ChoiceRow{QString::fromLatin1(type), text(QString::fromLatin1(type)), {}});
    return out;
}

int AddEditDocumentPageState::typeIndex() const
{
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (m_selectedType == QLatin1String(kTypes[i]))
            return int(i);
    // No row is selected while no type is chosen, or when a stored type is not among the known
    // ones.
    return -1;
}

void AddEditDocumentPageState::selectType(int index)
{
    if (index < 0 || size_t(index) >= std::size(kTypes))
        return;
    m_selectedType = QString::fromLatin1(kTypes[index]);
    emit selectionChanged();
}

QList<ChoiceRow> AddEditDocumentPageState::propertyChoices() const
{
    // The empty id on the first row stands for no property. It shifts the others by one: the
    // property at position 0 of m_properties is row 1.
    QList<ChoiceRow> out{ChoiceRow{QString(), text("noProperty"), {}}};
    for (const auto &[id, title] : m_properties)
        out.append(ChoiceRow{id, title, {}});
    return out;
}

int AddEditDocumentPageState::propertyIndex() const
{
    if (m_selectedPropertyId.isEmpty())
        return 0;
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].first == m_selectedPropertyId)
            return int(i) + 1;
    // The selected id is not in the list, for instance because the document arrived before the
    // properties did.
    return -1;
}

void AddEditDocumentPageState::selectProperty(int index)
{
    // The upper bound is included because of the extra first row: with two properties, rows 0, 1
    // and 2 are valid.
    if (index < 0 || size_t(index) > m_properties.size())
        return;
    m_selectedPropertyId = index == 0 ? QString() : m_properties[size_t(index) - 1].first;
    emit selectionChanged();
}

QCoro::Task<> AddEditDocumentPageState::_loadProperties()
{
    const ScreenGuard whileOpen = guard();
    const QString uid = ScreenState::uid();
    if (uid.isEmpty() || !m_container)
        co_return;
    RecordList properties;
    try {
        properties = co_await m_container->read(firestoreServiceProvider).getProperties(uid);
    } catch (...) {
        logLine(QStringLiteral("Error loading properties: ") + errorText(std::current_exception()));
        co_return;
    }
    // The page may have closed during the read, so this comes before any member is touched.
    if (!whileOpen.isOpen())
        co_return;
    m_properties.clear();
    for (const Value &property : properties) {
        const QString title = value::textOf(property, "title");
        // A property without a title still gets a row with a readable label, so it can be chosen.
        m_properties.emplace_back(value::textOf(property, "id"),
                                  title.isEmpty() ? QStringLiteral("Propriété sans nom") : title);
    }
    emit propertiesChanged();
    // The chosen id has not changed, but its row has: propertyIndex() can now find a property that
    // a faster document load had already selected.
    emit selectionChanged();
}

QCoro::Task<> AddEditDocumentPageState::_loadDocument()
{
    const ScreenGuard whileOpen = guard();
    std::optional<RecordMap> record;
    if (m_container) {
        try {
            record = co_await m_container->read(firestoreServiceProvider).getDocument(m_documentId);
        } catch (...) {
            record.reset(); // the form stays empty, without a message
        }
    }
    if (!whileOpen.isOpen())
        co_return;
    if (record) {
        setName(value::textOf(*record, "name"));
        // Type and property are assigned directly and announced by one selectionChanged below,
        // after both are set.
        m_selectedType = value::textOf(*record, "type");
        m_selectedPropertyId = value::textOf(*record, "propertyId");
        setNotes(value::textOf(*record, "notes"));
        emit selectionChanged();
    }
    // Reached with or without a record, so the form also leaves its loading state after a failed
    // read.
    setLoading(false);
}

void AddEditDocumentPageState::pickFile() { _pickFile(); }

QCoro::Task<> AddEditDocumentPageState::_pickFile()
{
    const ScreenGuard whileOpen = guard();
    // The pointer turns null if the container is destroyed while the file dialog is open, so it
    // can be tested before the error is shown.
    QPointer<ProviderContainer> container(m_container);
    if (!container)
        co_return;
    // Fetched before the wait, ready for either failure below.
    const QString errorPicking = text("errorPickingFile");
    QString failure;
    try {
        const std::optional<PickedFile> picked = co_await container->read(filePickerProvider).pickFile();
        // A cancelled dialog is not an error and leaves an earlier pick in place.
        if (!picked || !whileOpen.isOpen())
            co_return;
        // The name may come from anywhere: it must name one file and nothing else.
        const QString name = safeDocumentFileName(picked->name);
        // Filled from the picked path when it is a real file, otherwise from the picked bytes
        // through a temporary file. If neither is there it stays empty, which leads to the
        // inaccessible-file message.
        QString file;
        if (!picked->path.isEmpty() && QFileInfo(picked->path).isFile()) {
            file = picked->path;
        } else if (!picked->bytes.isEmpty()) {
            const QString tempName =
                name.isEmpty() ? QStringLiteral("document_") + QString::number(Clock::nowMs()) : name;
            if (!ensureApplicationTemporaryFolder())
                throw Exception(QStringLiteral("Could not write ") + applicationTemporaryFolder());
            file = QDir(applicationTemporaryFolder()).filePath(tempName);
            // The write returns its error as text, and an empty text means success. Throwing hands
            // the message to the catch below.
            if (const QString failure = durable_file::write(file, picked->bytes); !failure.isEmpty())
                throw Exception(QStringLiteral("Could not write ") + file + QStringLiteral(": ") + failure);
        }
        // Both are needed, since the upload takes the path and the name separately. Returning here
        // means the code after the try runs only for failures.
        if (!file.isEmpty() && !name.isEmpty()) {
            m_pickedFile = file;
            m_pickedName = name;
            emit pickedChanged();
            co_return;
        }
        failure = errorPicking + QStringLiteral(" (fichier inaccessible)");
    } catch (...) {
        failure = errorPicking + QStringLiteral(": ") + errorText(std::current_exception());
    }
    if (whileOpen.isOpen() && container)
        container->read(snackBarMessengerProvider).showError(failure);
}

void AddEditDocumentPageState::clearPickedFile()
{
    m_pickedFile.clear();
    m_pickedName.clear();
    emit pickedChanged();
}

bool AddEditDocumentPageState::validate()
{
    // Both fields are checked before returning, so a form missing both shows two errors at once. A
    // name made only of spaces counts as missing.
    m_nameError = m_name.trimmed().isEmpty() ? QStringLiteral("nameRequired") : QString();
    m_typeError = m_selectedType.isEmpty() ? QStringLiteral("typeRequired") : QString();
    emit validationChanged();
    return m_nameError.isEmpty() && m_typeError.isEmpty();
}

Value AddEditDocumentPageState::notesValue() const
{
    const QString notes = m_notes.trimmed();
    // Blank notes are stored as null, the same for a new document and for an update.
    return notes.isEmpty() ? Value(nullptr) : value::fromString(notes);
}

void AddEditDocumentPageState::save()
{
    // A second press during a save is dropped. The flag is set before _saveDocument first waits,
    // so two presses in a row cannot start two uploads.
    if (!m_saving)
        _saveDocument();
}

QCoro::Task<> AddEditDocumentPageState::_saveDocument()
{
    const ScreenGuard whileOpen = guard();
    QPointer<ProviderContainer> container(m_container);
    if (!validate() || !container)
        co_return;
    auto &messenger = container->read(snackBarMessengerProvider);
    // Only a new document needs a file; an edit goes ahead without one.
    if (!editing() && (m_pickedFile.isEmpty() || m_pickedName.isEmpty())) {
        messenger.showError(text("fileRequired"));
        co_return;
    }
    if (uid().isEmpty())
        co_return;
    setSaving(true);
    // Fixed before the waits, so the branch taken and the message shown agree even if the document
    // id changes meanwhile.
    const bool adding = !editing();
    const QString failurePrefix = text(adding ? "errorCreatingDocument" : "errorUpdatingDocument");
    // The error is kept and reported after the check below, so that a closed page shows no
    // message.
    std::exception_ptr failure;
    try {
        const std::optional<fb::User> user = fb::Auth::instanceFor()->currentUser();
        if (!user)
            throw Exception(QStringLiteral("Session expirée. Veuillez vous reconnecter."));
        if (adding)
            co_await addDocument(user->uid);
        else
            co_await updateDocument();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!whileOpen.isOpen() || !container)
        co_return;
    if (failure) {
        container->read(snackBarMessengerProvider).showError(failurePrefix + QStringLiteral(": ") + errorText(failure), true);
    } else {
        container->read(snackBarMessengerProvider).showSuccess(text(adding ? "documentCreated" : "documentUpdated"));
        // The true result tells the screen that opened this one that something was saved.
        container->read(navigatorProvider).pop(true);
    }
    // Checked again because the pop above may have closed the page. After a failure the form stays
    // open and can be saved again.
    if (whileOpen.isOpen())
        setSaving(false);
}

QCoro::Task<> AddEditDocumentPageState::addDocument(QString ownerId)
{
    // Made before the upload because the stored file and the record must carry the same id.
    const QString documentId = newUuidV4();
    // Path and name are copied so that a new pick during the upload cannot change which file is
    // uploaded or, after a failure, removed.
    const QString file = m_pickedFile;
    const QString fileName = m_pickedName;
    // The file may have been moved or deleted since it was picked; testing now gives a clear
    // message before anything is uploaded.
    if (!QFileInfo(file).isFile())
        throw Exception(text("errorPickingFile") + QStringLiteral(": Fichier introuvable. Sélectionnez à nouveau."));
    // The form's values are gathered before the first wait, so edits made during the upload do not
    // reach the record.
    Value fields = Value::object();
    fields["name"] = value::fromString(m_name.trimmed());
    fields["type"] = value::fromString(m_selectedType);
    fields["url"] = nullptr;
    fields["notes"] = notesValue();
    if (!m_selectedPropertyId.isEmpty())
        fields["propertyId"] = value::fromString(m_selectedPropertyId);
    QPointer<ProviderContainer> container(m_container);

    StorageService storage;
    // The upload comes first because the record needs its URL. If it throws, no record has been
    // created and the error goes straight to _saveDocument.
    const QString url = co_await storage.uploadDocument(file, ownerId, documentId, fileName);
    fields["url"] = value::fromString(url);
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the clean-up below has to wait.
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a container lost during the upload leads to the same
        // clean-up as a failed write.
        if (!container)
            throw Exception(QStringLiteral("The application is closing"));
        co_await container->read(firestoreServiceProvider).createDocument(ownerId, fields, documentId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A file without its record would never be listed, nor ever deleted.
        co_await storage.deleteDocument(ownerId, documentId, fileName);
        // Once the file is removed, the first error is passed on, so the user sees why the save
        // failed and not the clean-up.
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> AddEditDocumentPageState::updateDocument()
{
    // The url is not among these fields, so an update sends no change to the stored file's link.
    Value fields = Value::object();
    fields["name"] = value::fromString(m_name.trimmed());
    fields["type"] = value::fromString(m_selectedType);
    fields["notes"] = notesValue();
    // Adding leaves this field out when no property is chosen, but an update sends null, so that a
    // link stored earlier is cleared.
    fields["propertyId"] = m_selectedPropertyId.isEmpty() ? Value(nullptr) : value::fromString(m_selectedPropertyId);
    co_await m_container->read(firestoreServiceProvider).updateDocument(m_documentId, fields);
}
