/*
 * Pins the look of the application: first the ThemeData values that AppTheme builds for the light
 * and the dark theme, then the properties of real QML items created in a ViewHarness window. Value
 * tests compare colours, fonts, sizes and contrast ratios against literals written here, so a
 * deliberate change of the theme needs a matching change in these tables. QML tests load a
 * ThemedRoot, put an item under it through underThemedRoot and read the item's properties back.
 * The tests share no members; each QML test builds its own harness or engine. The application
 * palette is process-wide, and the test that replaces it puts the former one back at its end.
 */
#include "support/view_harness.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QQmlProperty>
#include <QTest>
#include <cmath>
#include <functional>
#include <tuple>

namespace {
// Takes 0xAARRGGBB and keeps the alpha byte; QColor's own QRgb constructor drops it and makes the
// colour opaque. The literals here therefore need their leading FF to be opaque.
QColor argb(QRgb v) { return QColor::fromRgba(v); }

// Looks a style up by the name used in the test rows. The reference points into `t`, so a caller
// that passes a temporary theme must copy the style before the statement ends.
const TextStyle &styleOf(const TextTheme &t, const QString &name)
{
    // The table holds pointers to members, not styles, so one static copy built on the first call
    // serves whichever TextTheme is passed in.
    static const QHash<QString, const TextStyle TextTheme::*> members = {
        {"displayLarge", &TextTheme::displayLarge},   {"displayMedium", &TextTheme::displayMedium},
        {"displaySmall", &TextTheme::displaySmall},   {"headlineLarge", &TextTheme::headlineLarge},
        {"headlineMedium", &TextTheme::headlineMedium}, {"headlineSmall", &TextTheme::headlineSmall},
        {"titleLarge", &TextTheme::titleLarge},       {"titleMedium", &TextTheme::titleMedium},
        {"titleSmall", &TextTheme::titleSmall},       {"bodyLarge", &TextTheme::bodyLarge},
        {"bodyMedium", &TextTheme::bodyMedium},       {"bodySmall", &TextTheme::bodySmall},
        {"labelLarge", &TextTheme::labelLarge},       {"labelMedium", &TextTheme::labelMedium},
        {"labelSmall", &TextTheme::labelSmall}};
    // The name must be one of the keys above: for an unknown one value() yields a null member
    // pointer, which must not be applied. A style added to TextTheme needs an entry here before a
    // row can name it.
    return t.*members.value(name);
}

// An item of `qml` under a themed root of `harness`; null (with the reason logged) if it cannot be made.
std::unique_ptr<QQuickItem> underThemedRoot(ViewHarness &harness, const QString &qml, const QVariantMap &rootProperties = {})
{
    // The root is loaded before the item exists, with its properties set at creation, so a
    // themeMode passed here is already given when the item's bindings are first evaluated. Each
    // call loads another root, and the harness owns and deletes it.
    QQuickItem *root = harness.load(QStringLiteral("ThemedRoot"), rootProperties);
    QQmlComponent component(&harness.engine());
    component.setData(("import QtQuick.Controls\nimport Zelvo512\n" + qml + "\n").toUtf8(), QUrl());
    // A snippet that fails to compile and one whose root is not a QQuickItem both end as null
    // here; callers check the pointer with QVERIFY before using it.
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // This sets the visual parent alone, which brings the item into the harness window; ownership
    // stays with the returned pointer. Callers declare that pointer after the harness, so the item
    // is destroyed before the engine and window it depends on.
    item->setParentItem(root);
    return item;
}
} // namespace

// Qt Test runs the private slots in order. A slot whose name ends in _data is not a test: it runs
// before its partner, which is then called once for each row it added, with QFETCH and QTEST
// reading the row's columns by name.
class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    // Holds the colours that differ between the themes, one row per theme. Values equal in both
    // are literals in the test body instead.
    void colourSchemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("onPrimary");
        QTest::addColumn<QColor>("surface");
        QTest::addColumn<QColor>("onSurface");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("onBackground");
        QTest::addColumn<QColor>("scaffold");
        QTest::addColumn<QColor>("appBarBackground");
        QTest::addColumn<QColor>("appBarForeground");
        QTest::addColumn<QColor>("inputBorder");
        QTest::addColumn<QColor>("brandInk");
        QTest::addColumn<double>("shadowOpacity");
        // Cells are streamed in the order of the addColumn calls, and the type of each must match
        // its column exactly. That is why Qt::white is wrapped in QColor: the bare enum value
        // would not fit a QColor column.
        QTest::newRow("light") << false << argb(0xFFF0F5FF) << argb(0xFFE8F0FE) << argb(0xFF1A1A1A)
                               << QColor(Qt::white) << QColor(Qt::black) << argb(0xFFF0F5FF)
                               << argb(0xFF004AAD) << argb(0xFFF0F5FF) << argb(0xFFB8D4F0)
                               << argb(0xFF004AAD) << 0.08;
        QTest::newRow("dark") << true << QColor(Qt::white) << argb(0xFF1E1E1E) << QColor(Qt::white)
                              << argb(0xFF121212) << QColor(Qt::white) << argb(0xFF121212)
                              << argb(0xFF1E1E1E) << QColor(Qt::white) << argb(0xFF2D2D2D)
                              << QColor(Qt::white) << 0.3;
    }
    void colourSchemes()
    {
        QFETCH(bool, dark);
        // The flag is compared as well as the colours, because other tests in this class choose
        // their expectations and row names by `t.dark`.
        const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        QCOMPARE(t.dark, dark);
        QCOMPARE(t.colorScheme.primary, argb(0xFF004AAD));
        // The secondary colour is the primary blue at 80 % opacity: 0.8 * 255 = 204.
        QCOMPARE(t.colorScheme.secondary, QColor(0x00, 0x4A, 0xAD, 204));
        QCOMPARE(t.colorScheme.error, argb(0xFFDC3545));
        // QTEST compares with the current row's column of the given name. Several roles are
        // checked against one column on purpose: onSecondary and onError must equal onPrimary, and
        // the card and the input fill must equal the surface.
        QTEST(t.colorScheme.onPrimary, "onPrimary");
        QTEST(t.colorScheme.onSecondary, "onPrimary");
        QTEST(t.colorScheme.onError, "onPrimary");
        QTEST(t.colorScheme.surface, "surface");
        QTEST(t.colorScheme.onSurface, "onSurface");
        QTEST(t.colorScheme.background, "background");
        QTEST(t.colorScheme.onBackground, "onBackground");
        QTEST(t.scaffoldBackground, "scaffold");
        QTEST(t.appBar.background, "appBarBackground");
        QTEST(t.appBar.foreground, "appBarForeground");
        QTEST(t.appBar.titleStyle.color, "appBarForeground");
        QTEST(t.card.color, "surface");
        QTEST(t.input.fill, "surface");
        QTEST(t.input.borderColor, "inputBorder");
        QTEST(t.input.enabledBorderColor, "inputBorder");
        QTEST(t.checkbox.checkColor, "onPrimary");
        QCOMPARE(t.checkbox.checkedFill, argb(0xFF004AAD));
        QTEST(t.brandInk, "brandInk");
        QFETCH(double, shadowOpacity);
        // rgb() reports the colour as opaque, so this line checks the black alone and the next one
        // the opacity. The tolerance of 0.001 allows for QColor's 16-bit channels but not for an
        // opacity rounded to 8 bits: 0.08 would become 20/255 = 0.0784, which is 0.0016 off.
        QCOMPARE(t.shadow.rgb(), QColor(Qt::black).rgb());
        QVERIFY(qAbs(t.shadow.alphaF() - shadowOpacity) < 1e-3);
    }

    void componentShapesAreTheSameInBothThemes()
    {
        // Both themes go through the same literals without data rows, so a failure message does
        // not say which theme it came from, and a failure in the light one ends the test before
        // the dark one is looked at.
        for (const ThemeData &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            QCOMPARE(t.appBar.elevation, 0.0);
            QVERIFY(t.appBar.centerTitle);
            QCOMPARE(t.appBar.titleStyle.font.family(), QStringLiteral("Inter"));
            QCOMPARE(t.appBar.titleStyle.font.pixelSize(), 18);
            QCOMPARE(t.appBar.titleStyle.font.weight(), QFont::DemiBold);

            QCOMPARE(t.elevatedButton.background, argb(0xFFFBB040));
            // The primary blue deepened: the blue itself reaches only 4.4:1 on the amber.
            QCOMPARE(t.elevatedButton.foreground, argb(0xFF004096));
            // The colour for content on the accent has a role of its own, held to the same value
            // as the elevated button's label; change the two together.
            QCOMPARE(t.onAccent, argb(0xFF004096));
            QCOMPARE(t.elevatedButton.horizontalPadding, 32.0);
            QCOMPARE(t.elevatedButton.verticalPadding, 16.0);
            QCOMPARE(t.elevatedButton.radius, 16.0);
            QCOMPARE(t.elevatedButton.elevation, 2.0);
            QCOMPARE(t.elevatedButton.labelFont.pixelSize(), 16);
            QCOMPARE(t.elevatedButton.labelFont.weight(), QFont::DemiBold);
            QCOMPARE(t.elevatedButton.labelFont.letterSpacing(), 0.5); // exact in 1/64 pixel steps

            // The primary blue, lightened on the dark surfaces so that the labels stay readable.
            const QColor primaryText = t.dark ? argb(0xFF8AB4F8) : argb(0xFF004AAD);
            QCOMPARE(t.primaryText, primaryText);
            QCOMPARE(t.outlinedButton.foreground, primaryText);
            QCOMPARE(t.outlinedButton.borderColor, primaryText);
            QCOMPARE(t.outlinedButton.borderWidth, 2.0);
            QCOMPARE(t.outlinedButton.radius, 16.0);
            // Compares the whole QFont, so the size, weight and letter spacing checked on the
            // elevated button above hold for the outlined button too.
            QCOMPARE(t.outlinedButton.labelFont, t.elevatedButton.labelFont);

            QCOMPARE(t.textButton.foreground, primaryText);
            QCOMPARE(t.textButton.horizontalPadding, 16.0);
            QCOMPARE(t.textButton.verticalPadding, 12.0);
            QCOMPARE(t.textButton.labelFont.pixelSize(), 14);
            QCOMPARE(t.textButton.labelFont.weight(), QFont::Medium);

            QCOMPARE(t.card.elevation, 2.0);
            QCOMPARE(t.card.horizontalMargin, 16.0);
            QCOMPARE(t.card.verticalMargin, 8.0);
            QCOMPARE(t.card.radius, 20.0);
            QCOMPARE(t.checkbox.radius, 4.0);
            QCOMPARE(t.input.borderWidth, 1.0);
            // The focused border is the readable variant of the primary blue, not the plain border
            // colour that colourSchemes checks, so it changes with primaryText.
            QCOMPARE(t.input.focusedBorderColor, primaryText);
            // A focused field's border shows at 3:1 on its fill and on what lies round it.
            for (const QColor &under : {t.input.fill, t.scaffoldBackground, t.colorScheme.surface, t.card.color})
                QVERIFY2(AppTheme::contrast(t.input.focusedBorderColor, under) >= 3.0,
                         qPrintable(t.input.focusedBorderColor.name() + " on " + under.name()));
            QCOMPARE(t.input.focusedBorderWidth, 2.0);
            QCOMPARE(t.input.radius, 12.0);
        }
    }

    // Lists the text and background pairs that must be readable, once per theme. A new role that
    // carries text belongs here, paired with each background it is drawn on.
    void textIsReadableOnItsBackground_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        for (const ThemeData &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            // The prefix keeps row names unique, since the same pairs are added for both themes.
            // Pairs made from AppTheme's static colours alone, such as "ink on amber", give the
            // same numbers in both.
            const QByteArray theme = t.dark ? "dark " : "light ";
            const QList<std::pair<const char *, std::pair<QColor, QColor>>> pairs = {
                {"text on screen", {t.text, t.scaffoldBackground}},
                {"text on surface", {t.text, t.colorScheme.surface}},
                {"text on card", {t.text, t.card.color}},
                {"text on input", {t.text, t.input.fill}},
                {"secondary on screen", {t.secondaryText, t.scaffoldBackground}},
                {"secondary on surface", {t.secondaryText, t.colorScheme.surface}},
                {"primary text on screen", {t.primaryText, t.scaffoldBackground}},
                {"primary text on surface", {t.primaryText, t.colorScheme.surface}},
                {"outlined button", {t.outlinedButton.foreground, t.scaffoldBackground}},
                {"text button on surface", {t.textButton.foreground, t.colorScheme.surface}},
                {"app bar", {t.appBar.foreground, t.appBar.background}},
                {"app bar title", {t.appBar.titleStyle.color, t.appBar.background}},
                {"on primary", {t.colorScheme.onPrimary, t.colorScheme.primary}},
                {"on surface", {t.colorScheme.onSurface, t.colorScheme.surface}},
                {"on background", {t.colorScheme.onBackground, t.colorScheme.background}},
                {"body style", {t.textTheme.bodyMedium.color, t.scaffoldBackground}},
                {"label style", {t.textTheme.labelMedium.color, t.colorScheme.surface}},
                {"elevated button", {t.elevatedButton.foreground, t.elevatedButton.background}},
                {"on accent", {t.onAccent, AppTheme::accentAmberColor()}},
                {"ink on amber", {AppTheme::inkOnAmberColor(), AppTheme::accentAmberColor()}},
                {"muted ink on amber", {AppTheme::mutedInkOnAmberColor(), AppTheme::accentAmberColor()}},
                {"text on backdrop end", {t.text, t.backdropEnd}},
                {"text on welcome backdrop end", {t.text, t.welcomeBackdropEnd}},
                {"text on amber wash", {t.text, t.amberWash}},
                {"text on blue wash", {t.text, t.blueWash}},
                {"error ink on an expired lease", {t.status.error, t.cardRedTint}},
                {"text on the card's amber tint", {t.text, t.cardAmberTint}},
                {"amber ink on the card's amber tint", {t.status.amber, t.cardAmberTint}},
                {"text on the card's blue tint", {t.text, t.cardBlueTint}},
                {"error ink on screen", {t.status.error, t.scaffoldBackground}},
                {"error ink on surface", {t.status.error, t.colorScheme.surface}},
                {"danger ink on screen", {t.status.danger, t.scaffoldBackground}},
                {"danger ink on surface", {t.status.danger, t.colorScheme.surface}},
                {"deep orange ink on surface", {t.status.deepOrange, t.colorScheme.surface}},
                {"brand ink on screen", {t.brandInk, t.scaffoldBackground}},
                {"brand ink on surface", {t.brandInk, t.colorScheme.surface}},
                {"ink on the primary blue", {AppTheme::inkOnFillColor(), AppTheme::primaryBlueColor()}},
                {"ink on late red", {AppTheme::inkOnFillColor(), AppTheme::lateRedColor()}},
                {"ink on deep red", {AppTheme::inkOnFillColor(), AppTheme::deepRedColor()}},
                {"ink on a late alert", {AppTheme::inkOnFillColor(), AppTheme::deepTone(AppTheme::lateRedColor())}},
                {"ink on a pending alert", {AppTheme::inkOnFillColor(), AppTheme::deepTone(AppTheme::pendingOrangeColor())}},
                {"ink on the deep primary blue", {AppTheme::inkOnFillColor(), AppTheme::deepTone(AppTheme::primaryBlueColor())}},
                {"ink on an ended lease", {AppTheme::inkOnFillColor(), AppTheme::deepIndigoColor()}},
            };
            for (const auto &[name, colours] : pairs)
                QTest::newRow(theme + name) << colours.first << colours.second;
        }
    }

    void textIsReadableOnItsBackground()
    {
        // 4.5:1 is the WCAG minimum for text of normal size. The message rounds the ratio to two
        // decimals, so a pair at 4.496 fails although it is printed as 4.50.
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QVERIFY2(AppTheme::contrast(text, background) >= 4.5,
                 qPrintable(QString::number(AppTheme::contrast(text, background), 'f', 2)));
    }

    // The status hues as text: readable on the screens, the surfaces and a faint fill of themselves,
    // in the same hue, and left alone where they read already.
    void statusHuesAreReadableAsText_data()
    {
        // `hue` is the raw colour and `shown` the ink the theme makes of it. The first four rows
        // take the ink from a ThemeData role, the others from AppTheme::ink called with the
        // theme's brightness.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("hue");
        QTest::addColumn<QColor>("shown");
        for (const ThemeData &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const QByteArray theme = t.dark ? "dark " : "light ";
            const QList<std::tuple<const char *, QColor, QColor>> hues = {
                {"accent", AppTheme::accentAmberColor(), t.accentText},
                {"error", AppTheme::errorRedColor(), t.errorText},
                {"success", argb(AppTheme::successGreen), t.successText},
                {"warning", argb(AppTheme::warningOrange), t.warningText},
                {"late red", argb(0xFFD32F2F), AppTheme::ink(argb(0xFFD32F2F), t.dark)},
                {"console blue", argb(0xFF2196F3), AppTheme::ink(argb(0xFF2196F3), t.dark)},
                {"console green", argb(0xFF4CAF50), AppTheme::ink(argb(0xFF4CAF50), t.dark)},
                {"vacant orange", argb(0xFFFF9800), AppTheme::ink(argb(0xFFFF9800), t.dark)},
                {"caution orange", AppTheme::cautionOrangeColor(), AppTheme::ink(AppTheme::cautionOrangeColor(), t.dark)},
            };
            for (const auto &[name, hue, shown] : hues)
                QTest::newRow(theme + name) << t.dark << hue << shown;
        }
    }
    void statusHuesAreReadableAsText()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, hue);
        QFETCH(QColor, shown);
        const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        // Works out the opaque colour seen when the ink lies over the surface at `alpha`, channel
        // by channel. On the dark surface, where a channel is 30, an ink channel of 255 at 0.2
        // gives 0.2 * 255 + 0.8 * 30 = 75.
        const auto fill = [&](double alpha) {
            const QColor &s = t.colorScheme.surface;
            return QColor::fromRgbF(float(alpha * shown.redF() + (1 - alpha) * s.redF()),
                                    float(alpha * shown.greenF() + (1 - alpha) * s.greenF()),
                                    float(alpha * shown.blueF() + (1 - alpha) * s.blueF()));
        };
        // The two fills are made from the ink itself, so changing an ink also moves the background
        // it must be read on. A stronger fill is harder to pass, because it lies closer to the
        // ink.
        for (const QColor &under : {t.scaffoldBackground, t.colorScheme.surface, fill(0.15), fill(0.2)})
            QVERIFY2(AppTheme::contrast(shown, under) >= 4.5,
                     qPrintable(shown.name() + " on " + under.name() + ": " + QString::number(AppTheme::contrast(shown, under), 'f', 2)));
        // hslHueF is a fraction of the colour circle, so 0.02 allows a shift of 7.2 degrees. The
        // plain difference does not go round the circle: a red just below 1 and one just above 0
        // count as far apart.
        QVERIFY2(std::abs(shown.hslHueF() - hue.hslHueF()) < 0.02, qPrintable(shown.name() + " from " + hue.name()));
        // The limits of 6 and 5 lie above the required 4.5. A hue that clears both must come back
        // unchanged; between 4.5 and these limits the theme may keep the hue or adjust it.
        if (AppTheme::contrast(hue, t.colorScheme.surface) >= 6 && AppTheme::contrast(hue, fill(0.2)) >= 5)
            QCOMPARE(shown, hue);
    }

    // The inks the records name ("red", "grey"…) are the theme's status inks, one per name in both
    // brightnesses; they read on their badges' faint fills; a name the theme does not know is text.
    void statusInksByName_data()
    {
        // Besides the six known names, "purple" and the empty name stand for names the theme does
        // not know and expect the plain text colour.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        for (const ThemeData &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const QByteArray theme = t.dark ? "dark " : "light ";
            const QList<std::pair<const char *, QColor>> inks = {
                {"red", t.status.red},   {"orange", t.status.orange}, {"green", t.status.green},
                {"blue", t.status.blue}, {"grey", t.status.grey},     {"amber", t.status.amber},
                {"purple", t.text},      {"", t.text},
            };
            // An empty name would leave the row's tag as the bare theme prefix, so the tag says
            // "no name" while the cell keeps the empty string.
            for (const auto &[name, colour] : inks)
                QTest::newRow(theme + (*name ? name : "no name")) << t.dark << QString::fromLatin1(name) << colour;
        }
    }
    void statusInksByName()
    {
        QFETCH(bool, dark);
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        // inkOf gets a name and a brightness but no ThemeData, so this comparison is what ties its
        // answers to the status inks of the built themes.
        const QColor shown = AppTheme::inkOf(name, dark);
        QCOMPARE(shown, expected);
        const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        const QColor &s = t.colorScheme.surface;
        // The ink at 15 % over the surface, blended as by the fill lambda in
        // statusHuesAreReadableAsText. The rows for unknown names pass through here too, so the
        // text colour must also be readable on a faint fill of itself.
        const QColor badge = QColor::fromRgbF(float(0.15 * shown.redF() + 0.85 * s.redF()),
                                              float(0.15 * shown.greenF() + 0.85 * s.greenF()),
                                              float(0.15 * shown.blueF() + 0.85 * s.blueF()));
        for (const QColor &under : {t.scaffoldBackground, s, badge})
            QVERIFY2(AppTheme::contrast(shown, under) >= 4.5,
                     qPrintable(shown.name() + " on " + under.name() + ": " + QString::number(AppTheme::contrast(shown, under), 'f', 2)));
    }

    // Each status is one colour: the names do not fall together, and the two brightnesses differ.
    void statusInksAreDistinct()
    {
        const ThemeData light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
        // The order of this list gives the index its meaning in the failure messages: 0 is red, 2
        // deepOrange, 8 danger, so "light 2 4" says that deepOrange and blue are the same. An ink
        // added to StatusInks is not compared until it is listed here.
        const auto all = [](const StatusInks &s) {
            return QList<QColor>{s.red, s.orange, s.deepOrange, s.green, s.blue, s.grey, s.amber, s.error, s.danger};
        };
        const QList<QColor> l = all(light.status), d = all(dark.status);
        for (qsizetype i = 0; i < l.size(); ++i) {
            QVERIFY2(l[i] != d[i], qPrintable(QString::number(i)));
            // Starting at i + 1 compares each pair once: nine inks make 8 + 7 + … + 1 = 36 pairs
            // per brightness.
            for (qsizetype j = i + 1; j < l.size(); ++j) {
                QVERIFY2(l[i] != l[j], qPrintable(QStringLiteral("light %1 %2").arg(i).arg(j)));
                QVERIFY2(d[i] != d[j], qPrintable(QStringLiteral("dark %1 %2").arg(i).arg(j)));
            }
        }
    }

    // The card tints are the card colour under a hue at an opacity, as QML's Qt.tint draws it.
    void cardTintsLayTheirHueOverTheCard_data()
    {
        // The red tint is laid over the scheme's surface and the other two over the card colour;
        // colourSchemes holds these two backgrounds to the same value. Red is fainter, at 0.06
        // against 0.1.
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("hue");
        QTest::addColumn<double>("opacity");
        for (const ThemeData &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const QByteArray theme = t.dark ? "dark " : "light ";
            QTest::newRow(theme + "red") << t.cardRedTint << t.colorScheme.surface << AppTheme::alertRedColor() << 0.06;
            QTest::newRow(theme + "amber") << t.cardAmberTint << t.card.color << AppTheme::accentAmberColor() << 0.1;
            QTest::newRow(theme + "blue") << t.cardBlueTint << t.card.color << AppTheme::primaryBlueColor() << 0.1;
        }
    }
    void cardTintsLayTheirHueOverTheCard()
    {
        QFETCH(QColor, tint);
        QFETCH(QColor, card);
        QFETCH(QColor, hue);
        QFETCH(double, opacity);
        // A bare engine is enough, because the snippet needs QtQuick and nothing from the
        // application. It is declared first so that it outlives the component and the object made
        // from it.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Lets QML do the blend itself, so the theme's precomputed tint is held to what Qt.tint
        // really gives. For blue on the dark card the red channel is 0 * 0.1 + 30 * 0.9 = 27.
        component.setData("import QtQuick\nQtObject { property color card; property color hue; property real opacity\n"
                          "property color tint: Qt.tint(card, Qt.rgba(hue.r, hue.g, hue.b, opacity)) }",
                          QUrl());
        std::unique_ptr<QObject> drawn(component.createWithInitialProperties({{"card", card}, {"hue", hue}, {"opacity", opacity}}));
        QVERIFY2(drawn, qPrintable(component.errorString()));
        // Comparing the #AARRGGBB names rounds both colours to 8 bits a channel. QColor stores 16
        // bits, and comparing the objects could fail on a difference that no pixel shows.
        QCOMPARE(tint.name(QColor::HexArgb), drawn->property("tint").value<QColor>().name(QColor::HexArgb));
        // Guards against a tint that leaves the card as it was or covers it completely.
        QVERIFY(tint != card && tint != hue);
    }

    // The faded roles are the colours the views drew as a hue at an opacity, in both themes.
    void fadedRolesKeepTheirPixels_data()
    {
        // The first two hex digits are the alpha, the opacity times 255 rounded: 0.2 gives 33,
        // 0.08 gives 14, 0.95 gives f2, 0.3 gives 4d and 0.1 gives 1a.
        QTest::addColumn<QColor>("role");
        QTest::addColumn<QString>("drawn");
        const ThemeData light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
        QTest::newRow("light brand ink faint") << light.brandInkFaint << "#33004aad";
        QTest::newRow("dark brand ink faint") << dark.brandInkFaint << "#33ffffff";
        QTest::newRow("light brand ink wash") << light.brandInkWash << "#14004aad";
        QTest::newRow("dark brand ink wash") << dark.brandInkWash << "#14ffffff";
        QTest::newRow("ink on fill veil") << AppTheme::inkOnFillVeilColor() << "#f2ffffff";
        QTest::newRow("alert red border") << AppTheme::alertRedBorderColor() << "#4df44336";
        QTest::newRow("alert red wash") << AppTheme::alertRedWashColor() << "#1af44336";
    }
    void fadedRolesKeepTheirPixels()
    {
        QFETCH(QColor, role);
        QFETCH(QString, drawn);
        // QColor::name writes its hex digits in lower case, so the expected strings must be in
        // lower case as well.
        QCOMPARE(role.name(QColor::HexArgb), drawn);
    }

    void contrastOfKnownPairs()
    {
        // Fixes the two ends of the scale that the thresholds in the other tests rely on. Black on
        // white is (1 + 0.05) / (0 + 0.05) = 21, compared here to one decimal as 210; equal
        // colours give 1.
        QCOMPARE(qRound(AppTheme::contrast(Qt::black, Qt::white) * 10), 210);
        QCOMPARE(AppTheme::contrast(Qt::white, Qt::white), 1.0);
        // The plain primary blue on the dark surface is what the dark theme must not use for text.
        QVERIFY(AppTheme::contrast(argb(0xFF004AAD), argb(0xFF1E1E1E)) < 4.5);
    }

    // `size` is in pixels, `height` is a multiple of that size, and `weight` is the numeric QFont
    // weight. `secondary` marks the styles drawn in the secondary text colour, which are
    // labelMedium and labelSmall.
    void textStyles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<bool>("secondary");
        QTest::newRow("displayLarge") << "displayLarge" << 36 << 700 << 1.2 << -0.5 << false;
        QTest::newRow("displayMedium") << "displayMedium" << 32 << 700 << 1.2 << -0.5 << false;
        QTest::newRow("displaySmall") << "displaySmall" << 28 << 600 << 1.3 << -0.25 << false;
        QTest::newRow("headlineLarge") << "headlineLarge" << 24 << 600 << 1.3 << 0.0 << false;
        QTest::newRow("headlineMedium") << "headlineMedium" << 20 << 600 << 1.4 << 0.0 << false;
        QTest::newRow("headlineSmall") << "headlineSmall" << 18 << 600 << 1.4 << 0.0 << false;
        QTest::newRow("titleLarge") << "titleLarge" << 16 << 600 << 1.5 << 0.15 << false;
        QTest::newRow("titleMedium") << "titleMedium" << 14 << 500 << 1.5 << 0.1 << false;
        QTest::newRow("titleSmall") << "titleSmall" << 12 << 500 << 1.5 << 0.1 << false;
        QTest::newRow("bodyLarge") << "bodyLarge" << 16 << 400 << 1.6 << 0.5 << false;
        QTest::newRow("bodyMedium") << "bodyMedium" << 14 << 400 << 1.6 << 0.25 << false;
        QTest::newRow("bodySmall") << "bodySmall" << 12 << 400 << 1.6 << 0.4 << false;
        QTest::newRow("labelLarge") << "labelLarge" << 14 << 500 << 1.5 << 0.1 << false;
        QTest::newRow("labelMedium") << "labelMedium" << 12 << 500 << 1.5 << 0.5 << true;
        QTest::newRow("labelSmall") << "labelSmall" << 10 << 500 << 1.5 << 0.5 << true;
    }
    void textStyles()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(double, height);
        QFETCH(double, spacing);
        QFETCH(bool, secondary);
        // Two colours that differ from the real themes' own, so a style that ignored its arguments
        // or took the wrong one of the two would be noticed.
        const QColor text(0x11, 0x22, 0x33), second(0x44, 0x55, 0x66);
        // `s` is a copy on purpose: styleOf returns a reference into the theme it is given, and
        // here that theme is built inside the same statement.
        const TextStyle s = styleOf(AppTheme::buildTextTheme(text, second), name);
        QCOMPARE(s.font.family(), QStringLiteral("Inter"));
        QCOMPARE(s.font.pixelSize(), size);
        QCOMPARE(int(s.font.weight()), weight);
        QCOMPARE(s.height, height);
        // QFont keeps letter spacing in 1/64 pixel steps.
        QVERIFY2(qAbs(s.font.letterSpacing() - spacing) < 1.0 / 64, qPrintable(QString::number(s.font.letterSpacing())));
        QCOMPARE(s.color, secondary ? second : text);
        // lineHeight() turns the multiple into pixels: labelSmall gives 10 * 1.5 = 15, the value
        // textPicksItsStyleFromTheTheme reads from a real item.
        QCOMPARE(s.lineHeight(), size * height);

        // The same name is looked up in the finished themes, to check that each passes its own
        // text and secondary colours to the styles.
        QCOMPARE(styleOf(AppTheme::lightTheme().textTheme, name).color, secondary ? argb(0xFF495057) : argb(0xFF1A1A1A));
        QCOMPARE(styleOf(AppTheme::darkTheme().textTheme, name).color, secondary ? argb(0xFFB0B0B0) : QColor(Qt::white));
    }

    void rootAppliesTheChosenTheme_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << "light" << false;
        QTest::newRow("dark") << "dark" << true;
    }
    void rootAppliesTheChosenTheme()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("ThemedRoot"), {{"themeMode", mode}});
        QVERIFY(root);
        // The theme is a singleton of the engine, so this is the very object that the QML loaded
        // above uses, not a second controller.
        auto *theme = harness.theme();
        QVERIFY(theme);
        QCOMPARE(theme->dark(), dark);
        // Compared without waiting: the first colour must be there as soon as the root is loaded,
        // with no fade from the other theme. The two colours are the scaffold colours of
        // colourSchemes.
        QCOMPARE(harness.find("themedRootBackground")->property("color").value<QColor>(),
                 dark ? argb(0xFF121212) : argb(0xFFF0F5FF));
        QCOMPARE(root->property("font").value<QFont>().family(), QStringLiteral("Inter"));

        // Switching applies at once; the background fades to its new colour over 200 ms.
        root->setProperty("themeMode", dark ? "light" : "dark");
        // The controller must have switched by the time setProperty returns, so this is a plain
        // comparison; the colour below is retried because it is animated.
        QCOMPARE(theme->dark(), !dark);
        QTRY_COMPARE(harness.find("themedRootBackground")->property("color").value<QColor>(),
                     dark ? argb(0xFFF0F5FF) : argb(0xFF121212));
    }

    void systemModeFollowsTheOperatingSystemWhileRunning()
    {
        // Kept because setPalette changes the palette of the whole application, which the tests
        // that run later share.
        const QPalette original = QGuiApplication::palette();
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("ThemedRoot"), {{"themeMode", "system"}});
        QVERIFY(root);
        auto *theme = harness.theme();

        // Stands in for the system turning dark while the root is already loaded. Window and
        // WindowText are set together, so the palette is dark both by its background and by its
        // light text.
        QPalette darkPalette;
        darkPalette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        darkPalette.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(darkPalette);
        // Retried rather than compared at once, so the change may arrive through the event loop.
        // The root's own `dark` must then agree with the controller without a further wait.
        QTRY_VERIFY(theme->dark());
        QCOMPARE(root->property("dark").toBool(), true);

        // Going back to light shows that the root keeps following, and does not stop after the
        // first change.
        QPalette lightPalette;
        lightPalette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        lightPalette.setColor(QPalette::WindowText, Qt::black);
        QGuiApplication::setPalette(lightPalette);
        QTRY_VERIFY(!theme->dark());
        QGuiApplication::setPalette(original);
    }

    void checkedCheckboxIsFilledWithThePrimaryBlue_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void checkedCheckboxIsFilledWithThePrimaryBlue()
    {
        QFETCH(QString, mode);
        ViewHarness harness;
        const auto box = underThemedRoot(harness, QStringLiteral("AppCheckBox { text: \"x\" }"), {{"themeMode", mode}});
        QVERIFY(box);
        QList<QQuickItem *> fills;
        // The search starts at the box itself, not at the window. The count is checked before
        // first() is used, since first() needs a list that is not empty.
        collectItems(box.get(), "checkBoxFill", fills);
        QCOMPARE(fills.size(), 1);
        // isVisible() also depends on the ancestors. The check after `checked` is set shows that
        // the item can be visible here, so being hidden now is the work of the unchecked state.
        QVERIFY(!fills.first()->isVisible());
        box->setProperty("checked", true);
        QVERIFY(fills.first()->isVisible());
        QCOMPARE(fills.first()->property("color").value<QColor>(), argb(0xFF004AAD));
        QCOMPARE(fills.first()->property("radius").toDouble(), 4.0);
    }

    void textPicksItsStyleFromTheTheme()
    {
        ViewHarness harness;
        // Sets a style and a family together: the family must win over the style's own, while the
        // size of 10, the secondary grey of the dark theme and the line height of 10 * 1.5 = 15
        // still come from labelSmall.
        const auto text = underThemedRoot(
            harness, QStringLiteral("AppText { textStyle: \"labelSmall\"; family: AppTheme.headingFamily; text: \"x\" }"),
            {{"themeMode", "dark"}});
        QVERIFY(text);
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Space Grotesk"));
        QCOMPARE(font.pixelSize(), 10);
        QCOMPARE(text->property("color").value<QColor>(), argb(0xFFB0B0B0));
        QCOMPARE(text->property("lineHeight").toDouble(), 15.0);
    }

    void screenTextsAndButtonsTakeTheirFamilies_data()
    {
        // No family is set in these snippets. The text styles themselves name Inter, as textStyles
        // checks, so the families expected here are what AppText chooses by kind of style: one for
        // body and label, another for title and headline.
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("family");
        QTest::newRow("body text") << "AppText { text: \"x\" }" << "Outfit";
        QTest::newRow("label text") << "AppText { textStyle: \"labelLarge\"; text: \"x\" }" << "Outfit";
        QTest::newRow("title") << "AppText { textStyle: \"titleLarge\"; text: \"x\" }" << "Space Grotesk";
        QTest::newRow("headline") << "AppText { textStyle: \"headlineSmall\"; text: \"x\" }" << "Space Grotesk";
    }

    void screenTextsAndButtonsTakeTheirFamilies()
    {
        QFETCH(QString, qml);
        QFETCH(QString, family);
        ViewHarness harness;
        const auto text = underThemedRoot(harness, qml);
        QVERIFY(text);
        QCOMPARE(text->property("font").value<QFont>().family(), family);
    }

    // The style upper-cases button labels; under the root every button shows its text as written.
    void buttonLabelsKeepTheirCase_data()
    {
        // The label mixes upper and lower case, so a capitalization setting would change how it
        // looks. The first row is the plain control from QtQuick.Controls; the others are the
        // application's own buttons.
        QTest::addColumn<QString>("qml");
        QTest::newRow("toolkit button") << "Button { text: \"Geri\" }";
        QTest::newRow("filled button") << "AppButton { text: \"Geri\" }";
        QTest::newRow("outlined button") << "AppOutlinedButton { text: \"Geri\" }";
        QTest::newRow("text button") << "AppTextButton { text: \"Geri\" }";
    }

    void buttonLabelsKeepTheirCase()
    {
        QFETCH(QString, qml);
        ViewHarness harness;
        const auto button = underThemedRoot(harness, qml);
        QVERIFY(button);
        // The font setting is what is checked, not the `text` property: capitalization changes how
        // a label is drawn and leaves the string alone.
        QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        QList<QQuickItem *> labels;
        // Collects the items that draw the label. A std::function is used because the lambda has
        // to call itself. The test looks at the item's own class name and not at its base classes,
        // so a derived type with another name is passed over.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (QByteArray(item->metaObject()->className()).startsWith("QQuickText") && item->property("text").toString() == QLatin1String("Geri"))
                labels << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(button.get());
        // The toolkit's own button draws its label without a Text item of ours.
        QVERIFY(!labels.isEmpty() || !qml.startsWith(QLatin1String("App")));
        for (QQuickItem *label : labels)
            QCOMPARE(label->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }

    // A screen's items fill the room under its app bar, and the whole screen once the bar is
    // hidden; a screen that closes itself another way hears the back arrow.
    void scaffoldBodyTakesTheRoomUnderTheBar_data()
    {
        QTest::addColumn<bool>("barShown");
        QTest::newRow("bar shown") << true;
        QTest::newRow("bar hidden") << false;
    }

    void scaffoldBodyTakesTheRoomUnderTheBar()
    {
        QFETCH(bool, barShown);
        ViewHarness harness;
        // The size is given in the snippet because the helper sets none. Title and back arrow are
        // switched on for the checks below, and with popOnBack off a click on the arrow is
        // expected as the backClicked signal.
        const auto scaffold = underThemedRoot(
            harness, QStringLiteral("import QtQuick\nAppScaffold { width: 400; height: 600; title: \"Kiracılar\"; showBack: true; popOnBack: false\n"
                                    "  Item { objectName: \"content\"; anchors.fill: parent } }"));
        QVERIFY(scaffold);
        auto *bar = scaffold->property("appBar").value<QQuickItem *>();
        auto *content = scaffold->findChild<QQuickItem *>(QStringLiteral("content"));
        QVERIFY(bar && content);
        // The bar is hidden after the scaffold has been built, so this also checks that the
        // content moves up when visibility changes later.
        bar->setVisible(barShown);
        // The bar takes 56 pixels, so the content is 600 - 56 = 544 high below it and the full 600
        // without it.
        const qreal top = barShown ? 56 : 0;
        // The position is measured from the scaffold and not from the content's direct parent,
        // which may be an inner item. It is retried so that a pending layout can run; width and
        // height are then read at once.
        QTRY_COMPARE(content->mapToItem(scaffold.get(), QPointF(0, 0)).y(), top);
        QCOMPARE(content->width(), 400.0);
        QCOMPARE(content->height(), 600 - top);
        QCOMPARE(bar->findChild<QQuickItem *>(QStringLiteral("appBarTitle"))->property("text").toString(), QStringLiteral("Kiracılar"));
        if (barShown) {
            // The signal is declared in QML, so it has no C++ member to point to and is named by
            // its string form. The spy must exist before the click to count it.
            QSignalSpy back(scaffold.get(), SIGNAL(backClicked()));
            // Sends a real mouse click through the window, so the arrow must lie inside the window
            // and be reachable, not just present. With the bar hidden there is nothing to click.
            ViewHarness::click(bar->findChild<QQuickItem *>(QStringLiteral("appBarBack")));
            QCOMPARE(back.count(), 1);
        }
    }

    // A multi-line input sets its text in from its border as a one-line field does.
    void textAreaInsetsItsTextAsTheFieldDoes()
    {
        ViewHarness harness;
        // The two inputs stand under separate roots, since each call of the helper loads one; both
        // roots belong to this harness and have the same default properties.
        const auto area = underThemedRoot(harness, QStringLiteral("AppTextArea { placeholderText: \"Notes\" }"));
        const auto field = underThemedRoot(harness, QStringLiteral("AppTextField { placeholderText: \"Notes\" }"));
        QVERIFY(area && field);
        // The sides are compared with the one-line field and not with a number, so the field's
        // padding can change as long as the area follows. Top and bottom have a fixed lower limit
        // instead.
        QCOMPARE(area->property("leftPadding").toReal(), field->property("leftPadding").toReal());
        QCOMPARE(area->property("rightPadding").toReal(), field->property("rightPadding").toReal());
        QVERIFY(area->property("topPadding").toReal() >= 12);
        QVERIFY(area->property("bottomPadding").toReal() >= 12);
    }

    // A button sized by its content shows its whole label, with an icon or without.
    void filledButtonFitsItsLabel_data()
    {
        // An empty name means a button without an icon.
        QTest::addColumn<QString>("icon");
        QTest::newRow("label only") << "";
        QTest::newRow("icon and label") << "person_add";
    }

    void filledButtonFitsItsLabel()
    {
        QFETCH(QString, icon);
        ViewHarness harness;
        const auto button = underThemedRoot(harness, "AppButton { iconName: \"" + icon + "\"; text: \"Ajouter un locataire\" }");
        QVERIFY(button);
        auto *label = button->findChild<QQuickItem *>(QStringLiteral("buttonLabel"));
        QVERIFY(label);
        // Waits until the text has really been measured. Without it the next comparison could hold
        // for a label that is still 0 wide on both sides.
        QTRY_VERIFY(label->implicitWidth() > 100);
        // A label squeezed by its button would be narrower than its implicit width.
        QCOMPARE(label->width(), label->implicitWidth());
        // An icon needs at least 28 pixels more beside the label: for a label 150 wide the button
        // must be at least 178 wide with an icon, and 150 without.
        QVERIFY(button->width() >= label->implicitWidth() + (icon.isEmpty() ? 0 : 28));
    }
};

QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
