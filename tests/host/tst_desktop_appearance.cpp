#include "desktop_appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

// The application's palette follows the desktop's colour scheme, which is how the views'
// "system" theme mode learns it.
class TestDesktopAppearance : public QObject {
    Q_OBJECT

    static bool paletteIsDark()
    {
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }

private slots:
    void thePaletteFollowsTheDesktopsScheme()
    {
        const QPalette platform = QGuiApplication::palette();
        QVERIFY(!paletteIsDark());
        applySystemPalette(true);
        QVERIFY(paletteIsDark());
        // A desktop that cannot tell changes nothing.
        applySystemPalette(std::nullopt);
        QVERIFY(paletteIsDark());
        applySystemPalette(false);
        QVERIFY(!paletteIsDark());
        QCOMPARE(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
        applySystemPalette(true);
        QVERIFY(paletteIsDark());
        applySystemPalette(false);
        QCOMPARE(QGuiApplication::palette().color(QPalette::WindowText), platform.color(QPalette::WindowText));
    }
};

QTEST_MAIN(TestDesktopAppearance)
#include "tst_desktop_appearance.moc"
