import QtQuick
import Zelvo512

// The diagonal gradient behind the sign-in, registration and password-reset screens.
DiagonalGradient {
    id: background
    readonly property bool dark: Theme.current.dark
    startColor: Theme.current.scaffoldBackground
    endColor: Theme.current.backdropEnd
}
