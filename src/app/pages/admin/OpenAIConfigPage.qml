import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The assistant's settings: switch, vendor key (always masked), model, answer length, temperature.
AppScaffold {
    id: page
    objectName: "openAIConfigPage"

    OpenAIConfigPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("AdminTranslations", screenState.language, key) }

    title: screenState.isLoading ? "" : page.tr("openAIConfig")
    showBack: true
    popOnBack: false
    onBackClicked: screenState.close()

    BusyIndicator {
        objectName: "openAIConfigLoading"
        anchors.centerIn: parent
        visible: screenState.isLoading
        running: visible
    }

    Flickable {
        id: flick
        objectName: "openAIConfigScroll"
        anchors.fill: parent
        visible: !screenState.isLoading
        contentHeight: form.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            // Centred in the window, as the other forms are.
            x: (flick.width - width) / 2
            y: 20
            width: Math.min(flick.width - 40, 640)
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: switchRow.implicitHeight + 24
                radius: 12
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border
                RowLayout {
                    id: switchRow
                    x: 16
                    y: 12
                    width: parent.width - 32
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        AppText {
                            text: page.tr("enableOpenAI")
                            textStyle: "titleMedium"
                            color: Theme.current.text
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: page.tr("enableOpenAIDesc")
                            color: Theme.current.secondaryText
                        }
                    }
                    Switch {
                        objectName: "openAIEnabled"
                        Accessible.name: page.tr("enableOpenAI")
                        Accessible.description: page.tr("enableOpenAIDesc")
                        checked: screenState.isEnabled
                        onToggled: screenState.isEnabled = checked
                    }
                }
            }

            OpenAIConfigField {
                Layout.fillWidth: true
                fieldName: "openAIKey"
                label: page.tr("apiKey")
                icon: "key"
                // Masked at all times, the stored key included.
                echoMode: TextInput.Password
                placeholderText: page.tr("apiKeyHint")
                text: screenState.apiKey
                error: screenState.apiKeyError === "" ? "" : page.tr(screenState.apiKeyError)
                onEdited: value => screenState.apiKey = value
            }

            // As close over its drop-down as the other labels over their fields.
            AppText { Layout.fillWidth: true; Layout.bottomMargin: -10; text: page.tr("model"); color: Theme.current.text; font.weight: Font.Medium }
            AppComboBox {
                id: modelChoice
                objectName: "openAIModel"
                Layout.fillWidth: true
                leftPadding: 40
                model: screenState.modelOptions
                currentIndex: screenState.modelIndex
                displayText: currentIndex < 0 ? page.tr("modelHint") : currentText
                onActivated: index => screenState.model = screenState.modelOptions[index]
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "smart_toy"
                    color: Theme.current.secondaryText
                    size: 22
                }
            }
            AppText {
                objectName: "openAIModelError"
                alert: true
                visible: text !== ""
                text: screenState.modelError === "" ? "" : page.tr(screenState.modelError)
                color: Theme.current.status.error
                font.pixelSize: 12
            }

            OpenAIConfigField {
                Layout.fillWidth: true
                fieldName: "openAIMaxTokens"
                label: page.tr("maxTokens")
                icon: "numbers"
                inputMethodHints: Qt.ImhDigitsOnly
                placeholderText: page.tr("maxTokensHint")
                text: screenState.maxTokens
                error: screenState.maxTokensError === "" ? "" : page.tr(screenState.maxTokensError)
                onEdited: value => screenState.maxTokens = value
            }

            OpenAIConfigField {
                Layout.fillWidth: true
                fieldName: "openAITemperature"
                label: page.tr("temperature")
                icon: "thermostat"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                placeholderText: page.tr("temperatureHint")
                text: screenState.temperature
                error: screenState.temperatureError === "" ? "" : page.tr(screenState.temperatureError)
                onEdited: value => screenState.temperature = value
            }

            AppButton {
                objectName: "openAISave"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: page.tr("save")
                busy: screenState.isSaving
                onClicked: screenState.save()
            }
        }
    }
}
