/*
 * Runs the deletion of an account, from the confirmed password to the sign-in screen. confirm()
 * starts _deleteAccount(), whose steps share one try block, so the first exception skips all the
 * later ones. The order of the steps matters: nothing is erased before the password check, and the
 * pending mark is lifted only once the account is gone. m_warningShown must be set by the view
 * before a run can start, and m_deleting keeps a second run out.
 */
#include "account_deletion.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "providers/app_preferences_provider.h"
#include "providers/auth_notifier.h"
#include "services/account_password_check.h"
#include "services/app_preferences.h"
#include "services/firebase_auth_service.h"
#include "services/firestore_service.h"
#include "services/notification_service.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"

#include <QPointer>

AccountDeletionState::AccountDeletionState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ProfileTranslations"));
}

// Signals only a real change, so a view that writes the same value back causes no further round.
void AccountDeletionState::setWarningShown(bool shown)
{
    if (m_warningShown == shown)
        return;
    m_warningShown = shown;
    emit warningShownChanged();
}

void AccountDeletionState::setDeleting(bool deleting)
{
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    emit deletingChanged();
}

// The task is not awaited: the call returns at the first wait and the coroutine goes on with its
// own copy of the password.
void AccountDeletionState::confirm(const QString &password) { _deleteAccount(password); }

QCoro::Task<> AccountDeletionState::_deleteAccount(QString password)
{
    const ScreenGuard whileOpen = guard();
    if (!container() || m_deleting || !m_warningShown)
        co_return;
    // Refused before m_deleting is set and without finished(), so the dialogs stay and another try
    // can follow.
    if (password.isEmpty()) {
        messenger().showError(t(QStringLiteral("passwordRequired")));
        co_return;
    }
    setDeleting(true);
    // Everything the steps need, copied before the first wait: the tab may be gone when they end.
    const QString uid = this->uid();
    const ScreenTexts say = texts();
    // This pointer turns null when the container is destroyed, which is tested before the last
    // step uses it.
    QPointer<ProviderContainer> providers = container();
    FirebaseAuthService &authService = providers->read(firebaseAuthServiceProvider);
    AppPreferences &preferences = providers->read(appPreferencesProvider);
    FirestoreService firestoreService = firestore();
    StorageService storageService = storage();
    std::exception_ptr failure;
    try {
        // Thrown rather than returned, so that a missing user is reported in the same way as a
        // failing step.
        if (uid.isEmpty())
            throw Exception(QStringLiteral("User not authenticated"));
        // Comes before the marks and the erasing: an exception here leaves all data in place and
        // no deletion to finish later.
        co_await checkPasswordForDeletion(authService, password);
        // From here on, a deletion cut short is finished at the next start or sign-in.
        UserDataEraser::markPending(uid);
        co_await UserDataEraser::markPendingInUserDocument(firestoreService, uid);
        UserDataEraser eraser(firestoreService, storageService);
        // Records and files go first and the account last, because the erasing is done as the
        // signed-in user, whom deleteUser() removes.
        co_await eraser.eraseRecordsAndFiles(uid);
        co_await firestoreService.deleteAllUserData(uid);
        co_await authService.deleteUser(password);
        // Reached only after deleteUser() has returned. An exception in any step since the mark
        // was set leaves it standing.
        UserDataEraser::clearPending(uid);
        co_await NotificationService::cancelAllNotificationsOf(uid);
        co_await preferences.setFirstLaunchCompleted(false);
        co_await preferences.logout();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!whileOpen.isOpen() || !m_warningShown)
            co_return;
        setDeleting(false);
        emit finished();
        // A text such as "Exception: User not authenticated" is shown as "User not authenticated".
        // The dialogs were told to close just before, so they do not cover the message.
        messenger().showError(errorText(failure).remove(QStringLiteral("Exception: ")), false,
                              SnackBarMessenger::kLongMs);
        co_return;
    }
    // The screen's own state and signal are touched only while it is open; what follows does not
    // depend on it.
    if (whileOpen.isOpen()) {
        setDeleting(false);
        emit finished();
    }
    // The account's end signs the user out, which may already have taken the tab away; the
    // sign-in screen and its message come all the same.
    if (!providers)
        co_return;
    // The navigator and messenger come from the container, and the text from the copy taken at the
    // start, since the screen's own helpers may have gone with it.
    providers->read(navigatorProvider).removeAllAndPush(QStringLiteral("LoginPage"));
    providers->read(snackBarMessengerProvider).showSuccess(say(QStringLiteral("accountDeleted")));
}
