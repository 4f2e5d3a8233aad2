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

    // The link a later instance was started for reaches the running one; nothing else is read.
    void aLaterInstanceHandsOverItsLink_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("link") << "zelvo512://auth/action?mode=verifyEmail&oobCode=Zoé" << true;
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("too long") << QString(SingleInstance::kMaxMessageBytes + 1, QLatin1Char('a')) << false;
    }
    void aLaterInstanceHandsOverItsLink()
    {
        QFETCH(QString, message);
        QFETCH(bool, delivered);
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        {
            SingleInstance second(dir.path(), nullptr, message);
            QVERIFY(!second.isFirst());
        }
        QVERIFY(raised.wait());
        QTest::qWait(50);
        QCOMPARE(received.count(), delivered ? 1 : 0);
        if (delivered)
            QCOMPARE(received.first().first().toString(), message);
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
