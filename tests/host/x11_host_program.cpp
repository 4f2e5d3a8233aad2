// Starts the real program under an X server (xvfb-run) with a settings portal of the test's own on
// a private session bus, and checks what the desktop sees of its window.
#include "x11_client.h"
#include "support/scratch_mount.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sqlite3.h>

namespace {

const QString kProgram = QStringLiteral(ZELVO_PROGRAM);
const QString kBundle = QStringLiteral(ZELVO_TEST_BUNDLE);
const QString kApplicationBundle = QStringLiteral(ZELVO_BUNDLE_DIR);

// The desktop's settings portal, reduced to the colour scheme.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Empty means that the portal runs but does not know the setting: Read then answers with an
    // error.
    std::optional<uint> scheme;
    // Counts failed reads too, so a test can tell that the program has asked even when it got no
    // value.
    int reads = 0;
    // QDBusConnection has no default constructor, so it starts with a placeholder that startBus
    // replaces by the connection to the private bus.
    QDBusConnection bus{QString()};

    void change(uint value)
    {
        // Stored before the notice goes out, so that a program answering the notice with a Read
        // gets the new value.
        scheme = value;
        announce(value);
    }

    // The change notice alone, without the value behind it.
    void announce(uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The QDBusVariant makes the third argument a D-Bus variant, as the signal's signature
        // asks; a bare uint would be sent as a plain number.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

public slots:
    // As older portals answer: the value inside a second variant.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        ++reads;
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")
            || !scheme) {
            // The error is the whole answer; the empty value returned after it only satisfies the
            // slot's return type and is not sent.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*scheme)));
    }
};

} // namespace

// Runs the program as a separate process and judges it from outside, through X11, its log, its
// exit code and its files. The bus and the portal's connection last for the whole run, while the
// home folder, the program's copy and the process belong to one test and are dropped in cleanup.
// The portal lives in this thread, so it answers while a test waits in the event loop (QTRY
// macros, qWait) and not during a blocking waitForFinished.
class TestX11HostProgram : public QObject {
    Q_OBJECT
private:
    X11Client m_x11;
    QProcess m_bus;
    QString m_busAddress;
    FakeSettingsPortal m_portal;
    // Follows whether the portal's service name is registered; setPortalPresent compares against
    // it.
    bool m_portalOnBus = false;
    // Made on first use by homeDir, so a test can put files into it before the program starts.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<QProcess> m_program;
    // Where the program's log goes when set; else into the test's own.
    QString m_logFile;

    // A copy of the program in a folder of its own; `bundle` says what lies beside it.
    QString installProgram(const QString &bundle)
    {
        // Replaces the folder of an earlier call, which is deleted with everything in it.
        m_programDir = std::make_unique<QTemporaryDir>();
        const QString program = m_programDir->filePath(QStringLiteral("zelvo512"));
        if (!QFile::copy(kProgram, program))
            return {};
        // The bundles are linked, not copied, so they are shared between tests. Another word, such
        // as "none", leaves nothing beside the program, and "assets only" makes an empty assets
        // folder with no library next to it.
        if (bundle == QLatin1String("test"))
            QFile::link(kBundle, m_programDir->filePath(QStringLiteral("data")));
        else if (bundle == QLatin1String("application"))
            QFile::link(kApplicationBundle, m_programDir->filePath(QStringLiteral("data")));
        else if (bundle == QLatin1String("assets only"))
            QDir(m_programDir->path()).mkpath(QStringLiteral("data/assets"));
        return program;
    }

    void startBus()
    {
        // Without forking, the daemon stays this QProcess's child and can be stopped by
        // cleanupTestCase. Its address comes as a line on standard output, which is why a full
        // line is awaited below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon does not start");
        QTRY_VERIFY(m_bus.canReadLine());
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        m_portal.bus = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("portal"));
        QVERIFY(m_portal.bus.isConnected());
        // Only the object is put in place here; clients cannot find it by the portal's name until
        // setPortalPresent registers that.
        QVERIFY(m_portal.bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                            QDBusConnection::ExportAllSlots));
    }

    // Does nothing when the state is already the wanted one. cleanup calls it with false after
    // every test, and giving up a name that is not held would fail the check.
    void setPortalPresent(bool present)
    {
        if (present && !m_portalOnBus)
            QVERIFY(m_portal.bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        if (!present && m_portalOnBus)
            QVERIFY(m_portal.bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
        m_portalOnBus = present;
    }

    QString homeDir()
    {
        if (!m_home)
            m_home = std::make_unique<QTemporaryDir>();
        return m_home->path();
    }

    // Starts `program` on a fresh home folder (or the one `homeDir` prepared); the environment adds `extra`.
    // The environment the program runs in: the prepared home folder, the private bus, `extra`.
    QProcessEnvironment programEnvironment(const QStringList &extra = {})
    {
        homeDir();
        const QString home = m_home->path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        // Sockets and locks that programs keep in the runtime folder stay apart from those of the
        // real desktop session, yet are shared by programs started in the same test.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A scale factor from the developer's own session would change the expected window sizes.
        // It is removed before `extra` is applied, so a test can still set one.
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        // Splits at the first "=" alone: "A=b=c" sets A to "b=c". Coming last, these pairs
        // override the values above, as QT_QPA_PLATFORM=offscreen does.
        for (const QString &pair : extra)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return env;
    }

    // Returns once the process runs, without waiting for a window. A check that fails in here
    // leaves this helper and not the calling test, so callers must still test the window or exit
    // code they get.
    void start(const QString &program, const QStringList &extra = {}, const QString &workingDir = {},
               const QStringList &arguments = {})
    {
        const QProcessEnvironment env = programEnvironment(extra);
        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(env);
        if (m_logFile.isEmpty())
            m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            m_program->setStandardErrorFile(m_logFile);
        m_program->setStandardOutputFile(QProcess::nullDevice());
        if (!workingDir.isEmpty())
            m_program->setWorkingDirectory(workingDir);
        // Drops notices left over from before, so that whatever takeEvents gives after this comes
        // from the time of this program.
        m_x11.takeEvents();
        m_program->start(program, arguments);
        QVERIFY(m_program->waitForStarted());
    }

    // The program's top-level window, once mapped; every notice about it until then in `seen`.
    xcb_window_t waitForMappedWindow(QList<X11Event> &seen)
    {
        xcb_window_t mapped = 0;
        auto poll = [&] {
            for (const X11Event &event : m_x11.takeEvents()) {
                seen.append(event);
                // The name is asked for when the map notice is read, so the title must be set by
                // then. Other windows still land in `seen` but are not chosen.
                if (event.type == XCB_MAP_NOTIFY && m_x11.name(event.window) == QLatin1String("zelvo512"))
                    mapped = event.window;
            }
            // Also stops when the program has exited, so a failed start does not cost the full two
            // minutes.
            return mapped != 0 || m_program->state() == QProcess::NotRunning;
        };
        // The window found, or none: the callers check it.
        (void)QTest::qWaitFor(poll, 120000);
        return mapped;
    }

    // Gives 0 when no window came; the test has to check it, since a warning alone does not fail
    // it.
    xcb_window_t openWindow(const QStringList &extra = {})
    {
        start(installProgram(QStringLiteral("test")), extra);
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        if (!window)
            qWarning("the program's window was never mapped");
        return window;
    }

    void closeAndExpect(xcb_window_t window, int code)
    {
        m_x11.requestClose(window);
        QTRY_VERIFY_WITH_TIMEOUT(m_program->state() == QProcess::NotRunning, 60000);
        // Checked before the code, because an exit code means nothing after a crash.
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), code);
    }

private slots:
    // When a check fails here, Qt Test runs none of the tests, so they can count on the X server,
    // the program file and the bus.
    void initTestCase()
    {
        QVERIFY2(m_x11.isConnected(), "no X server: run under xvfb-run");
        QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
        startBus();
    }

    void cleanup()
    {
        // A test that failed half way leaves its program running; it must be gone before its
        // folders are removed below.
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        m_program.reset();
        m_programDir.reset();
        m_home.reset();
        m_logFile.clear();
        // The property sits on the root window and outlives the program: a 144-dpi value left here
        // would scale the windows of the next tests.
        m_x11.deleteProperty(m_x11.root(), "RESOURCE_MANAGER");
        m_portal.scheme.reset();
        setPortalPresent(false);
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void windowIsHiddenUntilDrawnThenPlacedByDpi_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<QRect>("expected");
        // The base that the other rows scale: at 96 dpi the factor is 1, and 144 / 96 gives 1.5,
        // so 10 becomes 15, 1280 becomes 1920 and 720 becomes 1080.
        QTest::newRow("96 dpi") << QStringList() << QByteArray() << QRect(10, 10, 1280, 720);
        QTest::newRow("144-dpi screen") << QStringList() << QByteArray("Xft.dpi:\t144\n") << QRect(15, 15, 1920, 1080);
        QTest::newRow("scale factor 1.5") << QStringList{"QT_SCALE_FACTOR=1.5"} << QByteArray()
                                          << QRect(15, 15, 1920, 1080);
        // 10 * 1.25 is 12.5 and must come out as 12, not 13; the size, 1600 by 900, is exact.
        QTest::newRow("scale factor 1.25 truncates") << QStringList{"QT_SCALE_FACTOR=1.25"} << QByteArray()
                                                     << QRect(12, 12, 1600, 900);
    }

    void windowIsHiddenUntilDrawnThenPlacedByDpi()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, resources);
        QFETCH(QRect, expected);
        if (!resources.isEmpty())
            m_x11.setProperty(m_x11.root(), "RESOURCE_MANAGER", resources);

        start(installProgram(QStringLiteral("test")), environment);
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QVERIFY2(window, "the program's window was never mapped");

        // Created unmapped, then mapped once, with the engine's view inside it already.
        int created = -1, mapped = -1;
        // Finds the positions of the window's creation and of its first map notice in the order
        // the server sent them; notices about other windows are passed over.
        for (int i = 0; i < seen.size(); ++i) {
            if (seen[i].window != window)
                continue;
            if (seen[i].type == XCB_CREATE_NOTIFY)
                created = i;
            else if (seen[i].type == XCB_MAP_NOTIFY && mapped < 0)
                mapped = i;
        }
        QVERIFY(created >= 0);
        // Also fails when no map notice was found, since `mapped` is then -1 and `created` is at
        // least 0.
        QVERIFY(created < mapped);
        const QList<xcb_window_t> children = m_x11.children(window);
        QCOMPARE(children.size(), 1);

        QCOMPARE(m_x11.geometry(window), expected);
        // Both are in root coordinates, so equal rectangles mean that the view covers the window's
        // whole content, with no offset.
        QCOMPARE(m_x11.geometry(children.first()), expected);
        // The first frame is the application's own screen, not an empty window.
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.distinctPixels(window) > 8, 30000);
        closeAndExpect(window, 0);
    }

    void theApplicationOpensInTheWindow()
    {
        start(installProgram(QStringLiteral("application")));
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QVERIFY2(window, "the application's window was never mapped");
        QCOMPARE(m_x11.geometry(window), QRect(10, 10, 1280, 720));
        // value(0) gives 0 for a window without children, where first() would not be allowed; the
        // next check reports it.
        const xcb_window_t view = m_x11.children(window).value(0);
        QVERIFY(view);
        QCOMPARE(m_x11.geometry(view), QRect(10, 10, 1280, 720));
        // The first screen, drawn: the welcome wizard on a fresh data folder.
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.distinctPixels(window) > 8, 30000);
        closeAndExpect(window, 0);
    }

    void viewFillsTheWindowAndTakesTheFocus()
    {
        const xcb_window_t window = openWindow();
        QVERIFY(window);
        const xcb_window_t view = m_x11.children(window).value(0);
        QVERIFY(view);

        // One size below the starting 1280 by 720 and one above it, so both shrinking and growing
        // are seen. The view follows in the program's own time, hence the retries.
        m_x11.resize(window, 900, 500);
        QTRY_COMPARE(m_x11.geometry(view).size(), QSize(900, 500));
        m_x11.resize(window, 1400, 800);
        QTRY_COMPARE(m_x11.geometry(view).size(), QSize(1400, 800));

        // The focus is given to the top-level window, and the program is expected to pass it on to
        // the view inside.
        m_x11.focus(window);
        QTRY_COMPARE(m_x11.inputFocus(), view);
        closeAndExpect(window, 0);
    }

    void titleBarFollowsTheColorScheme()
    {
        // In place before the start, so the property is expected as soon as the window is mapped
        // and is compared without a retry.
        setPortalPresent(true);
        m_portal.scheme = 1;
        const xcb_window_t window = openWindow();
        QVERIFY(window);
        QCOMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray("dark"));

        // In the portal's setting 1 prefers dark, 2 prefers light and 0 states no preference. The
        // last two both leave the property unset.
        m_portal.change(2);
        QTRY_COMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray());
        // Back to dark in between, because going straight from 2 to 0 would change nothing that
        // could be seen.
        m_portal.change(1);
        QTRY_COMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray("dark"));
        m_portal.change(0);
        QTRY_COMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray());
        closeAndExpect(window, 0);
    }

    void titleBarIsLeftAloneWhenTheDesktopCannotTell()
    {
        const xcb_window_t window = openWindow();
        QVERIFY(window);
        QCOMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray());

        // Set by someone else: a portal without the setting leaves it as it is.
        m_x11.setProperty(window, "_GTK_THEME_VARIANT", "dark");
        setPortalPresent(true);
        // Taken just before the notice, so reads made earlier do not count.
        const int reads = m_portal.reads;
        // The notice says light, but the read that follows it gets an error, as `scheme` is empty.
        // A program that trusted the notice alone would remove the "dark" set above.
        m_portal.announce(2);
        QTRY_COMPARE(m_portal.reads, reads + 1);
        QCOMPARE(m_x11.property(window, "_GTK_THEME_VARIANT"), QByteArray("dark"));
        closeAndExpect(window, 0);
    }

    void entryArgumentsReachTheApplication()
    {
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("arguments"));
        // "b c" checks that an argument with a space stays one, and "Zoé" that text beyond ASCII
        // arrives as UTF-8.
        start(installProgram(QStringLiteral("test")), {QStringLiteral("ZELVO_TEST_ARGUMENTS=") + file},
              QString(), {QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("Zoé")});
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QVERIFY(window);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("a\nb c\nZoé"));
        closeAndExpect(window, 0);
    }

    // The offscreen platform answers as an X11 application too, with no X connection behind it.
    void runsOnTheOffscreenPlatform()
    {
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("arguments"));
        start(installProgram(QStringLiteral("test")),
              {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("ZELVO_TEST_ARGUMENTS=") + file});
        // With no X window to wait for, the arguments file shows that the engine has started. An
        // early exit ends the wait as well, and the next check then fails.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file) || m_program->state() == QProcess::NotRunning, 120000);
        QVERIFY(QFileInfo::exists(file));
        // Past the first frame, when the window is shown and takes the focus.
        QTest::qWait(1000);
        // A crash while showing or focusing the window would have ended the process by now.
        QCOMPARE(m_program->state(), QProcess::Running);
        for (const X11Event &event : m_x11.takeEvents())
            QVERIFY2(event.type != XCB_MAP_NOTIFY, "a window was mapped on the X server");
    }

    // The account helper on the data folder of the program's home.
    QString accountLink(const QString &email, const QString &command)
    {
        QProcess helper;
        // Same home as the program, so both work on the same accounts; the offscreen platform
        // keeps the helper from opening a window on the X server.
        helper.setProcessEnvironment(programEnvironment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
        helper.start(QStringLiteral(ZELVO_CHILD_ACCOUNT_LINK),
                     {homeDir() + QStringLiteral("/data/com.zelvo512/zelvo512/store"), email, command});
        // An empty answer stands for a timeout or a failed helper, and matches neither a link nor
        // a status the tests expect.
        if (!helper.waitForFinished(60000) || helper.exitCode() != 0)
            return {};
        return QString::fromUtf8(helper.readAllStandardOutput()).trimmed();
    }

    // A link of the program's scheme, as the desktop's handler passes it (`zelvo512 --open LINK`):
    // to the program it starts, or through a later instance to the one that runs.
    void aLinkOfTheProgramsSchemeIsOpenedByTheProgram_data()
    {
        QTest::addColumn<bool>("alreadyRunning");
        QTest::newRow("handed to the running program") << true;
        QTest::newRow("the program started for it") << false;
    }
    void aLinkOfTheProgramsSchemeIsOpenedByTheProgram()
    {
        QFETCH(bool, alreadyRunning);
        const QString email = QStringLiteral("lea@exemple.fr");
        // Made before the program starts. The account is checked to be unverified first, so that
        // "verified" later on can come from the link alone.
        const QString link = accountLink(email, QStringLiteral("link"));
        QVERIFY2(link.startsWith(QLatin1String("zelvo://auth/action?mode=verifyEmail&oobCode=")), qPrintable(link));
        QCOMPARE(accountLink(email, QStringLiteral("status")), QStringLiteral("unverified"));
        const QString program = installProgram(QStringLiteral("application"));
        start(program, {}, QString(), alreadyRunning ? QStringList() : QStringList{QStringLiteral("--open"), link});
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QVERIFY(window);
        if (alreadyRunning) {
            QProcess later;
            later.setProcessEnvironment(programEnvironment());
            later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // A second process of the same copy with the same home folder and bus. It has to end
            // by itself, without being asked to close.
            later.start(program, {QStringLiteral("--open"), link});
            QVERIFY(later.waitForFinished(60000));
            // It hands the link over and leaves: its work is done.
            QCOMPARE(later.exitCode(), 0);
        }
        // Starts the helper anew on each try, because the program handles the link in its own
        // time.
        QTRY_COMPARE_WITH_TIMEOUT(accountLink(email, QStringLiteral("status")), QStringLiteral("verified"), 30000);
        // The desktop knows the program as the scheme's handler.
        QFile entry(homeDir() + QStringLiteral("/data/applications/zelvo512-links.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // In a desktop entry %u stands for the address to open; the line end after it makes sure
        // that it is the last argument.
        QVERIFY(entry.readAll().contains(" --open %u\n"));
        closeAndExpect(window, 0);
    }

    void startsOnAStoreItCannotOpen_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("random bytes") << false;
        QTest::newRow("a folder") << true;
    }

    // The application's start logs the store's error and still shows its first screen; the damaged
    // file is left as it was.
    void startsOnAStoreItCannotOpen()
    {
        QFETCH(bool, folder);
        const QString storeDir = homeDir() + QStringLiteral("/data/com.zelvo512/zelvo512/store");
        const QString storeFile = storeDir + QStringLiteral("/firestore.sqlite");
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // Looks random but is the same on every run: the first bytes are 13 and 151, and none goes
        // above 250. The file can thus be compared byte by byte afterwards.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        if (folder) {
            QVERIFY(QDir().mkpath(storeFile));
        } else {
            QVERIFY(QDir().mkpath(storeDir));
            // Closed at the end of this block, which writes out what is still buffered before the
            // program starts.
            QFile damaged(storeFile);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(bytes);
        }
        QTemporaryDir logs;
        // Has to be set before start, which decides there where the program's error output goes.
        m_logFile = logs.filePath(QStringLiteral("log"));
        start(installProgram(QStringLiteral("application")));
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QFile log(m_logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY2(window, logged.right(2000).constData());
        // Past the first screen's own reads.
        QTest::qWait(500);
        QCOMPARE(m_program->state(), QProcess::Running);
        closeAndExpect(window, 0);
        // Reads again from the top after the program has ended, so messages written while closing
        // are included.
        log.seek(0);
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("❌ Firebase initialization error: ")), qPrintable(text.right(2000)));
        // The C++ runtime prints these words when an exception is caught by no one.
        QVERIFY(!text.contains(QStringLiteral("terminate called")));
        if (folder) {
            QVERIFY(QFileInfo(storeFile).isDir());
        } else {
            QFile kept(storeFile);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), bytes);
        }
    }

    // An account signed in and kept, as a previous run leaves it; false when the helper failed.
    bool seedSignedInAccount(const QStringList &extra = {})
    {
        QProcess helper;
        // `extra` comes after the platform, and an XDG_DATA_HOME in it replaces the one in the
        // home folder, so the account lands where the program will look for it.
        helper.setProcessEnvironment(programEnvironment(QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} + extra));
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(ZELVO_CHILD_SEED_ACCOUNT),
                     {dataHome(extra) + QStringLiteral("/com.zelvo512/zelvo512/store"), QStringLiteral("lea@exemple.fr"),
                      QStringLiteral("secret12")});
        return helper.waitForFinished(60000) && helper.exitCode() == 0;
    }
    // Has to agree with programEnvironment about where the data folder is. It reads m_home
    // directly, so homeDir must have run before.
    QString dataHome(const QStringList &extra) const
    {
        for (const QString &pair : extra)
            if (pair.startsWith(QLatin1String("XDG_DATA_HOME=")))
                return pair.section(QLatin1Char('='), 1);
        return m_home->path() + QStringLiteral("/data");
    }

    // A window and the data-folder notice whatever the accounts file's state; the records are
    // shown (read-only) where the accounts can still be read, no one is signed in where they
    // cannot, a damaged file is never written, and closing the window exits with 0.
    void startsOnAnAccountsFileItCannotOpen_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("damaged") << "damaged" << "accounts.db cannot be opened (damaged file)" << false;
        QTest::newRow("a folder") << "folder" << "accounts.db cannot be opened (a folder stands in its place)" << false;
        QTest::newRow("busy") << "busy" << "accounts.db cannot be opened (busy: another program holds it)" << false;
        // The reason inside the bracket is left open, so the row does not depend on its wording.
        QTest::newRow("read-only disk") << "readOnly" << "cannot be written (" << true;
        QTest::newRow("full disk") << "full" << "cannot be written (" << true;
    }
    void startsOnAnAccountsFileItCannotOpen()
    {
        QFETCH(QString, state);
        QFETCH(QString, notice);
        QFETCH(bool, signedIn);
        homeDir();
        std::unique_ptr<ScratchMount> disk;
        QStringList extra;
        // These two states affect a whole file system, so they get a small one of their own that
        // holds the data folder alone; the log and the rest of the home folder stay writable.
        if (state == QLatin1String("readOnly") || state == QLatin1String("full")) {
            disk = std::make_unique<ScratchMount>(QStringLiteral("8m"));
            if (!disk->mounted())
                QSKIP("no right to mount a file system of the test's own");
            extra << QStringLiteral("XDG_DATA_HOME=") + disk->path();
        }
        // Every state starts from a good file with a signed-in account, and is only then spoiled:
        // seeding would fail on a full or read-only disk.
        QVERIFY(seedSignedInAccount(extra));
        const QString accountsFile = dataHome(extra) + QStringLiteral("/com.zelvo512/zelvo512/store/accounts.db");
        QByteArray bytes(32 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        sqlite3 *holder = nullptr;
        // Runs on every way out, failed checks included. In the other states `holder` is still
        // null, which sqlite3_close accepts.
        const auto release = qScopeGuard([&] { sqlite3_close(holder); });
        if (state == QLatin1String("damaged")) {
            QFile damaged(accountsFile);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(bytes);
        } else if (state == QLatin1String("folder")) {
            // The file must go first, since a folder cannot be made under a name that is taken.
            QVERIFY(QFile::remove(accountsFile));
            QVERIFY(QDir().mkpath(accountsFile));
        } else if (state == QLatin1String("busy")) {
            QCOMPARE(sqlite3_open(QFile::encodeName(accountsFile).constData(), &holder), SQLITE_OK);
            // Takes the lock at once instead of at the first write. No commit follows, so it lasts
            // until the guard closes the connection, after the program has ended.
            QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (state == QLatin1String("readOnly")) {
            QVERIFY(disk->remountReadOnly());
        } else {
            QVERIFY(disk->fill());
        }
        QTemporaryDir logs;
        m_logFile = logs.filePath(QStringLiteral("log"));
        start(installProgram(QStringLiteral("application")), extra);
        QList<X11Event> seen;
        const xcb_window_t window = waitForMappedWindow(seen);
        QFile log(m_logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(window, log.readAll().right(3000).constData());
        // Past the first screen's own reads.
        QTest::qWait(500);
        QCOMPARE(m_program->state(), QProcess::Running);
        closeAndExpect(window, 0);
        log.seek(0);
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(!text.contains(QStringLiteral("terminate called")));
        // Asks for the mark and the words on one line, so the same words in another message do not
        // count. Gives an empty string when there is no such line.
        const auto noticeLine = [&] {
            for (const QString &line : text.split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("⚠️ ")) && line.contains(notice))
                    return line;
            return QString();
        };
        QVERIFY2(!noticeLine().isEmpty(), qPrintable(text.right(3000)));
        // Comparing with `signedIn` checks both directions: the line must be there on the
        // read-only and full disks and must be missing in the other states.
        QVERIFY2(text.contains(QStringLiteral("✅ Firebase Auth: User session persisted - lea@exemple.fr")) == signedIn,
                 qPrintable(text.right(3000)));
        if (state == QLatin1String("damaged")) {
            QVERIFY2(noticeLine().contains(QStringLiteral("A copy of it is kept as ") + accountsFile + QStringLiteral(".damaged")),
                     qPrintable(noticeLine()));
            // The same bytes under both names show that the program made a copy and left the
            // damaged file untouched.
            for (const QString &path : {accountsFile, accountsFile + QStringLiteral(".damaged")}) {
                QFile kept(path);
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), bytes);
            }
        }
        if (state == QLatin1String("folder"))
            QVERIFY(QFileInfo(accountsFile).isDir());
    }

    void engineThatCannotStartExitsWithOneAndNoWindow_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<bool>("fromBundleFolder");
        QTest::newRow("no data folder") << "none" << false;
        QTest::newRow("no app library") << "assets only" << false;
        // A bundle beside the working directory is not the program's.
        QTest::newRow("data beside the working directory only") << "none" << true;
    }

    void engineThatCannotStartExitsWithOneAndNoWindow()
    {
        QFETCH(QString, bundle);
        QFETCH(bool, fromBundleFolder);
        const QString program = installProgram(bundle);
        QVERIFY(!program.isEmpty());
        // Either the folder that holds the test bundle or the program's own. A program that looked
        // for its data in the working directory would behave differently in the two.
        start(program, {}, fromBundleFolder ? QFileInfo(kBundle).path() : m_programDir->path());
        QVERIFY(m_program->waitForFinished(120000));
        // Tells an orderly refusal with code 1 from a crash.
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 1);
        for (const X11Event &event : m_x11.takeEvents())
            QVERIFY2(event.type != XCB_MAP_NOTIFY, "a window was mapped");
    }
};

// This process needs an event loop for the portal but no GUI of its own; it reaches the X server
// through xcb alone.
QTEST_GUILESS_MAIN(TestX11HostProgram)
#include "x11_host_program.moc"
