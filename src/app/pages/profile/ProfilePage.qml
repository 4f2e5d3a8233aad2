pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The profile tab: identity header, the console entry for administrators, quick actions, the
// currency, language and theme settings, and the menu of the profile area.
AppScaffold {
    id: page
    objectName: "profilePage"

    ProfilePageState {
        id: screenState
        onCurrencyDialogDone: currencyDialog.close()
    }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    readonly property string themeMode: ThemeModeNotifier.themeMode

    function tr(key) { return Texts.t("ProfileTranslations", screenState.language, key) }
    function themeKey(mode) { return mode === "dark" ? "darkTheme" : mode === "light" ? "lightTheme" : "systemTheme" }

    title: page.tr("title")
    actions: ToolButton {
        objectName: "profileSettingsButton"
        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "settings")
        onClicked: screenState.openScreen("SettingsPage")
        contentItem: AppIcon {
            name: "settings"
            color: page.appBar.look.foreground
            size: 24
        }
    }

    Flickable {
        id: flick
        objectName: "profileScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (flick.width - width) / 2
            y: 20
            width: Math.min(flick.width - 40, 720)
            spacing: 24

            // Header.
            BusyIndicator {
                objectName: "profileLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: screenState.loading
                running: visible
            }
            Rectangle {
                objectName: "profileHeader"
                visible: !screenState.loading
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight + 40
                radius: 20
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border

                RowLayout {
                    id: headerRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 20
                    spacing: 20

                    Item {
                        objectName: "profileAvatar"
                        Layout.preferredWidth: 88
                        Layout.preferredHeight: 88
                        Rectangle {
                            id: avatar
                            anchors.fill: parent
                            radius: width / 2
                            color: AppTheme.accentTint
                            clip: true
                            AppImage {
                                id: photo
                                objectName: "profilePhoto"
                                description: describe("profilePhoto")
                                anchors.fill: parent
                                visible: screenState.photoUrl !== "" && status === Image.Ready
                                source: StoredImages.source(screenState.photoUrl)
                                sourceSize.width: 176
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                            }
                            RoundCorners {
                                anchors.fill: photo
                                visible: photo.visible
                                color: Theme.current.colorScheme.surface
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                visible: screenState.photoUrl !== "" && photo.status === Image.Loading
                                running: visible
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: screenState.photoUrl === "" || photo.status === Image.Error
                                name: "person"
                                color: Theme.current.accentText
                                size: 48
                            }
                        }
                        Rectangle {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            width: 28
                            height: 28
                            radius: 14
                            color: AppTheme.accentAmber
                            border.color: Theme.current.colorScheme.surface
                            border.width: 2
                            AppIcon {
                                anchors.centerIn: parent
                                name: "add"
                                color: AppTheme.inkOnAmber
                                size: 18
                            }
                        }
                        TapHandler {
                            onTapped: screenState.pickProfileImage()
                        }
                        TapTarget {
                            name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "profilePhoto")
                            onActivated: screenState.pickProfileImage()
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            AppText {
                                objectName: "profileName"
                                Layout.fillWidth: true
                                text: screenState.displayName
                                textStyle: "titleLarge"
                                family: AppTheme.headingFamily
                                font.weight: Font.Bold
                            }
                            Rectangle {
                                objectName: "profileVerified"
                                visible: screenState.emailVerified
                                implicitWidth: verifiedRow.implicitWidth + 16
                                implicitHeight: 26
                                radius: 13
                                color: AppTheme.primaryBlue
                                RowLayout {
                                    id: verifiedRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    AppIcon {
                                        name: "check"
                                        color: AppTheme.inkOnFill
                                        size: 14
                                    }
                                    AppText {
                                        text: page.tr("verified")
                                        textStyle: "labelMedium"
                                        color: AppTheme.inkOnFill
                                        wrapMode: Text.NoWrap
                                    }
                                }
                            }
                        }
                        AppText {
                            objectName: "profileEmail"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            text: screenState.displayEmail
                            textStyle: "bodyMedium"
                            family: AppTheme.bodyFamily
                            color: Theme.current.secondaryText
                        }
                        RowLayout {
                            objectName: "profilePhoneRow"
                            visible: screenState.phone !== ""
                            spacing: 6
                            AppIcon { name: "phone"; color: Theme.current.accentText; size: 16 }
                            AppText {
                                objectName: "profilePhone"
                                text: screenState.phone
                                textStyle: "bodySmall"
                                family: AppTheme.bodyFamily
                            }
                        }
                        RowLayout {
                            objectName: "profileLocationRow"
                            visible: screenState.location !== ""
                            spacing: 6
                            AppIcon { name: "location_on"; color: Theme.current.accentText; size: 16 }
                            AppText {
                                objectName: "profileLocation"
                                text: screenState.location
                                textStyle: "bodySmall"
                                family: AppTheme.bodyFamily
                            }
                        }
                    }
                }
            }

            // Administrator entry.
            ColumnLayout {
                objectName: "profileAdminSection"
                visible: screenState.showAdminEntry
                Layout.fillWidth: true
                spacing: 12
                AppText {
                    text: page.tr("adminPanel")
                    textStyle: "titleMedium"
                    family: AppTheme.headingFamily
                    font.weight: Font.Bold
                }
                ItemDelegate {
                    id: adminEntry
                    focusPolicy: Qt.StrongFocus
                    objectName: "profileAdminEntry"
                    text: page.tr("adminPanel")
                    Layout.fillWidth: true
                    implicitHeight: 76
                    onClicked: screenState.openAdmin()
                    background: Rectangle {
                        radius: 16
                        color: adminEntry.down ? AppTheme.withOpacity(AppTheme.primaryBlue, 0.2) : Theme.current.colorScheme.surface
                        border.color: AppTheme.primaryBlue
                    }
                    contentItem: RowLayout {
                        spacing: 16
                        AppIcon { name: "admin_panel_settings"; color: Theme.current.accentText; size: 32 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                text: page.tr("adminPanel")
                                textStyle: "titleSmall"
                                family: AppTheme.bodyFamily
                                font.weight: Font.Bold
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: page.tr("adminPanelDescription")
                                textStyle: "bodySmall"
                                family: AppTheme.bodyFamily
                                color: Theme.current.secondaryText
                            }
                        }
                        AppIcon { name: "chevron_right"; color: Theme.current.secondaryText; size: 22 }
                    }
                }
            }

            // Quick actions.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                AppText {
                    objectName: "profileQuickActionsTitle"
                    text: page.tr("quickActions")
                    textStyle: "titleMedium"
                    family: AppTheme.headingFamily
                    font.weight: Font.Bold
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: ListModel {
                            ListElement { key: "aiAssistant"; iconName: "smart_toy"; screen: "AIAssistantPage" }
                            ListElement { key: "payments"; iconName: "payments"; screen: "PaymentsPage" }
                            ListElement { key: "roiCalculator"; iconName: "calculate"; screen: "ROICalculatorPage" }
                            ListElement { key: "zelvoVault"; iconName: "lock"; screen: "ZelvoVaultPage" }
                        }
                        delegate: ItemDelegate {
                            id: tile
                            focusPolicy: Qt.StrongFocus
                            required property string key
                            required property string iconName
                            required property string screen
                            objectName: "profileQuick_" + key
                            text: page.tr(tile.key)
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 96
                            onClicked: screenState.openScreen(screen)
                            background: Rectangle {
                                radius: 16
                                color: tile.down || tile.visualFocus ? AppTheme.accentHighlight
                                                                     : Theme.current.colorScheme.surface
                                border.color: Theme.current.border
                            }
                            contentItem: ColumnLayout {
                                spacing: 6
                                AppIcon {
                                    Layout.alignment: Qt.AlignHCenter
                                    name: tile.iconName
                                    color: AppTheme.accentAmber
                                    size: 28
                                }
                                AppText {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    text: page.tr(tile.key)
                                    textStyle: "labelMedium"
                                    family: AppTheme.bodyFamily
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            // Preferences.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                AppText {
                    text: page.tr("preferences")
                    textStyle: "titleMedium"
                    family: AppTheme.headingFamily
                    font.weight: Font.Bold
                }
                ProfileMenuItem {
                    objectName: "profileCurrency"
                    iconName: "attach_money"
                    label: page.tr("currency")
                    trailing: screenState.currencySymbol
                    onClicked: currencyDialog.open()
                }
                ProfileMenuItem {
                    objectName: "profileLanguage"
                    iconName: "language"
                    label: page.tr("language")
                    trailing: screenState.languageBadge
                    onClicked: languageDialog.open()
                }
                ProfileMenuItem {
                    objectName: "profileTheme"
                    iconName: page.dark ? "dark_mode" : "light_mode"
                    label: page.tr("theme")
                    trailing: page.tr(page.themeKey(page.themeMode))
                    onClicked: themeDialog.open()
                }
            }

            // Menu.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                AppText {
                    text: page.tr("menu")
                    textStyle: "titleMedium"
                    family: AppTheme.headingFamily
                    font.weight: Font.Bold
                }
                Repeater {
                    model: ListModel {
                        ListElement { key: "editProfile"; iconName: "edit"; screen: "EditProfilePage" }
                        ListElement { key: "tutorials"; iconName: "video_library"; screen: "TutorialsPage" }
                        ListElement { key: "notifications"; iconName: "notifications"; screen: "NotificationsPage" }
                        ListElement { key: "help"; iconName: "help_outline"; screen: "HelpPage" }
                        ListElement { key: "about"; iconName: "info_outline"; screen: "AboutPage" }
                        ListElement { key: "deviceInfo"; iconName: "devices"; screen: "DeviceInfoPage" }
                        ListElement { key: "reportBug"; iconName: "bug_report"; screen: "ReportBugPage" }
                        ListElement { key: "privacyPolicy"; iconName: "privacy_tip"; screen: "PrivacyPolicyPage" }
                        ListElement { key: "termsOfService"; iconName: "description"; screen: "TermsOfServicePage" }
                    }
                    delegate: ProfileMenuItem {
                        required property string key
                        required property string screen
                        required iconName
                        objectName: "profileMenu_" + key
                        label: page.tr(key)
                        onClicked: screenState.openScreen(screen)
                    }
                }
                ProfileMenuItem {
                    objectName: "profileMenu_deleteAccount"
                    iconName: "delete_forever"
                    label: page.tr("deleteAccount")
                    destructive: true
                    onClicked: accountDeletion.open()
                }
                ProfileMenuItem {
                    objectName: "profileMenu_logout"
                    iconName: "logout"
                    label: page.tr("logout")
                    destructive: true
                    onClicked: logoutDialog.open()
                }
            }
        }
    }

    ChoiceDialog {
        id: themeDialog
        objectName: "profileThemeDialog"
        title: page.tr("selectTheme")
        closeLabel: page.tr("close")
        current: page.themeMode
        textTable: "ProfileTranslations"
        language: screenState.language
        options: ListModel {
            ListElement { key: "light"; label: "lightTheme"; iconName: "light_mode"; flag: ""; symbol: "" }
            ListElement { key: "dark"; label: "darkTheme"; iconName: "dark_mode"; flag: ""; symbol: "" }
            ListElement { key: "system"; label: "systemTheme"; iconName: "brightness_auto"; flag: ""; symbol: "" }
        }
        onChosen: key => {
            screenState.selectTheme(key)
            themeDialog.close()
        }
    }

    ChoiceDialog {
        id: languageDialog
        objectName: "profileLanguageDialog"
        title: page.tr("selectLanguage")
        closeLabel: page.tr("close")
        current: screenState.language
        options: ListModel {
            ListElement { key: "fr"; label: "Français"; iconName: ""; flag: "qrc:/qt/qml/Zelvo512/pages/flags/flag_fr.svg"; symbol: "" }
            ListElement { key: "tr"; label: "Türkçe"; iconName: ""; flag: "qrc:/qt/qml/Zelvo512/pages/flags/flag_tr.svg"; symbol: "" }
            ListElement { key: "en"; label: "English"; iconName: ""; flag: "qrc:/qt/qml/Zelvo512/pages/flags/flag_gb.svg"; symbol: "" }
        }
        onChosen: key => {
            screenState.selectLanguage(key)
            languageDialog.close()
        }
    }

    ChoiceDialog {
        id: currencyDialog
        objectName: "profileCurrencyDialog"
        title: page.tr("selectCurrency")
        closeLabel: page.tr("close")
        current: screenState.currency
        busy: screenState.currencyBusy
        textTable: "ProfileTranslations"
        language: screenState.language
        options: ListModel {
            ListElement { key: "EUR"; label: "currencyEUR"; iconName: ""; flag: ""; symbol: "€" }
            ListElement { key: "USD"; label: "currencyUSD"; iconName: ""; flag: ""; symbol: "$" }
            ListElement { key: "TRY"; label: "currencyTRY"; iconName: ""; flag: ""; symbol: "₺" }
            ListElement { key: "CFA"; label: "currencyCFA"; iconName: ""; flag: ""; symbol: "CFA" }
        }
        onChosen: key => screenState.selectCurrency(key)
    }

    AccountDeletionDialogs {
        id: accountDeletion
    }

    AppDialog {
        id: logoutDialog
        objectName: "profileLogoutDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: screenState.loggingOut ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min(page.width - 48, 400)
        title: page.tr("logout")
        AppText {
            width: parent.width
            text: page.tr("logoutConfirm")
            family: AppTheme.bodyFamily
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "profileLogoutCancel"
                text: page.tr("cancel")
                enabled: !screenState.loggingOut
                onClicked: logoutDialog.close()
            }
            AppTextButton {
                objectName: "profileLogoutConfirm"
                text: page.tr("logout")
                textColor: Theme.current.status.danger
                enabled: !screenState.loggingOut
                onClicked: screenState.logout()
            }
        }
    }
}
