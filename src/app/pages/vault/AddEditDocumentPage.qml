import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The document form: a new document with its file, or the details of an existing one.
AppScaffold {
    id: page
    objectName: "addEditDocumentPage"

    // Empty to add a document.
    property string documentId: ""
    readonly property color amber: AppTheme.accentAmber

    function tr(key) {
        return Texts.t("ZelvoVaultTranslations", form.language, key)
    }

    AddEditDocumentPageState {
        id: form
        documentId: page.documentId
    }

    title: form.loading ? "" : (form.editing ? page.tr("editDocument") : page.tr("addDocumentTitle"))
    showBack: true

    BusyIndicator {
        objectName: "documentLoading"
        anchors.centerIn: parent
        running: form.loading
        visible: form.loading
    }

    Flickable {
        anchors.fill: parent
        visible: !form.loading
        contentHeight: fields.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: fields
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8

            Rectangle {
                objectName: "documentFileTile"
                visible: form.showFileTile
                // The required file is chosen by the keyboard too.
                activeFocusOnTab: true
                readonly property real focusRadius: radius
                Accessible.role: Accessible.Button
                Accessible.name: form.hasPickedFile ? form.pickedName : page.tr("selectFile")
                Accessible.description: form.hasPickedFile ? "" : page.tr("selectFileHint")
                Accessible.onPressAction: form.pickFile()
                Keys.onSpacePressed: form.pickFile()
                Keys.onReturnPressed: form.pickFile()
                Keys.onEnterPressed: form.pickFile()
                Layout.fillWidth: true
                Layout.preferredHeight: 88
                Layout.bottomMargin: 12
                radius: 12
                color: Theme.current.colorScheme.surface
                border.color: form.hasPickedFile ? page.amber : Theme.current.border
                border.width: form.hasPickedFile ? 2 : 1

                TapHandler {
                    onTapped: form.pickFile()
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    AppIcon {
                        name: form.hasPickedFile ? "insert_drive_file" : "add"
                        color: page.amber
                        size: 32
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        AppText {
                            objectName: "documentFileName"
                            Layout.fillWidth: true
                            textStyle: "titleSmall"
                            family: AppTheme.bodyFamily
                            elide: Text.ElideMiddle
                            wrapMode: Text.NoWrap
                            text: form.hasPickedFile ? form.pickedName : page.tr("selectFile")
                        }
                        AppText {
                            visible: !form.hasPickedFile
                            Layout.fillWidth: true
                            textStyle: "bodySmall"
                            family: AppTheme.bodyFamily
                            color: Theme.current.secondaryText
                            // One line in the fixed-height tile: a wrapped hint's height follows the
                            // row's width, which loops the row while the hidden tile has no width.
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            text: page.tr("selectFileHint")
                        }
                    }
                    ToolButton {
                        objectName: "documentClearFile"
                        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "clearFile")
                        visible: form.hasPickedFile
                        contentItem: AppIcon { name: "clear"; color: Theme.current.secondaryText }
                        onClicked: form.clearPickedFile()
                    }
                }
            }

            AppText {
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                text: page.tr("documentName")
            }
            AppTextField {
                id: documentNameField
                objectName: "documentNameField"
                Layout.fillWidth: true
                placeholderText: page.tr("documentNameHint")
                text: form.name
                onTextChanged: form.name = text
            }
            AppText {
                objectName: "documentNameError"
                errorOf: documentNameField
                visible: form.nameError !== ""
                color: AppTheme.errorRed
                textStyle: "bodySmall"
                text: form.nameError
            }

            AppText {
                Layout.topMargin: 8
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                text: page.tr("documentType")
            }
            AppComboBox {
                objectName: "documentTypeField"
                Layout.fillWidth: true
                model: form.typeChoices
                textRole: "label"
                currentIndex: form.typeIndex
                displayText: currentIndex < 0 ? page.tr("documentTypeHint") : currentText
                onActivated: index => form.selectType(index)
            }
            AppText {
                objectName: "documentTypeError"
                alert: true
                visible: form.typeError !== ""
                color: AppTheme.errorRed
                textStyle: "bodySmall"
                text: form.typeError
            }

            AppText {
                Layout.topMargin: 8
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                text: page.tr("linkToProperty")
            }
            AppComboBox {
                objectName: "documentPropertyField"
                Layout.fillWidth: true
                model: form.propertyChoices
                textRole: "label"
                currentIndex: form.propertyIndex
                displayText: currentIndex < 0 ? page.tr("linkToPropertyHint") : currentText
                onActivated: index => form.selectProperty(index)
            }

            AppText {
                Layout.topMargin: 8
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                text: page.tr("notes")
            }
            AppTextArea {
                objectName: "documentNotesField"
                Layout.fillWidth: true
                // Three lines.
                Layout.preferredHeight: font.pixelSize * 3 * 1.4 + topPadding + bottomPadding
                placeholderText: page.tr("notesHint")
                text: form.notes
                onTextChanged: form.notes = text
            }

            AppButton {
                objectName: "documentSaveButton"
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: page.tr("save")
                busy: form.saving
                onClicked: form.save()
            }
        }
    }
}
