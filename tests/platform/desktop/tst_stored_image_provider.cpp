#include "platform/desktop/stored_image_provider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// The object name holds encoded slashes and the token an encoded question mark. Decoding them on
// the way would make another address, so the id has to bring them back unchanged.
const QString kPhotoUrl = QStringLiteral("zelvo-storage://bucket/o/properties%2Fp1%2Fimage_0.jpg?alt=media&token=a%3Fb");
}

class TestStoredImageProvider : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_photo;

    QString cacheFolder() const { return m_dir.filePath(QStringLiteral("cache")); }
    std::unique_ptr<StoredImageProvider> provider()
    {
        // The resolver keeps a copy of the path, so the provider does not reach back into the test
        // object.
        const QString photo = m_photo;
        return std::make_unique<StoredImageProvider>(
            [photo](const QUrl &url) { return url.toString(QUrl::FullyEncoded) == kPhotoUrl ? photo : QString(); }, cacheFolder());
    }
    static QString idOf(const QString &address)
    {
        const QUrl source = StoredImages::source(address);
        return source.toString().section(u'/', 3);
    }
    // Gives 0 when the folder does not exist yet, as after init().
    int cachedFiles() const { return QDir(cacheFolder()).entryList(QDir::Files).size(); }
    void writePhoto(Qt::GlobalColor color)
    {
        // Twice as wide as high, so a scaled size shows whether the proportions were kept. PNG
        // loses nothing, which allows exact comparison of colours.
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(color);
        QVERIFY(image.save(m_photo, "PNG"));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Copies left by an earlier test would spoil the count of cached files and could be served
        // in place of the photo.
        QDir(cacheFolder()).removeRecursively();
        m_photo = m_dir.filePath(QStringLiteral("photo.png"));
        writePhoto(Qt::blue);
    }

    void sources_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("source");
        QTest::newRow("web address as is") << "https://example.com/a.jpg?x=1" << "https://example.com/a.jpg?x=1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("storage url") << kPhotoUrl << "image://stored/" + StoredImageProvider::idFor(kPhotoUrl);
        QTest::newRow("local path") << "/tmp/a b.png" << "image://stored/" + StoredImageProvider::idFor("/tmp/a b.png");
    }
    void sources()
    {
        QFETCH(QString, address);
        QFETCH(QString, source);
        QCOMPARE(StoredImages::source(address).toString(), source);
        // Only addresses that go through the provider have an id; for them the way there and back
        // must give the same text.
        if (source.startsWith(QLatin1String("image:")))
            QCOMPARE(StoredImageProvider::addressFor(idOf(address)), address);
    }

    void loadsEveryKindOfAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("found");
        QTest::newRow("storage url") << kPhotoUrl << true;
        // Qt Test calls a data function before init(), so the path is built from m_dir and does
        // not rely on m_photo being set.
        QTest::newRow("local path") << m_dir.filePath(QStringLiteral("photo.png")) << true;
        QTest::newRow("file url") << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("photo.png"))).toString() << true;
        QTest::newRow("unknown storage url") << "zelvo-storage://bucket/o/other?alt=media" << false;
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.png")) << false;
        QTest::newRow("a folder") << m_dir.path() << false;
        QTest::newRow("not an image") << "data:image/png;base64,AAAA" << false;
    }
    void loadsEveryKindOfAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, found);
        auto p = provider();
        QSize size;
        // An empty requested size asks for the picture at its own size.
        const QImage image = p->requestImage(idOf(address), &size, QSize());
        QCOMPARE(!image.isNull(), found);
        if (found) {
            QCOMPARE(image.size(), QSize(400, 200));
            QCOMPARE(size, QSize(400, 200));
        }
    }

    void scaledCopiesComeFromTheDiskCache()
    {
        auto p = provider();
        QSize size;
        const QImage first = p->requestImage(idOf(kPhotoUrl), &size, QSize(120, 120));
        // 400 by 200 fitted into 120 by 120 is scaled by 0.3, giving 120 by 60. The size reported
        // separately stays that of the original.
        QCOMPARE(first.size(), QSize(120, 60));
        QCOMPARE(size, QSize(400, 200));
        QCOMPARE(QColor(first.pixel(10, 10)), QColor(Qt::blue));
        QCOMPARE(cachedFiles(), 1);

        // Another provider (a later run) finds the copy on disk: mark it to see that it is used.
        const QString cached = QDir(cacheFolder()).entryInfoList(QDir::Files).first().absoluteFilePath();
        QImage marked(120, 60, QImage::Format_RGB32);
        marked.fill(Qt::green);
        QVERIFY(marked.save(cached, "PNG"));
        // A new provider shares nothing with the first but the folder. Green means it read the
        // copy from disk; blue would mean it scaled the photo again.
        QCOMPARE(QColor(provider()->requestImage(idOf(kPhotoUrl), &size, QSize(120, 120)).pixel(10, 10)), QColor(Qt::green));
    }

    // Thumbnails stay in the user's own cache folder, which only they may open, and go when cleared.
    void theDefaultCacheIsTheUsersOwnAndPrivate()
    {
        QTemporaryDir home;
        // Set before the provider is made without a folder of its own, so that the default lands
        // in the temporary home and not in the real user's cache.
        qputenv("XDG_CACHE_HOME", home.path().toUtf8());
        const QString photo = m_photo;
        StoredImageProvider p([photo](const QUrl &) { return photo; });
        QCOMPARE(p.cacheFolder(), home.filePath(QStringLiteral("zelvo512/images")));
        QCOMPARE(storedImageCacheFolder(), p.cacheFolder());
        QSize size;
        QVERIFY(!p.requestImage(idOf(kPhotoUrl), &size, QSize(40, 40)).isNull());
        const QFileInfoList cached = QDir(p.cacheFolder()).entryInfoList(QDir::Files);
        QCOMPARE(cached.size(), 1);
        // On Unix permissions() also reports flags for the current user, beside owner, group and
        // others. The two masks leave those out, so that the comparisons are exact.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(cached.first().permissions() & (ownerOnly | others), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Owner-only access is asked of the images folder and also of its parent, which the
        // provider had to create too.
        for (const QString &folder : {p.cacheFolder(), home.filePath(QStringLiteral("zelvo512"))})
            QCOMPARE(QFileInfo(folder).permissions() & (ownerOnly | others), ownerOnly);

        QVERIFY(clearStoredImageCache());
        QVERIFY(!QFileInfo::exists(p.cacheFolder()));
        // Clearing when there is no folder counts as success, so callers need not check first.
        QVERIFY(clearStoredImageCache());
        qunsetenv("XDG_CACHE_HOME");
    }

    void aChangedFileIsNotServedFromTheCache()
    {
        auto p = provider();
        QSize size;
        // A height of 0 leaves that side free: a width of 120 gives a height of 60.
        QCOMPARE(QColor(p->requestImage(idOf(kPhotoUrl), &size, QSize(120, 0)).pixel(5, 5)), QColor(Qt::blue));
        writePhoto(Qt::red);
        QFile f(m_photo);
        // ReadWrite opens the file without emptying it; setFileTime() needs an open file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The photo was rewritten within moments, perhaps with the same time stamp. Moving it 60
        // seconds ahead makes the change certain to be seen.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        f.close();
        const QImage again = p->requestImage(idOf(kPhotoUrl), &size, QSize(120, 0));
        QCOMPARE(again.size(), QSize(120, 60));
        QCOMPARE(QColor(again.pixel(5, 5)), QColor(Qt::red));
    }

    void smallImagesAreNotEnlarged()
    {
        QSize size;
        // Fitting to 1200 by 1200 would give 1200 by 600; the requested size acts as an upper
        // limit.
        QCOMPARE(provider()->requestImage(idOf(m_photo), &size, QSize(1200, 1200)).size(), QSize(400, 200));
    }

    void aViewShowsAStoredImage()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of an image provider, hence release(); deleting it here as
        // well would free it twice.
        engine.addImageProvider(QLatin1String(StoredImageProvider::kProviderId), provider().release());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Zelvo512\nImage { property string address; source: StoredImages.source(address);"
                          " sourceSize.width: 120; sourceSize.height: 120 }",
                          QUrl());
        // Declared after the engine and the component, so the image is destroyed before them. The
        // address is given at creation, so the source binding has it from the start.
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{QStringLiteral("address"), kPhotoUrl}}));
        QVERIFY2(image, qPrintable(component.errorString()));
        // The picture may load in the background, so the status is polled instead of being read
        // once.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("implicitWidth").toInt(), 120);
        QCOMPARE(image->property("implicitHeight").toInt(), 60);
    }
};

QTEST_MAIN(TestStoredImageProvider)
#include "tst_stored_image_provider.moc"
