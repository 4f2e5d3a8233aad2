import QtQuick
import Zelvo512

// One icon of the property screens, drawn in `color` at `size` points.
PathIcon {
    property string name: ""
    path: PropertyIcons.path(name)
}
