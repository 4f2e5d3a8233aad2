pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// The landlord's home tab: alerts, shortcuts, key figures, leases ending or ended, income and the
// latest activity, in one scrolling page.
Item {
    id: page
    objectName: "dashboardPage"

    DashboardPageState {
        id: screenState
        dark: Theme.current.dark
    }
    readonly property alias screenState: screenState

    readonly property string language: screenState.language
    readonly property bool dark: Theme.current.dark
    readonly property color amber: AppTheme.accentAmber
    readonly property color blue: AppTheme.primaryBlue
    // Amber and blue as text colours that keep their contrast on this theme's backgrounds.
    readonly property color amberText: Theme.current.status.amber
    readonly property color blueText: Theme.current.primaryText
    readonly property color cardColor: Theme.current.card.color
    function tr(key) { return Texts.t("DashboardTranslations", page.language, key) }

    Rectangle {
        anchors.fill: parent
        color: Theme.current.scaffoldBackground
    }

    component SectionTitle: AppText {
        Layout.fillWidth: true
        family: AppTheme.headingFamily
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.current.text
    }

    component BarButton: ToolButton {
        id: barButton
        property string iconName: ""
        property bool spinning: false
        property string accessibleKey: iconName
        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language,  accessibleKey)
        Keys.onReturnPressed: if (enabled) clicked()
        Keys.onEnterPressed: if (enabled) clicked()
        Accessible.onPressAction: if (enabled) clicked()
        implicitWidth: 44
        implicitHeight: 44
        background: Rectangle {
            radius: 12
            color: Theme.current.brandInkWash
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                visible: !barButton.spinning
                name: barButton.iconName
                color: Theme.current.brandInk
                size: 22
            }
            BusyIndicator {
                objectName: "refreshSpinner"
                anchors.centerIn: parent
                visible: barButton.spinning
                running: visible
                width: 18
                height: 18
                padding: 0
                Material.accent: page.amber
            }
        }
    }

    // 1. Nobody signed in.
    AppText {
        objectName: "dashboardNoData"
        anchors.centerIn: parent
        visible: screenState.view === "noUser"
        text: page.tr("noData")
        color: Theme.current.text
    }

    // 2. The first load runs.
    Column {
        objectName: "dashboardLoading"
        anchors.centerIn: parent
        visible: screenState.view === "loading"
        spacing: 16
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
            Material.accent: page.amber
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Chargement des données..."
            color: Theme.current.secondaryText
        }
    }

    // The records store has not opened yet: the figures are not known.
    RecordsUnreadable {
        anchors.centerIn: parent
        width: parent.width - 64
        visible: screenState.view === "unreadable"
        language: screenState.language
    }

    // 3 and 4: the error and the content, both pulled down to load again.
    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        visible: screenState.view === "error" || screenState.view === "content"
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: screenState.view === "error" ? height : content.implicitHeight + 56 + 40
        clip: true

        property bool pulled: false
        // Pulled past the top (drag, wheel) or F5.
        PullRefresh {
            parent: scroller
            target: scroller
            threshold: 70
            onRefresh: {
                scroller.pulled = true
                screenState.refresh()
            }
        }
        Connections {
            target: screenState
            function onViewChanged() {
                if (!screenState.isRefreshing)
                    scroller.pulled = false
            }
        }

        // The top bar slides away while scrolling down and comes back as soon as the user scrolls up.
        property real barOffset: 0
        property real lastY: 0
        onContentYChanged: {
            const y = Math.max(0, contentY)
            barOffset = Math.max(0, Math.min(56, barOffset + y - lastY))
            lastY = y
        }

        BusyIndicator {
            objectName: "pullSpinner"
            x: (scroller.width - width) / 2
            y: scroller.contentY + 8
            z: 3
            width: 36
            height: 36
            visible: scroller.pulled && screenState.isRefreshing
            running: visible
            Material.accent: page.amber
        }

        Item {
            objectName: "dashboardError"
            visible: screenState.view === "error"
            width: scroller.width
            height: Math.max(0, scroller.height - 200)
            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error_outline"
                    color: AppTheme.errorRed
                    size: 64
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Erreur de chargement"
                    font.weight: Font.Bold
                    color: Theme.current.text
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Impossible de charger les données. Tirez vers le bas pour réessayer."
                    color: Theme.current.secondaryText
                }
            }
        }

        Rectangle {
            id: topBar
            objectName: "dashboardTopBar"
            visible: screenState.view === "content"
            z: 2
            width: scroller.width
            height: 56
            y: Math.max(0, scroller.contentY) - scroller.barOffset
            color: Theme.current.scaffoldBackground
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                BarButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    spinning: screenState.isRefreshing
                    enabled: !screenState.isRefreshing
                    ToolTip.visible: hovered
                    ToolTip.text: "Actualiser"
                    onClicked: screenState.refresh()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    AppText {
                        text: page.tr("greeting")
                        font.pixelSize: 12
                        color: Theme.current.secondaryText
                    }
                    AppText {
                        objectName: "dashboardUserName"
                        Layout.fillWidth: true
                        text: screenState.displayName
                        family: AppTheme.headingFamily
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: Theme.current.text
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                }
                BarButton {
                    objectName: "bellButton"
                    iconName: "notifications_none"
                    accessibleKey: "notifications"
                    onClicked: screenState.openNotifications()
                    Rectangle {
                        x: parent.width - 14
                        y: 8
                        width: 8
                        height: 8
                        radius: 4
                        color: page.amber
                    }
                }
            }
        }

        ColumnLayout {
            id: content
            objectName: "dashboardContent"
            visible: screenState.view === "content"
            x: 20
            y: 56 + 20
            width: scroller.width - 40
            spacing: 0

            // 1. Payment alerts.
            DashboardCarousel {
                id: alertCarousel
                objectName: "alertCarousel"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                Layout.bottomMargin: count > 0 ? 24 : 0
                model: screenState.alerts
                delegate: DashboardAlertCard {
                    objectName: "alertCard"
                    // Until the layout gives the carousel its width, the content's: cards of no
                    // width would all be built at once.
                    width: alertCarousel.width > 0 ? alertCarousel.width : content.width
                    height: 232
                    language: page.language
                    dashboard: screenState
                }
                onPageShown: shown => screenState.setCurrentAlertIndex(shown)
                Connections {
                    objectName: "alertCarouselMoves"
                    target: screenState
                    function onAlertAdvance(target) { alertCarousel.advance(target) }
                }
            }

            // 2. Period chips.
            FilterChips {
                objectName: "periodChips"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                Layout.bottomMargin: 16
                sideMargin: 0
                objectNamePrefix: "periodChip_"
                chips: screenState.periodChips
                selectedKey: screenState.selectedPeriodChip
                onChosen: key => screenState.selectPeriodChip(key)
            }

            // 3. Who paid, who did not.
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                spacing: 12
                Repeater {
                    model: ListModel {
                        ListElement { key: "whoPaid"; icon: "check_circle"; paid: true; tab: 0 }
                        ListElement { key: "whoDidNotPay"; icon: "cancel"; paid: false; tab: 1 }
                    }
                    delegate: Rectangle {
                        id: tile
                        required property string key
                        required property string icon
                        required property bool paid
                        required property int tab
                        readonly property color hue: paid ? AppTheme.successGreen : AppTheme.lateRed
                        objectName: key + "Tile"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 56
                        radius: 16
                        color: AppTheme.withOpacity(hue, page.dark ? 0.2 : 0.08)
                        border.width: 1
                        border.color: hue
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8
                            AppIcon { name: tile.icon; color: AppTheme.iconOnTint(tile.hue, page.dark); size: 22 }
                            AppText {
                                Layout.fillWidth: true
                                text: page.tr(tile.key)
                                color: AppTheme.ink(tile.hue, page.dark)
                                font.weight: Font.DemiBold
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                        TapHandler { onTapped: screenState.openPaymentsByMonth(tile.tab) }
                        TapTarget {
                            name: page.tr(tile.key)
                            onActivated: screenState.openPaymentsByMonth(tile.tab)
                        }
                    }
                }
            }

            // 4. Key figures.
            GridLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                columns: 2
                rowSpacing: 12
                columnSpacing: 12
                Repeater {
                    model: screenState.statCards
                    delegate: Rectangle {
                        id: statCard
                        required property int index
                        required property string icon
                        required property string value
                        required property string label
                        required property string subLabel
                        required property color markColor
                        objectName: "statCard_" + index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 160
                        radius: 20
                        color: page.cardColor
                        CardShadow {}
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 4
                            Rectangle {
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: 12
                                color: AppTheme.withOpacity(statCard.markColor, 0.15)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: statCard.icon
                                    color: page.dark && Qt.colorEqual(statCard.markColor, page.blue) ? page.blueText : statCard.markColor
                                    size: 22
                                }
                            }
                            Item { Layout.fillHeight: true }
                            AppText {
                                objectName: "statValue"
                                Layout.fillWidth: true
                                text: statCard.value
                                family: AppTheme.headingFamily
                                font.pixelSize: 24
                                font.weight: Font.Bold
                                color: Theme.current.text
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                            AppText {
                                objectName: "statLabel"
                                Layout.fillWidth: true
                                text: statCard.label
                                font.weight: Font.DemiBold
                                color: Theme.current.text
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                            AppText {
                                objectName: "statSubLabel"
                                Layout.fillWidth: true
                                text: statCard.subLabel
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            // 5. Quick actions.
            SectionTitle { text: page.tr("quickActions"); Layout.bottomMargin: 12 }
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                spacing: 12
                Repeater {
                    model: ListModel {
                        ListElement { key: "aiAssistant"; icon: "smart_toy"; amberMark: true }
                        ListElement { key: "payments"; icon: "payment"; amberMark: false }
                        ListElement { key: "roiCalculator"; icon: "calculate"; amberMark: true }
                        ListElement { key: "zelvoVault"; icon: "lock"; amberMark: false }
                    }
                    delegate: Rectangle {
                        id: action
                        required property string key
                        required property string icon
                        required property bool amberMark
                        readonly property color hue: amberMark ? AppTheme.accentAmber : AppTheme.primaryBlue
                        objectName: "quickAction_" + key
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 136
                        radius: 20
                        color: page.cardColor
                        CardShadow {}
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 8
                            Item { Layout.fillHeight: true }
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 48
                                implicitHeight: 48
                                radius: 14
                                color: AppTheme.withOpacity(action.hue, 0.15)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: action.icon
                                    color: page.dark && !action.amberMark ? page.blueText : action.hue
                                    size: 26
                                }
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: page.tr(action.key)
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: Theme.current.text
                            }
                            Item { Layout.fillHeight: true }
                        }
                        TapHandler { onTapped: screenState.openQuickAction(action.key) }
                        TapTarget {
                            name: page.tr(action.key)
                            onActivated: screenState.openQuickAction(action.key)
                        }
                    }
                }
            }

            // 6. Late payments, when the figures count some.
            Rectangle {
                objectName: "lateAlert"
                visible: screenState.lateCount > 0
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 24 : 0
                implicitHeight: visible ? lateColumn.implicitHeight + 32 : 0
                radius: 20
                border.width: 1
                border.color: AppTheme.alertRed
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: AppTheme.withOpacity(AppTheme.alertRed, page.dark ? 0.2 : 0.08) }
                    GradientStop { position: 1.0; color: AppTheme.withOpacity(AppTheme.vacantOrange, page.dark ? 0.2 : 0.08) }
                }
                ColumnLayout {
                    id: lateColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        AppIcon { name: "warning"; color: Theme.current.status.error; size: 22 }
                        AppText {
                            Layout.fillWidth: true
                            text: page.tr("latePaymentsAlert")
                            font.weight: Font.Bold
                            color: Theme.current.status.error
                        }
                    }
                    AppText {
                        objectName: "lateAlertCount"
                        Layout.fillWidth: true
                        text: Texts.counted("DashboardTranslations", page.language, screenState.lateCount, "latePaymentCount", "latePaymentsCount")
                              .split("{count}").join(String(screenState.lateCount))
                        color: Theme.current.text
                    }
                    Button {
                        objectName: "lateAlertViewDetails"
                        text: page.tr("viewDetails")
                        font.capitalization: Font.MixedCase
                        background: Rectangle { radius: 12; color: AppTheme.deepRed }
                        contentItem: AppText {
                            text: page.tr("viewDetails")
                            color: AppTheme.inkOnFill
                            font.weight: Font.Bold
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.NoWrap
                        }
                        onClicked: screenState.openPayments()
                    }
                }
            }

            // 7. Leases ending within 30 days.
            ColumnLayout {
                objectName: "expiringSection"
                visible: screenState.expiring.count > 0
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 24 : 0
                spacing: 12
                SectionTitle { text: page.tr("expiringContracts") }
                Repeater {
                    model: screenState.expiring
                    delegate: DashboardExpiringCard {
                        language: page.language
                        dashboard: screenState
                    }
                }
            }

            // 8. Leases whose end date has passed.
            ColumnLayout {
                objectName: "expiredSection"
                visible: screenState.expired.count > 0
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 24 : 0
                spacing: 12
                SectionTitle { text: page.tr("expiredContracts") }
                DashboardCarousel {
                    id: expiredCarousel
                    objectName: "expiredCarousel"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    model: screenState.expired
                    delegate: DashboardExpiredCard {
                        objectName: "expiredCard"
                        width: expiredCarousel.width > 0 ? expiredCarousel.width : content.width
                        height: 232
                        language: page.language
                        dashboard: screenState
                    }
                    onPageShown: shown => screenState.setCurrentExpiredIndex(shown)
                    Connections {
                        target: screenState
                        function onExpiredAdvance(target) { expiredCarousel.advance(target) }
                    }
                }
            }

            // 9. Income of the last six months.
            DashboardIncomeChart {
                objectName: "incomeChart"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                Layout.bottomMargin: 24
                bars: screenState.chartBars
                total: screenState.chartTotal
                average: screenState.chartAverage
                maximum: screenState.chartMaximum
                language: page.language
                dark: page.dark
            }

            // 10. Next month's expected rent.
            Rectangle {
                objectName: "revenuePrediction"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                implicitHeight: predictionColumn.implicitHeight + 40
                radius: 20
                border.width: 1
                border.color: AppTheme.accentBorder
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Theme.current.cardAmberTint }
                    GradientStop { position: 1.0; color: Theme.current.cardBlueTint }
                }
                ColumnLayout {
                    id: predictionColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        AppIcon { name: "trending_up"; color: page.amber; size: 28 }
                        AppText {
                            Layout.fillWidth: true
                            text: page.tr("revenuePrediction")
                            family: AppTheme.headingFamily
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: Theme.current.text
                        }
                    }
                    AppText {
                        objectName: "predictedRevenue"
                        text: screenState.predictedRevenue
                        family: AppTheme.headingFamily
                        font.pixelSize: 32
                        font.weight: Font.Bold
                        color: page.amberText
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        text: page.tr("predictedNextMonth")
                        font.pixelSize: 14
                        color: Theme.current.text
                        opacity: 0.8
                    }
                }
            }

            // 11. Tenants with two or more late rents.
            ColumnLayout {
                objectName: "tenantsAtRiskSection"
                visible: screenState.tenantsAtRisk.count > 0
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 24 : 0
                spacing: 12
                SectionTitle { text: page.tr("tenantsAtRisk") }
                Repeater {
                    model: screenState.tenantsAtRisk
                    delegate: DashboardRiskCard {
                        language: page.language
                        dashboard: screenState
                    }
                }
            }

            // 12. The latest payments and leases.
            ColumnLayout {
                objectName: "recentActivitySection"
                visible: screenState.activity.count > 0
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    SectionTitle { text: page.tr("recentActivity") }
                    AppTextButton {
                        objectName: "seeAllActivity"
                        text: page.tr("seeAll")
                        textColor: page.amberText
                        font.weight: Font.DemiBold
                        font.capitalization: Font.MixedCase
                        onClicked: screenState.openActivity()
                    }
                }
                Repeater {
                    model: screenState.activity
                    delegate: Rectangle {
                        id: row
                        required property string icon
                        required property color markColor
                        required property string title
                        required property string subtitle
                        required property string amount
                        required property string time
                        objectName: "activityRow"
                        Layout.fillWidth: true
                        implicitHeight: rowLayout.implicitHeight + 28
                        radius: 16
                        color: page.cardColor
                        CardShadow {}
                        RowLayout {
                            id: rowLayout
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 12
                            Rectangle {
                                implicitWidth: 44
                                implicitHeight: 44
                                radius: 12
                                color: AppTheme.withOpacity(row.markColor, 0.1)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: row.icon
                                    color: page.dark && Qt.colorEqual(row.markColor, page.blue) ? page.blueText : row.markColor
                                    size: 22
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText {
                                    objectName: "activityTitle"
                                    Layout.fillWidth: true
                                    text: row.title
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                }
                                AppText {
                                    objectName: "activitySubtitle"
                                    Layout.fillWidth: true
                                    text: row.subtitle
                                    font.pixelSize: 12
                                    color: Theme.current.secondaryText
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                AppText {
                                    Layout.alignment: Qt.AlignRight
                                    visible: row.amount !== ""
                                    text: row.amount
                                    family: AppTheme.headingFamily
                                    font.pixelSize: 16
                                    font.weight: Font.Bold
                                    color: page.amberText
                                    wrapMode: Text.NoWrap
                                }
                                AppText {
                                    objectName: "activityTime"
                                    Layout.alignment: Qt.AlignRight
                                    text: row.time
                                    font.pixelSize: 11
                                    color: Theme.current.secondaryText
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }

}
