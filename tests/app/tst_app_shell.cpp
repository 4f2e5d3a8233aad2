/*
 * Tests the app's shell from the outside: the bundled fonts, the lookup of icon names, the rows
 * made from numbered steps, the root page, the data folder banner and the captured log lines.
 * Table-driven cases get their rows from the slot of the same name ending in _data. The font and
 * icon cases load the bundled fonts themselves, so they can run alone. The page cases build a
 * session, then a view harness, and search the loaded item tree by object name. The folder problem
 * is state shared by the whole process, so the case that sets it must also clear it.
 */
#include "app/data_folder_notice.h"
#include "app/shell/icon_font.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/async/wait.h"
#include "providers/settings_providers.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QTest>
#include <cmath>

class TestAppShell : public QObject {
    Q_OBJECT
private slots:
    void threeFontFamiliesLoadFromTheBundle()
    {
        const QStringList families = loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
        for (const char *family : {"Inter", "Outfit", "Space Grotesk"})
            QVERIFY2(families.contains(QLatin1String(family)), family);
        // Asks Qt's own font database, since the returned list alone would not show that the
        // family is registered for text to use.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Space Grotesk")));
    }

    void iconFontLoadsFromTheBundle()
    {
        const QStringList families = loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
        QVERIFY(families.contains(MaterialIcons::family()));
    }

    // A row pairs a name and the filled flag with the ligature text expected and the font that
    // must draw it. An ending in the name outweighs the flag: "mail_outlined" with filled set
    // still gives "mail" from the outlined font.
    void iconNamesResolveToOneGlyph_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("ligature");
        QTest::addColumn<bool>("outlinedFont");
        QTest::newRow("filled") << "home" << true << "home" << false;
        // The unselected tabs of the home screen: each outlined from the outlined font.
        for (const char *tab : {"dashboard", "home", "people", "description", "person"})
            QTest::addRow("outlined %s", tab) << tab << false << tab << true;
        QTest::newRow("outlined by name") << "mail_outlined" << true << "mail" << true;
        QTest::newRow("outline by name") << "lock_outline" << true << "lock" << true;
        QTest::newRow("rounded keeps filled") << "home_rounded" << true << "home" << false;
        // A name that is not known gives an empty ligature, not the name itself, which would
        // otherwise show as plain text. The family still follows the flag.
        QTest::newRow("unknown") << "no_such_icon" << true << "" << false;
        QTest::newRow("empty") << "" << true << "" << false;
    }

    void iconNamesResolveToOneGlyph()
    {
        QFETCH(QString, name);
        QFETCH(bool, filled);
        QFETCH(QString, ligature);
        QFETCH(bool, outlinedFont);
        const QStringList families = loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
        QVERIFY(families.contains(MaterialIcons::outlinedFamily()));
        QCOMPARE(MaterialIcons::glyph(name, filled), ligature);
        QCOMPARE(MaterialIcons::familyOf(name, filled),
                 outlinedFont ? MaterialIcons::outlinedFamily() : MaterialIcons::family());
        // An empty ligature has nothing to look up in the font, so only resolved names are checked
        // there.
        if (!ligature.isEmpty())
            QVERIFY(MaterialIcons::holds(ligature, MaterialIcons::familyOf(name, filled)));
    }


    // Each line of a text with numbered steps is one row, blank and repeated lines included, with
    // the step's sign as a boxed digit; a text without steps, or with a sign the font cannot box,
    // gives no rows.
    void keycapLinesGiveOneRowPerLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<QStringList>("texts");
        // The keycap sign is a digit followed by U+20E3, with or without the variation selector
        // U+FE0F between them; the two steps cover both spellings.
        const QString one = QStringLiteral("1\uFE0F\u20E3"), two = QStringLiteral("2\u20E3");
        // The text holds six line breaks and so gives seven rows: the blank lines between the
        // steps and the two empty pieces at the end all count. The space after a sign is dropped
        // from the row's text.
        QTest::newRow("steps between blank lines")
            << (QStringLiteral("Start:\n\n") + one + QStringLiteral(" Sign up\n\n") + two + QStringLiteral(" Add\n\n"))
            << QStringList{"", "", "looks_one", "", "looks_two", "", ""}
            << QStringList{"Start:", "", "Sign up", "", "Add", "", ""};
        QTest::newRow("a repeated step") << (one + QStringLiteral(" Same\n") + one + QStringLiteral(" Same"))
                                         << QStringList{"looks_one", "looks_one"} << QStringList{"Same", "Same"};
        QTest::newRow("no step") << QStringLiteral("Plain\n\nPlain") << QStringList{} << QStringList{};
        QTest::newRow("a keycap past six") << (QStringLiteral("7\u20E3 Far")) << QStringList{} << QStringList{};
    }
    void keycapLinesGiveOneRowPerLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, icons);
        QFETCH(QStringList, texts);
        // The model is used without a null check, so a text without steps must give a model with
        // no rows, not a null pointer. It is deleted when the test ends.
        std::unique_ptr<InPlaceListModel> lines(MaterialIcons::keycapLines(text));
        const QHash<int, QByteArray> roles = lines->roleNames();
        QStringList shownIcons, shownTexts;
        for (int row = 0; row < lines->rowCount(); ++row) {
            // Roles are looked up by name, as a QML delegate does, so the role numbers are free to
            // change.
            shownIcons << lines->data(lines->index(row), roles.key("icon")).toString();
            shownTexts << lines->data(lines->index(row), roles.key("text")).toString();
        }
        QCOMPARE(shownIcons, icons);
        QCOMPARE(shownTexts, texts);
    }
    // Every icon name written in the views is one the font holds.
    void everyIconNameOfTheViewsExists()
    {
        loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
        // Matches a property only at the start of a line; an icon written on one line with its
        // braces is handled separately below.
        const QRegularExpression iconProperty(QStringLiteral("^\\s*(icon|iconName|emptyIcon|titleIcon|name)\\s*:"));
        // Takes each quoted lower-case name in the value, so a choice such as active ? "home" :
        // "person" checks both.
        const QRegularExpression literal(QStringLiteral("\"([a-z0-9_]+)\""));
        QStringList missing;
        int names = 0;
        QDirIterator it(QStringLiteral(ZELVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The names of AppIcons, and the icon properties that hand a name on to one.
            int depth = 0, iconDepth = -1;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                // Keeps the brace depth from before this line's own brace is counted. An icon
                // opened at depth 2 raises the depth to 3, and the line that brings it back to 2
                // ends the icon. An icon nested inside another does not overwrite the outer depth.
                if (line.contains(QLatin1String("AppIcon {")) && iconDepth < 0)
                    iconDepth = depth;
                QString property = iconProperty.match(line).captured(1);
                QString valuePart = line.section(QLatin1Char(':'), 1);
                // A one-line AppIcon { name: "..."; ... }.
                if (const auto inline_ = QRegularExpression(QStringLiteral("AppIcon \\{.*\\bname:([^;}]*)")).match(line); inline_.hasMatch()) {
                    // The value stops at the first semicolon or closing brace, so strings of later
                    // properties on the line are not taken for icon names.
                    property = QStringLiteral("name");
                    valuePart = inline_.captured(1);
                }
                // Many kinds of object have a "name", so that property counts only inside an
                // AppIcon, while the other properties count anywhere.
                if ((property == QLatin1String("name") && iconDepth >= 0) || (!property.isEmpty() && property != QLatin1String("name"))) {
                    auto matches = literal.globalMatch(valuePart);
                    while (matches.hasNext()) {
                        const QString name = matches.next().captured(1);
                        ++names;
                        if (MaterialIcons::glyph(name).isEmpty())
                            missing << QFileInfo(file.fileName()).fileName() + QStringLiteral(": ") + name;
                    }
                }
                // Runs after the names are read: a one-line icon opens and closes here, and ending
                // it sooner would skip its name.
                depth += int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
                if (iconDepth >= 0 && depth <= iconDepth)
                    iconDepth = -1;
            }
        }
        // Guards against a scan that finds nothing: with no files or no matches the list of
        // missing names would be empty and the test would pass.
        QVERIFY(names > 30);
        // Missing names are gathered over all files, so one run reports the whole list, each with
        // its file.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void rootPageLoadsInTheThemeColours()
    {
        // Declared before the harness and so destroyed after it: the views go while the session
        // still exists. The same order is kept below.
        SessionFixture session;
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("Zelvo512App"));
        QVERIFY(root);
        QCOMPARE(root->objectName(), QStringLiteral("zelvo512App"));
        QCOMPARE(harness.find(QStringLiteral("zelvo512App")), root);
        QVERIFY(harness.warnings().isEmpty());
    }

    // A data folder that cannot be written is named above every screen with its cause, in the
    // interface language and readable in either theme; a folder that can be written shows nothing.
    void dataFolderProblemIsShown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("expected");
        // The space and the percent sign must reach the shown text unchanged.
        const QString folder = QStringLiteral("/srv/zelvo 100%/data");
        QTest::newRow("fr light, read-only")
            << "fr" << false << "readOnly"
            << "Le dossier de données " + folder + " ne peut pas être écrit (disque en lecture seule) : les données";
        QTest::newRow("en dark, full") << "en" << true << "full"
                                       << "The data folder " + folder + " cannot be written (disk full): records";
        QTest::newRow("tr dark, permission") << "tr" << true << "permission"
                                             << "Veri klasörü " + folder + " yazılamıyor (erişim reddedildi): kayıtlar";
        // For the cause "other" the system's own message stands in the brackets, untranslated,
        // where the other rows have a translated cause.
        QTest::newRow("tr light, the system's own cause")
            << "tr" << false << "other" << "Veri klasörü " + folder + " yazılamıyor (Input/output error): kayıtlar";
        QTest::newRow("en light, none") << "en" << false << "" << "";
    }
    void dataFolderProblemIsShown()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(QString, cause);
        QFETCH(QString, expected);
        // An empty cause stands for no problem at all. The problem is set before the page loads,
        // so the banner is checked as it appears at start.
        DataFolderNotice::setProblem(cause.isEmpty() ? std::nullopt
                                                     : std::optional(SingleInstance::FolderProblem{
                                                           QStringLiteral("/srv/zelvo 100%/data"), cause,
                                                           QStringLiteral("Input/output error")}));
        // Clears the shared problem even when a failed check returns early, so that later tests do
        // not start with a banner.
        const auto reset = qScopeGuard([] { DataFolderNotice::setProblem(std::nullopt); });
        SessionFixture session;
        ViewHarness harness;
        // Language and theme are settled before the load, so the page is built in them.
        waitForTask(harness.container().read(languageProvider).setLanguage(language));
        waitForTask(harness.container().read(themeModeProvider)
                        .setThemeMode(dark ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        QVERIFY(harness.load(QStringLiteral("Zelvo512App")));
        QQuickItem *banner = harness.find(QStringLiteral("dataFolderBanner"));
        QVERIFY(banner);
        // The banner item exists in every row; only its visibility depends on the problem.
        QCOMPARE(banner->isVisible(), !cause.isEmpty());
        QTRY_VERIFY(harness.find(QStringLiteral("loginPage")) || harness.find(QStringLiteral("welcomePage")));
        if (cause.isEmpty()) {
            // A hidden banner must also take no height, or the screens would start below an empty
            // strip.
            QCOMPARE(banner->height(), 0.0);
            return;
        }
        QQuickItem *text = harness.find(QStringLiteral("dataFolderBannerText"));
        QVERIFY2(text->property("text").toString().startsWith(expected), qPrintable(text->property("text").toString()));
        QVERIFY2(harness.foreignTexts(language).isEmpty(), qPrintable(harness.foreignTexts(language).join(" | ")));
        // Above the screens, not over them.
        QVERIFY(banner->height() > text->height());
        QQuickItem *screens = harness.find(QStringLiteral("navigatorStack"));
        QVERIFY(screens);
        // The two items are compared in scene coordinates, as their own positions are relative to
        // their parents. Half a pixel is allowed for fractional layout: with the banner ending at
        // 48, the screens may start at 47.5.
        QVERIFY(screens->mapToScene({0, 0}).y() >= banner->mapToScene({0, banner->height()}).y() - 0.5);
        // Readable: the text's colour on the banner's, by WCAG's measure.
        const auto luminance = [](const QColor &c) {
            // Turns a gamma-coded sRGB channel from 0 to 1 into linear light, with a straight line
            // near black and a power curve above it.
            const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
        };
        const double a = luminance(text->property("color").value<QColor>());
        const double b = luminance(banner->property("color").value<QColor>());
        // The lighter colour goes on top, so the order of text and background does not matter.
        // White on black gives 1.05 / 0.05 = 21; 4.5 is the WCAG AA minimum for normal text.
        QVERIFY((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 4.5);
        // Lightness runs from 0 to 255, so the banner must lie in the dark half exactly when the
        // dark theme is set.
        QCOMPARE(banner->property("color").value<QColor>().lightness() < 128, dark);
    }

    void logLinesAreCaptured()
    {
        // Must exist before the lines are written, as the count below expects both of them and
        // nothing else.
        LogCapture capture;
        logLine(QStringLiteral("✅ Test: one"));
        logLine(QStringLiteral("❌ FirestoreService: Error x: y"));
        QCOMPARE(capture.lines().size(), 2);
        QCOMPARE(capture.linesStartingWith(QStringLiteral("❌")), QStringList{"❌ FirestoreService: Error x: y"});
        QVERIFY(capture.anyContains(QStringLiteral("one")));
    }
};

// The test class is declared in a .cpp file, so moc's output for it has to be included after it;
// without that the program would not link.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
