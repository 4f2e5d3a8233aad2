/*
 * Checks four free functions: readDocumentFile, which loads a document's bytes, and three pure
 * text functions that turn a system error, a download URL or a raw name into something fit to show
 * or save. The fetch runs against an HTTP server on this machine, whose reply is set before each
 * request. The text functions run from tables: each slot ending in _data fills rows that the slot
 * of the same name then reads one by one.
 */
#include "app/pages/vault/document_files.h"
#include "platform/async/wait.h"
#include "support/loopback_http_server.h"

#include <QTest>
#include <cerrno>

// Three slots bear the name of the function they test, so their calls need the leading ::, without
// which the name would resolve to the slot itself.
class TestDocumentFiles : public QObject {
    Q_OBJECT

private slots:
    // The system's reasons a copy could not be written, worded in the window's language.
    // A web address's file is fetched (https, or http to this machine); a missing one is told apart.
    void aWebDocumentIsFetched()
    {
        LoopbackHttpServer server;
        server.setReply(200, "application/pdf", "%PDF-1.4 web");
        QCOMPARE(waitForTask(readDocumentFile(server.endpoint() + QStringLiteral("/o/d.pdf?alt=media&token=t"))),
                 QByteArray("%PDF-1.4 web"));
        // 404 alone must surface as StoredFileMissing; the 500 below is only asked for an
        // Exception.
        server.setReply(404, "application/json", "{}");
        QVERIFY_THROWS_EXCEPTION(StoredFileMissing, waitForTask(readDocumentFile(server.endpoint() + QStringLiteral("/o/gone"))));
        server.setReply(500, "text/plain", "down");
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(readDocumentFile(server.endpoint() + QStringLiteral("/o/d.pdf"))));
        // Never in the clear to another machine.
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(readDocumentFile(QStringLiteral("http://example.org/d.pdf"))));
        // One request per fetch: 200, 404 and 500 make three, so a silent retry after the 500
        // would show here as a fourth.
        QVERIFY(server.requests().size() == 3);
    }

    void copyFailureText_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("full, fr") << ENOSPC << "fr" << "le disque est plein";
        // An exhausted quota is worded like a full disk, as EPERM further down is worded like a
        // refusal.
        QTest::newRow("quota, en") << EDQUOT << "en" << "the disk is full";
        QTest::newRow("full, tr") << ENOSPC << "tr" << "disk dolu";
        QTest::newRow("read-only, fr") << EROFS << "fr" << "ce dossier est en lecture seule";
        QTest::newRow("read-only, en") << EROFS << "en" << "this folder is read-only";
        QTest::newRow("refused, tr") << EACCES << "tr" << "bu klasöre yazma izni yok";
        QTest::newRow("refused, en") << EPERM << "en" << "writing to this folder is not allowed";
        QTest::newRow("no folder, fr") << ENOTDIR << "fr" << "ce dossier n'existe pas";
        // Any other reason as the system gives it.
        QTest::newRow("other") << EIO << "fr" << qt_error_string(EIO);
    }
    void copyFailureText()
    {
        QFETCH(int, error);
        QFETCH(QString, language);
        QFETCH(QString, text);
        // The function receives the system's message, not its number, so the row's errno goes
        // through qt_error_string first; for EIO the same text must come back untouched.
        QCOMPARE(::copyFailureText(language, qt_error_string(error)), text);
    }

    void fileNameFromDownloadUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fileName");
        // The object's path is one URL segment with %2F between its parts: decoded it ends in
        // u1/d1/bail signe.pdf, and only the last part, without the query, is the name.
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
        // Nothing usable is left of this name or of the next one, and the answer is empty rather
        // than an invented name, so a caller has to expect an empty result.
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
