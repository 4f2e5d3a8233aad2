/*
 * Holds the light or dark theme and watches the application palette for the system's mode. The
 * palette is judged at construction and again on every palette change event. The system's mode
 * does not switch the theme here: only setDark() does, and each signal is sent only on a real
 * change.
 */
#include "theme_controller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

// Starts with the light theme to match m_dark, which is false; otherwise a first setDark(false)
// would return early and leave the wrong theme.
ThemeController::ThemeController(QObject *parent)
    : QObject(parent), m_systemDark(paletteIsDark()), m_current(AppTheme::lightTheme())
{
    if (qApp)
        qApp->installEventFilter(this);
}

void ThemeController::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_current = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    emit changed();
}

bool ThemeController::paletteIsDark()
{
    const QPalette palette = QGuiApplication::palette();
    // Dark means that the background is darker than its text, for example a window lightness of 30
    // against 240.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool ThemeController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class's result is returned, so the application still
    // receives it.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = paletteIsDark();
        if (dark != m_systemDark) {
            m_systemDark = dark;
            emit systemDarkChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}
