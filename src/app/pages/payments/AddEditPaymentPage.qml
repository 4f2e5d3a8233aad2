import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Records a rent payment against an active lease, or edits or deletes one.
AppScaffold {
    id: page
    objectName: "addEditPaymentPage"
    property string paymentId: ""
    property string contractId: ""
    property string period: ""

    AddEditPaymentPageState {
        id: screenState
        paymentId: page.paymentId
        contractId: page.contractId
        period: page.period
    }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }
    function statusColor(kind, mutedOpacity) {
        if (kind === "paid") return Theme.current.successText
        if (kind === "overdue") return Theme.current.errorText
        if (kind === "muted") return AppTheme.withOpacity(Theme.current.brandInk, mutedOpacity)
        return Theme.current.warningText
    }
    readonly property color errorRed: Theme.current.colorScheme.error

    title: screenState.loading ? "" : page.tr(screenState.editing ? "editPayment" : "addPaymentTitle")
    showBack: true
    actions: ToolButton {
            objectName: "deletePaymentButton"
        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "delete")
            visible: screenState.editing && !screenState.loading
            contentItem: AppIcon { name: "delete"; color: Theme.current.appBar.foreground; size: 24 }
            onClicked: if (screenState.signedIn) deleteDialog.open()
        }

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "paymentFormLoading"
            anchors.centerIn: parent
            visible: screenState.loading
            running: visible
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            visible: !screenState.loading
            contentHeight: form.implicitHeight + 48
            clip: true
            ColumnLayout {
                id: form
                x: 24
                y: 24
                width: scroller.width - 48
                spacing: 12

                AppText { text: page.tr("selectContract"); font.weight: Font.DemiBold; Layout.bottomMargin: -6 }
                AppComboBox {
                    id: contractBox
                    objectName: "contractBox"
                    Layout.fillWidth: true
                    implicitHeight: 56
                    focus: true
                    model: screenState.contracts
                    textRole: "name"
                    keyRole: "id"
                    textLines: 2
                    detailRoles: ["status"]
                    detailColor: entry => page.statusColor(entry.statusKind, 0.55)
                    detailIcon: entry => entry.overdue ? "warning" : ""
                    currentIndex: screenState.contractIndex
                    onActivated: index => {
                        screenState.selectContract(index)
                        currentIndex = Qt.binding(() => screenState.contractIndex)
                    }
                    // The name and its status in the status colour, each as plain text; the
                    // name is elided first.
                    readonly property bool chosen: currentIndex >= 0
                    readonly property paymentContractChoice currentEntry: screenState.selectedContract
                    contentItem: RowLayout {
                        spacing: 6
                        AppIcon {
                            Layout.leftMargin: 12
                            visible: contractBox.chosen && contractBox.currentEntry.overdue
                            name: "warning"
                            color: AppTheme.lateRed
                            size: 18
                        }
                        AppText {
                            objectName: "contractBoxText"
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            leftPadding: contractBox.chosen && contractBox.currentEntry.overdue ? 0 : 12
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                            maximumLineCount: 1
                            text: contractBox.chosen ? contractBox.currentEntry.name : page.tr("selectContractHint")
                            color: contractBox.chosen ? Theme.current.text : Theme.current.secondaryText
                        }
                        AppText {
                            objectName: "contractBoxStatus"
                            Layout.minimumWidth: implicitWidth
                            visible: contractBox.chosen
                            wrapMode: Text.NoWrap
                            text: contractBox.chosen ? "• " + contractBox.currentEntry.status : ""
                            color: contractBox.chosen ? page.statusColor(contractBox.currentEntry.statusKind, 0.6) : "transparent"
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
                AppText {
                    objectName: "contractError"
                    alert: true
                    visible: screenState.contractError !== ""
                    text: screenState.contractError
                    color: page.errorRed
                    textStyle: "bodySmall"
                }

                Rectangle {
                    objectName: "contractDetailsCard"
                    visible: screenState.details.visible && (screenState.details.hasProperty || screenState.details.hasTenant)
                    Layout.fillWidth: true
                    implicitHeight: detailsColumn.implicitHeight + 24
                    radius: 12
                    color: Theme.current.card.color
                    border.color: Theme.current.border
                    ColumnLayout {
                        id: detailsColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        RowLayout {
                            AppIcon { name: "description"; color: AppTheme.primaryBlue; size: 18 }
                            AppText { text: page.tr("contractDetails"); font.weight: Font.Bold }
                        }
                        RowLayout {
                            visible: screenState.details.hasProperty
                            AppIcon { name: "home"; color: Theme.current.secondaryText; size: 16 }
                            AppText { Layout.fillWidth: true; text: page.tr("property") + ": " + screenState.details.propertyTitle }
                        }
                        AppText {
                            visible: screenState.details.hasProperty && screenState.details.address !== ""
                            Layout.leftMargin: 22
                            text: screenState.details.address
                            color: Theme.current.secondaryText
                        }
                        RowLayout {
                            visible: screenState.details.hasTenant
                            AppIcon { name: "person"; color: Theme.current.secondaryText; size: 16 }
                            AppText { Layout.fillWidth: true; text: page.tr("tenant") + ": " + screenState.details.tenantName }
                        }
                        Rectangle {
                            objectName: "periodInfoBox"
                            visible: screenState.details.periodInfo !== ""
                            Layout.fillWidth: true
                            implicitHeight: periodInfoRow.implicitHeight + 16
                            radius: 8
                            color: AppTheme.accentTint
                            RowLayout {
                                id: periodInfoRow
                                x: 8
                                y: 8
                                width: parent.width - 16
                                AppIcon { name: "calendar_today"; color: Theme.current.text; size: 16 }
                                AppText {
                                    objectName: "periodInfoText"
                                    Layout.fillWidth: true
                                    text: screenState.details.periodInfo
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "duplicateWarning"
                    visible: screenState.details.visible && screenState.duplicateWarning !== ""
                    Layout.fillWidth: true
                    implicitHeight: warningRow.implicitHeight + 16
                    radius: 8
                    color: AppTheme.lateRedWash
                    border.color: AppTheme.lateRed
                    RowLayout {
                        id: warningRow
                        x: 8
                        y: 8
                        width: parent.width - 16
                        AppIcon { name: "warning"; color: AppTheme.lateRed; size: 18 }
                        AppText {
                            objectName: "duplicateWarningText"
                            Layout.fillWidth: true
                            // The icon before it is the text's warning sign: not drawn twice.
                            text: screenState.duplicateWarning.replace(/^\u26a0\ufe0f?\s*/, "")
                            color: Theme.current.status.error
                        }
                    }
                }

                ItemDelegate {
                    focusPolicy: Qt.StrongFocus
                    objectName: "periodTile"
                    Layout.fillWidth: true
                    activeFocusOnTab: true
                    // Named by its label and what it shows; Enter opens it as Space does.
                    text: page.tr("selectPeriod") + ", " + (screenState.selectedPeriod !== "" ? screenState.selectedPeriod : page.tr("selectPeriodHint"))
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: yearDialog.open()
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon { name: "calendar_today"; color: AppTheme.primaryBlue; size: 22 }
                        ColumnLayout {
                            // Beside the icon: the column takes the row's free width.
                            Layout.fillWidth: true
                            spacing: 0
                            AppText { Layout.fillWidth: true; text: page.tr("selectPeriod"); font.weight: Font.DemiBold }
                            AppText {
                                objectName: "periodText"
                                Layout.fillWidth: true
                                text: screenState.selectedPeriod !== "" ? screenState.selectedPeriod : page.tr("selectPeriodHint")
                                color: screenState.selectedPeriod !== "" ? Theme.current.text : Theme.current.secondaryText
                            }
                        }
                    }
                }
                AppText {
                    objectName: "periodRequired"
                    visible: screenState.selectedPeriod === ""
                    text: page.tr("periodRequired")
                    color: page.errorRed
                    textStyle: "bodySmall"
                }

                AppText { text: page.tr("amount"); font.weight: Font.DemiBold }
                AppTextField {
                    id: amountField
                    objectName: "amountField"
                    Layout.fillWidth: true
                    leftPadding: 44
                    placeholderText: page.tr("amountHint")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: screenState.amountText
                    onTextEdited: screenState.amountText = text
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "euro"
                        color: Theme.current.secondaryText
                        size: 20
                    }
                }
                AppText {
                    objectName: "amountError"
                    errorOf: amountField
                    visible: screenState.amountError !== ""
                    text: screenState.amountError
                    color: page.errorRed
                    textStyle: "bodySmall"
                }

                ItemDelegate {
                    focusPolicy: Qt.StrongFocus
                    objectName: "paymentDateTile"
                    Layout.fillWidth: true
                    activeFocusOnTab: true
                    text: page.tr("paymentDate") + ", " + (screenState.paymentDateText !== "" ? screenState.paymentDateText : page.tr("paymentDateHint"))
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: datePicker.show("2000-01-01", screenState.pickerDate, screenState.today)
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon { name: "event"; color: AppTheme.primaryBlue; size: 22 }
                        ColumnLayout {
                            // Beside the icon: the column takes the row's free width.
                            Layout.fillWidth: true
                            spacing: 0
                            AppText { Layout.fillWidth: true; text: page.tr("paymentDate"); font.weight: Font.DemiBold }
                            AppText {
                                objectName: "paymentDateText"
                                Layout.fillWidth: true
                                text: screenState.paymentDateText !== "" ? screenState.paymentDateText : page.tr("paymentDateHint")
                                color: screenState.paymentDateText !== "" ? Theme.current.text : Theme.current.secondaryText
                            }
                        }
                    }
                }
                AppText {
                    objectName: "paymentDateRequired"
                    visible: screenState.paymentDateText === ""
                    text: page.tr("paymentDateRequired")
                    color: page.errorRed
                    textStyle: "bodySmall"
                }

                AppText { text: page.tr("paymentMethod"); font.weight: Font.DemiBold; Layout.bottomMargin: -6 }
                AppComboBox {
                    id: methodBox
                    objectName: "methodBox"
                    Layout.fillWidth: true
                    model: screenState.methodOptions
                    textRole: "label"
                    keyRole: "key"
                    currentIndex: screenState.methodIndex
                    displayText: currentIndex < 0 ? page.tr("paymentMethod") : currentText
                    onActivated: index => {
                        screenState.selectMethod(index)
                        currentIndex = Qt.binding(() => screenState.methodIndex)
                    }
                }
                AppText {
                    objectName: "methodError"
                    alert: true
                    visible: screenState.methodError !== ""
                    text: screenState.methodError
                    color: page.errorRed
                    textStyle: "bodySmall"
                }

                AppText { text: page.tr("notes"); font.weight: Font.DemiBold }
                AppTextArea {
                    objectName: "notesField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 96
                    placeholderText: page.tr("notesHint")
                    text: screenState.notesText
                    onTextChanged: screenState.notesText = text
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    KeyNavigation.tab: saveButton
                }

                AppButton {
                    id: saveButton
                    objectName: "savePaymentButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: page.tr("save")
                    busy: screenState.saving
                    onClicked: screenState.save()
                }
            }
        }
    }

    AppDialog {
        id: yearDialog
        objectName: "periodYearDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        width: 280
        title: page.tr("year")
        ListView {
            id: yearList
            implicitWidth: 240
            implicitHeight: contentHeight
            // The arrows move along the years.
            function focusRow(row) {
                if (row >= 0 && row < count) {
                    currentIndex = row
                    currentItem.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            model: screenState.yearOptions
            // qmllint disable unqualified
            delegate: ItemDelegate {
                id: yearOption
                focusPolicy: Qt.StrongFocus
                required property var modelData
                required property int index
                objectName: "periodYear_" + modelData
                text: String(modelData)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onDownPressed: yearList.focusRow(index + 1)
                Keys.onUpPressed: yearList.focusRow(index - 1)
                width: ListView.view.width
                contentItem: AppText { text: String(yearOption.modelData); color: Theme.current.text }
                onClicked: {
                    monthDialog.year = yearOption.modelData
                    yearDialog.close()
                    monthDialog.open()
                }
            }
        }
    }

    AppDialog {
        id: monthDialog
        objectName: "periodMonthDialog"
        property int year: 0
        anchors.centerIn: Overlay.overlay
        modal: true
        width: 280
        height: Math.min(page.height - 48, 560)
        title: page.tr("month")
        ListView {
            id: monthList
            anchors.fill: parent
            clip: true
            // The arrows move along the months.
            function focusRow(row) {
                if (row >= 0 && row < count) {
                    currentIndex = row
                    positionViewAtIndex(row, ListView.Contain)
                    currentItem.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            model: screenState.monthNames
            // qmllint disable unqualified
            delegate: ItemDelegate {
                id: monthOption
                focusPolicy: Qt.StrongFocus
                required property var modelData
                required property int index
                objectName: "periodMonth_" + (index + 1)
                text: modelData
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onDownPressed: monthList.focusRow(index + 1)
                Keys.onUpPressed: monthList.focusRow(index - 1)
                width: ListView.view.width
                contentItem: AppText { text: monthOption.modelData; color: Theme.current.text }
                onClicked: {
                    monthDialog.close()
                    screenState.choosePeriod(monthDialog.year, monthOption.index + 1)
                }
            }
        }
    }

    AppDatePicker {
        id: datePicker
        objectName: "paymentDatePicker"
        language: screenState.language
        cancelText: page.tr("cancel")
        onPicked: (isoDate, year, month, day) => screenState.choosePaymentDate(year, month, day)
    }

    AppDialog {
        id: deleteDialog
        objectName: "deletePaymentDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 400)
        title: page.tr("deletePayment")
        contentItem: AppText {
            width: deleteDialog.availableWidth
            text: page.tr("deleteConfirmation")
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "deleteNo"
                text: page.tr("no")
                onClicked: { deleteDialog.close(); screenState.answerDelete(false) }
            }
            AppTextButton {
                objectName: "deleteYes"
                text: page.tr("yes")
                textColor: Theme.current.errorText
                onClicked: { deleteDialog.close(); screenState.answerDelete(true) }
            }
        }
    }
}
