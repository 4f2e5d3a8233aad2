#include "platform/desktop/single_instance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void laterInstanceIsRefusedAndRaisesTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.isFirst());
        QVERIFY(QFileInfo::exists(dir.filePath(SingleInstance::lockFileName())));
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.isFirst());
        }
        QVERIFY(raised.wait());
        QCOMPARE(raised.count(), 1);
    }

    void folderIsFreeOnceTheFirstHasGone()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.isFirst());
        }
        SingleInstance next(dir.path());
        QVERIFY(next.isFirst());
    }

    void anotherFolderIsAnotherApplication()
    {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        SingleInstance other(b.path());
        QVERIFY(first.isFirst());
        QVERIFY(other.isFirst());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
