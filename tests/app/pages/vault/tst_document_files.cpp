#include "app/pages/vault/document_files.h"

#include <QTest>

class TestDocumentFiles : public QObject {
    Q_OBJECT

private slots:
    void fileNameFromDownloadUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("encoded blank")
            << "https://store/v0/b/app/o/documents%2Fu1%2Fd1%2Fbail%20signe.pdf?alt=media&token=t" << "bail signe.pdf";
        QTest::newRow("our scheme") << "zelvo-storage://storage/v0/b/local/o/documents%2Fu1%2Fd1%2Fbail.pdf?alt=media"
                                    << "bail.pdf";
        QTest::newRow("no query") << "https://store/o/documents%2Fu1%2Fd1%2Fa.txt" << "a.txt";
        QTest::newRow("missing url") << "" << "";
    }
    void fileNameFromDownloadUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, fileName);
        QCOMPARE(::fileNameFromDownloadUrl(url), fileName);
    }

    void safeDocumentFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "bail signé.pdf" << "bail signé.pdf";
        QTest::newRow("parent folders") << "../../x" << "x";
        QTest::newRow("backslashes") << "..\\..\\x.pdf" << "x.pdf";
        QTest::newRow("drive letter") << "C:evil.exe" << "evil.exe";
        QTest::newRow("control characters") << QStringLiteral("a\u0001b\nc.pdf") << "abc.pdf";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("trailing separator") << "dossier/" << "";
        QTest::newRow("hidden file kept") << ".notes" << ".notes";
    }
    void safeDocumentFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(::safeDocumentFileName(name), safe);
    }
};

QTEST_MAIN(TestDocumentFiles)
#include "tst_document_files.moc"
