pragma Singleton
import QtQuick
import Zelvo512

// The colours of the next-due badge: red overdue, orange due today, amber later.
QtObject {
    function tone(kind) {
        if (kind === "overdue")
            return AppTheme.errorRed
        if (kind === "today")
            return AppTheme.vacantOrange
        return AppTheme.accentAmber
    }
}
