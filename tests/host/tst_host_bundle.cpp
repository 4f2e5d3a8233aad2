#include "bundle.h"
#include "engine.h"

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

    void noArgumentVectorGivesNoArguments()
    {
        QVERIFY(entryArgumentsFrom(3, nullptr).empty());
    }
};

QTEST_MAIN(TestHostBundle)
#include "tst_host_bundle.moc"
