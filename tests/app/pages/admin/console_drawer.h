#pragma once
// Drives the administration console's drawer in view tests.
#include "app/pages/profile/profile_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace console_drawer {

inline bool open(ProfileFixture &f)
{
    if (!f.click(QStringLiteral("adminMenuButton")))
        return false;
    QQuickItem *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = f.find(QStringLiteral("adminMenu"))) && menu->isVisible(); }, 5000))
        return false;
    QTest::qWait(400); // the drawer's slide-in
    return true;
}

// Opens the drawer and picks entry `index`; true once the drawer has closed again, so that its
// dimming no longer takes the clicks.
inline bool choose(ProfileFixture &f, int index)
{
    if (!open(f))
        return false;
    // The thirteen entries scroll in a window 720 high.
    QMetaObject::invokeMethod(f.find(QStringLiteral("adminMenu")), "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, 4 /* ListView.Contain */));
    if (!f.click(QStringLiteral("adminMenuEntry_%1").arg(index)))
        return false;
    return QTest::qWaitFor([&f] {
        QQuickItem *menu = f.find(QStringLiteral("adminMenu"));
        return !menu || !menu->isVisible();
    }, 5000);
}

} // namespace console_drawer
