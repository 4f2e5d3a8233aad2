import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The settings: appearance, notifications, data (exports and backup), security and advanced tools.
AppScaffold {
    id: page
    objectName: "settingsPage"

    SettingsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("SettingsTranslations", screenState.language, key) }
    function startExport(format) {
        formatDialog.close()
        screenState.exportData(format)
    }

    title: page.tr("title")
    showBack: true

    Flickable {
        id: flick
        objectName: "settingsScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 24

            SettingsSection {
                title: page.tr("appearance")
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    spacing: 16
                    RowLayout {
                        spacing: 12
                        AppIcon { name: "palette"; color: AppTheme.accentAmber; size: 24 }
                        AppText {
                            text: page.tr("theme")
                            textStyle: "bodyLarge"
                            font.weight: Font.DemiBold
                            color: Theme.current.text
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: ListModel {
                                ListElement { mode: "light"; labelKey: "lightTheme"; iconName: "light_mode" }
                                ListElement { mode: "dark"; labelKey: "darkTheme"; iconName: "dark_mode" }
                                ListElement { mode: "system"; labelKey: "systemTheme"; iconName: "brightness_auto" }
                            }
                            delegate: SettingsThemeOption {
                                required property string mode
                                required property string labelKey
                                required iconName
                                objectName: "themeOption_" + mode
                                label: page.tr(labelKey) // qmllint disable unqualified
                                selected: ThemeModeNotifier.themeMode === mode
                                onChosen: ThemeModeNotifier.apply(mode)
                            }
                        }
                    }
                }
            }

            SettingsSection {
                title: page.tr("notifications")
                BusyIndicator {
                    objectName: "notificationsLoading"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: 16
                    visible: screenState.loading
                    running: visible
                }
                SettingsSwitchRow {
                    objectName: "pushNotifications"
                    visible: !screenState.loading
                    title: page.tr("pushNotifications")
                    subtitle: page.tr("pushNotificationsDesc")
                    checked: screenState.pushNotifications
                    onToggled: on => screenState.setNotification("push", on)
                }
                SettingsDivider { visible: !screenState.loading }
                SettingsSwitchRow {
                    objectName: "emailNotifications"
                    visible: !screenState.loading
                    title: page.tr("emailNotifications")
                    subtitle: page.tr("emailNotificationsDesc")
                    checked: screenState.emailNotifications
                    onToggled: on => screenState.setNotification("email", on)
                }
                SettingsDivider { visible: !screenState.loading }
                SettingsSwitchRow {
                    objectName: "smsNotifications"
                    visible: !screenState.loading
                    title: page.tr("smsNotifications")
                    subtitle: page.tr("smsNotificationsDesc")
                    checked: screenState.smsNotifications
                    onToggled: on => screenState.setNotification("sms", on)
                }
            }

            SettingsSection {
                title: page.tr("data")
                SettingsTile {
                    objectName: "exportTile"
                    iconName: "download"
                    title: page.tr("exportData")
                    subtitle: page.tr("exportDataDesc")
                    enabled: screenState.signedIn
                    onClicked: formatDialog.open()
                }
                SettingsDivider {}
                SettingsTile {
                    objectName: "backupTile"
                    iconName: "backup"
                    title: page.tr("backupData")
                    subtitle: screenState.backingUp ? page.tr("backingUp") : page.tr("backupDataDesc")
                    busy: screenState.backingUp
                    enabled: screenState.signedIn && !screenState.backingUp
                    onClicked: screenState.backup()
                }
            }

            SettingsSection {
                title: page.tr("security")
                SettingsTile {
                    objectName: "changePasswordTile"
                    iconName: "lock"
                    title: page.tr("changePassword")
                    subtitle: page.tr("changePasswordDesc")
                    onClicked: Navigator.open("ChangePasswordPage")
                }
            }

            SettingsSection {
                title: page.tr("advanced")
                SettingsTile {
                    objectName: "clearCacheTile"
                    iconName: "delete"
                    title: page.tr("clearCache")
                    subtitle: page.tr("clearCacheDesc")
                    onClicked: clearCacheDialog.open()
                }
                SettingsDivider {}
                SettingsTile {
                    objectName: "resetTile"
                    iconName: "restore"
                    title: page.tr("resetSettings")
                    subtitle: page.tr("resetSettingsDesc")
                    onClicked: resetDialog.open()
                }
            }
        }
    }

    Connections {
        target: screenState
        function onExportingChanged() {
            if (screenState.exporting)
                progressDialog.open()
            else
                progressDialog.close()
        }
        function onSharedFileChanged() {
            if (screenState.sharedFile !== "")
                shareDialog.open()
            else
                shareDialog.close()
        }
    }

    // The format chooser.
    AppDialog {
        id: formatDialog
        objectName: "exportFormatDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        title: page.tr("selectExportFormat")

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
            SettingsFormatOption {
                objectName: "exportFormat_json"
                iconName: "code"
                label: page.tr("exportAsJson")
                onChosen: page.startExport("json")
            }
            SettingsFormatOption {
                objectName: "exportFormat_pdf"
                iconName: "picture_as_pdf"
                label: page.tr("exportAsPdf")
                onChosen: page.startExport("pdf")
            }
            SettingsFormatOption {
                objectName: "exportFormat_excel"
                iconName: "table_chart"
                label: page.tr("exportAsExcel")
                onChosen: page.startExport("excel")
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "exportFormatCancel"
                text: page.tr("cancel")
                onClicked: formatDialog.close()
            }
        }
    }

    // The export's modal progress.
    AppDialog {
        id: progressDialog
        objectName: "exportProgressDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        ColumnLayout {
            spacing: 20
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: progressDialog.visible
            }
            AppText {
                objectName: "exportProgressText"
                Layout.alignment: Qt.AlignHCenter
                text: page.tr("exporting")
                textStyle: "bodyLarge"
                color: Theme.current.text
            }
        }
    }

    // The share step of this desktop: a copy where the user wants it, or the file's folder.
    AppDialog {
        id: shareDialog
        objectName: "shareDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: screenState.shareBusy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min(parent ? parent.width - 48 : 520, 520)
        title: page.tr("exportData")
        onClosed: screenState.shareDismiss()

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            AppText {
                objectName: "sharedFileName"
                Layout.fillWidth: true
                text: screenState.sharedFileName
                textFormat: Text.PlainText
                textStyle: "titleMedium"
                font.bold: true
                wrapMode: Text.WrapAnywhere
            }
            // Where the file is, to select or copy.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextEdit {
                    objectName: "sharedFilePath"
                    Layout.fillWidth: true
                    text: screenState.sharedFile
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: AppTheme.bodyFamily
                    font.pixelSize: 13
                    color: Theme.current.secondaryText
                    selectionColor: AppTheme.withOpacity(AppTheme.accentAmber, 0.5)
                    selectedTextColor: Theme.current.text
                }
                AppTextButton {
                    objectName: "shareCopyPath"
                    Layout.alignment: Qt.AlignTop
                    text: page.tr(screenState.sharedPathCopied ? "sharePathCopied" : "shareCopyPath")
                    onClicked: screenState.copySharedPath()
                }
            }
            AppButton {
                objectName: "shareSaveCopy"
                Layout.fillWidth: true
                iconName: "save_alt"
                text: page.tr("shareSaveCopy")
                enabled: !screenState.shareBusy
                onClicked: screenState.shareSaveCopy()
            }
            AppOutlinedButton {
                objectName: "shareShowInFolder"
                Layout.fillWidth: true
                text: page.tr("shareShowInFolder")
                enabled: !screenState.shareBusy
                onClicked: screenState.shareShowInFolder()
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "shareClose"
                text: page.tr("close")
                enabled: !screenState.shareBusy
                onClicked: screenState.shareDismiss()
            }
        }
    }

    AppDialog {
        id: clearCacheDialog
        objectName: "clearCacheDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        header: Label {
            padding: 24
            bottomPadding: 0
            text: page.tr("clearCache")
            font.family: AppTheme.headingFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            elide: Label.ElideRight
            color: Theme.current.text
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            AppText {
                Layout.fillWidth: true
                text: page.tr("clearCacheConfirm")
                textStyle: "bodyMedium"
                color: Theme.current.text
            }
        }
        footer: SettingsDialogButtons {
            AppTextButton {
                objectName: "clearCacheCancel"
                text: page.tr("cancel")
                onClicked: clearCacheDialog.close()
            }
            AppButton {
                objectName: "clearCacheConfirm"
                text: page.tr("clear")
                font.weight: Font.Bold
                onClicked: {
                    clearCacheDialog.close()
                    screenState.clearCache()
                }
            }
        }
    }

    AppDialog {
        id: resetDialog
        objectName: "resetDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        header: Label {
            padding: 24
            bottomPadding: 0
            text: page.tr("resetSettings")
            font.family: AppTheme.headingFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            elide: Label.ElideRight
            color: Theme.current.status.error
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            AppText {
                Layout.fillWidth: true
                text: page.tr("resetSettingsConfirm")
                textStyle: "bodyMedium"
                color: Theme.current.text
            }
        }
        footer: SettingsDialogButtons {
            AppTextButton {
                objectName: "resetCancel"
                text: page.tr("cancel")
                onClicked: resetDialog.close()
            }
            Button {
                id: resetButton
                objectName: "resetConfirm"
                text: page.tr("reset")
                font.capitalization: Font.MixedCase
                font.family: AppTheme.bodyFamily
                font.weight: Font.Bold
                contentItem: Text {
                    text: resetButton.text
                    font: resetButton.font
                    color: AppTheme.inkOnFill
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 8
                    color: AppTheme.lateRed
                }
                onClicked: {
                    resetDialog.close()
                    screenState.resetSettings()
                }
            }
        }
    }
}
