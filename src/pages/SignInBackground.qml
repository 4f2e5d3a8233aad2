import QtQuick
import Zelvo512

// The diagonal gradient behind the sign-in, registration and password-reset screens.
DiagonalGradient {
    id: background
    readonly property bool dark: Theme.current.dark
    startColor: background.dark ? "#121212" : "#F0F5FF"
    endColor: background.dark ? "#1E1E1E" : "#D6E4FA"
}
