import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The console's analytics: headline figures, the month's revenue and a grid of details.
Item {
    id: page
    objectName: "adminAnalyticsPage"

    AdminAnalyticsPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property color amberInk: Theme.current.status.amber

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    BusyIndicator {
        objectName: "adminAnalyticsLoading"
        anchors.centerIn: parent
        visible: screenState.isLoading
        running: visible
    }

    AdminPullFlickable {
        objectName: "adminAnalyticsScroll"
        anchors.fill: parent
        visible: !screenState.isLoading
        onRefresh: screenState.refresh()

        ColumnLayout {
            width: parent.width
            spacing: 16

            AppText {
                Layout.fillWidth: true
                text: page.tx("analyticsTitle")
                family: AppTheme.headingFamily
                font.pixelSize: 28
                font.weight: Font.Bold
                color: Theme.current.text
            }

            Repeater {
                model: screenState.headlines
                delegate: Rectangle {
                    id: headline
                    required property string title
                    required property string value
                    required property color tint
                    objectName: "adminHeadline_" + headline.title
                    Layout.fillWidth: true
                    implicitHeight: 104
                    radius: 16
                    color: Theme.current.colorScheme.surface
                    border.color: Theme.current.border
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 20
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            AppText {
                                // A column grows only as far as a child of it fills.
                                Layout.fillWidth: true
                                text: headline.title
                                font.pixelSize: 14
                                color: Theme.current.secondaryText
                            }
                            AppText {
                                objectName: "adminHeadlineValue"
                                text: headline.value
                                family: AppTheme.headingFamily
                                font.pixelSize: 32
                                font.weight: Font.Bold
                                color: AppTheme.ink(headline.tint, Theme.current.dark)
                                wrapMode: Text.NoWrap
                            }
                        }
                        Rectangle {
                            // Sized for the row, which then keeps it at the card's end.
                            implicitWidth: 52
                            implicitHeight: 52
                            radius: 26
                            color: AppTheme.withOpacity(headline.tint, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "trending_up"; color: AppTheme.ink(headline.tint, Theme.current.dark); size: 28 }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: revenue.implicitHeight + 40
                DiagonalGradient {
                    anchors.fill: parent
                    startColor: AppTheme.accentTint
                    endColor: AppTheme.withOpacity(AppTheme.primaryBlue, 0.15)
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    radius: 16
                    border.color: Theme.current.border
                }
                ColumnLayout {
                    id: revenue
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 8
                    AppText {
                        text: page.tx("revenueThisMonth")
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.current.text
                    }
                    AppText {
                        objectName: "adminRevenue"
                        text: screenState.revenueText
                        family: AppTheme.headingFamily
                        font.pixelSize: 36
                        font.weight: Font.Bold
                        color: page.amberInk
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        objectName: "adminRevenuePayments"
                        text: screenState.paymentsLine
                        color: Theme.current.secondaryText
                    }
                }
            }

            AppText {
                text: page.tx("detailedStats")
                family: AppTheme.headingFamily
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.current.text
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: screenState.detailCards
                    delegate: Rectangle {
                        id: small
                        required property string label
                        required property string value
                        required property string icon
                        required property color tint
                        objectName: "adminDetail_" + small.label
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 88
                        radius: 12
                        color: Theme.current.colorScheme.surface
                        border.color: Theme.current.border
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            Rectangle {
                                width: 40
                                height: 40
                                radius: 10
                                color: AppTheme.withOpacity(small.tint, 0.1)
                                AppIcon { anchors.centerIn: parent; name: small.icon; color: AppTheme.ink(small.tint, Theme.current.dark); size: 22 }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText {
                                    objectName: "adminDetailValue"
                                    text: small.value
                                    family: AppTheme.headingFamily
                                    font.pixelSize: 20
                                    font.weight: Font.Bold
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                }
                                AppText {
                                    Layout.fillWidth: true
                                    text: small.label
                                    font.pixelSize: 11
                                    color: Theme.current.secondaryText
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
