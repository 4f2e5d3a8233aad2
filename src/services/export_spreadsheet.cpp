// The workbook export: a summary sheet, the properties and the late payments, in French.
#include "export_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"

#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

// Closes the workbook on every path; `close()` reports whether it was written.
class Workbook {
public:
    explicit Workbook(const QString &path) : m_book(workbook_new(path.toUtf8().constData())) {}
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    bool close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return book && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    lxw_workbook *m_book;
};

void writeText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format = nullptr)
{
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), format);
}

void writeHeader(lxw_worksheet *sheet, const QStringList &headers, lxw_format *bold)
{
    for (int col = 0; col < headers.size(); ++col)
        writeText(sheet, 0, col, headers[col], bold);
}

void setWidths(lxw_worksheet *sheet, std::initializer_list<double> widths)
{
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
        const Value data = co_await exportUserData(uid);
        const Value &user = data["user"];

        const QString folder = createWorkFolder();
        const QString path =
            folder + QStringLiteral("/zelvo512_export_") + QString::number(uniqueStampMs()) + QStringLiteral(".xlsx");
        Workbook book(path);
        if (!book.get())
            throw Exception(QStringLiteral("Erreur lors de la création du fichier Excel"));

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
        writeText(summary, 2, 0, QStringLiteral("Propriétaire"));
        writeText(summary, 2, 1, textOrNotAvailable(user, "fullName"));
        writeText(summary, 3, 0, QStringLiteral("Email"));
        writeText(summary, 3, 1, textOrNotAvailable(user, "email"));
        writeText(summary, 4, 0, QStringLiteral("Date d'export"));
        writeText(summary, 4, 1, dateText(Clock::now()));
        writeText(summary, 6, 0, QStringLiteral("Statistiques"), heading);
        int row = 7;
        for (const auto &[label, text] : summaryFigures(data)) {
            writeText(summary, row, 0, label);
            writeText(summary, row, 1, text);
            ++row;
        }

        if (!data["properties"].empty()) {
            lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Propriétés");
            setWidths(sheet, {25, 20, 15, 15, 15});
            writeHeader(sheet, {"Titre", "Adresse", "Ville", "Type", "Loyer/Mois"}, bold);
            int r = 1;
            for (const Value &p : data["properties"]) {
                writeText(sheet, r, 0, textOrNotAvailable(p, "title"));
                writeText(sheet, r, 1, textOrNotAvailable(p, "address"));
                writeText(sheet, r, 2, textOrNotAvailable(p, "city"));
                writeText(sheet, r, 3, textOrNotAvailable(p, "type"));
                writeText(sheet, r, 4, amountText(numberOr0(p, "monthlyRent"), optionalText(p, "currency")));
                ++r;
            }
        }
        if (!data["latePayments"].empty()) {
            lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Paiements en Retard");
            setWidths(sheet, {20, 15, 15, 15});
            writeHeader(sheet, {"Période", "Montant", "Jours Retard", "Méthode"}, bold);
            int r = 1;
            for (const Value &p : data["latePayments"]) {
                writeText(sheet, r, 0, textOrNotAvailable(p, "periodLabel"));
                writeText(sheet, r, 1, amountText(numberOr0(p, "amount"), optionalText(p, "currency")));
                worksheet_write_number(sheet, lxw_row_t(r), 2, numberOr0(p, "lateDays"), nullptr);
                writeText(sheet, r, 3, textOrNotAvailable(p, "paymentMethod"));
                ++r;
            }
        }
        if (!book.close() || QFileInfo(path).size() <= 0)
            throw Exception(QStringLiteral("Erreur lors de la création du fichier Excel"));
        co_return path;
    } catch (...) {
        throw Exception(QStringLiteral("Erreur lors de l'export Excel: ") + errorText(std::current_exception()));
    }
}
