import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The four-page lease form: property and tenant; rent, currency and dates; deposit and due day;
// reminders and notes.
AppScaffold {
    id: page
    objectName: "addEditContractPage"
    property string contractId: ""

    AddEditContractPageState {
        id: screenState
        contractId: page.contractId
    }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }

    title: page.tr(screenState.editing ? "editContract" : "addContract")
    showBack: true

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "formLoading"
            anchors.centerIn: parent
            visible: screenState.loading
            running: visible
        }

        StepFormFrame {
            anchors.fill: parent
            visible: !screenState.loading
            currentStep: screenState.currentStep
            saving: screenState.saving
            previousText: page.tr("previous")
            nextText: page.tr("next")
            finishText: page.tr("finish")
            onNextClicked: screenState._nextStep()
            onPreviousClicked: screenState._previousStep()

            // Page 1: property and tenant.
            Flickable {
                contentHeight: step0.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step0
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 20
                    AppText { text: page.tr("step1"); textStyle: "headlineSmall"; font.bold: true }
                    ContractSelector {
                        Layout.fillWidth: true
                        boxObjectName: "propertyBox"
                        label: page.tr("selectProperty")
                        icon: "home"
                        options: screenState.propertyOptions
                        currentIndex: screenState.propertyIndex
                        onChosen: index => screenState.chooseProperty(index)
                    }
                    ContractSelector {
                        Layout.fillWidth: true
                        boxObjectName: "tenantBox"
                        label: page.tr("selectTenant")
                        icon: "person"
                        options: screenState.tenantOptions
                        currentIndex: screenState.tenantIndex
                        onChosen: index => screenState.chooseTenant(index)
                    }
                }
            }

            // Page 2: rent, currency and dates.
            Flickable {
                contentHeight: step1.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step1
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 20
                    AppText { text: page.tr("step2"); textStyle: "headlineSmall"; font.bold: true }
                    Rectangle {
                        objectName: "propertyRentInfo"
                        visible: screenState.propertyRentText !== ""
                        Layout.fillWidth: true
                        implicitHeight: rentInfo.implicitHeight + 24
                        radius: 12
                        color: AppTheme.accentFaint
                        border.color: AppTheme.accentAmber
                        RowLayout {
                            id: rentInfo
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            AppIcon { name: "info"; size: 20; color: AppTheme.accentAmber }
                            AppText {
                                objectName: "propertyRentInfoText"
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: screenState.propertyRentText
                            }
                        }
                    }
                    ContractFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "rentField"
                        label: page.tr("monthlyRentLabel")
                        hint: page.tr("monthlyRentHint")
                        icon: "euro"
                        number: true
                        text: screenState.monthlyRent
                        onEdited: value => screenState.monthlyRent = value
                    }
                    ContractSelector {
                        Layout.fillWidth: true
                        boxObjectName: "currencyBox"
                        label: page.tr("currencyLabel")
                        icon: "attach_money"
                        options: screenState.currencyOptions
                        currentIndex: screenState.currencyIndex
                        onChosen: index => screenState.chooseCurrency(index)
                    }
                    ContractDateTile {
                        objectName: "startDateTile"
                        Layout.fillWidth: true
                        icon: "calendar_today"
                        caption: page.tr("startDateLabel")
                        value: screenState.startDateText
                        hint: page.tr("startDateHint")
                        onTapped: {
                            const r = screenState.startDateRange()
                            startPicker.show(r.minimum, r.initial, r.maximum)
                        }
                    }
                    AppCheckBox {
                        objectName: "noEndDateBox"
                        text: page.tr("noEndDate")
                        checked: screenState.noEndDate
                        onToggled: screenState.noEndDate = checked
                    }
                    ContractDateTile {
                        objectName: "endDateTile"
                        visible: !screenState.noEndDate
                        Layout.fillWidth: true
                        icon: "event"
                        caption: page.tr("endDateLabel")
                        value: screenState.endDateText
                        hint: page.tr("endDateHint")
                        onTapped: {
                            const r = screenState.endDateRange()
                            endPicker.show(r.minimum, r.initial, r.maximum)
                        }
                    }
                }
            }

            // Page 3: deposit and due day.
            Flickable {
                contentHeight: step2.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step2
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 20
                    AppText { text: page.tr("step3"); textStyle: "headlineSmall"; font.bold: true }
                    ContractFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "depositField"
                        label: page.tr("depositLabel")
                        hint: page.tr("depositHint")
                        icon: "account_balance_wallet"
                        number: true
                        text: screenState.deposit
                        onEdited: value => screenState.deposit = value
                    }
                    AppText { text: page.tr("dueDayLabel"); font.weight: Font.DemiBold; font.pixelSize: 16 }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: dueInfo.implicitHeight + 24
                        radius: 12
                        color: AppTheme.accentFaint
                        border.color: AppTheme.accentAmber
                        RowLayout {
                            id: dueInfo
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            AppIcon { name: "info"; size: 20; color: AppTheme.accentAmber }
                            AppText {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: page.tr("dueDayExplanation")
                            }
                        }
                    }
                    Flow {
                        id: dueDays
                        Layout.fillWidth: true
                        spacing: 12
                        // The arrows move along the days, a row of the grid at a time up and down.
                        readonly property int perRow: Math.max(1, Math.floor((width + spacing) / (50 + spacing)))
                        function focusDay(day) {
                            if (day >= 1 && day <= dueDayTiles.count)
                                dueDayTiles.itemAt(day - 1).forceActiveFocus(Qt.TabFocusReason)
                        }
                        Repeater {
                            id: dueDayTiles
                            model: 31
                            delegate: Rectangle {
                                id: tile
                                required property int index
                                readonly property int day: index + 1
                                readonly property bool marked: screenState.dueDay === day // qmllint disable unqualified
                                objectName: "dueDay_" + day
                                width: 50
                                height: 50
                                radius: 10
                                color: marked ? AppTheme.accentHighlight : Theme.current.colorScheme.surface
                                border.color: marked || activeFocus ? AppTheme.accentAmber : Theme.current.border
                                border.width: marked ? 2 : 1
                                activeFocusOnTab: true
                                // One day of the month's 31, for a screen reader too.
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: String(day)
                                Accessible.description: page.tr("dueDayLabel") // qmllint disable unqualified
                                Accessible.checkable: true
                                Accessible.checked: marked
                                Accessible.onPressAction: screenState.setDueDay(day) // qmllint disable unqualified
                                Keys.onSpacePressed: screenState.setDueDay(day) // qmllint disable unqualified
                                Keys.onReturnPressed: screenState.setDueDay(day) // qmllint disable unqualified
                                Keys.onEnterPressed: screenState.setDueDay(day) // qmllint disable unqualified
                                Keys.onLeftPressed: dueDays.focusDay(day - 1) // qmllint disable unqualified
                                Keys.onRightPressed: dueDays.focusDay(day + 1) // qmllint disable unqualified
                                Keys.onUpPressed: dueDays.focusDay(day - dueDays.perRow) // qmllint disable unqualified
                                Keys.onDownPressed: dueDays.focusDay(day + dueDays.perRow) // qmllint disable unqualified
                                AppText {
                                    anchors.centerIn: parent
                                    text: tile.day
                                    color: tile.marked ? Theme.current.status.amber : Theme.current.text
                                    font.weight: tile.marked ? Font.Bold : Font.Normal
                                }
                                TapHandler { onTapped: screenState.setDueDay(tile.day) } // qmllint disable unqualified
                            }
                        }
                    }
                }
            }

            // Page 4: reminders and notes.
            Flickable {
                contentHeight: step3.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step3
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 20
                    AppText { text: page.tr("step4"); textStyle: "headlineSmall"; font.bold: true }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: reminderRow.implicitHeight + 24
                        radius: 12
                        color: Theme.current.colorScheme.surface
                        border.color: Theme.current.border
                        RowLayout {
                            id: reminderRow
                            x: 16
                            y: 12
                            width: parent.width - 32
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText { text: page.tr("autoRemindersLabel"); font.weight: Font.DemiBold }
                                AppText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    text: page.tr("autoRemindersDescription")
                                    font.pixelSize: 12
                                    opacity: 0.75
                                }
                            }
                            Switch {
                                objectName: "autoRemindersSwitch"
                                Accessible.name: page.tr("autoRemindersLabel")
                                Accessible.description: page.tr("autoRemindersDescription")
                                checked: screenState.autoReminders
                                onToggled: screenState.autoReminders = checked
                            }
                        }
                    }
                    ContractFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "notesField"
                        label: page.tr("notesLabel")
                        hint: page.tr("notesHint")
                        icon: "notes"
                        multiline: true
                        text: screenState.notes
                        onEdited: value => screenState.notes = value
                    }
                }
            }
        }
    }

AppDatePicker {
        id: startPicker
        objectName: "startDatePicker"
        language: screenState.language
        cancelText: page.tr("cancel")
        onPicked: isoDate => screenState.pickStartDate(isoDate)
    }
    AppDatePicker {
        id: endPicker
        objectName: "endDatePicker"
        language: screenState.language
        cancelText: page.tr("cancel")
        onPicked: isoDate => screenState.pickEndDate(isoDate)
    }
}
