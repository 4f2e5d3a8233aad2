/*
 * Checks two rules of the http helpers: which endpoint URLs are accepted, and how response bytes
 * become text. Each test is a pair of slots, where Qt Test runs the _data slot first to fill a
 * table and then calls the matching slot once per row. The helpers report refusal by throwing
 * Exception, which the tests turn into a value they can compare with the row.
 */
#include "platform/exception.h"
#include "platform/http/http_client.h"

#include <QTest>

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void secretsGoOnlyOverHttpsOrToThisMachine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://api.openai.com" << true;
        QTest::newRow("https with port") << "https://llm.example.org:8443" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://api.openai.com" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:1234" << true;
        QTest::newRow("http remote") << "http://api.openai.com" << false;
        QTest::newRow("http private address") << "http://192.168.1.10" << false;
        // The host begins with the loopback address but is an ordinary domain name, so a prefix
        // match on the host would wrongly accept it.
        QTest::newRow("http host named like loopback") << "http://127.0.0.1.example.com" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void secretsGoOnlyOverHttpsOrToThisMachine()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Only the catch block clears this, so returning without an exception counts as
        // acceptance.
        bool passed = true;
        try {
            http::requireSecureEndpoint(QUrl(url));
        } catch (const Exception &e) {
            passed = false;
            // A failed QVERIFY returns from the slot at once, so a refusal with another message
            // prefix fails even in rows that expect refusal.
            QVERIFY(e.message().startsWith(QStringLiteral("Refused endpoint ")));
        }
        QCOMPARE(passed, allowed);
    }

    void bodiesAreDecodedByTheirCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // "!" for a refusal
        QTest::newRow("json is UTF-8") << QByteArray("application/json") << QByteArray("\xc3\xa9\xc5\x9f") << "éş";
        QTest::newRow("JSON in capitals") << QByteArray("Application/JSON") << QByteArray("\xc3\xa9") << "é";
        QTest::newRow("utf-8 charset on text") << QByteArray("text/plain; charset=UTF-8") << QByteArray("\xc3\xa9") << "é";
        QTest::newRow("csUTF8 alias") << QByteArray("text/plain;charset=csUTF8") << QByteArray("\xc3\xa9") << "é";
        // An explicit charset outranks the JSON default: a lone E9 is é in Latin-1 but incomplete
        // as UTF-8.
        QTest::newRow("latin1 alias") << QByteArray("application/json; charset=latin1") << QByteArray("\xe9") << "é";
        QTest::newRow("cp819 alias") << QByteArray("application/json; charset=CP819") << QByteArray("\xe9") << "é";
        QTest::newRow("ascii") << QByteArray("application/json; charset=us-ascii") << QByteArray("ok") << "ok";
        QTest::newRow("ascii refuses high bytes") << QByteArray("text/plain; charset=US-ASCII")
                                                  << QByteArray("\xe9") << "!";
        QTest::newRow("ascii alias ANSI_X3.4-1968") << QByteArray("text/plain; charset=ANSI_X3.4-1968")
                                                    << QByteArray("\x80") << "!";
        // C3 opens a two-byte sequence that never ends; the whole body is refused, not cut back to
        // "a".
        QTest::newRow("truncated UTF-8") << QByteArray("application/json") << QByteArray("a\xc3") << "!";
        // KOI8-R would map E9 to a Cyrillic letter, so é shows the fallback to Latin-1.
        QTest::newRow("unknown charset") << QByteArray("application/json; charset=koi8-r") << QByteArray("\xe9") << "é";
        // With no content type each byte becomes one character: C3 gives Ã and A9 gives ©.
        QTest::newRow("no header") << QByteArray() << QByteArray("\xc3\xa9") << QString::fromUtf8("Ã©");
        QTest::newRow("html") << QByteArray("text/html") << QByteArray("\xe9") << "é";
    }
    void bodiesAreDecodedByTheirCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        http::Response response{200, body, contentType};
        QString got;
        try {
            got = http::decodeBody(response);
        } catch (const Exception &) {
            // No row has a body that decodes to this mark, so it cannot be confused with real
            // text.
            got = QStringLiteral("!");
        }
        QCOMPARE(got, text);
    }
};

QTEST_MAIN(TestHttpClient)
#include "tst_http_client.moc"
