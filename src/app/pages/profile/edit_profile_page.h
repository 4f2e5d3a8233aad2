#pragma once

#include "app/pages/profile/profile_phone.h"
#include "app/shell/choice_rows.h"
#include "app/shell/screen_state.h"
#include "platform/desktop/file_dialog.h"
#include "platform/lists/row_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The profile editor: five steps (photo, name, contact, location, preferences) over the user
// document, checked step by step, saved at the end, after which the signed-in state is reloaded.
//
// Opening it switches the app to the language and currency of the user document; a choice on the
// last step takes effect at once. A photo picked here waits beside the profile photo and replaces
// it only on save. Typing a phone number leaves the residence country alone.
class EditProfilePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int totalSteps READ totalSteps CONSTANT)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email NOTIFY formChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY formChanged)
    // The phone input's text (the national number) and the country it starts on.
    Q_PROPERTY(QString phoneText READ phoneText WRITE setPhoneText NOTIFY formChanged)
    Q_PROPERTY(QString phoneCountryCode READ phoneCountryCode NOTIFY formChanged)
    // The contact step was refused for a number that does not fit its country: the input says so
    // until the number is edited again.
    Q_PROPERTY(bool phoneInvalid READ phoneInvalid NOTIFY formChanged)
    // The residence country ("" when none of the list).
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY formChanged)
    // The ten residence countries in order, keyed by their code, named in the current language.
    Q_PROPERTY(InPlaceListModel *countries READ countriesModel CONSTANT)
    // The three languages, keyed by their code, each named in its own language.
    Q_PROPERTY(InPlaceListModel *languageOptions READ languageOptionsModel CONSTANT)
    Q_PROPERTY(QString chosenLanguage READ chosenLanguage NOTIFY formChanged)
    Q_PROPERTY(QString chosenCurrency READ chosenCurrency NOTIFY formChanged)
    // What the photo shows: the picked file, else the stored photo, else nothing.
    Q_PROPERTY(QString photoSource READ photoSource NOTIFY photoChanged)
    Q_PROPERTY(bool isEmailVerified READ isEmailVerified NOTIFY verificationChanged)
    Q_PROPERTY(bool isSendingVerification READ isSendingVerification NOTIFY verificationChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
public:
    explicit EditProfilePageState(QObject *parent = nullptr);

    int currentStep() const { return m_currentStep; }
    int totalSteps() const { return kTotalSteps; }
    QString fullName() const { return m_fullName; }
    void setFullName(const QString &text);
    QString email() const { return m_email; }
    QString city() const { return m_city; }
    void setCity(const QString &text);
    QString phoneText() const { return m_phoneText; }
    void setPhoneText(const QString &text);
    QString phoneCountryCode() const { return m_phoneCountryCode.value_or(QString()); }
    bool phoneInvalid() const { return m_phoneInvalid; }
    QString country() const { return m_country.value_or(QString()); }
    void setCountry(const QString &code);
    QList<ChoiceRow> countries() const;
    InPlaceListModel *countriesModel() { return &m_countries; }
    static QList<ChoiceRow> languageOptions();
    InPlaceListModel *languageOptionsModel() { return &m_languageOptions; }
    QString chosenLanguage() const { return m_language.value_or(QString()); }
    QString chosenCurrency() const { return m_currency.value_or(QString()); }
    QString photoSource() const;
    bool isEmailVerified() const { return m_isEmailVerified; }
    bool isSendingVerification() const { return m_isSendingVerification; }
    bool isSaving() const { return m_isSaving; }
    bool isLoading() const { return m_isLoading; }

    // For bindings: the country's name in `language`.
    Q_INVOKABLE QString countryName(const QString &code, const QString &language) const
    {
        return profile_phone::getCountryName(code, language);
    }
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void pickImage();
    Q_INVOKABLE void sendVerificationEmail();
    // The phone input's two events; the separators typed in the national number are dropped.
    Q_INVOKABLE void reportPhone(const QString &countryCode, const QString &dialCode, const QString &nationalNumber);
    Q_INVOKABLE void reportPhoneCountry(const QString &countryCode);
    Q_INVOKABLE void selectLanguage(const QString &code);
    Q_INVOKABLE void selectCurrency(const QString &code);

    // Tests answer the file dialog in the user's place.
    void setFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }
    // Time between two checks of the address's verification (2 s).
    static void setVerificationInterval(int ms);

    QCoro::Task<> _loadUserProfile();
    void _startEmailVerificationListener();
    QCoro::Task<> _checkEmailVerification();
    QCoro::Task<> _sendVerificationEmail();
    QCoro::Task<> _pickImage();
    // Whether the current step may be left; the first failure shows its message.
    bool _validateCurrentStep();
    QCoro::Task<> _saveProfile();

    // The message key of a step's first failing check ("" when it passes, "-" when it fails with
    // no message of its own).
    QString stepError(int step) const;
    static QString fullNameError(const QString &fullName);

signals:
    void currentStepChanged();
    void formChanged();
    void photoChanged();
    void verificationChanged();
    void savingChanged();
    void loadingChanged();
    // The phone input starts again from a country and a number (once the document is read).
    void phoneReset(const QString &countryCode, const QString &nationalNumber);

protected:
    void start() override;
    void restart() override {}

private:
    static constexpr int kTotalSteps = 5;
    void setSaving(bool saving);
    void setVerified(bool verified);

    int m_currentStep = 0;
    QString m_fullName;
    QString m_email;
    QString m_city;
    QString m_phoneText;
    std::optional<profile_phone::EnteredNumber> m_phoneNumber;
    std::optional<QString> m_storedPhone;
    std::optional<QString> m_phoneCountryCode;
    bool m_phoneInvalid = false;
    std::optional<QString> m_country;
    std::optional<QString> m_language;
    std::optional<QString> m_currency;
    std::optional<QString> m_pickedImage;
    std::optional<QString> m_profilePhotoUrl;
    bool m_isEmailVerified = false;
    bool m_isSendingVerification = false;
    bool m_isSaving = false;
    bool m_isLoading = true;
    FileDialog m_fileDialog;
    RowModel<ChoiceRow> m_countries{this};
    RowModel<ChoiceRow> m_languageOptions{this};
};
