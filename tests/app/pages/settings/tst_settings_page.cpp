// The settings screen: theme, switches, the exports with their share step, the backup, the cache
// and the reset, in the three languages and both themes.
#include "app/pages/profile/profile_fixture.h"
#include "app/pages/profile/theme_shots.h"

#include "app/pages/settings/settings_page.h"
#include "platform/desktop/image_cache.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/fonts.h"
#include "platform/firebase/storage.h"
#include "providers/app_preferences_provider.h"
#include "providers/export_service_provider.h"
#include "providers/share_sheet_provider.h"
#include "services/app_preferences.h"
#include "theme/theme_controller.h"
#include "translate/profile/settings_translations.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Drives the settings page through a fixture by clicking items by object name, then checks the
// page state, the stored preferences, the files on disk and the snack bar. The share sheet is
// replaced by one whose save dialog and folder opener answer from the members below, so a test
// steers them by setting a member before the click. initTestCase points the environment at
// temporary folders before the first fixture exists, and cleanup puts members and folders back
// after each test and each data row.
class TestSettingsPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;       // the user's temporary folder for this test
    // Also holds the cache folder and the Documents folder itself, which is why its path is only
    // built by documents() and never by asking the system.
    QTemporaryDir m_config;    // where the Documents folder is declared
    // Made by makeFixture at the start of each test and destroyed in cleanup, so helpers that use
    // it may only be called in between.
    std::unique_ptr<ProfileFixture> f;
    QString m_saveAnswer;      // what the save dialog answers ("" cancels)
    // The paths the save dialog proposed, one entry per request in order, a cancelled request
    // included.
    QStringList m_saveAsked;
    // Every address the launcher asked the desktop to open, recorded even when the answer is that
    // nothing started.
    QList<QUrl> m_opened;
    bool m_fileManagerStarts = true; // what the desktop answers to "show in folder"
    bool m_acceptSuggestion = false; // the save dialog answers with the path it proposed

    // Must stay the same path that initTestCase declares in user-dirs.dirs. It does not create the
    // folder: some tests need it missing, or need a plain file in its place.
    QString documents() const { return m_config.filePath(QStringLiteral("Documents")); }

    // Returns the page's state once loading has ended, or null when the page has no such state.
    // The result of the wait is dropped, so after 5 seconds the state is returned still loading
    // and the test's own checks have to notice. Preferences that the page should show must be
    // stored before this call.
    SettingsPageState *open()
    {
        QQuickItem *screen = f->openAlone(QStringLiteral("SettingsPage"));
        auto *state = ProfileFixture::stateOf<SettingsPageState>(screen);
        if (state)
            (void)QTest::qWaitFor([state] { return !state->loading(); }, 5000);
        return state;
    }
    // Comes first in a test, since it creates `f`, and before open(), so that the page meets the
    // replaced share sheet and not the real one.
    void makeFixture(Value fields = Value::object())
    {
        f = std::make_unique<ProfileFixture>(std::move(fields));
        // Tall enough for every section without scrolling.
        f->harness->window().resize(1280, 1400);
        // Stands in for the desktop: the address is noted and the answer is read from
        // m_fileManagerStarts at that moment, so a test can still change it after this point.
        auto launcher = std::make_shared<UrlLauncher>(StorageUrlResolver{}, [this](const QUrl &url) {
            m_opened << url;
            return m_fileManagerStarts;
        });
        // The two places exports go to: JSON into Documents, spreadsheet and PDF below the
        // application's temporary folder. Both paths depend on the environment that initTestCase
        // has set.
        launcher->setAllowedFolders({applicationTemporaryFolder(), documents()});
        f->harness->container().overrideWithValue(
            shareSheetProvider, std::make_shared<ShareSheet>(
                                    [this](QString suggested) -> QCoro::Task<QString> {
                                        // Noted before the answer is chosen, so a cancelled dialog
                                        // still shows up in m_saveAsked.
                                        m_saveAsked << suggested;
                                        // The members are read when the dialog is asked, not when
                                        // the fixture is made. An accepted suggestion wins over
                                        // m_saveAnswer; with neither set the answer is empty,
                                        // which cancels.
                                        const QString answer = m_acceptSuggestion ? suggested : m_saveAnswer;
                                        co_return answer;
                                    },
                                    launcher));
    }
    // Empty when no bar is on screen, so an empty result means "no message now" and also covers a
    // message that has already gone.
    QString snackText() const { return f->messenger().isVisible() ? f->messenger().text() : QString(); }
    // False both for an item that does not exist and for one hidden by itself or by a parent, so
    // `!visible(...)` holds whether a dialog was closed or never built.
    bool visible(const QString &name) const
    {
        QQuickItem *item = f->find(name);
        return item && item->isVisible();
    }
    // Gives bare file names sorted by name, not paths. A folder that does not exist gives an empty
    // list.
    QStringList filesIn(const QString &folder, const QString &pattern) const
    {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }
    // An export service over a store where nobody is signed in: its reads are refused.
    void useServiceOver(fb::App &app)
    {
        // Has to run after makeFixture and before open(), so that the page finds this service.
        // Only the service changes: the page's own session stays signed in, so its tiles remain
        // enabled and the failure comes from the reads.
        f->harness->container().overrideWithValue(
            exportServiceProvider,
            std::make_shared<ExportService>(fb::Firestore::instance(&app), fb::Storage::instanceFor(&app)));
    }
    // Chooses a format in the export dialog.
    bool startExport(const QString &format)
    {
        // True means only that both clicks found their target. The export goes on afterwards, so
        // callers wait for the share step or for a message.
        if (!f->click(QStringLiteral("exportTile")))
            return false;
        return f->click(QStringLiteral("exportFormat_") + format);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid() && m_config.isValid());
        // Qt takes its temporary path from TMPDIR on Unix, so the application's temporary folder
        // lands inside m_tmp. This has to be set before a test first asks for that folder.
        qputenv("TMPDIR", m_tmp.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("XDG_CACHE_HOME", m_config.filePath(QStringLiteral("cache")).toUtf8());
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // Qt finds the Documents folder by reading user-dirs.dirs in XDG_CONFIG_HOME, where the
        // path stands in double quotes, as in XDG_DOCUMENTS_DIR="/tmp/abc/Documents".
        dirs.write(("XDG_DOCUMENTS_DIR=\"" + documents() + "\"\n").toUtf8());
        // Closing writes out the buffered line; until then a reader could find the file empty.
        dirs.close();
        setBundledFontFolder(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
    }
    void cleanup()
    {
        // The page goes first, so that nothing on it still uses the folders deleted below or
        // writes to the members being cleared.
        f.reset();
        m_saveAnswer.clear();
        m_saveAsked.clear();
        m_opened.clear();
        m_fileManagerStarts = true;
        m_acceptSuggestion = false;
        // Two kinds of leftover can hold this path. A plain file, from the test that blocks the
        // folder, is removed here; on a real folder this call just fails and the next line removes
        // the whole tree.
        QFile::remove(documents());
        QDir(documents()).removeRecursively();
        deleteTemporaryFolder(applicationTemporaryFolder());
    }

    void theScreenSpeaksTheLanguageInBothThemes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mode");
        // Three languages times two modes give six rows, from "fr light" to "tr dark".
        for (const char *language : {"fr", "en", "tr"})
            for (const char *mode : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language, mode))) << language << mode;
    }
    void theScreenSpeaksTheLanguageInBothThemes()
    {
        QFETCH(QString, language);
        QFETCH(QString, mode);
        makeFixture();
        // Goes through the provider, and before the page opens, so that the page is built with the
        // mode already chosen.
        waitForTask(f->harness->container().read(themeModeProvider).setThemeMode(
            mode == "dark" ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        f->setLanguage(language);
        QVERIFY(open());
        // The harness has no themed root to follow the mode: the theme is set directly.
        auto *theme = f->harness->theme();
        QVERIFY(theme);
        theme->setDark(mode == "dark");
        const QStringList tables = {QStringLiteral("SettingsTranslations")};
        // The second argument is the failure message: it lists the texts found in another
        // language, which tells a maintainer which string to look at.
        QVERIFY2(f->foreignTexts(language, tables).isEmpty(), qPrintable(f->foreignTexts(language, tables).join(" | ")));
        QVERIFY(f->shownTexts().contains(SettingsTranslations::t(language, QStringLiteral("resetSettingsDesc"))));
        QVERIFY(f->shownTexts().contains(SettingsTranslations::t(language, QStringLiteral("exportDataDesc"))));
        f->shot(QStringLiteral("SettingsPage_%1_%2").arg(language, mode));
        // The format chooser too.
        QVERIFY(f->click(QStringLiteral("exportTile")));
        QTRY_VERIFY(visible(QStringLiteral("exportFormat_json")));
        QVERIFY(f->shownTexts().contains(SettingsTranslations::t(language, QStringLiteral("exportAsExcel"))));
        QVERIFY(f->foreignTexts(language, tables).isEmpty());
        f->shot(QStringLiteral("SettingsPage_formats_%1_%2").arg(language, mode));
        // And a change of language while open.
        const QString next = language == "fr" ? "tr" : "fr";
        f->setLanguage(next);
        QTRY_VERIFY(f->foreignTexts(next, tables).isEmpty());
        QVERIFY(f->harness->warnings().isEmpty());
    }

    void theThemeOptionsChangeTheMode()
    {
        makeFixture();
        QVERIFY(open());
        auto &theme = f->harness->container().read(themeModeProvider);
        // The click goes to the option's area item, whose name ends in "Area"; the `selected`
        // property checked below sits on the option itself.
        QVERIFY(f->click(QStringLiteral("themeOption_darkArea")));
        QTRY_COMPARE(theme.themeModeName(), QStringLiteral("dark"));
        QVERIFY(f->find(QStringLiteral("themeOption_dark"))->property("selected").toBool());
        QVERIFY(!f->find(QStringLiteral("themeOption_system"))->property("selected").toBool());
        // The stored value may follow the provider's a little later. The macro evaluates the whole
        // expression on each try, so the preference is read afresh every time.
        QTRY_COMPARE(waitForTask(AppPreferences().getThemeMode()), QStringLiteral("dark"));
        QVERIFY(f->click(QStringLiteral("themeOption_lightArea")));
        QTRY_COMPARE(theme.themeModeName(), QStringLiteral("light"));
    }

    void switchesShowTheStoredValuesAndStoreAChange()
    {
        makeFixture();
        waitForTask(AppPreferences().setPushNotifications(false));
        auto *state = open();
        QVERIFY(state);
        // Only the push value was stored above. The other two show what a switch has with nothing
        // stored, the same values the reset test expects after a reset.
        QCOMPARE(state->pushNotifications(), false);
        QCOMPARE(state->emailNotifications(), true);
        QCOMPARE(state->smsNotifications(), false);
        QVERIFY(f->click(QStringLiteral("smsNotificationsSwitch")));
        // Checked without waiting: the switch changes in the state at once, and only the write to
        // the store on the next line may take time.
        QVERIFY(state->smsNotifications());
        QTRY_VERIFY(waitForTask(AppPreferences().getSmsNotifications()));
    }

    void resetEmptiesThePreferencesAndReloadsTheSwitches()
    {
        makeFixture();
        AppPreferences prefs;
        // Each value set here differs from the one expected after the reset, so a preference that
        // was left alone would show. The first-launch flag is the exception, because it has to
        // survive.
        waitForTask(prefs.setFirstLaunchCompleted(true));
        waitForTask(prefs.setThemeMode(QStringLiteral("dark")));
        waitForTask(prefs.setPushNotifications(false));
        waitForTask(prefs.setEmailNotifications(false));
        waitForTask(prefs.setSmsNotifications(true));
        f->setLanguage(QStringLiteral("tr"));
        auto *state = open();
        QVERIFY(state && !state->pushNotifications() && state->smsNotifications());
        QVERIFY(f->click(QStringLiteral("resetTile")));
        QTRY_VERIFY(visible(QStringLiteral("resetConfirm")));
        QVERIFY(f->click(QStringLiteral("resetConfirm")));
        QTRY_COMPARE(snackText(), SettingsTranslations::t("tr", "settingsReset"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kSuccessGreen));
        // The reset makes the page load again, so the switches are read only once loading has
        // ended.
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->pushNotifications() && state->emailNotifications() && !state->smsNotifications());
        QCOMPARE(waitForTask(prefs.getThemeMode()), QStringLiteral("system"));
        // The reset spares this flag while the theme and the switches go back to their defaults.
        QVERIFY(waitForTask(prefs.isFirstLaunchCompleted()));
        // The screen stays in the language in use.
        QCOMPARE(state->language(), QStringLiteral("tr"));
        QVERIFY(f->foreignTexts("tr", {QStringLiteral("SettingsTranslations")}).isEmpty());
    }

    void cancellingTheResetChangesNothing()
    {
        makeFixture();
        waitForTask(AppPreferences().setSmsNotifications(true));
        QVERIFY(open());
        QVERIFY(f->click(QStringLiteral("resetTile")));
        QVERIFY(f->click(QStringLiteral("resetCancel")));
        QTRY_VERIFY(!visible(QStringLiteral("resetConfirm")));
        // Something that must not happen gives no condition to wait for, so a late write or
        // message gets 100 ms to appear before the checks.
        QTest::qWait(100);
        QVERIFY(waitForTask(AppPreferences().getSmsNotifications()));
        QVERIFY(snackText().isEmpty());
    }

    void aJsonExportIsWrittenToDocumentsAndShared()
    {
        makeFixture();
        f->setLanguage(QStringLiteral("en"));
        QDir().mkpath(documents());
        // An earlier export is put in place to prove that a new one adds a file beside it and does
        // not replace it or remove it.
        QFile earlier(QDir(documents()).filePath(QStringLiteral("zelvo512_export_1.json")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        auto *state = open();
        QVERIFY(startExport(QStringLiteral("json")));
        QTRY_VERIFY(visible(QStringLiteral("shareSaveCopy")));
        const QStringList files = filesIn(documents(), QStringLiteral("zelvo512_export_*.json"));
        QCOMPARE(files.size(), 2);
        QVERIFY(files.contains(QStringLiteral("zelvo512_export_1.json")));
        // Picks the file that is not the earlier one, wherever sorting put it: with the earlier
        // export at index 0 the new one is at 1, otherwise it is at 0.
        const QString written = QDir(documents()).filePath(files.at(files.at(0) == "zelvo512_export_1.json" ? 1 : 0));
        QCOMPARE(state->sharedFile(), written);
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Fixes the layout as well as the content: two-space indentation, with exportInfo as the
        // first key.
        QVERIFY(bytes.startsWith("{\n  \"exportInfo\": {"));
        QVERIFY(bytes.contains(("\"uid\": \"" + f->uid + "\"").toUtf8()));
        // The accented letter must be in the file as plain UTF-8, not as an escape sequence.
        QVERIFY(bytes.contains("\"fullName\": \"Léa Martin\""));
        // The file is written by now, but success is announced only once the share step has ended.
        QVERIFY(snackText().isEmpty());
        // A copy where the user chooses.
        m_saveAnswer = m_tmp.filePath(QStringLiteral("copy.json"));
        QVERIFY(f->click(QStringLiteral("shareSaveCopy")));
        QTRY_COMPARE(snackText(), QStringLiteral("Data exported successfully"));
        QCOMPARE(f->messenger().durationMs(), 3000);
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kSuccessGreen));
        QCOMPARE(m_saveAsked.size(), 1);
        QVERIFY(m_saveAsked[0].endsWith(QFileInfo(written).fileName()));
        QFile copy(m_saveAnswer);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        QTRY_VERIFY(!visible(QStringLiteral("shareSaveCopy")));
    }

    void spreadsheetAndReportAreWrittenToAWorkFolderAndShownInTheirFolder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("excel") << "excel" << "xlsx";
        QTest::newRow("pdf") << "pdf" << "pdf";
    }
    void spreadsheetAndReportAreWrittenToAWorkFolderAndShownInTheirFolder()
    {
        QFETCH(QString, format);
        QFETCH(QString, extension);
        makeFixture();
        auto *state = open();
        QVERIFY(startExport(format));
        QTRY_VERIFY(visible(QStringLiteral("shareSaveCopy")));
        const QFileInfo file(state->sharedFile());
        QVERIFY(file.isFile());
        QCOMPARE(file.suffix(), extension);
        QVERIFY(file.fileName().startsWith(QStringLiteral("zelvo512_export_")));
        // Compared as a prefix, so the work folder's name may go on after "zelvo512_export".
        QVERIFY(file.absolutePath().startsWith(applicationTemporaryFolder() + QStringLiteral("/zelvo512_export")));
        QVERIFY(f->click(QStringLiteral("shareShowInFolder")));
        // No language was set in this test, and the fixture then speaks French.
        QTRY_COMPARE(snackText(), SettingsTranslations::t("fr", "exportSuccess"));
        // The address is that of the folder holding the file, not of the file.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(file.absolutePath())});
    }

    // A new account or machine has no Documents folder yet: the copy goes there all the same.
    void aCopyGoesIntoADocumentsFolderThatDidNotExistYet_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("tr") << "tr";
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    void aCopyGoesIntoADocumentsFolderThatDidNotExistYet()
    {
        QFETCH(QString, language);
        makeFixture();
        f->setLanguage(language);
        // Depends on cleanup having removed the folder after the previous test or row.
        QVERIFY(!QFileInfo::exists(documents()));
        auto *state = open();
        // A PDF is written to a work folder, so the export leaves Documents missing and it is the
        // copy that has to create it. A JSON export would write there itself and spoil the case.
        QVERIFY(startExport(QStringLiteral("pdf")));
        QTRY_VERIFY(visible(QStringLiteral("shareSaveCopy")));
        const QString file = state->sharedFile();
        m_acceptSuggestion = true;
        QVERIFY(f->click(QStringLiteral("shareSaveCopy")));
        QTRY_VERIFY(!snackText().isEmpty());
        QCOMPARE(snackText(), SettingsTranslations::t(language, "exportSuccess"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kSuccessGreen));
        // Comparing the whole list checks two things: the dialog was asked once, and it proposed
        // Documents with the export's own file name.
        QCOMPARE(m_saveAsked, QStringList{QDir(documents()).filePath(QFileInfo(file).fileName())});
        QFile copy(m_saveAsked.first());
        QFile original(file);
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }

    // The program's own failure texts are in the interface language, with the path they are about.
    void aCopyThatCannotBeMadeSaysWhereInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("tr") << "tr";
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    void aCopyThatCannotBeMadeSaysWhereInTheLanguage()
    {
        QFETCH(QString, language);
        makeFixture();
        f->setLanguage(language);
        // A file where the chosen folder should be.
        const QString blocker = m_tmp.filePath(QStringLiteral("not-a-folder"));
        QFile plain(blocker);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(open());
        QVERIFY(startExport(QStringLiteral("excel")));
        QTRY_VERIFY(visible(QStringLiteral("shareSaveCopy")));
        // The parent of this path is a plain file, so no folder can be created there and the copy
        // has to fail.
        m_saveAnswer = blocker + QStringLiteral("/copy.xlsx");
        QVERIFY(f->click(QStringLiteral("shareSaveCopy")));
        QTRY_VERIFY(!snackText().isEmpty());
        // The message is made of two translated parts joined by a colon, and it names the folder
        // that could not be made, not the copy's full path.
        QCOMPARE(snackText(), SettingsTranslations::t(language, "exportError") + QStringLiteral(": ")
                                  + SettingsTranslations::t(language, "folderCreateFailed").arg(blocker));
        QVERIFY(!snackText().contains(QStringLiteral("Exception")));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        // cleanup does not know this file, which lies directly in m_tmp, and that folder is shared
        // by all the tests.
        QFile::remove(blocker);
    }

    // The JSON export's own folder cannot be made (a file holds its name): said in the language.
    void aJsonExportWhoseFolderCannotBeMadeSaysWhere()
    {
        makeFixture();
        f->setLanguage(QStringLiteral("tr"));
        QFile blocker(documents());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(open());
        QVERIFY(startExport(QStringLiteral("json")));
        QTRY_VERIFY(!snackText().isEmpty());
        QCOMPARE(snackText(), QStringLiteral("Dışa aktarma sırasında hata: ") + documents()
                                  + QStringLiteral(" klasörü oluşturulamadı"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        // A failed export has no file to offer, so the share step must not open.
        QVERIFY(!visible(QStringLiteral("shareSaveCopy")));
        QFile::remove(documents());
    }

    void theShareStepShowsTheFullPathAndCopiesIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("tr") << "tr";
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    void theShareStepShowsTheFullPathAndCopiesIt()
    {
        QFETCH(QString, language);
        makeFixture();
        f->setLanguage(language);
        auto *state = open();
        QVERIFY(startExport(QStringLiteral("pdf")));
        QTRY_VERIFY(visible(QStringLiteral("sharedFilePath")));
        const QString path = state->sharedFile();
        QVERIFY(QFileInfo(path).isAbsolute());
        QCOMPARE(f->find(QStringLiteral("sharedFilePath"))->property("text").toString(), path);
        QCOMPARE(f->find(QStringLiteral("shareCopyPath"))->property("text").toString(),
                 SettingsTranslations::t(language, "shareCopyPath"));
        themeShots(*f, QStringLiteral("share_step_") + language);
        // Emptied first, so that a path left by an earlier row cannot pass for the one copied now.
        QGuiApplication::clipboard()->clear();
        QVERIFY(f->click(QStringLiteral("shareCopyPath")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), path);
        QCOMPARE(f->find(QStringLiteral("shareCopyPath"))->property("text").toString(),
                 SettingsTranslations::t(language, "sharePathCopied"));
        // Copying the path is no share: the step stays open.
        QVERIFY(visible(QStringLiteral("shareSaveCopy")));
        QVERIFY(snackText().isEmpty());
    }

    // Green only when a file manager started; without one, red with the folder, in words of its
    // own (the export itself succeeded), and the step stays for the path or a copy.
    void showInFolderWithoutAFileManagerIsAFailure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("tr") << "tr";
        QTest::newRow("en") << "en";
    }
    void showInFolderWithoutAFileManagerIsAFailure()
    {
        QFETCH(QString, language);
        makeFixture();
        f->setLanguage(language);
        m_fileManagerStarts = false;
        auto *state = open();
        QVERIFY(startExport(QStringLiteral("pdf")));
        QTRY_VERIFY(visible(QStringLiteral("shareShowInFolder")));
        const QString folder = QFileInfo(state->sharedFile()).absolutePath();
        QVERIFY(f->click(QStringLiteral("shareShowInFolder")));
        QTRY_VERIFY(!snackText().isEmpty());
        QCOMPARE(snackText(), SettingsTranslations::t(language, "openFailed").arg(folder));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        // Shows that the desktop was really asked, once, so the failure comes from its answer and
        // not from a request that was never made.
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(visible(QStringLiteral("shareShowInFolder")));
        QVERIFY(visible(QStringLiteral("shareSaveCopy")));
        QVERIFY(!state->shareBusy());
        themeShots(*f, QStringLiteral("show_in_folder_failed_") + language);
    }

    void dismissingTheShareStepStillReportsSuccess()
    {
        makeFixture();
        QVERIFY(open());
        QVERIFY(startExport(QStringLiteral("json")));
        QTRY_VERIFY(visible(QStringLiteral("shareSaveCopy")));
        // The save dialog cancelled, then the share step closed.
        QVERIFY(f->click(QStringLiteral("shareSaveCopy")));
        // m_saveAnswer is still empty, so the save dialog cancels. The export file already exists,
        // so success is reported even though no copy was made.
        QTRY_COMPARE(snackText(), SettingsTranslations::t("fr", "exportSuccess"));
        QVERIFY(m_opened.isEmpty());
    }

    void cancellingTheFormatChooserStartsNothing()
    {
        makeFixture();
        auto *state = open();
        QVERIFY(f->click(QStringLiteral("exportTile")));
        QVERIFY(f->click(QStringLiteral("exportFormatCancel")));
        QTRY_VERIFY(!visible(QStringLiteral("exportFormat_json")));
        QTest::qWait(100);
        QVERIFY(!state->exporting());
        QVERIFY(state->sharedFile().isEmpty());
        QVERIFY(snackText().isEmpty());
        // Documents may not exist at all here, which is fine; if it does, it must be empty.
        QVERIFY(!QFileInfo::exists(documents()) || filesIn(documents(), QStringLiteral("*")).isEmpty());
    }

    void aFailedExportShowsItsCauseInRed()
    {
        makeFixture();
        f->setLanguage(QStringLiteral("en"));
        QTemporaryDir otherData;
        // A second application with a data folder of its own, where no account has signed in.
        fb::App other(fb::FirebaseOptions{}, otherData.filePath(QStringLiteral("data")));
        useServiceOver(other);
        auto *state = open();
        QVERIFY(startExport(QStringLiteral("pdf")));
        QTRY_VERIFY(!snackText().isEmpty());
        // Each layer puts its own text in front: the page's in the interface language, then the
        // service's two in French. Only the beginning is compared, since what follows is the
        // store's own wording.
        QVERIFY2(snackText().startsWith(QStringLiteral(
                     "Error exporting data: Exception: Erreur lors de l'export PDF: Exception: Erreur lors de l'export des données: ")),
                 qPrintable(snackText()));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        // An error stays a second longer than the 3000 ms of the export's success message.
        QCOMPARE(f->messenger().durationMs(), 4000);
        QVERIFY(!state->exporting());
        QTRY_VERIFY(!visible(QStringLiteral("exportProgressText")));
        QVERIFY(!visible(QStringLiteral("shareSaveCopy")));
    }

    void theBackupShowsItsProgressThenSucceeds()
    {
        makeFixture();
        f->setLanguage(QStringLiteral("en"));
        auto *state = open();
        // What the tile shows while the backup runs.
        QString busySubtitle;
        // Both start at the opposite of what is expected, so the test fails if the handler below
        // never runs.
        bool busyShown = false, tappable = true;
        // The busy state may be over before a polling check could see it, so the tile is read from
        // inside the change signal. The signal also fires when the backup ends, and that call is
        // skipped.
        connect(state, &SettingsPageState::backingUpChanged, this, [&] {
            if (!state->backingUp())
                return;
            busySubtitle = f->find(QStringLiteral("backupTileSubtitle"))->property("text").toString();
            busyShown = visible(QStringLiteral("backupTileBusy"));
            tappable = f->find(QStringLiteral("backupTile"))->isEnabled();
        });
        QVERIFY(f->click(QStringLiteral("backupTile")));
        QTRY_COMPARE(snackText(), QStringLiteral("Backup created successfully"));
        QCOMPARE(busySubtitle, QStringLiteral("Backing up..."));
        QVERIFY(busyShown);
        QVERIFY(!tappable);
        QVERIFY(!state->backingUp());
        QCOMPARE(f->find(QStringLiteral("backupTileSubtitle"))->property("text").toString(),
                 QStringLiteral("Create a backup of your data"));
        // Reads the store directly to prove that a record was written for this user, and just one.
        const fb::QuerySnapshot records = waitForTask(fb::Firestore::instance()
                                                          ->collection(QStringLiteral("backups"))
                                                          .where(QStringLiteral("uid"), fb::Op::isEqualTo, value::fromString(f->uid))
                                                          .get());
        QCOMPARE(records.size(), 1);
    }

    void aFailedBackupShowsNoDetailAndCanRunAgain()
    {
        makeFixture();
        f->setLanguage(QStringLiteral("en"));
        QTemporaryDir otherData;
        fb::App other(fb::FirebaseOptions{}, otherData.filePath(QStringLiteral("data")));
        useServiceOver(other);
        auto *state = open();
        QVERIFY(f->click(QStringLiteral("backupTile")));
        // The whole text is compared, so any cause added to it would fail here, unlike the
        // export's message, which does carry its cause.
        QTRY_COMPARE(snackText(), QStringLiteral("Error creating backup"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        QVERIFY(!state->backingUp());
        QTRY_VERIFY(f->find(QStringLiteral("backupTile"))->isEnabled());
    }

    void clearingTheCacheDeletesOnlyTheApplicationsTemporaryFolder()
    {
        makeFixture();
        QVERIFY(ensureApplicationTemporaryFolder());
        const QString cached = applicationTemporaryFolder() + QStringLiteral("/images/photo.png");
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile(cached).open(QIODevice::WriteOnly);
        // The thumbnails, kept in the user's own cache folder.
        QVERIFY(QDir().mkpath(storedImageCacheFolder()));
        QFile thumbnail(storedImageCacheFolder() + QStringLiteral("/0a1b.png"));
        QVERIFY(thumbnail.open(QIODevice::WriteOnly));
        thumbnail.close();
        // Lies next to the application's folder inside the same temporary folder, so it would
        // disappear if clearing took the whole of TMPDIR.
        QFile neighbour(m_tmp.filePath(QStringLiteral("other-program.tmp")));
        QVERIFY(neighbour.open(QIODevice::WriteOnly));
        neighbour.close();
        QDir().mkpath(documents());
        QFile exported(QDir(documents()).filePath(QStringLiteral("zelvo512_export_5.json")));
        QVERIFY(exported.open(QIODevice::WriteOnly));
        exported.close();
        QVERIFY(open());
        QVERIFY(f->click(QStringLiteral("clearCacheTile")));
        QTRY_VERIFY(visible(QStringLiteral("clearCacheConfirm")));
        f->shot(QStringLiteral("SettingsPage_clearCache"));
        QVERIFY(f->click(QStringLiteral("clearCacheConfirm")));
        QTRY_COMPARE(snackText(), SettingsTranslations::t("fr", "cacheCleared"));
        QVERIFY(!QFileInfo::exists(applicationTemporaryFolder()));
        // Thumbnails live outside the temporary folder, so this shows that clearing covers that
        // second place too.
        QVERIFY(!thumbnail.exists());
        QVERIFY(neighbour.exists());
        QVERIFY(exported.exists());
        QVERIFY(QFileInfo::exists(f->session.dataDir()));

        // Nothing left to delete: cleared all the same.
        f->messenger().clearAll();
        // The first message was cleared just above; otherwise the same text still on screen would
        // satisfy the last check at once.
        QVERIFY(f->click(QStringLiteral("clearCacheTile")));
        QVERIFY(f->click(QStringLiteral("clearCacheConfirm")));
        QTRY_COMPARE(snackText(), SettingsTranslations::t("fr", "cacheCleared"));
    }

    void aCacheFolderReachedThroughALinkIsNotDeleted()
    {
        makeFixture();
        QTemporaryDir elsewhere;
        QFile keep(elsewhere.filePath(QStringLiteral("keep.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // Needs the path to be free, which cleanup ensures by deleting the application's folder
        // after each test.
        QVERIFY(QFile::link(elsewhere.path(), applicationTemporaryFolder()));
        QVERIFY(open());
        QVERIFY(f->click(QStringLiteral("clearCacheTile")));
        QVERIFY(f->click(QStringLiteral("clearCacheConfirm")));
        QTRY_COMPARE(snackText(), SettingsTranslations::t("fr", "clearCacheError"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        QVERIFY(keep.exists());
        // Removes only the link, not the folder it points to, so the next test can have a real
        // folder at this path.
        QFile::remove(applicationTemporaryFolder());
    }

    void changePasswordOpensItsScreen()
    {
        makeFixture();
        QVERIFY(open());
        QVERIFY(f->click(QStringLiteral("changePasswordTile")));
        QTRY_VERIFY(f->showing(QStringLiteral("changePasswordPage")));
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing(QStringLiteral("settingsPage")));
    }

    void withNobodySignedInTheDataTilesDoNothing()
    {
        makeFixture();
        auto *state = open();
        // Done with the page already open, so the tiles have to follow the change of session and
        // not just start out disabled.
        waitForTask(f->session.auth()->signOut());
        QTRY_VERIFY(!state->signedIn());
        QVERIFY(!f->find(QStringLiteral("exportTile"))->isEnabled());
        QVERIFY(!f->find(QStringLiteral("backupTile"))->isEnabled());
        // Called directly, since a disabled tile cannot be clicked: the two methods must
        // themselves refuse to start without a user.
        state->exportData(QStringLiteral("json"));
        state->backup();
        QTest::qWait(100);
        QVERIFY(!state->exporting() && !state->backingUp());
        QVERIFY(snackText().isEmpty());
    }
};

// Creates the application object that the windows and the clipboard need, then runs the private
// slots. The .moc file is included below because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same file.
QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
