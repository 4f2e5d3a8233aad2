import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// The assistant's chat: app bar, error banner, the conversation and the question field.
Item {
    id: page
    objectName: "aiAssistantPage"

    AIAssistantPageState {
        id: screenState
        onScrollToBottom: {
            page.followsEnd = true
            scrollLater.restart()
        }
    }
    // The list follows its last message: after each change of the conversation, and while what it
    // shows grows or the list itself shrinks (the banner, the typing bubble going), until the
    // landlord scrolls away from the end.
    property bool followsEnd: true
    // Lets the list lay out the new items first; several changes in one turn scroll once.
    Timer {
        id: scrollLater
        interval: 0
        onTriggered: page.scrollToEnd()
    }
    readonly property alias screenState: screenState

    function tr(key) {
        return Texts.t("AIAssistantTranslations", screenState.language, key)
    }
    function send() {
        if (screenState.sendMessage(input.text))
            input.text = ""
    }

    // Asked by the state after each change of the conversation: once the list has laid out its
    // new items, it glides to its end.
    function scrollToEnd() {
        if (!messageList.visible)
            return
        messageList.forceLayout()
        scrollAnimation.to = Math.max(messageList.originY - messageList.topMargin,
                                      messageList.originY + messageList.contentHeight + messageList.bottomMargin
                                      - messageList.height)
        scrollAnimation.restart()
    }

    readonly property color bannerRed: Theme.current.status.error

    Rectangle {
        anchors.fill: parent
        color: Theme.current.scaffoldBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            showBack: true
            title: page.tr("title")
            titleIcon: "smart_toy"
            titleIconTile: true
            onBackClicked: screenState.close()
        }

        Rectangle {
            objectName: "assistantBanner"
            visible: screenState.bannerVisible
            Layout.fillWidth: true
            Layout.margins: 12
            implicitHeight: bannerRow.implicitHeight + 16
            radius: 8
            color: AppTheme.alertRedWash
            border.color: AppTheme.alertRedBorder
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 8
                AppIcon {
                    name: "error_outline"
                    color: page.bannerRed
                    size: 20
                }
                AppText {
                    objectName: "assistantBannerText"
                    Layout.fillWidth: true
                    text: screenState.bannerText
                    color: page.bannerRed
                }
                ToolButton {
                    objectName: "assistantBannerClose"
                    Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "close")
                    implicitWidth: 32
                    implicitHeight: 32
                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            name: "close"
                            color: page.bannerRed
                            size: 18
                        }
                    }
                    onClicked: screenState.closeBanner()
                }
            }
        }

        ListView {
            id: messageList
            objectName: "assistantMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            topMargin: 16
            bottomMargin: 16
            leftMargin: 16
            rightMargin: 16
            model: screenState.messages
            onContentHeightChanged: if (page.followsEnd) scrollLater.restart()
            onHeightChanged: if (page.followsEnd) scrollLater.restart()
            // A drag or a flick of the landlord's: followed again once it ends at the end.
            onMovementStarted: page.followsEnd = false
            onMovementEnded: page.followsEnd = atYEnd
            // A bound component behaviour breaks the list's footer on this Qt, so the delegate and
            // the footer read the list and the state by id.
            // qmllint disable unqualified
            delegate: ChatMessage {
                required property var model
                width: messageList.width - messageList.leftMargin - messageList.rightMargin
                maxBubbleWidth: width * 0.7
                text: model.text
                isUser: model.isUser
                time: model.time
            }
            footer: Loader {
                width: messageList.width - messageList.leftMargin - messageList.rightMargin
                active: screenState.loading
                height: active ? implicitHeight + 12 : 0
                sourceComponent: TypingIndicator {
                    y: 12
                }
            }
            // qmllint enable unqualified
            NumberAnimation {
                id: scrollAnimation
                target: messageList
                property: "contentY"
                duration: 300
                easing.type: Easing.OutCubic
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: inputRow.implicitHeight + 24
            color: Theme.current.colorScheme.surface
            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: Theme.current.border
            }
            RowLayout {
                id: inputRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                AppTextField {
                    id: input
                    objectName: "assistantInput"
                    Layout.fillWidth: true
                    placeholderText: page.tr("placeholder")
                    enabled: !screenState.loading
                    focus: true
                    onAccepted: page.send()
                }
                AbstractButton {
                    id: sendButton
                    objectName: "assistantSendButton"
                    Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "send")
                    Accessible.onPressAction: if (enabled) clicked()
                    Keys.onReturnPressed: if (enabled) clicked()
                    Keys.onEnterPressed: if (enabled) clicked()
                    implicitWidth: 48
                    implicitHeight: 48
                    enabled: !screenState.loading
                    background: Rectangle {
                        radius: width / 2
                        color: AppTheme.accentAmber
                        opacity: screenState.loading ? 0.5 : 1
                    }
                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            visible: !screenState.loading
                            name: "send"
                            color: AppTheme.inkOnAmber
                            size: 22
                        }
                        BusyIndicator {
                            objectName: "assistantSendProgress"
                            anchors.centerIn: parent
                            visible: screenState.loading
                            running: visible
                            implicitWidth: 24
                            implicitHeight: 24
                            Material.accent: AppTheme.inkOnAmber
                        }
                    }
                    onClicked: page.send()
                }
            }
        }
    }
}
