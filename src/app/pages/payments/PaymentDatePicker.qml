import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A date picker in the theme: a month grid between two dates, with a year list the picker may
// open on. Tapping a day picks it and closes the picker.
AppDialog {
    id: picker
    objectName: "paymentDatePicker"
    property string language: "fr"
    // "yyyy-MM-dd".
    property string firstDate: "2000-01-01"
    property string lastDate: "2000-01-01"
    property string initialDate: "2000-01-01"
    property bool startWithYear: false
    signal picked(int year, int month, int day)
    // Gone at once: a modal popup's overlay takes every click while it fades out.
    exit: Transition {}

    property int shownYear: 2000
    property int shownMonth: 1
    property int selectedYear: 2000
    property int selectedMonth: 1
    property int selectedDay: 1
    property bool yearMode: false

    readonly property int firstYear: Number(firstDate.substring(0, 4))
    readonly property int firstMonth: Number(firstDate.substring(5, 7))
    readonly property int lastYear: Number(lastDate.substring(0, 4))
    readonly property int lastMonth: Number(lastDate.substring(5, 7))

    function openAt() {
        selectedYear = Number(initialDate.substring(0, 4))
        selectedMonth = Number(initialDate.substring(5, 7))
        selectedDay = Number(initialDate.substring(8, 10))
        shownYear = selectedYear
        shownMonth = selectedMonth
        yearMode = startWithYear
        open()
    }
    function showMonth(year, month) {
        if (year * 12 + month < firstYear * 12 + firstMonth) { year = firstYear; month = firstMonth }
        if (year * 12 + month > lastYear * 12 + lastMonth) { year = lastYear; month = lastMonth }
        shownYear = year
        shownMonth = month
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    width: 340
    padding: 12

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "pickerPreviousMonth"
                visible: !picker.yearMode
                enabled: picker.shownYear * 12 + picker.shownMonth > picker.firstYear * 12 + picker.firstMonth
                contentItem: AppIcon { name: "chevron_left"; color: Theme.current.text; size: 20 }
                onClicked: picker.showMonth(picker.shownMonth === 1 ? picker.shownYear - 1 : picker.shownYear,
                                            picker.shownMonth === 1 ? 12 : picker.shownMonth - 1)
            }
            AbstractButton {
                objectName: "pickerTitle"
                Layout.fillWidth: true
                implicitHeight: 40
                contentItem: AppText {
                    text: DatePickerCalendar.monthTitle(picker.language, picker.shownYear, picker.shownMonth)
                    textStyle: "titleMedium"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: picker.yearMode = !picker.yearMode
            }
            ToolButton {
                objectName: "pickerNextMonth"
                visible: !picker.yearMode
                enabled: picker.shownYear * 12 + picker.shownMonth < picker.lastYear * 12 + picker.lastMonth
                contentItem: AppIcon { name: "chevron_right"; color: Theme.current.text; size: 20 }
                onClicked: picker.showMonth(picker.shownMonth === 12 ? picker.shownYear + 1 : picker.shownYear,
                                            picker.shownMonth === 12 ? 1 : picker.shownMonth + 1)
            }
        }

        GridView {
            objectName: "pickerYears"
            visible: picker.yearMode
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            clip: true
            cellWidth: width / 3
            cellHeight: 44
            model: DatePickerCalendar.years(picker.firstDate, picker.lastDate)
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: yearCell
                required property var modelData
                objectName: "pickerYear_" + modelData
                width: GridView.view.width / 3
                height: 44
                background: Rectangle {
                    radius: 20
                    color: yearCell.modelData === picker.shownYear ? AppTheme.primaryBlue : "transparent"
                }
                contentItem: AppText {
                    text: String(yearCell.modelData)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: yearCell.modelData === picker.shownYear ? AppTheme.inkOnFill : Theme.current.text
                }
                onClicked: {
                    picker.showMonth(yearCell.modelData, picker.shownMonth)
                    picker.yearMode = false
                }
            }
        }

        GridLayout {
            visible: !picker.yearMode
            Layout.fillWidth: true
            columns: 7
            rowSpacing: 2
            columnSpacing: 2
            Repeater {
                model: DatePickerCalendar.weekdays(picker.language)
                AppText {
                    required property var modelData
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: Theme.current.secondaryText
                }
            }
            Repeater {
                model: DatePickerCalendar.monthCells(picker.shownYear, picker.shownMonth, picker.firstDate, picker.lastDate)
                AbstractButton {
                    id: dayCell
                    required property var modelData
                    readonly property bool chosen: modelData.day === picker.selectedDay && picker.shownMonth === picker.selectedMonth
                                                   && picker.shownYear === picker.selectedYear
                    objectName: modelData.day > 0 ? "pickerDay_" + modelData.day : ""
                    Layout.fillWidth: true
                    implicitHeight: 38
                    enabled: modelData.enabled
                    background: Rectangle {
                        radius: 19
                        color: dayCell.chosen ? AppTheme.primaryBlue : "transparent"
                    }
                    contentItem: AppText {
                        text: dayCell.modelData.day > 0 ? String(dayCell.modelData.day) : ""
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: dayCell.chosen ? AppTheme.inkOnFill : Theme.current.text
                        opacity: dayCell.enabled ? 1 : 0.38
                    }
                    onClicked: {
                        picker.close()
                        picker.picked(picker.shownYear, picker.shownMonth, dayCell.modelData.day)
                    }
                }
            }
        }
    }
}
