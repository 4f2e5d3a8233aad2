pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Zelvo512

// The income of the last six months as bars, with their total, average and maximum.
Rectangle {
    id: chartCard
    // One bar per month: {period, label, valueText, barHeight, showChip, kind}.
    property InPlaceListModel bars: null
    property string total: ""
    property string average: ""
    property string maximum: ""
    property string language: "fr"
    property bool dark: false
    readonly property color amber: AppTheme.accentAmber
    readonly property color blue: AppTheme.primaryBlue
    function tr(key) { return Texts.t("DashboardTranslations", chartCard.language, key) }

    implicitHeight: chartColumn.implicitHeight + 40
    radius: 20
    color: Theme.current.card.color
    CardShadow {}

    component StatItem: Rectangle {
        id: statItem
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 16
        radius: 12
        color: Theme.current.brandInkWash
        ColumnLayout {
            id: statColumn
            anchors.fill: parent
            anchors.margins: 8
            spacing: 2
            AppText { text: statItem.label; font.pixelSize: 10; color: Theme.current.secondaryText }
            AppText {
                objectName: "chartStatValue"
                Layout.fillWidth: true
                text: statItem.value
                font.pixelSize: 12
                font.weight: Font.Bold
                color: Theme.current.text
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
    }

    ColumnLayout {
        id: chartColumn
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            AppText {
                Layout.fillWidth: true
                text: chartCard.tr("incomeChart")
                family: AppTheme.headingFamily
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.current.text
            }
            AppText { text: chartCard.tr("last6Months"); font.pixelSize: 12; color: Theme.current.secondaryText }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StatItem { objectName: "chartTotal"; label: chartCard.tr("total"); value: chartCard.total }
            StatItem { objectName: "chartAverage"; label: chartCard.tr("average"); value: chartCard.average }
            StatItem { objectName: "chartMaximum"; label: chartCard.tr("maximum"); value: chartCard.maximum }
        }
        RowLayout {
            objectName: "chartBars"
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            spacing: 0
            Repeater {
                model: chartCard.bars
                delegate: ColumnLayout {
                    id: column
                    required property string period
                    required property string label
                    required property string valueText
                    required property real barHeight
                    required property bool showChip
                    required property string kind
                    readonly property bool isMax: kind === "max"
                    objectName: "chartColumn_" + period
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    spacing: 2
                    Item { Layout.fillHeight: true }
                    Rectangle {
                        objectName: "chartChip"
                        visible: column.showChip
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: column.width
                        implicitWidth: chipText.implicitWidth + 8
                        implicitHeight: chipText.implicitHeight + 4
                        radius: 6
                        color: column.isMax ? chartCard.amber
                                            : AppTheme.withOpacity(Theme.current.brandInk, 0.1)
                        AppText {
                            id: chipText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, column.width - 8)
                            text: column.valueText
                            font.pixelSize: 8
                            font.weight: Font.DemiBold
                            lineHeightMode: Text.ProportionalHeight
                            lineHeight: 1
                            // Dark text on amber keeps its contrast where white would not.
                            color: column.isMax ? AppTheme.inkOnAmber : (Theme.current.brandInk)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    Rectangle {
                        objectName: "chartBar"
                        property string kind: column.kind
                        Layout.fillWidth: true
                        Layout.leftMargin: 2
                        Layout.rightMargin: 2
                        Layout.preferredHeight: column.barHeight
                        Layout.minimumHeight: column.barHeight
                        color: "transparent"
                        clip: true
                        // Rounded top corners, square bottom ones.
                        Rectangle {
                            anchors.fill: parent
                            anchors.bottomMargin: -Math.min(8, parent.height)
                            radius: Math.min(8, parent.height)
                            visible: column.kind !== "negative"
                            gradient: Gradient {
                                GradientStop {
                                    position: 0.0
                                    color: column.kind === "max" ? chartCard.amber
                                         : column.kind === "positive" ? AppTheme.withOpacity(chartCard.amber, 0.7)
                                         : Theme.current.brandInkFaint
                                }
                                GradientStop {
                                    position: 1.0
                                    color: column.kind === "max" ? AppTheme.accentGlow
                                         : column.kind === "positive" ? AppTheme.withOpacity(chartCard.amber, 0.5)
                                         : Theme.current.brandInkFaint
                                }
                            }
                        }
                    }
                    AppText {
                        objectName: "chartMonth"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: column.label
                        font.pixelSize: 10
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1
                        font.weight: Font.Medium
                        color: Theme.current.text
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: explanation.implicitHeight + 24
            radius: 12
            color: AppTheme.withOpacity(Theme.current.brandInk, 0.06)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                AppIcon { Layout.alignment: Qt.AlignTop; name: "info"; color: Theme.current.secondaryText; size: 16 }
                AppText {
                    id: explanation
                    Layout.fillWidth: true
                    text: chartCard.tr("chartExplanation")
                    font.pixelSize: 11
                    color: Theme.current.secondaryText
                }
            }
        }
    }
}
