import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The profile editor: photo, name, contact, location and preferences in five steps moved only by
// the buttons, then the save.
AppScaffold {
    id: page
    objectName: "editProfilePage"

    EditProfilePageState {
        id: screenState
        onPhoneReset: (countryCode, nationalNumber) => phoneField.reset(countryCode, nationalNumber)
    }
    readonly property alias screenState: screenState
    readonly property color danger: Theme.current.status.danger

    function tr(key) { return Texts.t("EditProfileTranslations", screenState.language, key) }

    title: screenState.isLoading ? "" : page.tr("title")
    showBack: true

    BusyIndicator {
        objectName: "editProfileLoading"
        anchors.centerIn: parent
        visible: screenState.isLoading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !screenState.isLoading
        spacing: 0

        AppText {
            objectName: "editProfileProgress"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            text: page.tr("step") + " " + (screenState.currentStep + 1) + " " + page.tr("of") + " " + screenState.totalSteps
            textStyle: "labelLarge"
            family: AppTheme.bodyFamily
            color: Theme.current.secondaryText
        }

        StepFormFrame {
            id: frame
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentStep: screenState.currentStep
            saving: screenState.isSaving
            previousEnabled: !screenState.isSaving
            previousText: page.tr("back")
            nextText: page.tr("continue")
            finishText: page.tr("save")
            onNextClicked: screenState.nextStep()
            onPreviousClicked: screenState.previousStep()
            onMoveFinished: step => {
                if (step === 1)
                    nameField.forceActiveFocus()
                else if (step === 2)
                    phoneField.focusInput()
                else if (step === 3)
                    countryBox.forceActiveFocus()
                else if (step === 4)
                    languageBox.forceActiveFocus()
            }

            // Step 0: photo.
            EditProfileStep {
                title: page.tr("profilePhoto")
                subtitle: page.tr("profilePhotoDescription")
                headerBelow: true
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    Layout.bottomMargin: 8
                    Layout.preferredWidth: 140
                    Layout.preferredHeight: 140
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppTheme.accentTint
                        border.color: AppTheme.accentAmber
                        border.width: 2
                        clip: true
                        AppImage {
                            id: photo
                            objectName: "editProfilePhotoImage"
                            description: describe("profilePhoto")
                            anchors.fill: parent
                            anchors.margins: 2
                            visible: screenState.photoSource !== "" && status === Image.Ready
                            source: StoredImages.source(screenState.photoSource)
                            sourceSize.width: 280
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        RoundCorners {
                            anchors.fill: photo
                            visible: photo.visible
                            color: Theme.current.scaffoldBackground
                        }
                        // The ring again, over the photo's covered corners.
                        Rectangle {
                            anchors.fill: parent
                            visible: photo.visible
                            radius: width / 2
                            color: "transparent"
                            border.color: AppTheme.accentAmber
                            border.width: 2
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: screenState.photoSource !== "" && photo.status === Image.Loading
                            running: visible
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            visible: screenState.photoSource === "" || photo.status === Image.Error
                            name: "person"
                            color: Theme.current.accentText
                            size: 72
                        }
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 4
                        width: 40
                        height: 40
                        radius: 20
                        color: AppTheme.accentAmber
                        border.color: Theme.current.scaffoldBackground
                        border.width: 3
                        AppIcon {
                            anchors.centerIn: parent
                            name: "photo_camera"
                            color: AppTheme.inkOnAmber
                            size: 20
                        }
                    }
                    AbstractButton {
                        objectName: "editProfilePhoto"
                        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "profilePhoto")
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        anchors.fill: parent
                        onClicked: screenState.pickImage()
                    }
                }
            }

            // Step 1: name.
            EditProfileStep {
                title: page.tr("step1")
                subtitle: page.tr("fullName")
                AppTextField {
                    id: nameField
                    objectName: "editProfileFullName"
                    Layout.fillWidth: true
                    placeholderText: page.tr("fullNameHint")
                    text: screenState.fullName
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextEdited: screenState.fullName = text
                    onAccepted: screenState.nextStep()
                }
            }

            // Step 2: contact.
            EditProfileStep {
                title: page.tr("step2")
                AppTextField {
                    id: emailField
                    objectName: "editProfileEmail"
                    Layout.fillWidth: true
                    readOnly: true
                    activeFocusOnTab: false
                    rightPadding: screenState.isEmailVerified ? 48 : 16
                    placeholderText: page.tr("emailHint")
                    text: screenState.email
                    AppIcon {
                        objectName: "editProfileVerifiedBadge"
                        visible: screenState.isEmailVerified
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "verified"
                        color: Theme.current.status.blue
                        size: 22
                    }
                }
                AppButton {
                    objectName: "editProfileVerify"
                    Layout.fillWidth: true
                    visible: !screenState.isEmailVerified
                    iconName: screenState.isSendingVerification ? "" : "mail"
                    text: screenState.isSendingVerification ? page.tr("sending") : page.tr("verify")
                    enabled: !screenState.isSendingVerification
                    onClicked: screenState.sendVerificationEmail()
                }
                RowLayout {
                    objectName: "editProfileNotVerified"
                    Layout.fillWidth: true
                    visible: !screenState.isEmailVerified
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "info_outline"
                        color: Theme.current.status.amber
                        size: 18
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: page.tr("emailNotVerified")
                        textStyle: "bodySmall"
                        family: AppTheme.bodyFamily
                        color: Theme.current.status.amber
                    }
                }
                PhoneNumberField {
                    id: phoneField
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    countryCode: screenState.phoneCountryCode !== "" ? screenState.phoneCountryCode : "FR"
                    hint: page.tr("phoneHint")
                    invalidText: page.tr("phoneInvalid")
                    invalid: screenState.phoneInvalid
                    searchHint: page.tr("searchCountryHint")
                    lengthCheck: true
                    onNumberEdited: (countryCode, dialCode, nationalNumber) => screenState.reportPhone(countryCode, dialCode, nationalNumber)
                    onCountryPicked: countryCode => screenState.reportPhoneCountry(countryCode)
                }
            }

            // Step 3: location.
            EditProfileStep {
                title: page.tr("step3")
                AppComboBox {
                    id: countryBox
                    objectName: "editProfileCountry"
                    Layout.fillWidth: true
                    model: screenState.countries
                    textRole: "label"
                    valueRole: "key"
                    currentIndex: countryBox.indexOfValue(screenState.country)
                    displayText: screenState.country === "" ? page.tr("countryHint")
                                                            : screenState.countryName(screenState.country, screenState.language)
                    onActivated: index => screenState.country = countryBox.valueAt(index)
                    KeyNavigation.tab: cityField
                }
                AppTextField {
                    id: cityField
                    objectName: "editProfileCity"
                    Layout.fillWidth: true
                    placeholderText: page.tr("cityHint")
                    text: screenState.city
                    onTextEdited: screenState.city = text
                }
            }

            // Step 4: preferences.
            EditProfileStep {
                title: page.tr("step4")
                AppComboBox {
                    id: languageBox
                    objectName: "editProfileLanguage"
                    Layout.fillWidth: true
                    model: screenState.languageOptions
                    textRole: "label"
                    valueRole: "key"
                    currentIndex: languageBox.indexOfValue(screenState.chosenLanguage)
                    displayText: screenState.chosenLanguage === "" ? page.tr("languageHint") : currentText
                    onActivated: index => screenState.selectLanguage(languageBox.valueAt(index))
                    KeyNavigation.tab: currencyBox
                }
                AppComboBox {
                    id: currencyBox
                    objectName: "editProfileCurrency"
                    Layout.fillWidth: true
                    readonly property var codes: ["EUR", "USD", "TRY", "CFA"]
                    model: currencyBox.codes
                    currentIndex: currencyBox.codes.indexOf(screenState.chosenCurrency)
                    displayText: screenState.chosenCurrency === "" ? page.tr("currencyHint") : screenState.chosenCurrency
                    onActivated: index => screenState.selectCurrency(currencyBox.codes[index])
                }
            }
        }
    }
}
