/*
 * Drives a stepped property form: start() opens it blank or reads the property's record into text
 * fields, which the view then edits directly. nextStep() checks the current step and moves on, and
 * on the last step it hands over to _saveProperty(). The save copies the form into a SaveJob, and
 * storeProperty() uploads photos and writes the record from that copy, answering with a
 * SaveOutcome. After a failure, m_createdId and m_temporaryObjects carry the outcome over, so that
 * a retry updates a record already made and a later success removes the temporary uploads.
 */
#include "add_edit_property_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/desktop/image_picker.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "property_photos.h"
#include "property_rules.h"
#include "providers/firestore_service_provider.h"
#include "services/firestore_service.h"
#include "services/storage_service.h"

#include <QRegularExpression>
#include <cmath>

namespace {

struct Country {
    const char *code;
    const char *name;
};
// The order here is also what countryIndex() returns: France is 0, Turkey 1 and Canada 10. The
// rows and the index both read this table, so they stay in step when it is reordered.
constexpr Country kCountries[] = {{"FR", "France"},         {"TR", "Turkey"},  {"CM", "Cameroon"},
                                  {"US", "United States"},  {"GB", "United Kingdom"}, {"DE", "Germany"},
                                  {"ES", "Spain"},          {"IT", "Italy"},   {"BE", "Belgium"},
                                  {"CH", "Switzerland"},    {"CA", "Canada"}};

QString storedNumber(const Value &record, const char *key)
{
    return property_rules::numberText(record, key, QString());
}

// A missing or non-array "images" gives no photos. Entries that are not text are dropped and the
// rest close up: ["a", 5, "b"] gives "a" and "b", with "b" at index 1.
QStringList storedImages(const Value &record)
{
    QStringList out;
    auto it = record.find("images");
    if (it != record.end() && it->is_array())
        for (const Value &url : *it)
            if (url.is_string())
                out << value::toQString(url);
    return out;
}

// Keeps "not given" apart from zero: "" and "abc" are stored as null, "0" as 0.
Value optionalWholeNumber(const QString &text)
{
    const auto n = AddEditPropertyPageState::readWholeNumber(text);
    return n ? Value(*n) : Value();
}

// Everything a save needs, copied out of the form so that the writes can finish after it closed.
struct SaveJob {
    // Shared ownership keeps the service alive across the awaits, even when the page has gone.
    std::shared_ptr<FirestoreService> service;
    QString ownerId;
    // The property changed; empty for a new one.
    QString propertyId;
    // A new property stored by an earlier attempt whose later steps failed.
    QString createdId;
    // Kept photos are URLs that go back into the record as they are; new photos are files that
    // must be uploaded first.
    QStringList keptPhotos;
    QStringList newPhotos;
    Value fields;
    // Whether the stored currency is kept (a change) rather than chosen from the user's settings.
    QString keptCurrency;
    QString settingCurrency;
    // The photo list must be read again: the form could not read the property when it opened.
    bool reloadPhotos = false;
};

// The error travels as a value beside the other results. If it were thrown instead, the created id
// and the temporary paths would be lost, and a retry would create the property a second time.
struct SaveOutcome {
    QString createdId;
    QStringList temporaryObjects;
    std::exception_ptr error;
};

// Uploads the photos in order under `id` from `firstPosition`; a failed one is logged and left out.
QCoro::Task<QStringList> uploadPhotos(QStringList files, QString id, int firstPosition, QString failureLine)
{
    StorageService storage;
    QStringList urls;
    for (int i = 0; i < files.size(); ++i) {
        // The try sits inside the loop so that one failure does not stop the rest. The failed
        // photo's position stays unused: three files from position 4, with the second failing,
        // give URLs for 4 and 6.
        try {
            const QString file = files.at(i);
            const int position = firstPosition + i;
            const QString url = co_await storage.uploadPropertyImage(file, id, position);
            urls << url;
        } catch (...) {
            logLine(failureLine + QString::number(i) + QStringLiteral(": ") + errorText(std::current_exception()));
        }
    }
    co_return urls;
}

// Takes the job by value, so the coroutine owns its data and touches no member of the page. The
// currency is settled first, then the photos are uploaded, and the record is written once their
// URLs are known.
QCoro::Task<SaveOutcome> storeProperty(SaveJob job)
{
    SaveOutcome outcome;
    outcome.createdId = job.createdId;
    try {
        FirestoreService &service = *job.service;
        QString currency = job.keptCurrency;
        // Without the stored record the form has no kept photos, and saving that empty list would
        // wipe the stored ones. The stored list and currency are taken over before anything is
        // written.
        if (job.reloadPhotos) {
            const QString id = job.propertyId;
            const std::optional<Value> record = co_await service.getProperty(id);
            if (record) {
                job.keptPhotos = storedImages(*record);
                currency = value::textOf(*record, "currency");
            }
        }
        // The currency comes from the first source that has one: the property itself, then the
        // owner's user document, then the settings. A property already in "EUR" never reaches the
        // user document.
        if (currency.isEmpty()) {
            const QString owner = job.ownerId;
            const std::optional<Value> user = co_await service.getUserDocument(owner);
            currency = user ? value::textOf(*user, "currency") : QString();
            if (currency.isEmpty())
                currency = job.settingCurrency;
        }
        job.fields["currency"] = value::fromString(currency);

        // A change uploads under the property's id, and a retry uploads under the id its earlier
        // attempt obtained. Only a property with no record yet needs a temporary id, because the
        // real one comes from createProperty() further down.
        const bool isNew = job.propertyId.isEmpty() && job.createdId.isEmpty();
        QString uploadId = job.propertyId.isEmpty() ? job.createdId : job.propertyId;
        if (isNew)
            uploadId = StorageService::temporaryUploadId();
        QStringList photos = job.keptPhotos;
        // The start is worked out from the kept URLs and not from their count, which can be too
        // low after a removal: dropping photo 0 of 0, 1 and 2 leaves two photos while position 2
        // is still taken.
        const int firstPosition = property_photos::firstFreePosition(job.keptPhotos, uploadId);
        const QStringList uploaded =
            co_await uploadPhotos(job.newPhotos, uploadId, firstPosition, QStringLiteral("Error uploading image "));
        photos << uploaded;
        Value images = Value::array();
        for (const QString &url : photos)
            images.push_back(value::fromString(url));
        // Replaces the empty list that fieldMap() put there, with kept photos before the uploaded
        // ones.
        job.fields["images"] = images;

        if (isNew) {
            // Noted before the create call, so the caller learns these paths even if
            // createProperty() throws.
            outcome.temporaryObjects = property_photos::objectPathsUnder(uploaded, uploadId);
            const QString owner = job.ownerId;
            const QString newId = co_await service.createProperty(owner, job.fields);
            // Set before the second upload: if a later step throws, the next attempt finds this id
            // and updates the record instead of creating another.
            outcome.createdId = newId;
            // The record just created points at copies under the temporary id. The same files are
            // uploaded again under the real id and the list is rewritten to those URLs; with no
            // new photos there is nothing to move.
            if (!job.newPhotos.isEmpty()) {
                QStringList second = job.keptPhotos;
                // Nothing has been uploaded under the new id yet, so plain counting is enough
                // here: with no kept photos the first file gets position 0.
                const QStringList again = co_await uploadPhotos(job.newPhotos, newId, int(second.size()),
                                                                QStringLiteral("Error re-uploading image "));
                second << again;
                Value secondImages = Value::array();
                for (const QString &url : second)
                    secondImages.push_back(value::fromString(url));
                Value imagesOnly = Value::object();
                imagesOnly["images"] = secondImages;
                co_await service.updateProperty(newId, imagesOnly);
            }
        } else {
            // The id is a real record id in this branch, either the property being changed or the
            // one an earlier attempt created.
            co_await service.updateProperty(uploadId, job.fields);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

AddEditPropertyPageState::AddEditPropertyPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PropertiesTranslations"));
    // Filled now, so that the view has the rows from its first frame, and again in each language.
    const auto fillTypeOptions = [this] { m_typeOptions.setRows(typeOptions()); };
    connect(this, &ScreenState::languageChanged, this, fillTypeOptions);
    fillTypeOptions();
    // Country names come from a fixed table and are not translated, so one filling is enough.
    m_countries.setRows(countries());
}

// Has to be set before start(), which runs once and decides by this id whether to load. A later
// change emits the signal but loads nothing.
void AddEditPropertyPageState::setPropertyId(const QString &id)
{
    if (m_propertyId == id)
        return;
    m_propertyId = id;
    emit propertyIdChanged();
}

void AddEditPropertyPageState::start()
{
    // A second load would overwrite what the user has typed since the first.
    if (m_started)
        return;
    m_started = true;
    // m_loading begins as true, so a blank form has to clear it here; otherwise _loadProperty()
    // clears it when the read ends.
    if (m_propertyId.isEmpty())
        setLoading(false);
    else
        _loadProperty();
}

void AddEditPropertyPageState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void AddEditPropertyPageState::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void AddEditPropertyPageState::showError(const QString &text)
{
    if (container())
        messenger().showError(text, true);
}

QCoro::Task<> AddEditPropertyPageState::_loadProperty()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    auto service = container()->readShared(firestoreServiceProvider);
    const QString id = m_propertyId;
    std::optional<Value> record;
    // Tells a read that threw from one that found no record, since only the latter reports the
    // property as gone. Either way m_loaded stays empty, which makes a later save read the stored
    // photos and currency itself.
    bool failed = false;
    try {
        record = co_await whileOpen(service->getProperty(id));
    } catch (...) {
        failed = true;
    }
    if (record) {
        fillFrom(*record);
        m_loaded = *record;
    } else if (!failed) {
        // Nothing to change: the property is gone.
        showError(t(QStringLiteral("noPropertiesFound")));
    }
    setLoading(false);
}

void AddEditPropertyPageState::fillFrom(const Value &record)
{
    m_title = value::textOf(record, "title");
    m_address = value::textOf(record, "address");
    m_city = value::textOf(record, "city");
    m_notes = value::textOf(record, "notes");
    m_selectedCountry = value::textOf(record, "country");
    m_selectedType = value::textOf(record, "type");
    m_rooms = storedNumber(record, "rooms");
    m_bedrooms = storedNumber(record, "bedrooms");
    m_livingRooms = storedNumber(record, "livingRooms");
    m_kitchens = storedNumber(record, "kitchens");
    m_bathrooms = storedNumber(record, "bathrooms");
    m_area = storedNumber(record, "area");
    m_monthlyRent = storedNumber(record, "monthlyRent");
    m_keptPhotos = storedImages(record);
    // Emitted once all fields are set, so the view does not see a half-filled form.
    emit fieldsChanged();
    emit photosChanged();
}

QList<ChoiceRow> AddEditPropertyPageState::countries()
{
    QList<ChoiceRow> out;
    for (const Country &c : kCountries)
        out.append(ChoiceRow{QString::fromLatin1(c.code), QString::fromLatin1(c.name), {}});
    return out;
}

int AddEditPropertyPageState::countryIndex() const
{
    for (int i = 0; i < int(std::size(kCountries)); ++i)
        if (m_selectedCountry == QLatin1String(kCountries[i].code))
            return i;
    return -1;
}

QList<ChoiceRow> AddEditPropertyPageState::typeOptions() const
{
    QList<ChoiceRow> out;
    // A type's key serves both as the row's key and as the translation key of its label.
    for (const QString &key : property_rules::typeKeys())
        out.append(ChoiceRow{key, t(key), {}});
    return out;
}

// Surrounding spaces and a sign are accepted: " 12 " gives 12 and "-3" gives -3, while "" and
// "4.0" give nothing. Callers that need a positive number must check that themselves.
std::optional<qint64> AddEditPropertyPageState::readWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern does not limit the length, so the conversion can still fail: 9223372036854775808
    // is one more than a qint64 holds and gives no value.
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// ".5" reads as 0.5 and "1e3" as 1000, but "1,5" does not read. "1e400" fits the pattern and is
// still refused, being too large for a double.
std::optional<double> AddEditPropertyPageState::readDecimal(const QString &text)
{
    // A point as the separator; a number that cannot be stored (infinite) does not read.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = trimmed.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Gives a translation key and not a text, so callers pass it through t(). Within a step the order
// of the checks decides which message is shown first.
QString AddEditPropertyPageState::validateCurrentStep() const
{
    switch (m_currentStep) {
    case 0:
        if (m_title.trimmed().isEmpty())
            return QStringLiteral("propertyTitleRequired");
        if (m_selectedType.isEmpty())
            return QStringLiteral("propertyTypeRequired");
        return {};
    case 1:
        if (m_address.trimmed().isEmpty())
            return QStringLiteral("addressRequired");
        if (m_city.trimmed().isEmpty())
            return QStringLiteral("cityRequired");
        if (m_selectedCountry.isEmpty())
            return QStringLiteral("countryRequired");
        return {};
    case 2: {
        // A blank field and a wrong one get different messages: "" gives roomsRequired, while "0"
        // and "2.5" give roomsInvalid.
        if (m_rooms.trimmed().isEmpty())
            return QStringLiteral("roomsRequired");
        const auto rooms = readWholeNumber(m_rooms);
        if (!rooms || *rooms <= 0)
            return QStringLiteral("roomsInvalid");
        if (m_area.trimmed().isEmpty())
            return QStringLiteral("areaRequired");
        const auto area = readDecimal(m_area);
        if (!area || *area <= 0)
            return QStringLiteral("areaInvalid");
        return {};
    }
    case 3: {
        if (m_monthlyRent.trimmed().isEmpty())
            return QStringLiteral("monthlyRentRequired");
        const auto rent = readDecimal(m_monthlyRent);
        if (!rent || *rent <= 0)
            return QStringLiteral("monthlyRentInvalid");
        return {};
    }
    // The last step, index 4, has no checks of its own; nextStep() has checked the earlier ones on
    // the way to it.
    default:
        return {};
    }
}

void AddEditPropertyPageState::nextStep()
{
    // On the last step the button saves instead of advancing, and m_saving stops a second press
    // from starting another save.
    if (m_currentStep == kStepCount - 1) {
        if (!m_saving)
            _saveProperty();
        return;
    }
    const QString failed = validateCurrentStep();
    if (!failed.isEmpty()) {
        showError(t(failed));
        return;
    }
    ++m_currentStep;
    emit currentStepChanged();
}

void AddEditPropertyPageState::previousStep()
{
    // Going back checks nothing, so an incomplete step can be left; nextStep() checks it again on
    // the way forward.
    if (m_currentStep <= 0)
        return;
    --m_currentStep;
    emit currentStepChanged();
}

void AddEditPropertyPageState::pickImages()
{
    _pickImages();
}

QCoro::Task<> AddEditPropertyPageState::_pickImages()
{
    const ScreenGuard whileOpen = guard();
    ImagePicker picker(m_fileDialog);
    QStringList files;
    try {
        const double maxSize = ImagePicker::kMultiImageMaxSize;
        files = co_await whileOpen(picker.pickMultiImage(maxSize, maxSize, ImagePicker::kImageQuality));
    } catch (...) {
        const QString error = errorText(std::current_exception());
        showError(t(QStringLiteral("errorPickingImage")) + QStringLiteral(": ") + error);
        co_return;
    }
    if (files.isEmpty())
        co_return;
    // Added to earlier picks, so choosing several times builds up the list, and a file picked
    // twice appears twice.
    m_newPhotos << files;
    emit photosChanged();
}

void AddEditPropertyPageState::removeImage(int index, bool kept)
{
    if (kept) {
        if (index < 0 || index >= m_keptPhotos.size())
            return;
        m_keptPhotos.removeAt(index);
    } else {
        // New photos follow the kept ones in the strip, so the kept count is taken off: with 3
        // kept, index 4 is new photo 1. Index 2 would give -1 and is ignored.
        const int at = index - int(m_keptPhotos.size());
        if (at < 0 || at >= m_newPhotos.size())
            return;
        m_newPhotos.removeAt(at);
    }
    emit photosChanged();
}

Value AddEditPropertyPageState::fieldMap(const QString &currency, const QStringList &images, bool isNew) const
{
    Value map = Value::object();
    map["title"] = value::fromString(m_title.trimmed());
    map["address"] = value::fromString(m_address.trimmed());
    map["city"] = value::fromString(m_city.trimmed());
    map["country"] = value::fromString(m_selectedCountry);
    map["type"] = value::fromString(m_selectedType);
    // The fallback zeros are for text that does not read, which steps 2 and 3 refuse before the
    // form can reach the save.
    map["rooms"] = readWholeNumber(m_rooms).value_or(0);
    map["area"] = readDecimal(m_area).value_or(0.0);
    map["monthlyRent"] = readDecimal(m_monthlyRent).value_or(0.0);
    map["currency"] = value::fromString(currency);
    Value list = Value::array();
    for (const QString &url : images)
        list.push_back(value::fromString(url));
    map["images"] = list;
    const QString notes = m_notes.trimmed();
    // Blank notes are stored as null, not as an empty text.
    map["notes"] = notes.isEmpty() ? Value() : value::fromString(notes);
    // Set only when the record is first created; a change leaves the key out so as not to write
    // "vacant" over the stored status.
    if (isNew)
        map["status"] = "vacant";
    map["bedrooms"] = optionalWholeNumber(m_bedrooms);
    map["livingRooms"] = optionalWholeNumber(m_livingRooms);
    map["kitchens"] = optionalWholeNumber(m_kitchens);
    map["bathrooms"] = optionalWholeNumber(m_bathrooms);
    return map;
}

QCoro::Task<> AddEditPropertyPageState::_saveProperty()
{
    const ScreenGuard whileOpen = guard();
    const QString failed = validateCurrentStep();
    if (!failed.isEmpty()) {
        showError(t(failed));
        co_return;
    }
    const QString owner = uid();
    if (owner.isEmpty() || !container() || m_saving)
        co_return;
    // No await lies between the m_saving check and this line, so two calls cannot both get past
    // it.
    setSaving(true);
    const bool creating = m_propertyId.isEmpty();

    SaveJob job;
    job.service = container()->readShared(firestoreServiceProvider);
    job.ownerId = owner;
    job.propertyId = m_propertyId;
    job.createdId = m_createdId;
    job.keptPhotos = m_keptPhotos;
    job.newPhotos = m_newPhotos;
    // The key order of the stored map; currency and images are filled in by the save.
    job.fields = fieldMap(QString(), {}, creating && m_createdId.isEmpty());
    job.settingCurrency = currency();
    // A change keeps the property's own currency; the user's currency is for new properties.
    if (!creating && m_loaded)
        job.keptCurrency = value::textOf(*m_loaded, "currency");
    job.reloadPhotos = !creating && !m_loaded;

    // Not dropped when the screen closes: the copies uploaded meanwhile are removed all the same.
    const SaveOutcome outcome = co_await storeProperty(job);
    // The photos are stored under the property's own id now: the temporary copies go.
    QStringList temporary = outcome.temporaryObjects;
    // The page may be gone after the await, so its member list is read only while it is open. The
    // paths from this attempt are in a local list and need no page.
    if (whileOpen.isOpen())
        temporary = m_temporaryObjects + temporary;
    // After an error the temporary copies stay, because a record created by this attempt may still
    // point at them.
    if (!temporary.isEmpty() && !outcome.error)
        co_await whileOpen(property_photos::removeObjects(temporary));
    // The page can also have closed during the removal, and everything below uses its members.
    if (!whileOpen.isOpen())
        co_return;
    // Kept after a failure too, so that the next attempt updates this record.
    m_createdId = outcome.createdId;
    if (outcome.error) {
        // Appended and not replaced: two failed attempts leave both sets of paths for the next
        // success to remove.
        m_temporaryObjects << outcome.temporaryObjects;
        const QString key = creating ? QStringLiteral("errorCreatingProperty") : QStringLiteral("errorUpdatingProperty");
        showError(t(key) + QStringLiteral(": ") + errorText(outcome.error));
        setSaving(false);
        co_return;
    }
    m_temporaryObjects.clear();
    messenger().showSuccess(t(creating ? QStringLiteral("propertyCreated") : QStringLiteral("propertyUpdated")), true);
    setSaving(false);
    emit saved();
    // Closing comes last, so the message, the cleared flag and saved() all go out while the page
    // is still there.
    navigator().pop(true);
}
