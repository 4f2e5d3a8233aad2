import QtQuick
import QtQuick.Layouts
import Zelvo512

// Step 3: the currency of the amounts.
WelcomeStepPage {
    id: page
    objectName: "currencyStep"
    function tr(key) { return Texts.t("WelcomeTranslations", page.language, key) }

    WelcomeEmblem {
        icon: "currency_exchange"
    }
    WelcomeHeading {
        title: page.tr("selectCurrency")
        description: Texts.pick(page.language, "Choisissez votre devise pour les montants",
                                "Choose your currency for amounts", "Tutarlar için para biriminizi seçin")
    }
    RowLayout {
        id: tiles
        Layout.fillWidth: true
        Layout.topMargin: 16
        spacing: 12
        Repeater {
            model: ListModel {
                ListElement { code: "EUR"; symbol: "€" }
                ListElement { code: "USD"; symbol: "$" }
                ListElement { code: "TRY"; symbol: "₺" }
                ListElement { code: "CFA"; symbol: "CFA" }
            }
            WelcomeTile {
                id: tile
                required property string code
                required property string symbol
                objectName: "currencyTile_" + code
                accessibleName: page.tr("currency" + tile.code) // qmllint disable unqualified
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 90
                selected: CurrencyNotifier.currency === code
                onTapped: CurrencyNotifier.apply(tile.code)
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 4
                    Text {
                        objectName: "currencyTileSymbol"
                        Layout.fillWidth: true
                        text: tile.symbol
                        color: tile.selected ? AppTheme.accentAmber : tile.labelColor
                        font.family: AppTheme.headingFamily
                        font.pixelSize: 24
                        font.weight: Font.Bold
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        objectName: "currencyTileLabel"
                        Layout.fillWidth: true
                        // The first word of the translated label.
                        text: page.tr("currency" + tile.code).split(" ")[0] // qmllint disable unqualified
                        color: tile.labelColor
                        font.family: AppTheme.bodyFamily
                        font.pixelSize: 10
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
