import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The five-step tenant form: name, contact, identity document, property, photo and notes.
AppScaffold {
    id: page
    objectName: "addEditTenantPage"
    property string tenantId: ""

    AddEditTenantPageState {
        id: screenState
        tenantId: page.tenantId
    }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("TenantsTranslations", screenState.language, key) }

    title: page.tr(screenState.editing ? "editTenant" : "addTenant")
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
            onNextClicked: screenState.nextStep()
            onPreviousClicked: screenState.previousStep()

            // Step 1: full name.
            Flickable {
                contentHeight: step0.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step0
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step1"); textStyle: "titleLarge" }
                    TenantFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "fullNameField"
                        icon: "person"
                        capitalizeWords: true
                        label: page.tr("fullName")
                        hint: page.tr("fullNameHint")
                        text: screenState.fullName
                        onEdited: value => screenState.fullName = value
                    }
                }
            }

            // Step 2: phone and e-mail.
            Flickable {
                contentHeight: step1.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step1
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step2"); textStyle: "titleLarge" }
                    TenantFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "phoneField"
                        icon: "phone"
                        label: page.tr("phone")
                        hint: page.tr("phoneHint")
                        inputHints: Qt.ImhDialableCharactersOnly
                        text: screenState.phone
                        onEdited: value => screenState.phone = value
                    }
                    TenantFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "emailField"
                        icon: "email"
                        label: page.tr("email")
                        hint: page.tr("emailHint")
                        inputHints: Qt.ImhEmailCharactersOnly
                        text: screenState.email
                        onEdited: value => screenState.email = value
                    }
                }
            }

            // Step 3: identity document and nationality.
            Flickable {
                contentHeight: step2.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step2
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step3"); textStyle: "titleLarge" }
                    AppText { text: page.tr("idType"); font.weight: Font.DemiBold; Layout.bottomMargin: -10 }
                    AppComboBox {
                        id: idTypeBox
                        objectName: "idTypeBox"
                        Layout.fillWidth: true
                        model: screenState.idTypeOptions
                        textRole: "label"
                        currentIndex: screenState.idTypeIndex
                        displayText: currentIndex < 0 ? page.tr("idTypeRequired") : currentText
                        onActivated: index => {
                            screenState.selectIdType(index)
                            currentIndex = Qt.binding(() => screenState.idTypeIndex)
                        }
                    }
                    TenantFormField {
                        Layout.fillWidth: true
                        visible: screenState.hasIdType
                        fieldObjectName: "idNumberField"
                        label: page.tr("idNumber")
                        hint: page.tr("idNumberHint")
                        text: screenState.idNumber
                        onEdited: value => screenState.idNumber = value
                    }
                    TenantFormField {
                        Layout.fillWidth: true
                        fieldObjectName: "nationalityField"
                        label: page.tr("nationality")
                        hint: page.tr("nationalityHint")
                        text: screenState.nationality
                        onEdited: value => screenState.nationality = value
                    }
                }
            }

            // Step 4: the property.
            Flickable {
                contentHeight: step3.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step3
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step4"); textStyle: "titleLarge" }
                    Row {
                        spacing: 6
                        Layout.bottomMargin: -10
                        AppIcon { name: "home"; color: AppTheme.accentAmber; size: 20; anchors.verticalCenter: parent.verticalCenter }
                        AppText { text: page.tr("property"); font.weight: Font.DemiBold }
                    }
                    AppComboBox {
                        id: propertyBox
                        objectName: "propertyBox"
                        Layout.fillWidth: true
                        model: screenState.propertyOptions
                        textRole: "label"
                        currentIndex: screenState.propertyIndex
                        displayText: currentIndex < 0 ? page.tr("propertyHint") : currentText
                        onActivated: index => {
                            screenState.chooseProperty(index)
                            currentIndex = Qt.binding(() => screenState.propertyIndex)
                        }
                        // qmllint disable unqualified
                        delegate: ItemDelegate {
                            id: option
                            focusPolicy: Qt.StrongFocus
                            required property string label
                            required property string assignedTo
                            required property bool available
                            required property int index
                            objectName: "propertyOption_" + index
                            Accessible.name: option.label
                            Accessible.description: option.available ? "" : option.assignedTo
                            width: ListView.view ? ListView.view.width : propertyBox.width
                            enabled: available
                            opacity: available ? 1.0 : 0.5
                            contentItem: Column {
                                AppText {
                                    text: option.label
                                    color: option.available ? Theme.current.text : Theme.current.secondaryText
                                }
                                AppText {
                                    visible: !option.available
                                    text: option.assignedTo
                                    color: AppTheme.ink(AppTheme.cautionOrange, Theme.current.dark)
                                    font.italic: true
                                    font.pixelSize: 11
                                }
                            }
                        }
                    }
                    AppText {
                        objectName: "assignmentError"
                        alert: true
                        visible: screenState.assignmentWarning !== ""
                        text: screenState.assignmentWarning
                        color: AppTheme.errorRed
                        font.pixelSize: 12
                    }
                    Rectangle {
                        objectName: "assignmentWarningBox"
                        visible: screenState.assignmentWarning !== ""
                        Layout.fillWidth: true
                        implicitHeight: warningRow.implicitHeight + 24
                        radius: 8
                            color: AppTheme.withOpacity(AppTheme.cautionOrange, 0.12)
                            border.color: AppTheme.cautionOrange
                        Row {
                            id: warningRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                                AppIcon { name: "warning"; color: AppTheme.cautionOrange; size: 20 }
                            AppText {
                                    objectName: "assignmentWarningText"
                                width: warningRow.width - 24
                                wrapMode: Text.Wrap
                                text: screenState.assignmentWarning
                                    color: AppTheme.ink(AppTheme.cautionOrange, Theme.current.dark)
                            }
                        }
                    }
                }
            }

            // Step 5: photo and notes.
            Flickable {
                contentHeight: step4.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: step4
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    AppText { text: page.tr("step5"); textStyle: "titleLarge" }
                    TenantPhotoCircle {
                        objectName: "photoCircle"
                        Layout.alignment: Qt.AlignHCenter
                        address: screenState.photoAddress
                        emptyIcon: "add_a_photo"
                        TapHandler { onTapped: screenState.pickImage() }
                        TapTarget {
                            name: page.tr(screenState.photoAddress !== "" ? "changePhoto" : "addPhoto")
                            focusRadius: width / 2
                            onActivated: screenState.pickImage()
                        }
                    }
                    AppText { text: page.tr("notes"); font.weight: Font.DemiBold; Layout.bottomMargin: -10 }
                        AppTextArea {
                        objectName: "notesField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 5 * font.pixelSize * 1.6
                        placeholderText: page.tr("notesHint")
                        text: screenState.notes
                        onTextChanged: if (text !== screenState.notes) screenState.notes = text
                    }
                }
            }
        }
    }
}
