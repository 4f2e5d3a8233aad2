#include "bundle.h"
#include "engine.h"
#include "link_handler.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

class TestHostBundle : public QObject {
    Q_OBJECT
private slots:
    void bundleLiesInTheDataFolder()
    {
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
        QTest::newRow("dot segments") << "./data/../data/assets" << "/opt/zelvo512/data/assets";
        QTest::newRow("absolute kept") << "/usr/lib/app.so" << "/usr/lib/app.so";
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
        auto found = engine::Engine::create(describeBundle(QStringLiteral(ZELVO_BUNDLE_DIR), {}));
        QVERIFY(found);
        QCOMPARE(found->bundle().appLibraryPath, QStringLiteral(ZELVO_BUNDLE_DIR "/app.so"));
    }

    void entryArgumentsAreTheOnesAfterTheProgram_data()
    {
        QTest::addColumn<QList<QByteArray>>("argv");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<QByteArray>{"zelvo512"} << QStringList();
        // What a shell makes of: zelvo512 a "b c"
        QTest::newRow("quoted") << QList<QByteArray>{"zelvo512", "a", "b c"} << QStringList{"a", "b c"};
        QTest::newRow("accents") << QList<QByteArray>{"zelvo512", "Zoé", "₺"} << QStringList{"Zoé", "₺"};
        QTest::newRow("invalid UTF-8 keeps its place")
            << QList<QByteArray>{"zelvo512", "a", "\xff\xfe", "\xed\xa0\x80", "c"} << QStringList{"a", "", "", "c"};
    }

    void entryArgumentsAreTheOnesAfterTheProgram()
    {
        QFETCH(QList<QByteArray>, argv);
        QFETCH(QStringList, expected);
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
        QTest::newRow("plain") << "/opt/zelvo512/zelvo512" << "Exec=\"/opt/zelvo512/zelvo512\" --open %u";
        QTest::newRow("blank and percent") << "/home/a b/100%/zelvo512" << "Exec=\"/home/a b/100%%/zelvo512\" --open %u";
        QTest::newRow("quote, dollar, backslash") << "/x/\"$y\\/zelvo512"
                                                  << "Exec=\"/x/\\\\\"\\\\$y\\\\\\\\/zelvo512\" --open %u";
    }
    void theLinkHandlerEntryStartsTheProgramWithTheLink()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const QStringList lines = linkHandlerEntry(program).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(exec));
        QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/zelvo512;")));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    }

    void theEntryIsWrittenOnceForAProgramPlace()
    {
        QTemporaryDir home;
        // xdg-mime writes the scheme's handler into the configuration of this home only.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        const QString dir = home.filePath(QStringLiteral("applications"));
        QVERIFY(registerLinkHandler(QStringLiteral("/opt/a/zelvo512"), dir));
        QFile entry(dir + QLatin1Char('/') + linkHandlerEntryName());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(entry.readAll()), linkHandlerEntry(QStringLiteral("/opt/a/zelvo512")));
        entry.close();
        QVERIFY(!registerLinkHandler(QStringLiteral("/opt/a/zelvo512"), dir));
        // The program moved: the entry follows it.
        QVERIFY(registerLinkHandler(QStringLiteral("/opt/b/zelvo512"), dir));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("\"/opt/b/zelvo512\"")));
    }

    void noArgumentVectorGivesNoArguments()
    {
        QVERIFY(entryArgumentsFrom(3, nullptr).empty());
    }
};

QTEST_MAIN(TestHostBundle)
#include "tst_host_bundle.moc"
