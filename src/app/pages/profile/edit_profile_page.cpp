/*
 * Holds the form of the five-step profile editor, from reading the user document to writing it
 * back. start() loads the document and then polls the account until the email address is verified.
 * nextStep() lets a step go only when stepError() finds nothing wrong, and on the last step it
 * hands over to _saveProfile(). Saving copies the form before its first wait, uploads a picked
 * photo, updates the document, then the app settings, and finally reloads the signed-in user. Each
 * group of fields has its own change signal, which has to follow any write to it.
 */
#include "edit_profile_page.h"

#include "app/pages/profile/email_verification.h"
#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/desktop/image_picker.h"
#include "platform/exception.h"
#include "platform/phone/phone_countries.h"
#include "platform/record_text.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "services/firebase_auth_service.h"
#include "services/firestore_service.h"
#include "services/profile_photo_storage.h"
#include "services/storage_service.h"
#include "theme/app_theme.h"

#include <QRegularExpression>
#include <QTimer>

using namespace profile_phone;

namespace {

// One value for all instances, returned by reference so that setVerificationInterval() can
// overwrite it.
int &verificationInterval()
{
    static int ms = 2000;
    return ms;
}

// Steps count from 0, so this must stay one below kTotalSteps (5) and match the highest case in
// stepError().
constexpr int kLastStep = 4;

// Codes outside these lists are ignored by selectLanguage() and selectCurrency(). The language
// codes appear again in languageOptions(), so a new language has to be added in both places.
const QStringList kLanguages = {QStringLiteral("fr"), QStringLiteral("tr"), QStringLiteral("en")};
const QStringList kCurrencies = {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("TRY"),
                                 QStringLiteral("CFA")};

// "key", else "preferences"."key".
std::optional<QString> preferenceAt(const std::optional<Value> &doc, const char *key)
{
    // The top-level field wins: with "language" set to "fr" and "preferences"."language" set to
    // "tr", the result is "fr". The nested one counts only when the first gives no text.
    if (auto direct = value::textAt(doc, key))
        return direct;
    if (!doc || !doc->is_object() || !doc->contains("preferences"))
        return std::nullopt;
    const Value &preferences = (*doc)["preferences"];
    if (!preferences.is_object())
        return std::nullopt;
    return value::textAt(preferences, key);
}

} // namespace

EditProfilePageState::EditProfilePageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("EditProfileTranslations"));
    m_languageOptions.setRows(languageOptions());
    // Country names depend on the app language, so they are filled now and again at each language
    // change. The language rows are filled once, as their names never change.
    const auto fillCountries = [this] { m_countries.setRows(countries()); };
    fillCountries();
    connect(this, &ScreenState::languageChanged, this, fillCountries);
}

void EditProfilePageState::setVerificationInterval(int ms) { verificationInterval() = ms; }

void EditProfilePageState::setFullName(const QString &text)
{
    // Text equal to the current one emits nothing, which keeps a two-way binding from answering
    // itself.
    if (text != m_fullName) {
        m_fullName = text;
        emit formChanged();
    }
}

void EditProfilePageState::setCity(const QString &text)
{
    if (text != m_city) {
        m_city = text;
        emit formChanged();
    }
}

void EditProfilePageState::setPhoneText(const QString &text)
{
    if (text != m_phoneText) {
        m_phoneText = text;
        emit formChanged();
    }
}

void EditProfilePageState::setCountry(const QString &code)
{
    // An unknown code leaves the earlier choice in place. With the same test in
    // _loadUserProfile(), m_country is either empty or a code of the residence list.
    if (!isResidenceCountry(code) || m_country == code)
        return;
    m_country = code;
    emit formChanged();
}

QList<ChoiceRow> EditProfilePageState::countries() const
{
    QList<ChoiceRow> out;
    for (const QString &code : residenceCountries())
        out.append(ChoiceRow{code, getCountryName(code, language()), {}});
    return out;
}

QList<ChoiceRow> EditProfilePageState::languageOptions()
{
    return {ChoiceRow{QStringLiteral("fr"), QStringLiteral("Français"), {}},
            ChoiceRow{QStringLiteral("tr"), QStringLiteral("Türkçe"), {}},
            ChoiceRow{QStringLiteral("en"), QStringLiteral("English"), {}}};
}

QString EditProfilePageState::photoSource() const
{
    if (m_pickedImage)
        return *m_pickedImage;
    return m_profilePhotoUrl.value_or(QString());
}

void EditProfilePageState::reportPhone(const QString &countryCode, const QString &dialCode, const QString &nationalNumber)
{
    // Two forms are kept: the number without separators for checking and saving, and the text as
    // typed for the input. "6 12 34 56 78" is held as "612345678" beside the spaced text.
    m_phoneNumber = EnteredNumber{dialCode, phone::withoutSeparators(nationalNumber), countryCode.toUpper()};
    m_phoneText = nationalNumber;
    m_phoneInvalid = false;
    emit formChanged();
}

void EditProfilePageState::reportPhoneCountry(const QString &countryCode)
{
    const QString code = countryCode.toUpper();
    m_phoneCountryCode = code;
    // A number already typed takes the new country's calling code, as the input now shows it.
    if (m_phoneNumber) {
        // The lookup gives the calling code without its plus, so "33" becomes "+33". When it gives
        // nothing, the number keeps its former calling code and country together, and only the
        // input's country moves.
        const QString dialCode = getPhoneCodeFromCountryCode(code);
        if (!dialCode.isEmpty()) {
            m_phoneNumber->dialCode = QStringLiteral("+") + dialCode;
            m_phoneNumber->countryCode = code;
        }
    }
    m_phoneInvalid = false;
    emit formChanged();
}

void EditProfilePageState::selectLanguage(const QString &code)
{
    if (!kLanguages.contains(code) || !container())
        return;
    m_language = code;
    emit formChanged();
    container()->read(languageProvider).apply(code);
}

void EditProfilePageState::selectCurrency(const QString &code)
{
    if (!kCurrencies.contains(code) || !container())
        return;
    m_currency = code;
    emit formChanged();
    container()->read(currencyProvider).apply(code);
}

void EditProfilePageState::start()
{
    if (!container())
        return;
    const ScreenGuard whileOpen = guard();
    // The page and the guard are passed as parameters, not captured. A coroutine copies its
    // parameters into its own frame, while captures would live in the lambda object, which is gone
    // once this statement ends and the coroutine may still be waiting.
    [](EditProfilePageState *self, ScreenGuard whileOpen) -> QCoro::Task<> {
        // The listener waits for the load, which sets the first verification state. It also starts
        // after a failed read, because _loadUserProfile() handles that error itself.
        co_await whileOpen(self->_loadUserProfile());
        self->_startEmailVerificationListener();
    }(this, whileOpen);
}

QCoro::Task<> EditProfilePageState::_loadUserProfile()
{
    const ScreenGuard whileOpen = guard();
    const QString userId = uid();
    // Loading still has to end here, or the page would wait for a document that is never
    // requested.
    if (userId.isEmpty() || !container()) {
        m_isLoading = false;
        emit loadingChanged();
        co_return;
    }
    ProviderContainer *providers = container();
    try {
        const std::optional<Value> doc = co_await whileOpen(firestore().getUserDocument(userId));
        m_fullName = value::textAt(doc, "fullName").value_or(QString());
        m_email = value::textAt(doc, "email").value_or(QString());
        m_city = value::textAt(doc, "city").value_or(QString());
        // Upper case comes before the test, so a stored "fr" is accepted as "FR". A country
        // outside the list becomes none, and the location step then asks for one.
        const QString country = value::textAt(doc, "country").value_or(QString()).toUpper();
        m_country = isResidenceCountry(country) ? std::optional<QString>(country) : std::nullopt;

        const std::optional<QString> storedLanguage = preferenceAt(doc, "language");
        const std::optional<QString> storedCurrency = preferenceAt(doc, "currency");
        // Without a stored choice the form takes the app's current setting. The app itself is
        // switched only for a stored value that differs, so a document with no preference leaves
        // it alone.
        m_language = storedLanguage.value_or(language());
        m_currency = storedCurrency.value_or(currency());
        if (storedLanguage && *storedLanguage != language())
            providers->read(languageProvider).apply(*storedLanguage);
        if (storedCurrency && *storedCurrency != currency())
            providers->read(currencyProvider).apply(*storedCurrency);

        const std::optional<QString> photo = value::textAt(doc, "profilePhotoUrl");
        // An empty address is treated as no photo, so later code has a single case to test.
        m_profilePhotoUrl = photo && !photo->isEmpty() ? photo : std::nullopt;

        // Needs m_country from above, which is passed along to help read the stored number; keep
        // this after the country is set.
        const ReadNumber number = readStoredPhone(value::textAt(doc, "phone").value_or(QString()), m_country);
        // Kept so that composePhone() has the stored number at hand on save. m_phoneNumber is not
        // set by the load and stays empty until the phone input reports one.
        m_storedPhone = number.storedPhone;
        m_phoneCountryCode = number.countryCode;
        m_phoneText = number.nationalNumber;

        FirebaseAuthService &authService = providers->read(firebaseAuthServiceProvider);
        const std::optional<fb::User> account = authService.currentUser();
        if (account) {
            // The account's own flag is shown at once and then checked again with the server. The
            // document's "isVerified" is used only when there is no account, and a missing field
            // counts as not verified.
            m_isEmailVerified = account->emailVerified;
            _checkEmailVerification();
        } else {
            m_isEmailVerified = doc && doc->is_object() && doc->contains("isVerified") && (*doc)["isVerified"] == Value(true);
        }
        // Every field is filled before the first signal, so a binding that reads several of them
        // sees one complete state. phoneReset carries its values along because the phone input
        // starts over from them.
        m_isLoading = false;
        emit formChanged();
        emit photoChanged();
        emit verificationChanged();
        emit loadingChanged();
        emit phoneReset(number.countryCode, number.nationalNumber);
    } catch (...) {
        m_isLoading = false;
        emit loadingChanged();
    }
}

void EditProfilePageState::_startEmailVerificationListener()
{
    // Without a signed-in account there is nothing to ask, so no polling starts.
    if (!container() || !container()->read(firebaseAuthServiceProvider).currentUser())
        return;
    // The first check is made right away; the next ones follow at the set interval until
    // m_isEmailVerified is true.
    _checkEmailVerification();
    repeatUntilVerified(
        this, verificationInterval(), [this] { return m_isEmailVerified; }, [this] { _checkEmailVerification(); });
}


void EditProfilePageState::setVerified(bool verified)
{
    if (verified == m_isEmailVerified)
        return;
    m_isEmailVerified = verified;
    emit verificationChanged();
}

QCoro::Task<> EditProfilePageState::_checkEmailVerification()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    // An empty answer means the state could not be told, and the flag then keeps its value.
    const std::optional<bool> verified = co_await whileOpen(reloadedEmailVerified(container()->read(firebaseAuthServiceProvider)));
    if (verified)
        setVerified(*verified);
}

void EditProfilePageState::sendVerificationEmail() { _sendVerificationEmail(); }

QCoro::Task<> EditProfilePageState::_sendVerificationEmail()
{
    const ScreenGuard whileOpen = guard();
    // The flag blocks a second send while one is under way.
    if (!container() || m_isSendingVerification)
        co_return;
    m_isSendingVerification = true;
    emit verificationChanged();
    SnackBarMessenger *snackBars = &messenger();
    FirebaseAuthService &service = container()->read(firebaseAuthServiceProvider);
    if (!service.currentUser()) {
        snackBars->showError(t(QStringLiteral("userNotAuthenticated")), true);
    } else {
        try {
            co_await whileOpen(service.auth()->sendEmailVerification());
            snackBars->showSuccess(t(QStringLiteral("verificationEmailSent")), true);
            // Polling is started again after the send, so that the page notices when the user
            // confirms the address.
            _startEmailVerificationListener();
        } catch (...) {
            snackBars->showError(t(QStringLiteral("errorSendingVerification")) + QStringLiteral(": ") +
                                     errorText(std::current_exception()),
                                 true);
        }
    }
    // Reached after success, failure and a missing account alike, so the button cannot stay
    // blocked.
    m_isSendingVerification = false;
    emit verificationChanged();
}

void EditProfilePageState::pickImage() { _pickImage(); }

QCoro::Task<> EditProfilePageState::_pickImage()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    SnackBarMessenger *snackBars = &messenger();
    std::optional<QString> file;
    try {
        ImagePicker picker(m_fileDialog);
        const double maxSize = ImagePicker::kSingleImageMaxSize;
        file = co_await whileOpen(picker.pickImage(maxSize, maxSize, ImagePicker::kImageQuality));
    } catch (...) {
        snackBars->showError(t(QStringLiteral("errorPickingImage")) + QStringLiteral(": ") +
                                 errorText(std::current_exception()),
                             true);
        co_return;
    }
    // No file means that nothing was chosen; the current photo stays.
    if (!file)
        co_return;
    // The preview changes before the upload begins and remains if it fails, since _saveProfile()
    // uploads the picked file itself. Clearing the stored address leaves the picked file as the
    // only photo in the form.
    m_pickedImage = file;
    m_profilePhotoUrl.reset();
    emit photoChanged();
    const QString userId = uid();
    if (userId.isEmpty())
        co_return;
    StorageService storageService = storage();
    try {
        // This puts the file in the pending place only; the profile photo is replaced in
        // _saveProfile(), which then deletes the pending copy.
        co_await whileOpen(profile_photos::uploadPending(storageService, *file, userId));
        snackBars->showSuccess(t(QStringLiteral("photoUploaded")), true);
    } catch (...) {
        snackBars->showError(t(QStringLiteral("errorUploadingPhoto")) + QStringLiteral(": ") +
                                 errorText(std::current_exception()),
                             true);
    }
}

QString EditProfilePageState::fullNameError(const QString &fullName)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const QString name = fullName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("fullNameRequired");
    // Length is tested before content, on the trimmed name: " 4 " gives fullNameMinLength, "42"
    // gives fullNameInvalid, and "Anna2" passes because not all of it is digits.
    if (name.size() < 2)
        return QStringLiteral("fullNameMinLength");
    return digitsOnly.match(name).hasMatch() ? QStringLiteral("fullNameInvalid") : QString();
}

QString EditProfilePageState::stepError(int step) const
{
    // Within a step the order of the tests decides which message is shown: with both city and
    // country missing, the user is told about the city first.
    switch (step) {
    case 0:
        return {};
    case 1:
        return fullNameError(m_fullName);
    case 2:
        // The address is shown, not edited, so it is not checked here.
        return phoneStepError(m_phoneNumber, m_phoneText, m_phoneCountryCode);
    case 3:
        if (m_city.trimmed().isEmpty())
            return QStringLiteral("cityRequired");
        return m_country ? QString() : QStringLiteral("countryRequired");
    case 4:
        if (!m_language)
            return QStringLiteral("languageRequired");
        return m_currency ? QString() : QStringLiteral("currencyRequired");
    }
    return QStringLiteral("-");
}

bool EditProfilePageState::_validateCurrentStep()
{
    const QString key = stepError(m_currentStep);
    if (key.isEmpty())
        return true;
    // "-" has no text to show. On the contact step it marks the input as invalid instead of
    // opening a snack bar; a number entered anew clears the mark.
    if (m_currentStep == 2 && key == QLatin1String("-")) {
        m_phoneInvalid = true;
        emit formChanged();
    }
    if (key != QLatin1String("-") && container())
        messenger().showError(t(key), true);
    return false;
}

void EditProfilePageState::nextStep()
{
    if (m_isSaving)
        return;
    // The last step is not checked here because _saveProfile() does so itself.
    if (m_currentStep == kLastStep) {
        _saveProfile();
        return;
    }
    if (!_validateCurrentStep())
        return;
    // Reached only below the last step, so the index stays within 0 to 4.
    ++m_currentStep;
    emit currentStepChanged();
}

void EditProfilePageState::previousStep()
{
    if (m_isSaving || m_currentStep <= 0)
        return;
    --m_currentStep;
    emit currentStepChanged();
}

void EditProfilePageState::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit savingChanged();
}

QCoro::Task<> EditProfilePageState::_saveProfile()
{
    const ScreenGuard whileOpen = guard();
    // Only the current step is checked: the earlier ones had to pass in nextStep() on the way
    // here, and going back means passing them again.
    if (!container() || m_isSaving || !_validateCurrentStep())
        co_return;
    setSaving(true);
    // The form as it stands when "save" is pressed.
    ProviderContainer *providers = container();
    // What the code after the waits needs is fetched now, before the first suspension, because the
    // page may be closed in the meantime. The texts are copied into `say` for the same reason.
    SnackBarMessenger *snackBars = &messenger();
    Navigator *routes = &navigator();
    AuthNotifier *authNotifier = &auth();
    LanguageNotifier &languageNotifier = providers->read(languageProvider);
    CurrencyNotifier &currencyNotifier = providers->read(currencyProvider);
    FirestoreService firestoreService = firestore();
    StorageService storageService = storage();
    const QString userId = uid();
    const ScreenTexts say = texts();
    // Taken by value, like the changes below, so edits made while saving do not slip into the
    // write.
    const std::optional<QString> pickedImage = m_pickedImage;
    std::optional<QString> photoUrl = m_profilePhotoUrl;
    const QString savedLanguage = m_language.value_or(QStringLiteral("fr"));
    const QString savedCurrency = m_currency.value_or(QStringLiteral("EUR"));
    Value changes = Value::object();
    changes["fullName"] = m_fullName.trimmed().toStdString();
    changes["phone"] = composePhone(m_phoneNumber, m_phoneText, m_phoneCountryCode, m_storedPhone).toStdString();
    changes["country"] = m_country.value_or(QString()).toStdString();
    changes["city"] = m_city.trimmed().toStdString();
    changes["language"] = savedLanguage.toStdString();
    changes["currency"] = savedCurrency.toStdString();
    // The same value goes to both places that preferenceAt() reads, so the two cannot disagree
    // after a save.
    changes["preferences.language"] = savedLanguage.toStdString();
    changes["preferences.currency"] = savedCurrency.toStdString();

    // Errors are kept and reported after the try block, so that success and failure share the
    // check for an open page and the end of the saving state.
    std::exception_ptr failure;
    try {
        if (userId.isEmpty())
            throw Exception(QStringLiteral("User not authenticated"));
        if (pickedImage) {
            SnackBarRequest uploading;
            uploading.text = say(QStringLiteral("uploadingPhoto"));
            uploading.background = AppTheme::toneColor(Tone::Accent);
            uploading.textColor = AppTheme::toneColor(Tone::InkOnAmber);
            uploading.durationMs = SnackBarMessenger::kShortMs;
            snackBars->show(uploading);
            std::exception_ptr uploadFailure;
            // A failed upload has its own message and ends the save before the document is
            // touched. The form stays open with the picked file, ready for another try.
            try {
                photoUrl = co_await whileOpen(storageService.uploadProfilePhoto(*pickedImage, userId));
            } catch (...) {
                uploadFailure = std::current_exception();
            }
            if (uploadFailure) {
                snackBars->showError(say(QStringLiteral("errorUpdatingPhoto")) +
                                     QStringLiteral(": ") + errorText(uploadFailure));
                setSaving(false);
                co_return;
            }
            // Comes after the upload has succeeded, so a failed one leaves the pending copy in
            // place.
            co_await profile_photos::deletePending(storageService, userId);
        }
        // An empty address is left out of the changes, so saving without a photo does not write
        // that field. After a pick the address comes from the upload above.
        if (photoUrl && !photoUrl->isEmpty())
            changes["profilePhotoUrl"] = photoUrl->toStdString();
        // The document goes first: if this write throws, the settings and the reload are skipped
        // and the error is reported below.
        co_await firestoreService.updateUserDocument(userId, changes);
        if (savedLanguage != languageNotifier.language())
            co_await languageNotifier.setLanguage(savedLanguage);
        if (savedCurrency != currencyNotifier.currency())
            co_await currencyNotifier.setCurrency(savedCurrency);
        // Must be last, so that the signed-in state is read from the document just written.
        co_await whileOpen(authNotifier->reloadUserData());
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been left during the waits. Its members, its signals and above all pop()
    // must not be used then, since pop() would act on whatever page is showing.
    if (!whileOpen.isOpen())
        co_return;
    setSaving(false);
    if (failure) {
        snackBars->showError(say(QStringLiteral("errorUpdating")) + QStringLiteral(": ") +
                                 errorText(failure),
                             true);
        // The page stays open after a failure, with the form as the user left it.
        co_return;
    }
    snackBars->showSuccess(say(QStringLiteral("profileUpdated")), true);
    routes->pop();
}
