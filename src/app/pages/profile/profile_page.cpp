/*
 * Drives the profile tab. start() loads the user record, checks the address's verification, arms a
 * repeating check, reports the device and subscribes to the user document, whose snapshots refresh
 * the administrator flags. Record, flags and busy marks are members shared by these paths, and
 * their changes reach the page through signals. Longer user actions are coroutines launched by
 * thin public methods. Coroutines that touch the screen after a wait take a ScreenGuard before it.
 */
#include "profile_page.h"

#include "app/pages/profile/email_verification.h"
#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/desktop/image_picker.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/auth_notifier.h"
#include "providers/firestore_service_provider.h"
#include "providers/settings_providers.h"
#include "services/device_info_service.h"
#include "services/firebase_auth_service.h"
#include "services/storage_service.h"
#include "theme/app_theme.h"
#include "translate/profile/profile_translations.h"

#include <QTimer>

namespace {

int &verificationInterval()
{
    // One value serves every instance. Being static, it also satisfies repeatUntilVerified(),
    // which keeps a reference to it: a new value leaves the timer already running alone and
    // applies to the one after.
    static int ms = 3000;
    return ms;
}

// Upper limit for the progress message; _pickProfileImage() hides it as soon as the upload ends.
constexpr int kUploadSnackMs = 30000;

} // namespace

ProfilePageState::ProfilePageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ProfileTranslations"));
    // displayName() and displayEmail() fall back to translated placeholders, so a new language has
    // to refresh the header too.
    connect(this, &ScreenState::languageChanged, this, &ProfilePageState::headerChanged);
}

ProfilePageState::~ProfilePageState() = default;

void ProfilePageState::setVerificationInterval(int ms) { verificationInterval() = ms; }

void ProfilePageState::start()
{
    if (!container())
        return;
    // restart() calls start() again, and a second connect would deliver each change twice.
    if (!m_authConnected) {
        m_authConnected = true;
        // The name and the address follow the signed-in state, not only a change of user.
        connect(&auth(), &AuthNotifier::stateChanged, this, &ProfilePageState::headerChanged);
    }
    // None of these steps is awaited: the coroutines run side by side and catch their own request
    // failures, so a failed load does not hold back the verification check or the subscription.
    _loadUserProfile();
    _checkEmailVerification();
    _startEmailVerificationListener();
    _updateDeviceInfo();

    // Cancelled before the uid is tested, so that after a sign-out, when the method returns just
    // below, the former user's document no longer sets the flags.
    m_userDocument.cancel();
    const QString userId = uid();
    if (userId.isEmpty())
        return;
    const ScreenGuard whileOpen = guard();
    // The empty second handler drops stream errors; the flags then keep the value of the last
    // snapshot.
    m_userDocument = firestore().getUserDocumentStream(userId).listen(
        [this, whileOpen](const std::optional<Value> &record) {
            if (whileOpen.isOpen())
                setAdminFlags(record);
        },
        [](std::exception_ptr) {});
}

void ProfilePageState::restart()
{
    // What belongs to the previous user is cleared and announced before start() loads anew, so
    // that the old record and flags do not show during the wait.
    m_record.reset();
    m_emailVerified = false;
    setAdminFlags(std::nullopt);
    emit recordChanged();
    emit emailVerifiedChanged();
    emit headerChanged();
    start();
}

std::pair<bool, bool> ProfilePageState::adminFlags(const std::optional<Value> &record)
{
    std::pair<bool, bool> flags{false, false};
    if (!record || !record->is_object())
        return flags;
    // The order matters because a non-boolean value ends the loop, while a missing key is only
    // skipped. {"isAdmin": 1, "isSuperAdmin": true} gives false, false; {"isSuperAdmin": true}
    // alone gives false, true.
    const std::pair<const char *, bool *> order[] = {{"isAdmin", &flags.first}, {"isSuperAdmin", &flags.second}};
    for (const auto &[key, target] : order) {
        if (!record->contains(key))
            continue;
        const Value &v = (*record)[key];
        if (!v.is_boolean())
            break;
        *target = v.get<bool>();
    }
    return flags;
}

void ProfilePageState::setAdminFlags(const std::optional<Value> &record)
{
    const auto [isAdmin, isSuperAdmin] = adminFlags(record);
    // Snapshots also arrive when other fields of the document change; without this test each would
    // emit adminChanged.
    if (isAdmin == m_isAdmin && isSuperAdmin == m_isSuperAdmin)
        return;
    m_isAdmin = isAdmin;
    m_isSuperAdmin = isSuperAdmin;
    emit adminChanged();
}

QCoro::Task<> ProfilePageState::_loadUserProfile()
{
    const ScreenGuard whileOpen = guard();
    const QString userId = uid();
    // Nothing can be loaded without a user, but the loading mark must still fall, or the page
    // would stay in its loading state.
    if (userId.isEmpty()) {
        m_loading = false;
        emit recordChanged();
        co_return;
    }
    // A read that throws skips both assignments, so the previous record and flags stay.
    try {
        std::optional<Value> record = co_await whileOpen(firestore().getUserDocument(userId));
        m_record = std::move(record);
        setAdminFlags(m_record);
    } catch (...) {
    }
    m_loading = false;
    emit recordChanged();
}

QCoro::Task<> ProfilePageState::_checkEmailVerification()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirebaseAuthService &service = container()->read(firebaseAuthServiceProvider);
    if (!service.currentUser())
        co_return;
    try {
        co_await whileOpen(service.auth()->reload());
    } catch (...) {
        co_return; // the next check tries again
    }
    // Asked again after the reload: the user may have signed out during the wait, and the flag has
    // to be the reloaded one.
    const std::optional<fb::User> user = service.currentUser();
    if (!user)
        co_return;
    // The check repeats, so the signal is sent only for a real change, in either direction.
    if (m_emailVerified != user->emailVerified) {
        m_emailVerified = user->emailVerified;
        emit emailVerifiedChanged();
    }
}

void ProfilePageState::_startEmailVerificationListener()
{
    // Without a signed-in user no timer is armed. The rounds end by themselves once
    // _checkEmailVerification() has set m_emailVerified. Passing this as the owner is what
    // protects the two lambdas, since the timer tests the owner before calling them.
    if (container() && container()->read(firebaseAuthServiceProvider).currentUser())
        repeatUntilVerified(
            this, verificationInterval(), [this] { return m_emailVerified; }, [this] { _checkEmailVerification(); });
}


QCoro::Task<> ProfilePageState::_updateDeviceInfo()
{
    const QString userId = uid();
    if (userId.isEmpty() || !container())
        co_return;
    // A failure goes to the log only and changes nothing on the page.
    try {
        co_await DeviceInfoService::updateDeviceInfoInFirestore(userId, firestore());
    } catch (...) {
        logLine(QStringLiteral("Error updating device info: ") + errorText(std::current_exception()));
    }
}

QString ProfilePageState::displayName() const
{
    const auto &name = authState().fullName;
    // An empty name counts as missing, like an absent one.
    return name && !name->isEmpty() ? *name : t(QStringLiteral("userName"));
}

QString ProfilePageState::displayEmail() const
{
    const auto &email = authState().email;
    return email && !email->isEmpty() ? *email : t(QStringLiteral("userEmail"));
}

QString ProfilePageState::recordText(const char *key) const
{
    // The key is looked up only in an object that contains it; a missing record or field reads as
    // an empty text.
    if (!m_record || !m_record->is_object() || !m_record->contains(key))
        return {};
    return value::toQString((*m_record)[key]);
}

QString ProfilePageState::photoUrl() const { return recordText("profilePhotoUrl"); }

QString ProfilePageState::phone() const { return recordText("phone"); }

QString ProfilePageState::location() const
{
    QStringList parts;
    // Empty parts are left out before joining, so no stray comma appears: "Lyon" and "France" give
    // "Lyon, France", a missing city gives "France".
    for (const char *key : {"city", "country"})
        if (const QString part = recordText(key); !part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

QString ProfilePageState::currencySymbolOf(const QString &code)
{
    // The comparison is exact: "EUR" gives "€", while "GBP" and a lower-case "eur" fall through
    // and come back unchanged.
    if (code == QLatin1String("EUR"))
        return QStringLiteral("€");
    if (code == QLatin1String("USD"))
        return QStringLiteral("$");
    if (code == QLatin1String("TRY"))
        return QStringLiteral("₺");
    return code;
}

QString ProfilePageState::currencySymbol() const { return currencySymbolOf(currency()); }

QString ProfilePageState::languageBadge() const { return language().toUpper(); }

void ProfilePageState::openScreen(const QString &screen)
{
    if (container())
        navigator().push(screen);
}

void ProfilePageState::openAdmin() { _openAdmin(); }

QCoro::Task<> ProfilePageState::_openAdmin()
{
    const ScreenGuard whileOpen = guard();
    const QString userId = uid();
    if (userId.isEmpty() || !container())
        co_return;
    // The document is read afresh, because the member flags only reflect the last record received.
    // If the read fails, nothing opens.
    std::optional<Value> record;
    try {
        record = co_await whileOpen(firestore().getUserDocument(userId));
    } catch (...) {
        co_return;
    }
    // Has to precede the test below, since showAdminEntry() reads the members set here; a lost
    // right also hides the entry.
    setAdminFlags(record);
    // Someone demoted meanwhile does not reach the console.
    if (showAdminEntry())
        navigator().push(QStringLiteral("AdminHomePage"));
}

void ProfilePageState::pickProfileImage() { _pickProfileImage(); }

QCoro::Task<> ProfilePageState::_pickProfileImage()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    std::optional<QString> file;
    try {
        ImagePicker picker(m_fileDialog);
        const double maxSize = ImagePicker::kSingleImageMaxSize;
        file = co_await whileOpen(picker.pickImage(maxSize, maxSize, ImagePicker::kImageQuality));
    } catch (...) {
        messenger().showError(t(QStringLiteral("errorPickingImage")) + QStringLiteral(": ") +
                              errorText(std::current_exception()));
        co_return;
    }
    // No file and no exception means there is nothing to upload, so the method ends without a
    // message.
    if (!file)
        co_return;
    // Read after the dialog has closed, so the photo goes to the user signed in at that moment.
    const QString userId = uid();
    if (userId.isEmpty())
        co_return;
    SnackBarRequest uploading;
    uploading.text = t(QStringLiteral("uploadingPhoto"));
    uploading.background = AppTheme::toneColor(Tone::Primary);
    uploading.showProgress = true;
    uploading.durationMs = kUploadSnackMs;
    messenger().show(uploading);
    // The services outlive the screen; copies keep the upload going if the tab closes meanwhile.
    StorageService storageService = storage();
    FirestoreService firestoreService = firestore();
    SnackBarMessenger *snackBars = &messenger();
    try {
        // The upload is awaited outside whileOpen, so closing the tab does not interrupt it. The
        // document write goes through whileOpen because the lines after it touch members.
        const QString url = co_await storageService.uploadProfilePhoto(*file, userId);
        Value changes = Value::object();
        changes["profilePhotoUrl"] = url.toStdString();
        co_await whileOpen(firestoreService.updateUserDocument(userId, changes));
        // The record in memory is patched first so that the new photo shows at once;
        // _loadUserProfile() then fetches the stored document.
        if (m_record && m_record->is_object()) {
            (*m_record)["profilePhotoUrl"] = url.toStdString();
            emit recordChanged();
        }
        // Removes the progress message before its 30 seconds are over, ahead of the success
        // message.
        snackBars->hideCurrent();
        snackBars->showSuccess(t(QStringLiteral("photoUpdated")), false, SnackBarMessenger::kShortMs);
        _loadUserProfile();
    } catch (...) {
        // Tested before anything else here, because t() belongs to the screen and must not be
        // called once it has closed.
        if (!whileOpen.isOpen())
            co_return;
        snackBars->hideCurrent();
        snackBars->showError(t(QStringLiteral("errorUpdatingPhoto")) + QStringLiteral(": ") +
                             errorText(std::current_exception()));
    }
}

void ProfilePageState::selectTheme(const QString &mode)
{
    if (container())
        container()->read(themeModeProvider).apply(mode);
}

void ProfilePageState::selectLanguage(const QString &code)
{
    if (container())
        container()->read(languageProvider).apply(code);
}

void ProfilePageState::selectCurrency(const QString &code) { _selectCurrency(code); }

// The code is taken by value: a reference received by selectCurrency() could be gone by the time
// the coroutine resumes.
QCoro::Task<> ProfilePageState::_selectCurrency(QString code)
{
    const ScreenGuard whileOpen = guard();
    // A second choice is refused while one is being written, so two writes from this page cannot
    // overtake each other.
    if (!container() || m_currencyBusy)
        co_return;
    m_currencyBusy = true;
    emit busyChanged();
    const QString userId = uid();
    CurrencyNotifier &currencyNotifier = container()->read(currencyProvider);
    SnackBarMessenger *snackBars = &messenger();
    // The failure is kept for later so that both outcomes share the guard test, the release of the
    // busy mark and the closing of the dialog.
    std::exception_ptr failure;
    try {
        // The user document takes the choice first, so that a refused write leaves the previous
        // currency in place everywhere.
        if (!userId.isEmpty()) {
            Value changes = Value::object();
            changes["currency"] = code.toStdString();
            changes["preferences.currency"] = code.toStdString();
            // Awaited outside whileOpen: if the page closes during the write, the notifier is
            // still given the choice, and document and setting do not part. Without a user id only
            // the notifier is asked.
            co_await firestore().updateUserDocument(userId, changes);
        }
        co_await whileOpen(currencyNotifier.setCurrency(code));
    } catch (...) {
        failure = std::current_exception();
    }
    // The members and signals below belong to the page, so a closed one ends here.
    if (!whileOpen.isOpen())
        co_return;
    m_currencyBusy = false;
    emit busyChanged();
    emit currencyDialogDone();
    if (failure)
        snackBars->showError(errorText(failure), true);
    else
        snackBars->showSuccess(t(QStringLiteral("currencyUpdated")), true, SnackBarMessenger::kShortMs);
}

void ProfilePageState::logout() { _logout(); }

QCoro::Task<> ProfilePageState::_logout()
{
    const ScreenGuard whileOpen = guard();
    // A second press during a running sign-out does nothing.
    if (!container() || m_loggingOut)
        co_return;
    ProviderContainer *providers = container();
    m_loggingOut = true;
    emit busyChanged();
    bool failed = false;
    try {
        co_await whileOpen(auth().logout());
    } catch (...) {
        failed = true;
    }
    // The sign-out may already have replaced the home screen with the sign-in screen.
    m_loggingOut = false;
    emit busyChanged();
    // After a failed sign-out the routes stay as they are, and logout() can be called again
    // because m_loggingOut has been cleared.
    if (!failed)
        providers->read(navigatorProvider).removeAllAndPush(QStringLiteral("LoginPage"));
}
