import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

Page {
    id: root
    objectName: "zelvo512App"
    Material.theme: Material.Light
    Material.primary: "#004AAD"
    Material.accent: "#FBB040"
    Material.background: "#F0F5FF"
    font.family: "Inter"
}
