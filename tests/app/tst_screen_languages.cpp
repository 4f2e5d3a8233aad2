// Every built screen as a user sees it: the chosen language only, following a change while the
// screen is open; drop-down lists in the dark theme; no emoji anywhere in the views.
#include "app/pages/tenants/tenant_screen_fixture.h"

#include "app/locale_switcher.h"
#include "providers/settings_providers.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

namespace {

// Emoji and the symbol blocks that this desktop has no font for.
bool isEmoji(char32_t c)
{
    // Works on single code points. An arrow such as U+2192 falls in 0x2190 to 0x21FF and counts,
    // while é (U+00E9) does not. The last two values are invisible characters used inside emoji
    // sequences.
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF)
        || (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x25FF)
        || c == 0xFE0F || c == 0x200D;
}

// Returns the texts that hold at least one emoji, whole, so a failure message can show them. The
// text is converted to UCS-4 first because code points above 0xFFFF take two QChars, and neither
// half would fall in the ranges.
QStringList withEmoji(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        for (char32_t c : text.toUcs4())
            if (isEmoji(c)) {
                out << text;
                // One hit is enough; without this, a text with three emoji would be listed three
                // times.
                break;
            }
    return out;
}

} // namespace

class TestScreenLanguages : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;

    // Stores one linked set of records: tenant t1 and document d1 both point to property p1. The
    // ids are the ones that the screen arguments further down use, so changing one here leaves
    // those screens without their record.
    void seed()
    {
        f->put(QStringLiteral("users/owner1"), {{"email", "o@example.org"}, {"fullName", "Olivier"}, {"stats", Value::object()}});
        Value property = propertyRecord("Studio Lumière", "3 rue des Lilas");
        property["type"] = "apartment";
        property["city"] = "Lyon";
        property["country"] = "FR";
        property["rent"] = 750.0;
        property["rooms"] = 2;
        property["surface"] = 40.0;
        f->put(QStringLiteral("properties/p1"), property);
        Value tenant = tenantRecord("Zoé Martin", "p1");
        tenant["email"] = "zoe@example.org";
        tenant["idType"] = "passport";
        tenant["idNumber"] = "12AB34567";
        tenant["nationality"] = "FR";
        tenant["notes"] = "Calme";
        f->put(QStringLiteral("tenants/t1"), tenant);
        Value document = Value::object();
        document["ownerId"] = "owner1";
        document["name"] = "Bail - Zoé Martin";
        document["type"] = "contract";
        document["propertyId"] = "p1";
        document["url"] = "";
        document["createdAt"] = 1700000000;
        f->put(QStringLiteral("documents/d1"), document);
    }
    // The test functions below have a local variable with the same name, which is why they call
    // this through `this->`.
    LanguageNotifier &language() { return f->harness->container().read(languageProvider); }
    // Goes round fr, tr, en and back to fr. Starting once from each language therefore also
    // switches once to each.
    static QString nextOf(const QString &language)
    {
        return language == QLatin1String("fr") ? QStringLiteral("tr") : language == QLatin1String("tr") ? QStringLiteral("en")
                                                                                                        : QStringLiteral("fr");
    }
    // Shown texts of another language, after the screen had the time to read its data.
    QStringList settledForeignTexts(const QString &lang)
    {
        QStringList foreign;
        // Reads and transitions land within a few event-loop turns; the texts must then stay right.
        // The texts found are the answer, whether or not the wait saw them go.
        (void)QTest::qWaitFor([&] {
            foreign = f->harness->foreignTexts(lang);
            // A screen that has drawn nothing has no foreign text either, so more than one visible
            // text is required before the wait may end early.
            return foreign.isEmpty() && f->harness->visibleTexts().size() > 1;
        }, 3000);
        // Looks again after a pause, to catch a text that turns wrong once late data arrives,
        // although the first look was right.
        QTest::qWait(200);
        return f->harness->foreignTexts(lang);
    }

private slots:
    void init()
    {
        // A new fixture for each data row, filled before any screen opens, so a language or record
        // left by one row cannot reach the next.
        f = std::make_unique<TenantScreenFixture>();
        seed();
    }
    void cleanup() { f.reset(); }

    void screensSpeakTheChosenLanguageAndFollowAChange_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("language");
        // Seventeen entries in three languages make 51 rows. A page listed twice is opened once
        // empty and once on a seeded record, since the two forms can show different texts.
        const QList<std::pair<const char *, QVariantMap>> screens = {
            {"LoginPage", {}},
            {"RegisterPage", {}},
            {"ForgotPasswordPage", {}},
            {"AccountActionPage", {{"link", "zelvo512://auth/action?mode=resetPassword&oobCode=QUJDRA"}}},
            {"WelcomePage", {}},
            {"PropertiesPage", {}},
            {"PropertyDetailPage", {{"propertyId", "p1"}}},
            {"AddEditPropertyPage", {}},
            {"AddEditPropertyPage", {{"propertyId", "p1"}}},
            {"TenantsPage", {}},
            {"TenantDetailPage", {{"tenantId", "t1"}}},
            {"AddEditTenantPage", {}},
            {"AddEditTenantPage", {{"tenantId", "t1"}}},
            {"TenantSummaryPage", {{"tenantId", "t1"}}},
            {"ZelvoVaultPage", {}},
            {"AddEditDocumentPage", {}},
            {"AddEditDocumentPage", {{"documentId", "d1"}}},
        };
        for (const auto &[screen, args] : screens)
            for (const char *lang : {"fr", "en", "tr"}) {
                // The suffix keeps the two entries of one page apart, as in "AddEditTenantPage fr"
                // and "AddEditTenantPage of a record fr".
                const QByteArray row = QByteArray(screen) + (args.isEmpty() ? "" : " of a record") + " " + lang;
                QTest::newRow(row.constData()) << QString::fromLatin1(screen) << args << QString::fromLatin1(lang);
            }
    }

    void screensSpeakTheChosenLanguageAndFollowAChange()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantMap, args);
        QFETCH(QString, language);
        // Applied before the screen opens, so the first check covers texts as they are built and
        // the later one covers texts that have to be updated.
        this->language().apply(language);
        QVERIFY(f->openAlone(screen, args));
        const QStringList foreign = settledForeignTexts(language);
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(QStringLiteral(" | "))));
        // Checked in the starting language only; the three rows of a screen cover the three
        // languages between them.
        QVERIFY2(withEmoji(f->harness->visibleTexts()).isEmpty(), qPrintable(withEmoji(f->harness->visibleTexts()).join(" | ")));

        const QString next = nextOf(language);
        // The screen stays open: a text that was read once at creation, and not bound to the
        // language, shows up as foreign here.
        this->language().apply(next);
        const QStringList after = settledForeignTexts(next);
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral(" | "))));
    }

    void dropDownEntriesTakeTheDarkThemeTextColour_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("box");
        // The contract page appears twice because each of its two boxes is opened in a run of its
        // own.
        QTest::newRow("document type") << "AddEditDocumentPage" << "documentTypeField";
        QTest::newRow("lease property") << "AddEditContractPage" << "propertyBox";
        QTest::newRow("lease tenant") << "AddEditContractPage" << "tenantBox";
        QTest::newRow("payment method") << "AddEditPaymentPage" << "methodBox";
    }
    void dropDownEntriesTakeTheDarkThemeTextColour()
    {
        QFETCH(QString, screen);
        QFETCH(QString, box);
        auto *theme = f->harness->theme();
        QVERIFY(theme);
        // Set before the page is opened, so its controls are created under the dark theme.
        theme->setDark(true);
        QVERIFY(f->openAlone(screen));
        QQuickItem *field = nullptr;
        // The lookup sits inside the retried expression, so the pointer is fetched anew on each
        // try until the box exists and is visible.
        QTRY_VERIFY((field = f->harness->find(box)) && field->isVisible());
        f->settle();
        ViewHarness::click(field);
        QQuickItem *popup = nullptr;
        // The popup's background becomes visible only after the click, hence the second retried
        // lookup.
        QTRY_VERIFY((popup = f->harness->find(QStringLiteral("comboPopupBackground"))) && popup->isVisible());
        QList<QQuickItem *> entries;
        QTRY_VERIFY(!(entries = f->harness->findAll(QStringLiteral("comboEntryText"))).isEmpty());
        // The expected colours come from the theme itself, so a changed palette does not break the
        // test as long as its contrast holds.
        const ThemeData dark = AppTheme::darkTheme();
        for (QQuickItem *entry : entries) {
            QVERIFY(!entry->property("text").toString().isEmpty());
            const QColor colour = entry->property("color").value<QColor>();
            // Either theme text colour is accepted, so an entry may be drawn in the secondary one.
            QVERIFY2(colour == dark.text || colour == dark.secondaryText, qPrintable(colour.name()));
            // A theme colour alone is not enough: it also has to stand out from the surface by a
            // ratio of at least 4.5. The comparison after the loop shows that the popup is really
            // painted in that surface colour.
            QVERIFY(AppTheme::contrast(colour, dark.colorScheme.surface) >= 4.5);
        }
        QCOMPARE(popup->property("color").value<QColor>(), dark.colorScheme.surface);
        theme->setDark(false);
    }

    // Every drop-down of the views is the theme's: a box styled on the spot is where the dark
    // theme's popups went white.
    void noViewHoldsARawComboBox()
    {
        // The character before the name may be neither a letter nor a dot, so "AppComboBox {" and
        // "T.ComboBox {" do not match, while an indented "ComboBox {" does. A line break counts as
        // such a character, which covers names at the start of a line.
        static const QRegularExpression raw(QStringLiteral("(^|[^A-Za-z.])ComboBox\\s*\\{"));
        QDirIterator it(QStringLiteral(ZELVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList offenders;
        while (it.hasNext()) {
            const QString path = it.next();
            // The theme's own box is the one place where the raw control may appear.
            if (path.endsWith(QLatin1String("/theme/AppComboBox.qml")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file is matched as one string, so a brace on the line after the name is found
            // too.
            if (raw.match(QString::fromUtf8(file.readAll())).hasMatch())
                offenders << path;
        }
        // Offenders are gathered first, so one run names all of them.
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }

    void noQmlFileHoldsAnEmoji()
    {
        QDirIterator it(QStringLiteral(ZELVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Split into lines so that the failure shows the line at fault and not the whole file.
            // Comments in the QML count as well.
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            const QStringList bad = withEmoji(lines);
            QVERIFY2(bad.isEmpty(), qPrintable(file.fileName() + QStringLiteral(": ") + bad.join(QStringLiteral(" | "))));
            ++files;
        }
        // Guards against passing on nothing: with a wrong directory the loop would not run, and no
        // emoji would be found.
        QVERIFY(files > 40);
    }

    void toolkitDialogsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("open");
        // These words come from the toolkit's own catalogue, not from the application's texts.
        QTest::newRow("fr") << "fr" << "Ouvrir";
        QTest::newRow("en") << "en" << "Open";
        QTest::newRow("tr") << "tr" << "Aç";
    }

    void toolkitDialogsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, open);
        LocaleSwitcher switcher;
        switcher.setLanguage(language);
        // translate() returns its source text when no translator knows it. The fr and tr rows
        // therefore pass only if setLanguage() installed a catalogue, while "Open" in the en row
        // is also what comes back without one.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), open);
    }
};

QTEST_MAIN(TestScreenLanguages)
#include "tst_screen_languages.moc"
