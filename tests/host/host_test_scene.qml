import QtQuick

Rectangle {
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#1e3a8a" }
        GradientStop { position: 1.0; color: "#f59e0b" }
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width / 3
        height: parent.height / 3
        color: "#10b981"
    }
}
