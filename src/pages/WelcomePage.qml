import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The first-launch wizard: the progress bar, the five step pages side by side (moved only by the
// buttons, sliding in 400 ms) and the navigation buttons, over a diagonal gradient.
Page {
    id: page
    objectName: "welcomePage"
    Accessible.name: Texts.t("WelcomeTranslations", page.language, "appName")

    readonly property string language: LanguageNotifier.language
    readonly property bool dark: Theme.current.dark
    readonly property var steps: [languageStep, themeStep, currencyStep, notificationStep, privacyStep]
    // The page that slides out; kept built until the slide ends.
    property int leaving: -1

    WelcomePageState {
        id: wizard
        onStepIndexChanged: page.slideTo(wizard.stepIndex)
    }

    function slideTo(index) {
        const target = -index * viewport.width
        if (pager.x === target)
            return
        page.leaving = Math.round(-pager.x / Math.max(1, viewport.width))
        slide.stop()
        slide.to = target
        slide.start()
    }

    background: DiagonalGradient {
        startColor: Theme.current.scaffoldBackground
        endColor: Theme.current.welcomeBackdropEnd
    }

    NumberAnimation {
        id: slide
        target: pager
        property: "x"
        duration: 400
        easing.type: Easing.InOutCubic
        onFinished: page.leaving = -1
    }

    Component { id: languageStep; LanguageStep {} }
    Component { id: themeStep; ThemeStep {} }
    Component { id: currencyStep; CurrencyStep {} }
    Component {
        id: notificationStep
        NotificationStep {
            onNextStep: wizard.nextStep() // qmllint disable unqualified
            granted: wizard.notificationsGranted // qmllint disable unqualified
        }
    }
    Component {
        id: privacyStep
        PrivacyStep {
            onPrivacyPolicyRequested: wizard.openPrivacyPolicy() // qmllint disable unqualified
            onTermsRequested: wizard.openTermsOfService() // qmllint disable unqualified
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OrvantaProgressIndicator {
            Layout.fillWidth: true
            Layout.margins: 24
            currentStep: wizard.stepIndex
            dark: page.dark
        }

        Item {
            id: viewport
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            onWidthChanged: {
                slide.stop()
                pager.x = -wizard.stepIndex * viewport.width
                page.leaving = -1
            }

            Row {
                id: pager
                objectName: "welcomePager"
                height: viewport.height
                Repeater {
                    model: page.steps.length
                    Loader {
                        required property int index
                        objectName: "welcomeStepLoader"
                        width: viewport.width // qmllint disable unqualified
                        height: viewport.height // qmllint disable unqualified
                        // A step is built when it comes into view.
                        active: index === wizard.stepIndex || index === page.leaving // qmllint disable unqualified
                        sourceComponent: page.steps[index] // qmllint disable unqualified
                    }
                }
            }
        }

        OrvantaNavigationButtons {
            Layout.fillWidth: true
            Layout.margins: 24
            hasBack: wizard.hasBack
            loading: wizard.loading
            language: page.language
            onNextClicked: wizard.nextStep()
            onBackClicked: wizard.previousStep()
        }
    }
}
