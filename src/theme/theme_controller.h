#pragma once

#include "app_theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The theme in force for the views of one engine: light or dark, and whether the operating system
// is in dark mode (for the "system" theme mode). ThemedRoot sets `dark`; screens read `current`.
class ThemeController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(ThemeData current READ current NOTIFY changed)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
public:
    explicit ThemeController(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    ThemeData current() const { return m_current; }

    // The operating system's mode, judged by the application palette's window colour.
    bool systemDark() const { return m_systemDark; }

signals:
    void changed();
    void systemDarkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool paletteIsDark();
    bool m_dark = false;
    bool m_systemDark = false;
    ThemeData m_current;
};
