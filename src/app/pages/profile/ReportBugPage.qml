pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zelvo512

// The bug report form: category chips, subject, description and the submit button.
Item {
    id: page
    objectName: "reportBugPage"

    ReportBugPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("ReportBugTranslations", screenState.language, key) }

    ReadingPage {
        anchors.fill: parent
        title: page.tr("title")
        spacing: 20

        AppText {
            objectName: "reportBugIntro"
            Layout.fillWidth: true
            text: page.tr("description")
            family: AppTheme.bodyFamily
            color: Theme.current.secondaryText
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            AppText {
                text: page.tr("category")
                textStyle: "titleSmall"
                family: AppTheme.bodyFamily
                font.weight: Font.DemiBold
            }
            FilterChips {
                Layout.fillWidth: true
                sideMargin: 0
                wraps: true
                tabStops: true
                objectNamePrefix: "reportBugCategory_"
                chips: screenState.categories
                selectedKey: screenState.category
                onChosen: key => screenState.category = key
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            AppTextField {
                id: subjectField
                objectName: "reportBugSubject"
                Layout.fillWidth: true
                placeholderText: page.tr("subject")
                text: screenState.subject
                onTextEdited: screenState.subject = text
                KeyNavigation.tab: descriptionField
            }
            AppText {
                objectName: "reportBugSubjectError"
                errorOf: subjectField
                visible: text !== ""
                text: screenState.subjectError
                textStyle: "bodySmall"
                color: Theme.current.status.danger
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            AppText {
                text: page.tr("descriptionLabel")
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
            }
            AppTextArea {
                id: descriptionField
                objectName: "reportBugDescription"
                accessibleName: page.tr("descriptionLabel")
                Layout.fillWidth: true
                Layout.preferredHeight: 6 * 22 + 24
                font.family: AppTheme.bodyFamily
                font.pixelSize: 15
                text: screenState.description
                onTextChanged: if (text !== screenState.description) screenState.description = text
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: submitButton
            }
            AppText {
                objectName: "reportBugDescriptionError"
                errorOf: descriptionField
                visible: text !== ""
                text: screenState.descriptionError
                textStyle: "bodySmall"
                color: Theme.current.status.danger
            }
        }

        AppButton {
            id: submitButton
            objectName: "reportBugSubmit"
            Layout.fillWidth: true
            text: page.tr("submit")
            busy: screenState.submitting
            onClicked: screenState.submit()
        }
    }
}
