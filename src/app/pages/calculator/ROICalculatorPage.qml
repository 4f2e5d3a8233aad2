import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The return-on-investment calculator: the figures typed, then the return, the cash flows and the
// projection over the chosen years, recomputed on every keystroke.
AppScaffold {
    id: page
    objectName: "roiCalculatorPage"

    ROICalculatorPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property var labels: screenState.labels

    title: page.labels.title
    showBack: true
    popOnBack: false
    onBackClicked: screenState.close()

    component SectionTitle: AppText {
        Layout.fillWidth: true
        family: AppTheme.headingFamily
        font.pixelSize: 18
        font.weight: Font.Bold
        color: Theme.current.text
    }
    component FigureField: AppTextField {
        id: field
        property string icon: ""
        property string label: ""
        Layout.fillWidth: true
        leftPadding: 48
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        accessibleName: label
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 22
            // Lightened on the dark field, where the blue itself stays under 3:1.
            color: Theme.current.primaryText
        }
    }
    component FieldCaption: AppText {
        Layout.fillWidth: true
        Layout.topMargin: 4
        font.pixelSize: 13
        color: Theme.current.secondaryText
    }
    component ResultRow: RowLayout {
        id: resultRow
        property string label: ""
        property string value: ""
        property string valueObjectName: ""
        Layout.fillWidth: true
        AppText { Layout.fillWidth: true; text: resultRow.label; color: Theme.current.text }
        AccentText {
            objectName: resultRow.valueObjectName
            text: resultRow.value
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
        }
    }
    component ProjectionRow: Rectangle {
        id: projectionRow
        property string label: ""
        property string value: ""
        required property color tint
        property color textTint: tint
        property string valueObjectName: ""
        Layout.fillWidth: true
        implicitHeight: 56
        radius: 12
        color: AppTheme.withOpacity(tint, 0.1)
        border.color: AppTheme.withOpacity(tint, 0.5)
        border.width: 1
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            AppText { Layout.fillWidth: true; text: projectionRow.label; color: Theme.current.text }
            AppText {
                objectName: projectionRow.valueObjectName
                text: projectionRow.value
                color: projectionRow.textTint
                font.pixelSize: 16
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                // Centred in the window, as the other forms are, and no wider than a form reads well.
                x: (scroller.width - width) / 2
                y: 16
                width: Math.min(scroller.width - 32, 720)
                spacing: 8

                SectionTitle { text: page.labels.propertyInfo }
                FieldCaption { text: page.labels.purchasePrice }
                FigureField {
                    id: priceField
                    objectName: "purchasePriceField"
                    icon: "attach_money"
                    label: page.labels.purchasePrice
                    onTextChanged: screenState.purchasePrice = text
                    KeyNavigation.tab: rentField
                }
                FieldCaption { text: page.labels.monthlyRent }
                FigureField {
                    id: rentField
                    objectName: "monthlyRentField"
                    icon: "home"
                    label: page.labels.monthlyRent
                    onTextChanged: screenState.monthlyRent = text
                    KeyNavigation.tab: expensesField
                }
                FieldCaption { text: page.labels.monthlyExpenses }
                FigureField {
                    id: expensesField
                    objectName: "monthlyExpensesField"
                    icon: "receipt"
                    label: page.labels.monthlyExpenses
                    onTextChanged: screenState.monthlyExpenses = text
                    KeyNavigation.tab: yearsField
                }
                FieldCaption { text: page.labels.projectionYears }
                FigureField {
                    id: yearsField
                    objectName: "projectionYearsField"
                    icon: "calendar_today"
                    label: page.labels.projectionYears
                    text: "10"
                    onTextChanged: screenState.projectionYears = text
                }

                SectionTitle { Layout.topMargin: 16; text: page.labels.results }
                AppCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: -16
                    Layout.rightMargin: -16
                    contentPadding: 8
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 12
                        ResultRow { label: page.labels.annualROI; value: screenState.annualRoiText; valueObjectName: "annualRoiValue" }
                        ResultRow { label: page.labels.monthlyCashflow; value: screenState.monthlyCashflowText; valueObjectName: "monthlyCashflowValue" }
                        ResultRow { label: page.labels.annualCashflow; value: screenState.annualCashflowText; valueObjectName: "annualCashflowValue" }
                    }
                }

                SectionTitle { objectName: "projectionTitle"; Layout.topMargin: 16; text: screenState.projectionTitle }
                ProjectionRow {
                    label: page.labels.totalRevenue
                    value: screenState.totalRevenueText
                    tint: AppTheme.brightGreen
                    textTint: Theme.current.status.green
                    valueObjectName: "totalRevenueValue"
                }
                ProjectionRow {
                    label: page.labels.totalExpenses
                    value: screenState.totalExpensesText
                    tint: AppTheme.vacantOrange
                    textTint: Theme.current.status.orange
                    valueObjectName: "totalExpensesValue"
                }
                ProjectionRow {
                    label: page.labels.netProfit
                    value: screenState.netProfitText
                    tint: AppTheme.accentAmber
                    textTint: Theme.current.status.amber
                    valueObjectName: "netProfitValue"
                }
            }
        }
    }
}
