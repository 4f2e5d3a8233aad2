import QtQuick
import Zelvo512

// The gradient behind the sign-in, registration and password-reset screens.
Rectangle {
    id: background
    readonly property bool dark: Theme.current.dark
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0.0; color: background.dark ? "#121212" : "#F0F5FF" }
        GradientStop { position: 1.0; color: background.dark ? "#1E1E1E" : "#D6E4FA" }
    }
}
