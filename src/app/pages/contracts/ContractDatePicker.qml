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

    readonly property var calendarLocale: Qt.locale(language === "fr" ? "fr_FR" : (language === "tr" ? "tr_TR" : "en_GB"))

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

    contentItem: ColumnLayout {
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
                text: picker.calendarLocale.standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
                font.weight: Font.Bold
            }
            ToolButton {
                objectName: "pickerNextMonth"
                enabled: picker.iso(picker.shownYear, picker.shownMonth, 1) < picker.maximum.substring(0, 8) + "01"
                contentItem: AppIcon { name: "chevron_right"; color: Theme.current.text }
                onClicked: picker.step(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: picker.calendarLocale
            delegate: AppText {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                text: shortName
                color: Theme.current.secondaryText
                font.pixelSize: 12
            }
        }
        MonthGrid {
            id: grid
            Layout.fillWidth: true
            locale: picker.calendarLocale
            year: picker.shownYear
            month: picker.shownMonth
            // qmllint disable unqualified
            delegate: Rectangle {
                id: dayCell
                required property int day
                required property int month
                required property int year
                readonly property string isoDate: picker.iso(year, month, day)
                readonly property bool inMonth: month === grid.month
                readonly property bool allowed: inMonth && isoDate >= picker.minimum && isoDate <= picker.maximum
                readonly property bool chosen: isoDate === picker.initial
                objectName: inMonth ? "pickerDay_" + day : ""
                implicitHeight: 36
                radius: 18
                color: chosen ? AppTheme.accentAmber : "transparent"
                AppText {
                    anchors.centerIn: parent
                    text: dayCell.inMonth ? dayCell.day : ""
                    color: dayCell.chosen ? AppTheme.primaryBlue
                                          : (dayCell.allowed ? Theme.current.text : Theme.current.secondaryText)
                    opacity: dayCell.allowed ? 1.0 : 0.5
                    font.weight: dayCell.chosen ? Font.Bold : Font.Normal
                }
                TapHandler {
                    enabled: dayCell.allowed
                    onTapped: {
                        picker.close()
                        picker.picked(dayCell.isoDate)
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
