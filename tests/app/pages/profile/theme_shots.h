#pragma once

#include "profile_fixture.h"

#include <QQmlEngine>

// With ZELVO_SHOTS set, saves the window in the light and in the dark theme as <name>_light.png
// and <name>_dark.png. Outside the app's root the theme is set on the singleton itself.
inline void themeShots(ProfileFixture &f, const QString &name)
{
    if (qEnvironmentVariable("ZELVO_SHOTS").isEmpty())
        return;
    auto *theme = f.harness->engine().singletonInstance<QObject *>(qmlTypeId("Zelvo512", 1, 0, "Theme"));
    for (const bool dark : {false, true}) {
        theme->setProperty("dark", dark);
        f.shot(name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }
    theme->setProperty("dark", false);
}
