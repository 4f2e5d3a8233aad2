#include "platform/desktop/temporary_folder.h"
#include "platform/desktop/uuid_v4.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestUuidAndTemporaryFolder : public QObject {
    Q_OBJECT
private slots:
    void uuidsAreCanonicalVersion4()
    {
        static const QRegularExpression canonical(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = newUuidV4();
            QCOMPARE(id.size(), 36);
            QVERIFY2(canonical.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 500);
    }

    void theTemporaryFolderIsAWritableFolder()
    {
        const QString folder = temporaryFolder();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder).isAbsolute());
        QFile probe(QDir(folder).filePath(newUuidV4()));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.remove();
    }
};

QTEST_MAIN(TestUuidAndTemporaryFolder)
#include "tst_uuid_and_temporary_folder.moc"
