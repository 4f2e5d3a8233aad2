/*
 * Tests the host's bundle description, path resolving, argument conversion and link registration,
 * from pure functions up to a real xdg-open run. Qt Test runs the private slots in the order
 * declared, and a slot with a twin ending in _data runs once for each row that twin adds. The two
 * slots that register a link handler first point HOME and the XDG folders at a temporary folder,
 * so what they write stays there. Those variables belong to the whole process and are not put
 * back, so a later slot that depends on them has to set them itself.
 */
#include "bundle.h"
#include "engine.h"
#include "link_handler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QTest>

class TestHostBundle : public QObject {
    Q_OBJECT
private slots:
    void bundleLiesInTheDataFolder()
    {
        // A relative data folder is only joined with the names here, which is why the expected
        // paths are still relative; resolving them is a separate step, tested below.
        const engine::BundleDescription bundle = describeBundle(QStringLiteral("data"), {"x"});
        QCOMPARE(bundle.assetsPath, QStringLiteral("data/assets"));
        QCOMPARE(bundle.icuDataPath, QStringLiteral("data/icudtl.dat"));
        QCOMPARE(bundle.appLibraryPath, QStringLiteral("data/app.so"));
        QVERIFY(bundle.entrypoint.empty());
        QCOMPARE(bundle.entryArguments, std::vector<std::string>{"x"});
    }

    void pathsResolveAgainstTheProgramsFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("relative") << "data/app.so" << "/opt/zelvo512/data/app.so";
        // The step into data and back out cancels, so ./data/../data/assets leaves data/assets
        // under the program's folder.
        QTest::newRow("dot segments") << "./data/../data/assets" << "/opt/zelvo512/data/assets";
        QTest::newRow("absolute kept") << "/usr/lib/app.so" << "/usr/lib/app.so";
        // An empty path must stay empty instead of turning into the program's folder itself.
        QTest::newRow("empty kept") << "" << "";
    }

    void pathsResolveAgainstTheProgramsFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, resolved);
        QCOMPARE(engine::resolveAgainst(path, QStringLiteral("/opt/zelvo512")), resolved);
    }

    void engineNeedsTheAssetFolder()
    {
        // Relative to this test's own folder, which holds no asset folder.
        QVERIFY(!engine::Engine::create(describeBundle(QStringLiteral("no-such-data"), {})));
        // The macro has to expand to a string literal, since the expected path below is made by
        // joining it with "/app.so" at compile time.
        auto found = engine::Engine::create(describeBundle(QStringLiteral(ZELVO_BUNDLE_DIR), {}));
        QVERIFY(found);
        QCOMPARE(found->bundle().appLibraryPath, QStringLiteral(ZELVO_BUNDLE_DIR "/app.so"));
    }

    void entryArgumentsAreTheOnesAfterTheProgram_data()
    {
        // Raw bytes and not QString, because a row must be able to carry bytes that are not valid
        // UTF-8.
        QTest::addColumn<QList<QByteArray>>("argv");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<QByteArray>{"zelvo512"} << QStringList();
        // What a shell makes of: zelvo512 a "b c"
        QTest::newRow("quoted") << QList<QByteArray>{"zelvo512", "a", "b c"} << QStringList{"a", "b c"};
        QTest::newRow("accents") << QList<QByteArray>{"zelvo512", "Zoé", "₺"} << QStringList{"Zoé", "₺"};
        // The bytes ff fe can start no UTF-8 character, and ed a0 80 would encode the surrogate
        // D800, which UTF-8 forbids. Each becomes an empty argument, so "c" is still the fourth.
        QTest::newRow("invalid UTF-8 keeps its place")
            << QList<QByteArray>{"zelvo512", "a", "\xff\xfe", "\xed\xa0\x80", "c"} << QStringList{"a", "", "", "c"};
    }

    void entryArgumentsAreTheOnesAfterTheProgram()
    {
        QFETCH(QList<QByteArray>, argv);
        QFETCH(QStringList, expected);
        // The pointers borrow the buffers of argv's byte arrays. No null pointer ends the list, as
        // one would in a real argv, so the count alone bounds the reading.
        std::vector<const char *> pointers;
        for (const QByteArray &arg : argv)
            pointers.push_back(arg.constData());
        const std::vector<std::string> arguments = entryArgumentsFrom(int(pointers.size()), pointers.data());
        QStringList got;
        for (const std::string &arg : arguments)
            got << QString::fromStdString(arg);
        QCOMPARE(got, expected);
    }

    // The desktop starts the program as `PROGRAM --open LINK` for a link of its scheme; the path,
    // whatever it holds, stays one argument.
    void theLinkHandlerEntryStartsTheProgramWithTheLink_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // Unquoted where nothing needs quoting: xdg-open 1.1.3 reads the quotes as part of the name.
        QTest::newRow("plain") << "/opt/zelvo512/zelvo512" << "Exec=/opt/zelvo512/zelvo512 --open %u";
        // A percent sign starts a field code such as %u in an Exec line, so a literal one is
        // doubled. It does not call for quotes.
        QTest::newRow("percent") << "/opt/100%/zelvo512" << "Exec=/opt/100%%/zelvo512 --open %u";
        // The blank forces quotes around the program, while --open and %u stay outside them.
        QTest::newRow("blank and percent") << "/home/a b/100%/zelvo512" << "Exec=\"/home/a b/100%%/zelvo512\" --open %u";
        // Two layers of escaping add up. Quoting puts a backslash before the quote, the dollar and
        // the backslash; the entry's string format then doubles every backslash. A quote thus ends
        // up behind two backslashes, and a single backslash becomes four.
        QTest::newRow("quote, dollar, backslash") << "/x/\"$y\\/zelvo512"
                                                  << "Exec=\"/x/\\\\\"\\\\$y\\\\\\\\/zelvo512\" --open %u";
    }
    void theLinkHandlerEntryStartsTheProgramWithTheLink()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        // Split into lines so that contains() compares whole lines: anything extra before or after
        // the expected Exec text fails.
        const QStringList lines = linkHandlerEntry(program).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(exec));
        QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/zelvo;x-scheme-handler/zelvo512;")));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    }

    void theEntryIsWrittenOnceForAProgramPlace()
    {
        QTemporaryDir home;
        // xdg-mime writes the scheme's handler into the configuration of this home only.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        // This folder does not exist yet, so the first registration has to create it.
        const QString dir = home.filePath(QStringLiteral("applications"));
        // True means that an entry was written; the second call with the same program finds it up
        // to date and returns false.
        QVERIFY(registerLinkHandler(QStringLiteral("/opt/a/zelvo512"), dir));
        QFile entry(dir + QLatin1Char('/') + linkHandlerEntryName());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(entry.readAll()), linkHandlerEntry(QStringLiteral("/opt/a/zelvo512")));
        // Closed so that the same QFile can be opened again further down and read the rewritten
        // entry.
        entry.close();
        QVERIFY(!registerLinkHandler(QStringLiteral("/opt/a/zelvo512"), dir));
        // The program moved: the entry follows it.
        QVERIFY(registerLinkHandler(QStringLiteral("/opt/b/zelvo512"), dir));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The blank after the name makes sure the path ends there, unquoted.
        QVERIFY(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("Exec=/opt/b/zelvo512 ")));
    }

    // A click on a mail's link runs xdg-open with it: the desktop's opener must find the program
    // (xdg-utils 1.1.3 reads a scheme holding a digit as a file's name).
    void aClickedLinkStartsTheProgramWithIt()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("xdg-utils is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        // No desktop's own opener: xdg-open's generic path, as on a bare window manager.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "MATE_DESKTOP_SESSION_ID", "DE", "BROWSER"})
            qunsetenv(name);
        // The program's stand-in writes what it was started with.
        const QString program = home.filePath(QStringLiteral("zelvo512"));
        const QString received = home.filePath(QStringLiteral("received"));
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The shell prints each argument on a line of its own, so the number of arguments can
            // be read back. Only %1 is filled in by arg(); the %s is left for printf.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(received).toUtf8());
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        }
        // Unlike in the slot above, the entry goes below XDG_DATA_HOME, where the desktop tools
        // look for applications.
        QVERIFY(registerLinkHandler(program, home.filePath(QStringLiteral("data/applications"))));
        const QString mimeApps = home.filePath(QStringLiteral("config/mimeapps.list"));
        // xdg-mime runs on its own: the last scheme it names is written last.
        const auto registered = [&] {
            QFile file(mimeApps);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("x-scheme-handler/zelvo512=");
        };
        QTRY_VERIFY_WITH_TIMEOUT(registered(), 10000);
        // The question mark and the ampersand would mean something to a shell, so a link passed on
        // unquoted would arrive cut or changed.
        const QString link = QStringLiteral("zelvo://auth/action?mode=verifyEmail&oobCode=Ab-9_x");
        QProcess open;
        // xdg-open looks for a scheme's handler only on a display; the stand-in needs none.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A display that is already set is kept.
        if (!environment.contains(QStringLiteral("DISPLAY")))
            environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        open.setProcessEnvironment(environment);
        open.start(QStringLiteral("xdg-open"), {link});
        QVERIFY(open.waitForFinished(20000));
        QVERIFY2(open.exitCode() == 0, open.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 10000);
        QFile got(received);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // The last newline leaves an empty part, which is skipped. Exactly two lines must remain,
        // so a split link fails as well.
        QCOMPARE(QString::fromUtf8(got.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("--open"), link}));
    }

    void noArgumentVectorGivesNoArguments()
    {
        // The count claims three arguments, yet the null vector must win and nothing may be read.
        QVERIFY(entryArgumentsFrom(3, nullptr).empty());
    }
};

QTEST_MAIN(TestHostBundle)
#include "tst_host_bundle.moc"
