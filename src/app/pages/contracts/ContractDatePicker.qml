import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A month calendar limited to [minimum, maximum] ("yyyy-MM-dd"); choosing a day answers its date.
AppDialog {
    id: picker
    property string language: "fr"
    property string minimum: ""
    property string maximum: ""
    property string initial: ""
    property string cancelText: ""
    property int shownYear: 2000
    property int shownMonth: 0   // 0 to 11
    signal picked(string isoDate)

    anchors.centerIn: Overlay.overlay
    modal: true
    width: 360
    padding: 12
    // Gone at once: a modal popup's overlay takes every click while it fades out, and the person's
    // next click (the form's "next") comes right after the day.
    exit: Transition {}

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function iso(y, m, d) { return y + "-" + pad(m + 1) + "-" + pad(d) }
    function show(minimumDate, initialDate, maximumDate) {
        minimum = minimumDate
        maximum = maximumDate
        initial = initialDate
        shownYear = parseInt(initialDate.substring(0, 4))
        shownMonth = parseInt(initialDate.substring(5, 7)) - 1
        open()
    }
    function step(months) {
        let m = shownMonth + months
        shownYear += Math.floor(m / 12)
        shownMonth = ((m % 12) + 12) % 12
    }

    // A child rather than the contentItem, which is deferred and so may not hold ids.
    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "pickerPreviousMonth"
                enabled: picker.iso(picker.shownYear, picker.shownMonth, 1) > picker.minimum.substring(0, 8) + "01"
                contentItem: AppIcon { name: "chevron_left"; color: Theme.current.text }
                onClicked: picker.step(-1)
            }
            AppText {
                objectName: "pickerMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: DatePickerCalendar.monthTitle(picker.language, picker.shownYear, picker.shownMonth + 1)
                font.weight: Font.Bold
            }
            ToolButton {
                objectName: "pickerNextMonth"
                enabled: picker.iso(picker.shownYear, picker.shownMonth, 1) < picker.maximum.substring(0, 8) + "01"
                contentItem: AppIcon { name: "chevron_right"; color: Theme.current.text }
                onClicked: picker.step(1)
            }
        }
        // Monday first, like the payment screens' picker: the same calendar arithmetic.
        GridLayout {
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
                    font.pixelSize: 12
                }
            }
            // qmllint disable unqualified
            Repeater {
                model: DatePickerCalendar.monthCells(picker.shownYear, picker.shownMonth + 1, picker.minimum, picker.maximum)
                Rectangle {
                    id: dayCell
                    required property var modelData
                    readonly property int day: modelData.day
                    readonly property string isoDate: day > 0 ? picker.iso(picker.shownYear, picker.shownMonth, day) : ""
                    readonly property bool allowed: modelData.enabled
                    readonly property bool chosen: day > 0 && isoDate === picker.initial
                    objectName: day > 0 ? "pickerDay_" + day : ""
                    // A day outside the allowed range is an inactive control, drawn faded.
                    enabled: allowed
                    Layout.fillWidth: true
                    implicitHeight: 36
                    radius: 18
                    color: chosen ? AppTheme.accentAmber : "transparent"
                    AppText {
                        anchors.centerIn: parent
                        text: dayCell.day > 0 ? String(dayCell.day) : ""
                        color: dayCell.chosen ? Theme.current.onAccent
                                              : (dayCell.allowed ? Theme.current.text : Theme.current.secondaryText)
                        opacity: dayCell.allowed ? 1.0 : 0.5
                        font.weight: dayCell.chosen ? Font.Bold : Font.Normal
                    }
                    TapHandler {
                        onTapped: {
                            picker.close()
                            picker.picked(dayCell.isoDate)
                        }
                    }
                }
            }
        }
    }
    footer: DialogButtonBox {
        AppTextButton {
            objectName: "pickerCancel"
            text: picker.cancelText
            onClicked: picker.close()
        }
    }
}
