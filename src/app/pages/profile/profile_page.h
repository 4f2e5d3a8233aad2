#pragma once

#include "app/shell/screen_state.h"
#include "platform/async/subscription.h"
#include "platform/desktop/file_dialog.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The profile tab: who is signed in, the console entry for administrators, the quick actions, the
// three settings and the menu of the profile area, the photo change and the sign-out.
//
// The user record and its header rows are read when the tab starts and after a photo change; the
// administrator entry follows the user document live, so a demoted administrator loses it at once.
class ProfilePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY recordChanged)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY emailVerifiedChanged)
    Q_PROPERTY(bool showAdminEntry READ showAdminEntry NOTIFY adminChanged)
    // The header: the full name and address from the signed-in state (placeholders when missing),
    // then the record's photo, phone and "city, country".
    Q_PROPERTY(QString displayName READ displayName NOTIFY headerChanged)
    Q_PROPERTY(QString displayEmail READ displayEmail NOTIFY headerChanged)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY recordChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY recordChanged)
    Q_PROPERTY(QString location READ location NOTIFY recordChanged)
    // The trailing labels of the currency and language entries ("€", "FR", …).
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY currencyChanged)
    Q_PROPERTY(QString languageBadge READ languageBadge NOTIFY languageChanged)
    // A currency choice is being written.
    Q_PROPERTY(bool currencyBusy READ currencyBusy NOTIFY busyChanged)
    Q_PROPERTY(bool loggingOut READ loggingOut NOTIFY busyChanged)
public:
    explicit ProfilePageState(QObject *parent = nullptr);
    ~ProfilePageState() override;

    bool loading() const { return m_loading; }
    bool emailVerified() const { return m_emailVerified; }
    bool showAdminEntry() const { return m_isAdmin || m_isSuperAdmin; }
    QString displayName() const;
    QString displayEmail() const;
    QString photoUrl() const;
    QString phone() const;
    QString location() const;
    QString currencySymbol() const;
    QString languageBadge() const;
    bool currencyBusy() const { return m_currencyBusy; }
    bool loggingOut() const { return m_loggingOut; }

    // Pushes a screen of the profile area (or a quick action's) on top of the home screen.
    Q_INVOKABLE void openScreen(const QString &screen);
    // The console, after the user document confirms that the user still administers.
    Q_INVOKABLE void openAdmin();
    Q_INVOKABLE void pickProfileImage();
    Q_INVOKABLE void selectTheme(const QString &mode);
    Q_INVOKABLE void selectLanguage(const QString &code);
    Q_INVOKABLE void selectCurrency(const QString &code);
    Q_INVOKABLE void logout();

    // Tests answer the file dialog in the user's place.
    void setFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }
    // Time between two checks of the address's verification (3 s).
    static void setVerificationInterval(int ms);

    // The start-up steps and their sequels.
    QCoro::Task<> _loadUserProfile();
    QCoro::Task<> _checkEmailVerification();
    void _startEmailVerificationListener();
    QCoro::Task<> _updateDeviceInfo();
    QCoro::Task<> _pickProfileImage();
    QCoro::Task<> _selectCurrency(QString code);
    QCoro::Task<> _logout();
    QCoro::Task<> _openAdmin();

    // "€", "$", "₺" or "CFA" for a currency code; the code itself for any other.
    static QString currencySymbolOf(const QString &code);
    // The isAdmin and isSuperAdmin flags of a user document, read in that order; a flag that is not
    // a boolean ends the reading, leaving itself and the later one false.
    static std::pair<bool, bool> adminFlags(const std::optional<Value> &record);

signals:
    void recordChanged();
    void emailVerifiedChanged();
    void adminChanged();
    void headerChanged();
    void busyChanged();
    // The currency dialog closes (its choice was handled).
    void currencyDialogDone();

protected:
    void start() override;
    void readAgain() override { _loadUserProfile(); }
    void restart() override;

private:
    void setAdminFlags(const std::optional<Value> &record);
    QString recordText(const char *key) const;

    std::optional<Value> m_record;
    bool m_loading = true;
    bool m_emailVerified = false;
    bool m_isAdmin = false;
    bool m_isSuperAdmin = false;
    bool m_currencyBusy = false;
    bool m_loggingOut = false;
    bool m_authConnected = false;
    Subscription m_userDocument;
    FileDialog m_fileDialog;
};
