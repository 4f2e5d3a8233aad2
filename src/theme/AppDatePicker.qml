import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The date picker of every form: a month grid between two days, with a year list the picker may
// open on. Tapping a day picks it and closes the picker; its calendar does the date arithmetic.
AppDialog {
    id: picker
    property string language: "fr"
    property string cancelText: ""
    property bool startWithYear: false
    property bool yearMode: false
    // The picked day as "yyyy-MM-dd" and as numbers, month 1 to 12.
    signal picked(string isoDate, int year, int month, int day)

    readonly property DatePickerCalendar calendar: DatePickerCalendar {
        language: picker.language
        onPicked: (isoDate, year, month, day) => picker.picked(isoDate, year, month, day)
    }

    // Days firstDate..lastDate can be picked ("yyyy-MM-dd"); it opens on initialDate's month.
    function show(firstDate, initialDate, lastDate) {
        calendar.showRange(firstDate, initialDate, lastDate)
        yearMode = startWithYear
        open()
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    width: 340
    padding: 12
    // Gone at once: a modal popup's overlay takes every click while it fades out, and the person's
    // next click (a form's "next") comes right after the day.
    exit: Transition {}

    // A child rather than the contentItem, which is deferred and so may not hold ids.
    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "pickerPreviousMonth"
                Accessible.name: Texts.t("AccessibilityTranslations", picker.language, "previousMonth")
                visible: !picker.yearMode
                enabled: picker.calendar.canShowPrevious
                contentItem: AppIcon { name: "chevron_left"; color: Theme.current.text; size: 20 }
                onClicked: picker.calendar.showPreviousMonth()
            }
            AbstractButton {
                objectName: "pickerTitle"
                // Named for a screen reader; the content item shows it.
                text: picker.calendar.title
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Layout.fillWidth: true
                implicitHeight: 40
                contentItem: AppText {
                    objectName: "pickerTitleText"
                    text: picker.calendar.title
                    textStyle: "titleMedium"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: picker.yearMode = !picker.yearMode
            }
            ToolButton {
                objectName: "pickerNextMonth"
                Accessible.name: Texts.t("AccessibilityTranslations", picker.language, "nextMonth")
                visible: !picker.yearMode
                enabled: picker.calendar.canShowNext
                contentItem: AppIcon { name: "chevron_right"; color: Theme.current.text; size: 20 }
                onClicked: picker.calendar.showNextMonth()
            }
        }

        GridView {
            id: yearGrid
            objectName: "pickerYears"
            // The arrows move along the years, a row of three at a time up and down.
            function focusCell(cell) {
                if (cell >= 0 && cell < count) {
                    currentIndex = cell
                    positionViewAtIndex(cell, GridView.Contain)
                    currentItem.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            visible: picker.yearMode
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            clip: true
            cellWidth: width / 3
            cellHeight: 44
            model: picker.calendar.years
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: yearCell
                required property int modelData
                required property int index
                Keys.onLeftPressed: yearGrid.focusCell(index - 1)
                Keys.onRightPressed: yearGrid.focusCell(index + 1)
                Keys.onUpPressed: yearGrid.focusCell(index - 3)
                Keys.onDownPressed: yearGrid.focusCell(index + 3)
                readonly property bool shown: modelData === picker.calendar.shownYear
                objectName: "pickerYear_" + modelData
                text: String(modelData)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                width: GridView.view.width / 3
                height: 44
                background: Rectangle {
                    radius: 20
                    color: yearCell.shown ? AppTheme.primaryBlue : "transparent"
                }
                contentItem: AppText {
                    text: String(yearCell.modelData)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: yearCell.shown ? AppTheme.inkOnFill : Theme.current.text
                }
                onClicked: {
                    picker.calendar.showYear(yearCell.modelData)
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
                model: picker.calendar.weekdays
                AppText {
                    required property string modelData
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: Theme.current.secondaryText
                }
            }
            Repeater {
                id: dayCells
                model: picker.calendar
                // The arrows move from day to day, a week at a time up and down, over the days that
                // cannot be picked.
                function focusFrom(cell, step) {
                    for (let i = cell + step; i >= 0 && i < count; i += step) {
                        const day = itemAt(i)
                        if (day && day.enabled && day.day > 0) {
                            day.forceActiveFocus(Qt.TabFocusReason)
                            return
                        }
                    }
                }
                // A day outside the range is an inactive control, drawn faded.
                AbstractButton {
                    id: dayCell
                    required property int index
                    required property int day
                    Keys.onLeftPressed: dayCells.focusFrom(index, -1)
                    Keys.onRightPressed: dayCells.focusFrom(index, 1)
                    Keys.onUpPressed: dayCells.focusFrom(index, -7)
                    Keys.onDownPressed: dayCells.focusFrom(index, 7)
                    required property bool selectable
                    required property bool chosen
                    objectName: day > 0 ? "pickerDay_" + day : ""
                    // The day with its month, as a screen reader names the cell; the places before the
                    // first day and after the last are none of its.
                    text: day > 0 ? day + " " + picker.calendar.title : ""
                    Accessible.ignored: day <= 0
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Layout.fillWidth: true
                    implicitHeight: 38
                    enabled: selectable
                    background: Rectangle {
                        radius: 19
                        color: dayCell.chosen ? AppTheme.primaryBlue : "transparent"
                    }
                    contentItem: AppText {
                        text: dayCell.day > 0 ? String(dayCell.day) : ""
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: dayCell.chosen ? AppTheme.inkOnFill : Theme.current.text
                        opacity: dayCell.enabled ? 1 : 0.38
                    }
                    onClicked: {
                        picker.close()
                        picker.calendar.pick(dayCell.day)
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
