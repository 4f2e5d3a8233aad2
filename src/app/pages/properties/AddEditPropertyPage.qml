import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The five-step property form: title and type, location, rooms and area, rent, photos and notes.
AppScaffold {
    id: page
    objectName: "addEditPropertyPage"
    property string propertyId: ""

    AddEditPropertyPageState {
        id: screenState
        propertyId: page.propertyId
    }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("PropertiesTranslations", screenState.language, key) }

    title: page.tr(screenState.editing ? "editProperty" : "addProperty")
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
            id: frame
            anchors.fill: parent
            visible: !screenState.loading
            currentStep: screenState.currentStep
            saving: screenState.saving
            previousText: page.tr("previous")
            nextText: page.tr("next")
            finishText: page.tr("finish")
            onNextClicked: screenState.nextStep()
            onPreviousClicked: screenState.previousStep()

            // Step 1: title and type.
            Flickable {
                objectName: "stepPage0"
                contentHeight: step0.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step0
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step1"); textStyle: "titleLarge" }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "titleField"
                        label: page.tr("propertyTitle")
                        hint: page.tr("propertyTitleHint")
                        text: screenState.title
                        onEdited: value => screenState.title = value
                    }
                    AppText { text: page.tr("propertyType"); font.weight: Font.DemiBold }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: screenState.typeOptions
                            delegate: Rectangle {
                                id: tile
                                required property string key
                                required property string label
                                readonly property bool selected: screenState.selectedType === key // qmllint disable unqualified
                                objectName: "typeTile_" + key
                                // One choice of the sixteen, for the keyboard and screen readers too.
                                activeFocusOnTab: true
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: label
                                Accessible.checkable: true
                                Accessible.checked: selected
                                Accessible.onPressAction: screenState.selectedType = key // qmllint disable unqualified
                                Keys.onSpacePressed: screenState.selectedType = key // qmllint disable unqualified
                                Keys.onReturnPressed: screenState.selectedType = key // qmllint disable unqualified
                                Keys.onEnterPressed: screenState.selectedType = key // qmllint disable unqualified
                                width: 104
                                height: 84
                                radius: 12
                                color: selected ? AppTheme.accentFaint : "transparent"
                                border.width: selected ? 2 : 1
                                border.color: selected ? AppTheme.accentAmber : Theme.current.border
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    PropertyIcon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        name: tile.key
                                        size: 28
                                        color: tile.selected ? AppTheme.accentAmber : Theme.current.text
                                    }
                                    AppText {
                                        width: tile.width - 8
                                        horizontalAlignment: Text.AlignHCenter
                                        text: tile.label
                                        font.pixelSize: 12
                                        font.weight: tile.selected ? Font.DemiBold : Font.Normal
                                        color: tile.selected ? Theme.current.accentText : Theme.current.text
                                    }
                                }
                                TapHandler { onTapped: screenState.selectedType = tile.key } // qmllint disable unqualified
                            }
                        }
                    }
                }
            }

            // Step 2: location.
            Flickable {
                objectName: "stepPage1"
                contentHeight: step1.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step1
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step2"); textStyle: "titleLarge" }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "addressField"
                        label: page.tr("address")
                        hint: page.tr("addressHint")
                        text: screenState.address
                        onEdited: value => screenState.address = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "cityField"
                        label: page.tr("city")
                        hint: page.tr("cityHint")
                        text: screenState.city
                        onEdited: value => screenState.city = value
                    }
                    AppText { text: page.tr("country"); font.weight: Font.DemiBold; Layout.bottomMargin: -10 }
                    AppComboBox {
                        id: countryBox
                        objectName: "countryField"
                        Layout.fillWidth: true
                        model: screenState.countries
                        textRole: "label"
                        valueRole: "key"
                        currentIndex: screenState.countryIndex
                        displayText: currentIndex < 0 ? (screenState.selectedCountry !== "" ? screenState.selectedCountry
                                                                                           : page.tr("countryRequired"))
                                                      : currentText
                        onActivated: index => screenState.selectedCountry = countryBox.valueAt(index)
                    }
                }
            }

            // Step 3: rooms and area.
            Flickable {
                objectName: "stepPage2"
                contentHeight: step2.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step2
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step3"); textStyle: "titleLarge" }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "roomsField"
                        label: page.tr("roomsLabel")
                        hint: page.tr("roomsHint")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screenState.rooms
                        onEdited: value => screenState.rooms = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "bedroomsField"
                        label: page.tr("bedrooms")
                        hint: page.tr("bedroomsHint")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screenState.bedrooms
                        onEdited: value => screenState.bedrooms = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "livingRoomsField"
                        label: page.tr("livingRooms")
                        hint: page.tr("livingRoomsHint")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screenState.livingRooms
                        onEdited: value => screenState.livingRooms = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "kitchensField"
                        label: page.tr("kitchens")
                        hint: page.tr("kitchensHint")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screenState.kitchens
                        onEdited: value => screenState.kitchens = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "bathroomsField"
                        label: page.tr("bathrooms")
                        hint: page.tr("bathroomsHint")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screenState.bathrooms
                        onEdited: value => screenState.bathrooms = value
                    }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "areaField"
                        label: page.tr("areaLabel")
                        hint: page.tr("areaHint")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: screenState.area
                        onEdited: value => screenState.area = value
                    }
                }
            }

            // Step 4: rent.
            Flickable {
                objectName: "stepPage3"
                contentHeight: step3.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step3
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step4"); textStyle: "titleLarge" }
                    PropertyFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "monthlyRentField"
                        label: page.tr("monthlyRent")
                        hint: page.tr("monthlyRentHint")
                        leadingIcon: "euro"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: screenState.monthlyRent
                        onEdited: value => screenState.monthlyRent = value
                    }
                }
            }

            // Step 5: photos and notes.
            Flickable {
                objectName: "stepPage4"
                contentHeight: step4.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step4
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step5"); textStyle: "titleLarge" }
                    AppText { text: page.tr("photos"); font.weight: Font.DemiBold }
                    Flickable {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        contentWidth: photoRow.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        Row {
                            id: photoRow
                            spacing: 10
                            Repeater {
                                model: screenState.photoStrip
                                delegate: Rectangle {
                                    id: photoTile
                                    required property string modelData
                                    required property int index
                                    readonly property bool kept: index < screenState.keptPhotos.length // qmllint disable unqualified
                                    objectName: "photoTile"
                                    width: 120
                                    height: 120
                                    radius: 12
                                    clip: true
                                    color: AppTheme.accentFaint
                                    AppImage {
                                        id: photo
                                        anchors.fill: parent
                                        source: StoredImages.source(photoTile.modelData)
                                        description: describe("propertyPhoto")
                                        sourceSize.width: 240
                                        sourceSize.height: 240
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                    }
                                    BusyIndicator {
                                        anchors.centerIn: parent
                                        visible: photo.status === Image.Loading
                                        running: visible
                                    }
                                    PropertyIcon {
                                        anchors.centerIn: parent
                                        visible: photo.status === Image.Error
                                        name: "image"
                                        size: 36
                                        color: AppTheme.accentAmber
                                    }
                                    Rectangle {
                                        objectName: "removePhoto_" + photoTile.index
                                        anchors.top: parent.top
                                        anchors.right: parent.right
                                        anchors.margins: 4
                                        width: 26
                                        height: 26
                                        radius: 13
                                        color: AppTheme.errorRed
                                            PropertyIcon { anchors.centerIn: parent; name: "close"; size: 16; color: AppTheme.inkOnFill }
                                        TapHandler { onTapped: screenState.removeImage(photoTile.index, photoTile.kept) } // qmllint disable unqualified
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "addPhotoTile"
                                width: 120
                                height: 120
                                radius: 12
                                color: AppTheme.withOpacity(AppTheme.accentAmber, 0.08)
                                border.color: AppTheme.accentAmber
                                border.width: 1
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    PropertyIcon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        name: "addPhoto"
                                        size: 32
                                        color: AppTheme.accentAmber
                                    }
                                    AppText {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: page.tr("addPhoto")
                                        color: Theme.current.accentText
                                        font.pixelSize: 12
                                    }
                                }
                                TapHandler { onTapped: screenState.pickImages() }
                                TapTarget {
                                    name: page.tr("addPhoto")
                                    onActivated: screenState.pickImages()
                                }
                            }
                        }
                    }
                    AppText { text: page.tr("notes"); font.weight: Font.DemiBold; Layout.bottomMargin: -10 }
                        AppTextArea {
                        objectName: "notesField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 5 * 22 + 24
                        placeholderText: page.tr("notesHint")
                        text: screenState.notes
                        onTextChanged: screenState.notes = text
                    }
                }
            }
        }
    }
}
