import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The phone-number input: a country button (flag, calling code, drop-down sign) opening a
// searchable picker, the national-number field, and the per-country length message under it.
// Each edit of the number reports the country's code, "+" and its calling code, and the national
// number as typed; choosing a country reports only the new country.
ColumnLayout {
    id: field
    objectName: "phoneNumberField"

    property string countryCode: "FR"
    property alias text: input.text
    property string hint: ""
    property string invalidText: ""
    property bool lengthCheck: true
    property string searchHint: ""
    // Set by the first edit; the length message shows from then on.
    property bool edited: false
    // The form refused the number: the message shows whatever the length check says.
    property bool invalid: false

    readonly property phoneCountry country: PhoneNumbers.country(countryCode)
    readonly property string dialCode: "+" + country.dialCode
    readonly property bool lengthValid: !lengthCheck || PhoneNumbers.fitsLength(countryCode, input.text)
    // The accessibility table's text in the window's language, which comes through a control's
    // locale: the field lives outside the screens too, where no language setting is read.
    function nameIn(control, key) { return Texts.t("AccessibilityTranslations", control.locale.name.substring(0, 2), key) }
    readonly property bool showsError: (lengthCheck && edited && !lengthValid) || invalid

    signal numberEdited(string countryCode, string dialCode, string nationalNumber)
    signal countryPicked(string countryCode)

    function focusInput() {
        input.forceActiveFocus()
    }
    // Starts again from a country and a number (e.g. once a stored number is read).
    function reset(code, number) {
        field.countryCode = code
        input.text = number
        field.edited = false
    }
    function pickCountry(code) {
        field.countryCode = code
        picker.close()
        field.countryPicked(code)
    }

    spacing: 4
    // Inside another column it keeps its own height.
    Layout.fillHeight: false

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AbstractButton {
            objectName: "phoneCountryButton"
            Layout.fillHeight: true
            padding: 8
            // Named by what it chooses and what it shows; Enter opens the list as Space does.
            Accessible.name: field.nameIn(this, "phoneCountry")
                             + ": " + (field.country.name !== "" ? field.country.name + " " : "") + field.dialCode
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            contentItem: RowLayout {
                spacing: 6
                AppImage {
                    objectName: "phoneCountryFlag"
                    source: field.country.flag
                    sourceSize.width: 24
                    sourceSize.height: 18
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 18
                }
                Text {
                    text: field.dialCode
                    color: Theme.current.text
                    font.family: AppTheme.bodyFamily
                    font.pixelSize: 16
                    Layout.alignment: Qt.AlignVCenter
                }
                AppIcon {
                    name: "arrow_drop_down"
                    color: Theme.current.text
                    size: 20
                    Layout.alignment: Qt.AlignVCenter
                }
            }
            onClicked: {
                search.text = ""
                picker.open()
                search.forceActiveFocus()
            }
        }
        AppTextField {
            id: input
            objectName: "phoneNumberInput"
            Layout.fillWidth: true
            placeholderText: field.hint
            inputMethodHints: Qt.ImhDialableCharactersOnly
            onTextEdited: {
                field.edited = true
                field.numberEdited(field.countryCode, field.dialCode, input.text)
            }
        }
    }

    Text {
        id: numberError
        objectName: "phoneNumberError"
        // Said as it appears, and the number's field is described by it.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        readonly property string said: visible ? text : ""
        onSaidChanged: {
            input.errorText = said
            if (said !== "")
                AccessibleAnnouncer.shown(numberError)
        }
        Layout.fillWidth: true
        Layout.leftMargin: 12
        visible: field.showsError
        text: field.invalidText
        color: Theme.current.colorScheme.error
        font.family: AppTheme.bodyFamily
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    AppDialog {
        id: picker
        objectName: "phoneCountryPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 420)
        height: Math.min(parent ? parent.height - 48 : 560, 560)
        modal: true
        padding: 12

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            AppTextField {
                id: search
                objectName: "phoneCountrySearch"
                Layout.fillWidth: true
                placeholderText: field.searchHint
                onTextChanged: {
                    countries.filter = search.text
                    list.currentIndex = 0
                }
                // Down goes to the list's first country.
                Keys.onDownPressed: list.focusRow(0)
                Keys.onReturnPressed: list.focusRow(0)
                Keys.onEnterPressed: list.focusRow(0)
            }
            ListView {
                id: list
                objectName: "phoneCountryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // One Tab stop, the current row; the arrows move along the list.
                function focusRow(row) {
                    if (row < 0 || row >= count)
                        return
                    currentIndex = row
                    positionViewAtIndex(row, ListView.Contain)
                    if (currentItem)
                        currentItem.forceActiveFocus(Qt.TabFocusReason)
                }
                model: PhoneCountryModel {
                    id: countries
                    onChosen: code => field.pickCountry(code)
                }
                // qmllint disable unqualified
                delegate: ItemDelegate {
                    id: entry
                    focusPolicy: ListView.isCurrentItem ? Qt.StrongFocus : Qt.ClickFocus
                    required property int index
                    required property string code
                    required property string flag
                    required property string name
                    required property string dialCode
                    objectName: "phoneCountry_" + code
                    width: ListView.view.width
                    contentItem: RowLayout {
                        spacing: 12
                        AppImage {
                            source: entry.flag
                            sourceSize.width: 24
                            sourceSize.height: 18
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 18
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.name
                            elide: Text.ElideRight
                            color: Theme.current.text
                            font.family: AppTheme.bodyFamily
                            font.pixelSize: 15
                        }
                        Text {
                            text: "+" + entry.dialCode
                            color: Theme.current.secondaryText
                            font.family: AppTheme.bodyFamily
                            font.pixelSize: 15
                        }
                    }
                    Accessible.name: entry.name + ", +" + entry.dialCode
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onDownPressed: list.focusRow(entry.index + 1)
                    Keys.onUpPressed: entry.index > 0 ? list.focusRow(entry.index - 1) : search.forceActiveFocus(Qt.TabFocusReason)
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Home || event.key === Qt.Key_PageUp || event.key === Qt.Key_End || event.key === Qt.Key_PageDown) {
                            const page = Math.max(1, Math.floor(list.height / Math.max(1, entry.height)))
                            const to = event.key === Qt.Key_Home ? 0 : event.key === Qt.Key_End ? list.count - 1
                                     : entry.index + (event.key === Qt.Key_PageUp ? -page : page)
                            list.focusRow(Math.max(0, Math.min(to, list.count - 1)))
                            event.accepted = true
                        }
                    }
                    // The model hands the choice back to the field.
                    onClicked: ListView.view.model.choose(entry.code)
                }
            }
        }
    }
}
