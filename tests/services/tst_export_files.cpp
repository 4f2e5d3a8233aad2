// The workbook and the PDF report, read back from their files.
#include "export_fixture.h"

#include "platform/desktop/temporary_folder.h"
#include "platform/fonts.h"
#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Returns what the program printed, waiting at most 60 seconds. The exit code is not looked at: a
// program that cannot start yields an empty array, which then shows up as missing text or as a
// page count of -1.
QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// What the tests read of a workbook: sheet names, and per sheet its cells, widths and merges.
struct Sheet {
    QMap<QString, QString> text;   // "B3" → text
    QMap<QString, double> numbers; // "C2" → number
    QMap<int, double> widths;      // column (1-based) → width
    // Ranges as the sheet names them, such as "A1:B1".
    QStringList merges;
};
struct Workbook {
    // Runs parallel to sheets: names[i] is the name of sheets[i].
    QStringList names;
    QList<Sheet> sheets;
};

// An xlsx file is a zip of XML parts, which unzip -p prints one at a time. The names come first
// because their number tells how many sheet parts to read, and the shared strings come before the
// sheets because text cells hold just an index into them.
Workbook readWorkbook(const QString &file)
{
    Workbook book;
    QXmlStreamReader wb(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")}));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            book.names << wb.attributes().value(QStringLiteral("name")).toString();
    QStringList shared;
    QXmlStreamReader ss(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")}));
    // One entry per text element, so an index fits as long as each shared string is a single run.
    // Text with mixed formatting has several elements per string and would shift the later
    // indexes.
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    // Sheet parts are numbered from 1, and the nth part is taken as the sheet of the nth name.
    for (int i = 1; i <= book.names.size(); ++i) {
        Sheet sheet;
        QXmlStreamReader x(run(QStringLiteral("unzip"),
                               {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i)}));
        // Kept across turns of the loop: position and type stand on the cell element, the content
        // on the value element that follows inside it. A cell without a value enters neither map,
        // so a test can tell it from an empty text.
        QString ref, type;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("col")) {
                // One element can describe a run of columns: min 3 and max 5 give three entries of
                // the same width.
                for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                    sheet.widths[c] = a.value("width").toDouble();
            } else if (x.name() == QLatin1String("mergeCell")) {
                sheet.merges << a.value("ref").toString();
            } else if (x.name() == QLatin1String("c")) {
                ref = a.value("r").toString();
                type = a.value("t").toString();
            } else if (x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                // Type "s" marks an index into the shared strings; other values are read as
                // numbers.
                if (type == QLatin1String("s"))
                    sheet.text[ref] = shared.value(v.toInt());
                else
                    sheet.numbers[ref] = v.toDouble();
            }
        }
        book.sheets << sheet;
    }
    return book;
}

// libxlsxwriter stores a width with the cell padding added (30 → 30.7109375).
int width(const Sheet &sheet, int column) { return int(std::floor(sheet.widths.value(column))); }

// Pages count from 1, and 0 stands for the whole document. The layout option keeps the cells of a
// row side by side, and the final "-" sends the text to standard output.
QString pdfText(const QString &file, int page = 0)
{
    QStringList args = {QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << file << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), args));
}

// Takes the number after "Pages:", whose six characters mid(6) skips. Without such a line the
// result is -1, which no page check accepts.
int pdfPages(const QString &file)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}));
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// Each test lets the fixture's service write a real file and reads it back with outside programs,
// so the checks cover what a reader of the file gets, not the calls that produced it. unzip,
// pdftotext, pdfinfo and pdftoppm must be installed.
class TestExportFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        // Set once, ahead of the first export, so that temporary files go to a folder that
        // QTemporaryDir removes at the end.
        qputenv("TMPDIR", m_tmp.path().toUtf8());
        // The folder macro is itself a string literal, which the compiler joins with "/fonts".
        setBundledFontFolder(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
    }

    // --- Workbook --------------------------------------------------------------------------------

    void theWorkbookOfALandlord()
    {
        ExportFixture f;
        const QString file = waitForTask(f.service().exportAsExcel(QStringLiteral("owner1")));
        const QFileInfo info(file);
        QVERIFY(info.isFile());
        QVERIFY(info.fileName().startsWith(QStringLiteral("zelvo512_export_")) && info.suffix() == QLatin1String("xlsx"));
        // Only the beginning is compared, since the folder name goes on with a part that differs
        // between exports.
        QVERIFY(info.absolutePath().startsWith(applicationTemporaryFolder() + QStringLiteral("/zelvo512_export")));

        const Workbook book = readWorkbook(file);
        QCOMPARE(book.names, QStringList({"Résumé", "Propriétés", "Paiements en Retard"}));
        const Sheet &summary = book.sheets[0];
        QCOMPARE(summary.merges, QStringList{"A1:B1"});
        QCOMPARE(width(summary, 1), 30);
        QCOMPARE(width(summary, 2), 20);
        // Occupied and free need not add up to the total: here one of each stands against three
        // properties, so the third has some other status.
        const QMap<QString, QString> cells = {
            {"A1", "Rapport de Gestion Immobilière"}, {"A3", "Propriétaire"}, {"B3", "Şükrü Yılmaz"},
            {"A4", "Email"}, {"B4", "sukru@example.com"}, {"A5", "Date d'export"}, {"B5", "15/06/2025"},
            {"A7", "Statistiques"}, {"A8", "Total Propriétés"}, {"B8", "3"}, {"A9", "Propriétés Occupées"},
            {"B9", "1"}, {"A10", "Propriétés Libres"}, {"B10", "1"}, {"A11", "Total Locataires"}, {"B11", "2"},
            {"A12", "Contrats Actifs"}, {"B12", "3"}, {"A13", "Paiements en Retard"}, {"B13", "2"},
            {"A14", "Revenus ce Mois"}, {"B14", "1,250.75 EUR"},
        };
        for (auto it = cells.begin(); it != cells.end(); ++it)
            QCOMPARE(summary.text.value(it.key()), it.value());
        // Rows 2 and 6 separate the blocks and hold no text cell.
        QVERIFY(!summary.text.contains("A2") && !summary.text.contains("A6"));
        // The counts on this sheet are written as text, "3" and not 3, so no cell may turn up as a
        // number.
        QVERIFY(summary.numbers.isEmpty());

        const Sheet &properties = book.sheets[1];
        QCOMPARE(properties.text.value("A1") + "|" + properties.text.value("B1") + "|" + properties.text.value("C1") + "|"
                     + properties.text.value("D1") + "|" + properties.text.value("E1"),
                 QStringLiteral("Titre|Adresse|Ville|Type|Loyer/Mois"));
        // Columns count from 1 and the list from 0, hence c - 1.
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(width(properties, c), QList<int>({25, 20, 15, 15, 15})[c - 1]);
        // Newest first: p2, p1, p3.
        QCOMPARE(properties.text.value("A2"), QStringLiteral("Maison Ağaç"));
        QCOMPARE(properties.text.value("B2"), QStringLiteral("Bağdat Caddesi 12"));
        QCOMPARE(properties.text.value("C2"), QStringLiteral("İstanbul"));
        // The type is written as it is stored, without a French label.
        QCOMPARE(properties.text.value("D2"), QStringLiteral("house"));
        // The amount has comma grouping and a decimal point although the labels are French, and it
        // carries the property's own currency, not the EUR of the summary.
        QCOMPARE(properties.text.value("E2"), QStringLiteral("30,000.00 TRY"));
        QCOMPARE(properties.text.value("A3"), QStringLiteral("Studio Lumière \"Vue\""));
        QCOMPARE(properties.text.value("A4"), QStringLiteral("Garage"));
        // Row 1 is the header, so three properties end at row 4.
        QVERIFY(!properties.text.contains("A5"));

        const Sheet &late = book.sheets[2];
        QCOMPARE(late.text.value("A1") + "|" + late.text.value("B1") + "|" + late.text.value("C1") + "|" + late.text.value("D1"),
                 QStringLiteral("Période|Montant|Jours Retard|Méthode"));
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(width(late, c), QList<int>({20, 15, 15, 15})[c - 1]);
        QCOMPARE(late.text.value("A2"), QStringLiteral("Juin 2025"));
        QCOMPARE(late.text.value("B2"), QStringLiteral("100.00 EUR"));
        // The late days are the one column read back as a number; the amount beside them is text,
        // because it includes the currency.
        QCOMPARE(late.numbers.value("C2"), 5.0);
        QCOMPARE(late.text.value("D2"), QStringLiteral("virement"));
        QCOMPARE(late.text.value("A3"), QStringLiteral("Mars 2025"));
        // No late days stored: the number 0.
        QVERIFY(late.numbers.contains("C3"));
        QCOMPARE(late.numbers.value("C3"), 0.0);
        // Tells a number cell from a text "5", which would look the same in the sheet.
        QVERIFY(!late.text.contains("C2"));
    }

    void aLandlordWithoutRecordsGetsTheSummaryAlone()
    {
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"email", "x@example.com"}});
        const Workbook book = readWorkbook(waitForTask(f.service().exportAsExcel(QStringLiteral("owner1"))));
        // A sheet whose list is empty is left out altogether, not written with a header alone.
        QCOMPARE(book.names, QStringList{"Résumé"});
        const Sheet &summary = book.sheets[0];
        QCOMPARE(summary.text.value("B3"), QStringLiteral("N/A"));
        // Rows 8 to 13 are the six counts. They must read "0" and not be blank when there are no
        // records.
        for (int row = 8; row <= 13; ++row)
            QCOMPARE(summary.text.value(QStringLiteral("B%1").arg(row)), QStringLiteral("0"));
        // No currency in the user document: the amount and a single blank.
        QCOMPARE(summary.text.value("B14"), QStringLiteral("0.00 "));
    }

    void propertiesWithoutLatePaymentsGiveTwoSheets()
    {
        ExportFixture f(false);
        f.put(QStringLiteral("properties/p1"),
              Value{{"title", "T"}, {"address", "A"}, {"city", "C"}, {"country", "FR"}, {"type", "house"}, {"rooms", 1},
                    {"area", 1.0}, {"monthlyRent", 1234.5}, {"currency", "EUR"}, {"createdAt", 1}, {"updatedAt", 1}});
        const Workbook book = readWorkbook(waitForTask(f.service().exportAsExcel(QStringLiteral("owner1"))));
        QCOMPARE(book.names, QStringList({"Résumé", "Propriétés"}));
        QCOMPARE(book.sheets[1].text.value("E2"), QStringLiteral("1,234.50 EUR"));
    }

    void twoExportsInOneMillisecondUseTwoFolders()
    {
        ExportFixture f(false);
        ExportService service = f.service();
        const QString first = waitForTask(service.exportAsExcel(QStringLiteral("owner1")));
        const QString second = waitForTask(service.exportAsExcel(QStringLiteral("owner1")));
        // The folders are compared, not the file names, which may be equal when both are made in
        // the same millisecond.
        QVERIFY(QFileInfo(first).absolutePath() != QFileInfo(second).absolutePath());
        QVERIFY(QFileInfo(first).isFile() && QFileInfo(second).isFile());
    }

    void aFailedReadFailsTheWorkbookAndTheReport()
    {
        ExportFixture f(false);
        // Signing out makes the reads fail, so the error arises while the data are collected,
        // before there is anything to write.
        f.store.signIn(QString());
        const QString excel = failureOf(f.service().exportAsExcel(QStringLiteral("owner1")));
        // Two layers are visible: the outer text names the format, the inner one the collecting of
        // the data. Only the start is compared, because the cause behind it comes from the store.
        QVERIFY2(excel.startsWith(QStringLiteral("Exception: Erreur lors de l'export Excel: Exception: Erreur lors de l'export des données: ")),
                 qPrintable(excel));
        const QString pdf = failureOf(f.service().exportAsPdf(QStringLiteral("owner1")));
        QVERIFY2(pdf.startsWith(QStringLiteral("Exception: Erreur lors de l'export PDF: Exception: Erreur lors de l'export des données: ")),
                 qPrintable(pdf));
    }

    // --- PDF report ------------------------------------------------------------------------------

    void theReportOfALandlord()
    {
        ExportFixture f;
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("zelvo512_export_")));
        QCOMPARE(QFileInfo(file).suffix(), QStringLiteral("pdf"));
        // Summary, properties and late payments, each on its own page.
        QCOMPARE(pdfPages(file), 3);
        const QString summary = pdfText(file, 1);
        // The literals are UTF-8 bytes and have to pass through fromUtf8 to match the accented and
        // Turkish letters.
        for (const char *line : {"Zelvo512", "15/06/2025", "Rapport de Gestion Immobilière", "Propriétaire",
                                 "Nom: Şükrü Yılmaz", "Email: sukru@example.com", "Téléphone: +905321234567", "Pays: TR",
                                 "Statistiques Générales", "Indicateur", "Valeur", "Propriétés Occupées",
                                 "Revenus ce Mois", "1,250.75 EUR"})
            QVERIFY2(summary.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + "\n" + summary));
        const QString properties = pdfText(file, 2);
        for (const char *line : {"Propriétés", "Titre", "Adresse", "Type", "Loyer/Mois", "Maison Ağaç",
                                 "Bağdat Caddesi 12", "30,000.00 TRY", "Studio Lumière \"Vue\"", "1,250.75 EUR"})
            QVERIFY2(properties.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + "\n" + properties));
        // The next section must not begin on this page, even where there is room below the table.
        QVERIFY(!properties.contains(QStringLiteral("Paiements en Retard")));
        const QString late = pdfText(file, 3);
        for (const char *line : {"Paiements en Retard", "Période", "Montant", "Jours Retard", "Méthode", "Juin 2025",
                                 "100.00 EUR", "virement", "Mars 2025"})
            QVERIFY2(late.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + "\n" + late));
        // One of these payments has no late days stored, and that must not be printed as N/A.
        QVERIFY(!late.contains(QStringLiteral("N/A")));
    }

    // Text that fits the code page and text that does not must both come back from the file letter
    // for letter, within one string too.
    void charactersOutsideTheCodePagePrintWhole()
    {
        ExportFixture f(false);
        // Polish, Greek and Cyrillic letters that Windows-1254 lacks, next to ones it holds.
        f.store.put(QStringLiteral("users/owner1"),
                    Value{{"fullName", "Şükrü Yılmaz – Łódź Ωmega Жанна"}, {"currency", "EUR"}, {"country", "TR"}});
        f.put(QStringLiteral("properties/p1"),
              Value{{"title", "Çatı katı – 1 250,75 €"}, {"address", "Œuvre ğ ı İ ş"}, {"city", "C"}, {"country", "TR"},
                    {"type", "studio"}, {"rooms", 1}, {"area", 1.0}, {"monthlyRent", 1250.75}, {"currency", "EUR"},
                    {"createdAt", 1}, {"updatedAt", 1}});
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        const QString text = pdfText(file);
        for (const char *whole : {"Nom: Şükrü Yılmaz – Łódź Ωmega Жанна", "Çatı katı – 1 250,75 €", "Œuvre ğ ı İ ş"})
            QVERIFY2(text.contains(QString::fromUtf8(whole)), qPrintable(QString::fromUtf8(whole) + "\n" + text));
        QVERIFY(!text.contains(QLatin1Char('?')));
        // The page renders.
        const QString png = m_tmp.filePath(QStringLiteral("page"));
        QProcess render;
        // Text extraction does not prove that a page can be drawn, so the first page is also
        // rendered, at a low resolution to keep it quick.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), file, png});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        // pdftoppm adds the page number and the extension to the given prefix, hence the wildcard.
        QVERIFY(!QDir(m_tmp.path()).entryList({QStringLiteral("page*.png")}).isEmpty());
        // When ZELVO_SHOTS names a folder, the report is kept there for viewing. QFile::copy does
        // not overwrite, so an earlier copy has to be removed first.
        if (!qEnvironmentVariableIsEmpty("ZELVO_SHOTS"))
            QFile::copy(file, qEnvironmentVariable("ZELVO_SHOTS") + QStringLiteral("/export_report.pdf"));
    }

    void aLandlordWithoutRecordsGetsOnePage()
    {
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"fullName", "Zoé"}, {"currency", "USD"}});
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        QCOMPARE(pdfPages(file), 1);
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("Téléphone: N/A")));
        QVERIFY(text.contains(QStringLiteral("0.00 USD")));
        // "Titre" heads the properties table, so its absence shows that no empty table was
        // printed.
        QVERIFY(!text.contains(QStringLiteral("Titre")));
    }

    void aLongTableContinuesOnTheNextPage()
    {
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"fullName", "Zoé"}, {"currency", "EUR"}});
        // createdAt falls as i grows, and the newest comes first, so the table runs from Logement
        // 00 to Logement 59. The two-digit padding keeps "Logement 00" from matching part of
        // another title.
        for (int i = 0; i < 60; ++i)
            f.put(QStringLiteral("properties/p%1").arg(i, 2, 10, QLatin1Char('0')),
                  Value{{"title", QStringLiteral("Logement %1").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
                        {"city", "C"}, {"country", "FR"}, {"type", "apartment"}, {"rooms", 1}, {"area", 1.0},
                        {"monthlyRent", 500.0 + i}, {"currency", "EUR"}, {"createdAt", 1000 - i}, {"updatedAt", 1},
                        {"address", "1 rue"}});
        // One late payment gives the report a section after the long table, which shows where that
        // table ends.
        Value late{{"contractId", "c"}, {"propertyId", "p00"}, {"tenantId", "t"}, {"period", "2025-05"}, {"amount", 10.0},
                   {"currency", "EUR"}, {"paidAt", 5}, {"paymentMethod", "cash"}, {"isLate", true}, {"createdAt", 5},
                   {"updatedAt", 5}};
        f.put(QStringLiteral("payments/x"), late);
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        const int pages = pdfPages(file);
        // At least one page for the summary, two for the table and one for the late payment; the
        // exact number depends on the row height.
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString second = pdfText(file, 2), third = pdfText(file, 3);
        QVERIFY(second.contains(QStringLiteral("Logement 00")) && second.contains(QStringLiteral("Titre")));
        // The rest of the table, without its header again, up to its last row.
        QVERIFY(third.contains(QStringLiteral("Logement")) && !third.contains(QStringLiteral("Logement 00")));
        QVERIFY(!third.contains(QStringLiteral("Titre")));
        QVERIFY(!third.contains(QStringLiteral("Paiements en Retard")));
        // The late payments take the last page, so the end of the table must be on the one before
        // it.
        QVERIFY(pdfText(file, pages - 1).contains(QStringLiteral("Logement 59")));
        const QString last = pdfText(file, pages);
        QVERIFY(last.contains(QStringLiteral("Paiements en Retard")) && last.contains(QStringLiteral("Mai 2025")));
        QVERIFY(!last.contains(QStringLiteral("Logement")));
    }

    // A row taller than a page goes on over the next pages, every word on a page; a word longer
    // than its column is cut into lines and keeps every character.
    void aRowTallerThanAPageIsSplitAcrossPages()
    {
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"fullName", "Zoé"}, {"currency", "EUR"}});
        QStringList words;
        // From w0001 to w0600. Each word holds one "w", so counting that letter counts the words
        // even if a line break falls between them.
        for (int i = 1; i <= 600; ++i)
            words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
        // No blank to break at, so the column width alone decides where the lines end.
        const QString longWord(300, QLatin1Char('x'));
        f.put(QStringLiteral("properties/p1"),
              Value{{"title", longWord.toStdString()}, {"address", words.join(' ').toStdString()}, {"city", "C"},
                    {"country", "FR"}, {"type", "apartment"}, {"rooms", 1}, {"area", 1.0}, {"monthlyRent", 500.0},
                    {"currency", "EUR"}, {"createdAt", 1}, {"updatedAt", 1}});
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        const int pages = pdfPages(file);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        QString all;
        // Starts after the summary page. The counts below rely on the other text of these pages
        // having no "w" or "x".
        for (int page = 2; page <= pages; ++page)
            all += pdfText(file, page);
        for (const QString &word : {words.first(), words.at(299), words.last()})
            QVERIFY2(all.contains(word), qPrintable(word));
        // Exact counts catch both a line lost at a page break and a line printed twice.
        QCOMPARE(all.count(QLatin1Char('w')), 600);
        QCOMPARE(all.count(QLatin1Char('x')), 300);
        // The last word on the last page shows that the row is followed by no further page.
        QVERIFY(pdfText(file, pages).contains(words.last()));
    }

    // One title of 100,000 characters, one word or many, is broken and wrapped over the pages.
    void aTitleOfAHundredThousandCharactersIsWrapped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("one word") << QString(100000, QLatin1Char('x'));
        QString words;
        // Adds ten characters a turn, nine "x" and a blank, so 10,000 turns give 90,000 letters to
        // find again.
        while (words.size() < 100000)
            words += QStringLiteral("xxxxxxxxx ");
        QTest::newRow("words") << words.left(100000);
        // U+0105 is not in Windows-1254, so this row sends the long title through the handling of
        // letters the code page lacks.
        QTest::newRow("outside the code page") << QString(100000, QChar(0x0105));
    }
    void aTitleOfAHundredThousandCharactersIsWrapped()
    {
        QFETCH(QString, title);
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"fullName", "Zoé"}, {"currency", "EUR"}});
        f.put(QStringLiteral("properties/p1"),
              Value{{"title", title.toStdString()}, {"address", "A"}, {"city", "C"}, {"country", "FR"}, {"type", "apartment"},
                    {"rooms", 1}, {"area", 1.0}, {"monthlyRent", 500.0}, {"currency", "EUR"}, {"createdAt", 1}, {"updatedAt", 1}});
        const QString file = waitForTask(f.service().exportAsPdf(QStringLiteral("owner1")));
        const int pages = pdfPages(file);
        QVERIFY2(pages > 10, qPrintable(QString::number(pages)));
        // The letters are counted for the two rows made of "x": 100,000 and 90,000. The third row
        // is checked by its page count alone.
        if (title.at(0) == QLatin1Char('x')) {
            QString all;
            for (int page = 2; page <= pages; ++page)
                all += pdfText(file, page);
            QCOMPARE(all.count(QLatin1Char('x')), title.count(QLatin1Char('x')));
        }
    }

    // A text the format cannot hold in a cell (more than 32,767 characters, a NUL) is written as
    // far as it goes, marked and logged; an empty text is an empty text cell.
    void cellTextsTheFormatLimits_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("logged");
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("the longest a cell holds") << QString(32767, QLatin1Char('a')) << QString(32767, QLatin1Char('a')) << false;
        // The mark takes one place of the limit: 32,766 letters and the ellipsis make 32,767.
        QTest::newRow("one more") << QString(32768, QLatin1Char('a')) << QString(32766, QLatin1Char('a')) + QChar(u'…') << true;
        // Each emoji is two UTF-16 units. A cut after 32,766 units would keep the first half of a
        // pair, so the cut moves back to 32,765 and the result is one unit shorter than the limit.
        QTest::newRow("far longer, a pair of halves at the cut")
            << QString(32765, QLatin1Char('a')) + QString::fromUtf8("😀😀😀") << QString(32765, QLatin1Char('a')) + QChar(u'…')
            << true;
        // The NUL is replaced by one character and the text after it is kept, so the length does
        // not change.
        QTest::newRow("a NUL") << QStringLiteral("avant") + QChar(u'\0') + QStringLiteral("après")
                               << QStringLiteral("avant") + QChar(QChar::ReplacementCharacter) + QStringLiteral("après") << true;
    }
    void cellTextsTheFormatLimits()
    {
        QFETCH(QString, address);
        QFETCH(QString, cell);
        QFETCH(bool, logged);
        ExportFixture f(false);
        f.store.put(QStringLiteral("users/owner1"), Value{{"fullName", "Zoé"}, {"currency", "EUR"}});
        f.put(QStringLiteral("properties/p1"),
              Value{{"title", "T"}, {"address", address.toStdString()}, {"city", "C"}, {"country", "FR"}, {"type", "house"},
                    {"rooms", 1}, {"area", 1.0}, {"monthlyRent", 1.0}, {"currency", "EUR"}, {"createdAt", 1}, {"updatedAt", 1}});
        // Has to exist before the export, which is when the line is written.
        LogCapture log;
        const Workbook book = readWorkbook(waitForTask(f.service().exportAsExcel(QStringLiteral("owner1"))));
        QCOMPARE(book.names, QStringList({"Résumé", "Propriétés"}));
        const Sheet &sheet = book.sheets[1];
        // value() gives an empty text for a missing cell too, so the empty row needs this check
        // that the cell is really there.
        QVERIFY(sheet.text.contains("B2"));
        // Compared first, so that a wrong cut is reported as two numbers and not as two very long
        // texts.
        QCOMPARE(sheet.text.value("B2").size(), cell.size());
        QCOMPARE(sheet.text.value("B2"), cell);
        // The neighbours of the long cell must come through unchanged.
        QCOMPARE(sheet.text.value("A2"), QStringLiteral("T"));
        QCOMPARE(sheet.text.value("C2"), QStringLiteral("C"));
        // The line names sheet and cell. It must be absent when the text fits, including at
        // exactly 32,767 characters.
        QCOMPARE(log.anyContains(QStringLiteral("xlsx: text cut to fit a cell (Propriétés!B2)")), logged);
    }
};

QTEST_MAIN(TestExportFiles)
#include "tst_export_files.moc"
