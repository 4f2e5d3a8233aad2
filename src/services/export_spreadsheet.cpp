// The workbook export: a summary sheet, the properties and the late payments, in French.
#include "export_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"

#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>

namespace {

// The longest text a cell holds, in characters.
constexpr qsizetype kCellLimit = 32767;

// Closes the workbook on every path; `close()` reports whether it was written.
class Workbook {
public:
    // Nothing reaches the disk here: libxlsxwriter gathers the cells in memory and writes the file
    // when the workbook is closed. workbook_new can give null, so get() must be tested before the
    // first sheet or format is added.
    explicit Workbook(const QString &path)
        : m_book(workbook_new(path.toUtf8().constData())),
          m_emptyMarker(QByteArray("\x01") + QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    {
    }
    // This matters when an exception leaves the export before close(): workbook_close also frees
    // the workbook with its sheets and formats. Its result is dropped because a destructor has no
    // caller to report to.
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }

    // A text cell, also when the text is empty (the writer would leave no cell at all). What the
    // format cannot hold (a NUL, more than 32,767 characters) is replaced or cut, marked and logged.
    void writeText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format = nullptr)
    {
        // Emptiness is judged on the converted text. A text of a single NUL becomes one U+FFFD and
        // so takes the ordinary path below.
        const QString cell = cellText(sheet, row, col, text);
        if (cell.isEmpty()) {
            m_emptyUsed = true;
            // Equal strings are stored once in the shared string table, so all the empty cells
            // point to the one marker entry that close() blanks later.
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), m_emptyMarker.constData(), format);
            return;
        }
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), cell.toUtf8().constData(), format);
    }

    bool close()
    {
        // The member is cleared first because workbook_close frees the workbook even when writing
        // fails; the destructor then finds null and does not close it again. A second call to
        // close() returns false for the same reason.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        if (book && m_emptyUsed) {
            // The empty cells share one string, emptied once every cell is written; the lookup
            // counted one use more.
            if (sst_element *element = lxw_get_sst_index(book->sst, m_emptyMarker.constData(), LXW_FALSE)) {
                // Blanking the library's own copy keeps the entry's index, so each cell that
                // refers to it now reads as empty. It has to come after the last writeText, since
                // the table finds strings by their content, and before workbook_close, which
                // writes the table out.
                element->string[0] = '\0';
                --book->sst->string_count;
            }
        }
        return book && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    static QString cellText(lxw_worksheet *sheet, int row, int col, const QString &text)
    {
        QString cell = text;
        // Noted before the replacement, which removes the evidence the log line needs. Without the
        // replacement the C string would end at the NUL, and "ab", NUL, "cd" would be stored as
        // "ab".
        const bool nul = cell.contains(QChar(u'\0'));
        // A NUL has no place in the file's XML: it is shown as the replacement character.
        cell.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
        // The size counts UTF-16 units, which is never less than the number of characters, so a
        // text that passes here also keeps to the limit in characters.
        const bool tooLong = cell.size() > kCellLimit;
        if (tooLong) {
            // One place is kept for the ellipsis: of 40,000 units 32,766 stay, and the cell holds
            // 32,767. If the last kept unit is the first half of a surrogate pair, it goes too,
            // because half a pair has no valid UTF-8 form.
            qsizetype keep = kCellLimit - 1;
            if (cell.at(keep - 1).isHighSurrogate())
                --keep;
            cell = cell.left(keep) + QChar(u'…');
        }
        if (nul || tooLong) {
            // The longest reference in a sheet, XFD1048576, takes 10 characters and the
            // terminator.
            char ref[16];
            lxw_rowcol_to_cell(ref, lxw_row_t(row), lxw_col_t(col));
            logLine(QStringLiteral("⚠️ xlsx: text cut to fit a cell (%1!%2): %3 of its %4 characters written%5")
                        .arg(QString::fromUtf8(sheet->name), QString::fromLatin1(ref))
                        .arg(tooLong ? cell.size() - 1 : cell.size())
                        .arg(text.size())
                        .arg(nul ? QStringLiteral(", each NUL written as U+FFFD") : QString()));
        }
        return cell;
    }

    // Null when creation failed or once close() has taken the workbook over.
    lxw_workbook *m_book;
    QByteArray m_emptyMarker; // no text of a record starts with a control character and a fresh id
    bool m_emptyUsed = false;
};

void writeHeader(Workbook &book, lxw_worksheet *sheet, const QStringList &headers, lxw_format *bold)
{
    for (int col = 0; col < headers.size(); ++col)
        book.writeText(sheet, 0, col, headers[col], bold);
}

void setWidths(lxw_worksheet *sheet, std::initializer_list<double> widths)
{
    // Widths apply from the first column on, one each; the column is passed twice below because
    // the library takes a first and a last column.
    lxw_col_t col = 0;
    for (double width : widths) {
        worksheet_set_column(sheet, col, col, width, nullptr);
        ++col;
    }
}

} // namespace

QCoro::Task<QString> ExportService::exportAsExcel(QString uid)
{
    try {
        // The records are read before the folder and the workbook exist, so a failed read leaves
        // no folder behind. There is no further suspension while the workbook is open.
        const Value data = co_await exportUserData(uid);
        const Value &user = data["user"];

        const QString folder = createWorkFolder(uid);
        const QString path =
            folder + QStringLiteral("/zelvo512_export_") + QString::number(uniqueStampMs()) + QStringLiteral(".xlsx");
        Workbook book(path);
        if (!book.get())
            throw Exception(QStringLiteral("Erreur lors de la création du fichier Excel"));

        // Formats belong to the workbook and are freed with it, so they need no cleanup but must
        // not be used after close().
        lxw_format *title = workbook_add_format(book.get());
        format_set_bold(title);
        format_set_font_size(title, 16);
        lxw_format *heading = workbook_add_format(book.get());
        format_set_bold(heading);
        format_set_font_size(heading, 14);
        lxw_format *bold = workbook_add_format(book.get());
        format_set_bold(bold);

        lxw_worksheet *summary = workbook_add_worksheet(book.get(), "Résumé");
        setWidths(summary, {30, 20});
        worksheet_merge_range(summary, 0, 0, 0, 1, "Rapport de Gestion Immobilière", title);
        book.writeText(summary, 2, 0, QStringLiteral("Propriétaire"));
        book.writeText(summary, 2, 1, textOrNotAvailable(user, "fullName"));
        book.writeText(summary, 3, 0, QStringLiteral("Email"));
        book.writeText(summary, 3, 1, textOrNotAvailable(user, "email"));
        book.writeText(summary, 4, 0, QStringLiteral("Date d'export"));
        book.writeText(summary, 4, 1, dateText(Clock::now()));
        book.writeText(summary, 6, 0, QStringLiteral("Statistiques"), heading);
        // Rows count from 0, so the figures start in row 8 as the reader sees it, directly under
        // the heading in row 7.
        int row = 7;
        for (const auto &[label, text] : summaryFigures(data)) {
            book.writeText(summary, row, 0, label);
            book.writeText(summary, row, 1, text);
            ++row;
        }

        // The sheet is added only when it has at least one entry, so no sheet with bare headers
        // appears. Row 0 takes the headers and the records start at row 1.
        if (!data["properties"].empty()) {
            lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Propriétés");
            setWidths(sheet, {25, 20, 15, 15, 15});
            writeHeader(book, sheet, {"Titre", "Adresse", "Ville", "Type", "Loyer/Mois"}, bold);
            int r = 1;
            for (const Value &p : data["properties"]) {
                book.writeText(sheet, r, 0, textOrNotAvailable(p, "title"));
                book.writeText(sheet, r, 1, textOrNotAvailable(p, "address"));
                book.writeText(sheet, r, 2, textOrNotAvailable(p, "city"));
                book.writeText(sheet, r, 3, textOrNotAvailable(p, "type"));
                // The rent is a text that carries its own currency, such as "1,234.50 EUR", so
                // rows in different currencies can share the column.
                book.writeText(sheet, r, 4, amountText(numberOr0(p, "monthlyRent"), optionalText(p, "currency")));
                ++r;
            }
        }
        if (!data["latePayments"].empty()) {
            lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Paiements en Retard");
            setWidths(sheet, {20, 15, 15, 15});
            writeHeader(book, sheet, {"Période", "Montant", "Jours Retard", "Méthode"}, bold);
            int r = 1;
            for (const Value &p : data["latePayments"]) {
                book.writeText(sheet, r, 0, textOrNotAvailable(p, "periodLabel"));
                book.writeText(sheet, r, 1, amountText(numberOr0(p, "amount"), optionalText(p, "currency")));
                // Unlike the amounts this stays a true number that can be sorted and summed; a
                // missing value is written as 0.
                worksheet_write_number(sheet, lxw_row_t(r), 2, numberOr0(p, "lateDays"), nullptr);
                book.writeText(sheet, r, 3, textOrNotAvailable(p, "paymentMethod"));
                ++r;
            }
        }
        // The order counts: the file exists only after close(). The size is 0 for a missing file
        // as well as an empty one, so this one test covers both.
        if (!book.close() || QFileInfo(path).size() <= 0)
            throw Exception(QStringLiteral("Erreur lors de la création du fichier Excel"));
        co_return path;
    } catch (...) {
        // The creation errors thrown above pass through here too, so each failure reaches the
        // caller with the same prefix in front. The workbook has already been destroyed by then,
        // as it lives inside the try block.
        throw Exception(QStringLiteral("Erreur lors de l'export Excel: ") + errorText(std::current_exception()));
    }
}
