#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <optional>

class QWindow;
struct xcb_connection_t;

// The desktop's colour scheme, read from the settings portal on the session bus.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(QObject *parent = nullptr);

    // True for a dark preference, false for light or none; empty when the portal cannot tell.
    std::optional<bool> prefersDark() const;

signals:
    void colorSchemeChanged();

private slots:
    void onSettingChanged(const QDBusMessage &message);
};

// Dark or light title bar for a top-level window, following the desktop's preference (X11's
// _GTK_THEME_VARIANT property); left alone when the desktop cannot tell.
void applySystemTheme(QWindow *window, std::optional<bool> prefersDark);

// The application's palette follows the desktop's colour scheme where it tells one (dark: a dark
// palette; light: the platform's own), so that the views' "system" theme mode follows it too.
void applySystemPalette(std::optional<bool> prefersDark);

// The X server connection of the xcb platform; null on any other (the offscreen platform also
// answers as an X11 application, without a connection of its own).
xcb_connection_t *xcbConnection();
