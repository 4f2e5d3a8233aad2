/*
 * A table of texts with the verdict the email rule must give for each. The rows fix an ASCII-only
 * rule that has to match the whole text, with a last label of two to four characters. It is
 * narrower than what mail systems allow: a plus sign is refused.
 */
#include "services/email_rule.h"

#include <QTest>

class TestEmailRule : public QObject {
    Q_OBJECT
private slots:
    void acceptsWhatThePatternAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ana@example.com" << true;
        QTest::newRow("dots, hyphens, underscores") << "a.b-c_d@mail-1.sub_x.fr" << true;
        QTest::newRow("last label of 2") << "a@b.fr" << true;
        QTest::newRow("last label of 4") << "a@b.info" << true;
        // The hyphen counts toward the length, so "c-d" is a label of three.
        QTest::newRow("hyphen in last label") << "a@b.c-d" << true;
        QTest::newRow("upper case") << "ANA@EXAMPLE.COM" << true;
        QTest::newRow("last label of 1") << "a@b.c" << false;
        QTest::newRow("last label of 5") << "a@b.museu" << false;
        QTest::newRow("no dot after the at sign") << "a@localhost" << false;
        QTest::newRow("plus sign") << "a+b@example.com" << false;
        QTest::newRow("accented letter") << "élise@example.com" << false;
        // An Arabic digit: a digit class that follows Unicode would let it through.
        QTest::newRow("non-ASCII digit") << "a١@example.com" << false;
        QTest::newRow("two at signs") << "a@b@example.com" << false;
        QTest::newRow("empty local part") << "@example.com" << false;
        QTest::newRow("empty label") << "a@.example.com" << false;
        QTest::newRow("surrounding blank") << " a@example.com" << false;
        // In many pattern dialects a plain $ also matches before a final newline, so the end must
        // be anchored strictly.
        QTest::newRow("trailing newline") << "a@example.com\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void acceptsWhatThePatternAccepts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(text), valid);
    }
};

QTEST_MAIN(TestEmailRule)
#include "tst_email_rule.moc"
