import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Zelvo512

// Step 5: the privacy policy; ticking the box stores the acceptance at once. The wizard finishes
// from here whether the box is ticked or not.
WelcomeStepPage {
    id: page
    objectName: "privacyStep"
    entrance: "fade"

    signal privacyPolicyRequested()
    signal termsRequested()

    function tr(key) { return Texts.t("WelcomeTranslations", page.language, key) }
    readonly property bool accepted: PrivacyPolicyNotifier.accepted

    WelcomeEmblem {
        icon: "shield"
        glow: true
        tint: page.textColor
    }
    WelcomeHeading {
        plain: false
        title: Texts.pick(page.language, "Politique de confidentialité", "Privacy Policy", "Gizlilik Politikası")
        description: Texts.pick(page.language,
            "Veuillez lire et accepter notre politique de confidentialité pour continuer.",
            "Please read and accept our privacy policy to continue.",
            "Devam etmek için lütfen gizlilik politikamızı okuyun ve kabul edin.")
    }
    Rectangle {
        objectName: "privacyBox"
        Layout.fillWidth: true
        Layout.topMargin: 16
        implicitHeight: boxRow.implicitHeight + 40
        radius: 24
        color: "transparent"
        border.width: 1.5
        border.color: AppTheme.accentBorder

        MouseArea {
            // Under the links, so that they keep their own taps.
            anchors.fill: parent
            onClicked: PrivacyPolicyNotifier.apply(!page.accepted)
        }
        TapTarget {
            objectName: "privacyBoxTarget"
            name: page.tr("acceptPrivacy")
            role: Accessible.CheckBox
            checkable: true
            checked: page.accepted
            onActivated: PrivacyPolicyNotifier.apply(!page.accepted)
        }
        RowLayout {
            id: boxRow
            anchors.fill: parent
            anchors.margins: 20
            spacing: 16
            Rectangle {
                objectName: "privacyCheck"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 28
                implicitHeight: 28
                radius: 8
                color: page.accepted ? AppTheme.accentAmber : "transparent"
                border.width: 2
                border.color: page.accepted ? AppTheme.accentAmber : Theme.current.border
                Shape {
                    anchors.fill: parent
                    visible: page.accepted
                    ShapePath {
                        strokeColor: AppTheme.primaryBlue
                        strokeWidth: 3
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        startX: 7; startY: 14.5
                        PathLine { x: 12; y: 19 }
                        PathLine { x: 21; y: 9 }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: page.tr("acceptPrivacy")
                    color: page.textColor
                    font.family: Theme.current.textTheme.bodyLarge.font.family
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        objectName: "readPrivacyPolicy"
                        text: page.tr("readPrivacyPolicy")
                        color: AppTheme.accentAmber
                        font.pixelSize: 13
                        font.underline: true
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.privacyPolicyRequested()
                        }
                        TapTarget {
                            name: page.tr("readPrivacyPolicy")
                            role: Accessible.Link
                            onActivated: page.privacyPolicyRequested()
                        }
                    }
                    Text {
                        text: "•"
                        color: page.textColor
                        font.pixelSize: 13
                    }
                    Text {
                        objectName: "readTermsOfService"
                        text: page.tr("readTermsOfService")
                        color: AppTheme.accentAmber
                        font.pixelSize: 13
                        font.underline: true
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.termsRequested()
                        }
                        TapTarget {
                            name: page.tr("readTermsOfService")
                            role: Accessible.Link
                            onActivated: page.termsRequested()
                        }
                    }
                }
            }
        }
    }
}
