// The PDF report: a summary, the properties and the late payments, in French, on A4 pages.
//
// Texts are drawn in the standard Helvetica with the Windows-1254 encoding, which holds the French
// and Turkish letters and the euro sign; any character outside it is drawn with the bundled Inter,
// embedded, so that every name prints as typed.
#include "export_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/fonts.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <hpdf.h>
#include <optional>
#include <vector>

namespace {

// Lengths are in points, 72 to the inch: A4's 210 mm give 210 × 72 / 25.4 = 595.276.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 40.0;
// 595.276 less two margins of 40 leaves 515.276 points for text and tables.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
// Points in one millimetre, about 2.835, so 5 * kMm is some 14.2 points.
constexpr double kMm = 72.0 / 25.4;
constexpr double kCellPadding = 8.0;
// The size at which runs() opens a new run. It is tested before a character is added, so a run may
// pass it by a few bytes and still stay far below the generator's limit.
constexpr qsizetype kRunBytes = 16384;

const QColor kDarkBlue(0x0D, 0x47, 0xA1);
const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kGrey(0xEE, 0xEE, 0xEE);

// The Windows-1254 byte of a character, or -1 when the code page lacks it.
int cp1254(char32_t c)
{
    // Control characters count as missing here, but runs() has turned them into blanks before it
    // asks.
    if (c < 0x80)
        return c >= 0x20 ? int(c) : -1;
    static const std::pair<char32_t, int> high[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96},
        {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x0178, 0x9F}, {0x011E, 0xD0}, {0x0130, 0xDD}, {0x015E, 0xDE}, {0x011F, 0xF0}, {0x0131, 0xFD},
        {0x015F, 0xFE},
    };
    for (const auto &[code, byte] : high)
        if (code == c)
            return byte;
    // Latin-1's upper half, but for the six places the Turkish letters took.
    if (c >= 0xA0 && c <= 0xFF && c != 0xD0 && c != 0xDD && c != 0xDE && c != 0xF0 && c != 0xFD && c != 0xFE)
        return int(c);
    // The result -1 sends the character to the fallback font. That includes the six Latin-1 places
    // left out above, whose bytes would print a different letter.
    return -1;
}

struct Style {
    bool bold = false;
    double size = 12;
    QColor color = Qt::black;
};

// One stretch of a text drawn with one font.
struct Run {
    // Decides how the bytes are read: UTF-8 for Inter when true, one Windows-1254 byte per
    // character for Helvetica when false.
    bool fallback = false;
    QByteArray bytes;
};

// Owns the PDF document and a cursor, m_y, that moves down the current page. PDF heights are
// measured from the bottom edge, so moving down means subtracting. newPage() has to come before
// any drawing. The paragraph, heading and table methods advance the cursor, while drawText() and
// roundedBox() draw at given places and leave it to the caller. Library errors are recorded by
// onError() and thrown by the next check().
class Report {
public:
    Report()
    {
        // The library keeps this pointer for its error callback, so the object must stay at its
        // address; copying is ruled out below for the same reason and because the destructor frees
        // the document.
        m_doc = HPDF_New(&Report::onError, this);
        if (!m_doc)
            throw Exception(QStringLiteral("Document PDF impossible à créer"));
        HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
        m_regular = HPDF_GetFont(m_doc, "Helvetica", "CP1254");
        m_bold = HPDF_GetFont(m_doc, "Helvetica-Bold", "CP1254");
        check();
    }
    ~Report() { HPDF_Free(m_doc); }
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void newPage()
    {
        m_page = HPDF_AddPage(m_doc);
        HPDF_Page_SetSize(m_page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        // The cursor marks the top of the next block, here 841.89 - 40 = 801.89.
        m_y = kPageHeight - kMargin;
        check();
    }
    // Holds until something moves the cursor. Text placed with drawText() alone does not count.
    bool atPageTop() const { return m_y >= kPageHeight - kMargin; }
    // Starts a new page unless `height` still fits on this one (or the page is still empty).
    void ensure(double height)
    {
        // With the cursor at 120, a block of 100 would end at 20, below the margin of 40, and gets
        // a new page; from 140 it ends exactly at 40 and stays. On an empty page a new one would
        // offer no more room, so a block that is too tall is drawn there anyway.
        if (m_y - height < kMargin && !atPageTop())
            newPage();
    }
    // No page break happens here; the next ensure() or table row notices that the room has run
    // out.
    void gap(double points) { m_y -= points; }
    double y() const { return m_y; }

    static double lineHeight(const Style &style) { return style.size * 1.2; }

    // Not const, because measuring a character outside Windows-1254 may load the Inter font first.
    double width(const QString &text, const Style &style)
    {
        double total = 0;
        for (const Run &run : runs(text)) {
            const HPDF_TextWidth w =
                HPDF_Font_TextWidth(fontFor(run, style), reinterpret_cast<const HPDF_BYTE *>(run.bytes.constData()),
                                    HPDF_UINT(run.bytes.size()));
            // Font widths come in thousandths of the font size: 556 units at 12 points are 6.672
            // points.
            total += double(w.width) * style.size / 1000.0;
        }
        return total;
    }

    // The text broken into lines no wider than `maxWidth`, at blanks where it can.
    QStringList wrap(const QString &text, const Style &style, double maxWidth)
    {
        QStringList lines;
        // Each line break in the text starts a line of its own, and an empty text still gives one
        // empty line, so a table cell has at least one.
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            for (const QString &word : paragraph.split(QLatin1Char(' '))) {
                // Splitting at every blank yields empty words for repeated blanks, so these are
                // kept inside a line; at the start of a line they vanish, as the line is still
                // empty.
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (width(candidate, style) <= maxWidth) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty())
                    lines << line;
                // The word that did not fit opens the next line and is measured again on its own.
                line = word;
                if (width(word, style) <= maxWidth)
                    continue;
                // A word longer than the line is cut where it must be, measured one character at a
                // time so that the work grows with the word's length only.
                line.clear();
                double lineWidth = 0;
                for (const char32_t c : word.toUcs4()) {
                    const QString character = QString::fromUcs4(&c, 1);
                    const double w = width(character, style);
                    // The test for an empty line lets at least one character through even if it is
                    // wider than the limit, so no empty lines are produced.
                    if (!line.isEmpty() && lineWidth + w > maxWidth) {
                        lines << line;
                        line.clear();
                        lineWidth = 0;
                    }
                    line += character;
                    lineWidth += w;
                }
            }
            // The rest of a cut word stays open like any other line, so following words may join
            // it before it is stored here.
            lines << line;
        }
        return lines;
    }

    void drawText(const QString &text, double x, double baseline, const Style &style)
    {
        // PDF text is painted in the fill colour, which roundedBox() changes too, so it is set
        // again for each text.
        HPDF_Page_SetRGBFill(m_page, HPDF_REAL(style.color.redF()), HPDF_REAL(style.color.greenF()),
                             HPDF_REAL(style.color.blueF()));
        HPDF_Page_BeginText(m_page);
        double at = x;
        for (const Run &run : runs(text)) {
            HPDF_Font font = fontFor(run, style);
            HPDF_Page_SetFontAndSize(m_page, font, HPDF_REAL(style.size));
            // The library reads up to the first zero byte. runs() turns zero characters into
            // blanks, so only this terminator ends the text.
            const QByteArray bytes = run.bytes + '\0';
            HPDF_Page_TextOut(m_page, HPDF_REAL(at), HPDF_REAL(baseline), bytes.constData());
            const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE *>(run.bytes.constData()),
                                                         HPDF_UINT(run.bytes.size()));
            // Each run is placed at an absolute position, so the pen must move on by the run's
            // width. The formula is the one in width(), which is why callers can centre or
            // right-align by measuring first.
            at += double(w.width) * style.size / 1000.0;
        }
        HPDF_Page_EndText(m_page);
        check();
    }

    // Lines one under the other from the cursor, left, centred or right in the content width.
    void paragraph(const QString &text, const Style &style, Qt::Alignment align = Qt::AlignLeft)
    {
        for (const QString &line : wrap(text, style, kContentWidth)) {
            // Room is checked line by line, so a long paragraph continues on the next page instead
            // of running past the margin.
            ensure(lineHeight(style));
            double x = kMargin;
            if (align & Qt::AlignHCenter)
                x += (kContentWidth - width(line, style)) / 2;
            // The baseline lies 0.8 of the font size below the line's top: at size 20 that is 16
            // of the line's 24 points, leaving 8 for descending letters.
            drawText(line, x, m_y - style.size * 0.8, style);
            m_y -= lineHeight(style);
        }
    }

    // The rule under a heading block's content, with the block's spaces.
    void headingRule()
    {
        m_y -= 1 * kMm;
        HPDF_Page_SetRGBStroke(m_page, 0, 0, 0);
        HPDF_Page_SetLineWidth(m_page, 1);
        // A stroke is centred on its path, so half a point lower the one-point rule fills exactly
        // the point below the cursor. The final step then skips that point and 5 mm.
        HPDF_Page_MoveTo(m_page, HPDF_REAL(kMargin), HPDF_REAL(m_y - 0.5));
        HPDF_Page_LineTo(m_page, HPDF_REAL(kMargin + kContentWidth), HPDF_REAL(m_y - 0.5));
        HPDF_Page_Stroke(m_page);
        m_y -= 1 + 5 * kMm;
        check();
    }

    // Takes the top left corner, as the cursor counts, and does not move the cursor. The outline
    // starts on the bottom edge and runs counter-clockwise; each piece begins where the last one
    // ended, so their order matters.
    void roundedBox(double x, double top, double w, double h, double r, const QColor &fill)
    {
        const double b = top - h;
        HPDF_Page_SetRGBFill(m_page, HPDF_REAL(fill.redF()), HPDF_REAL(fill.greenF()), HPDF_REAL(fill.blueF()));
        // The control points lie this far from the arc's ends along the straight edges; a radius
        // of 8 gives about 4.42.
        const double k = 0.5523 * r; // a quarter circle as one Bézier curve
        HPDF_Page_MoveTo(m_page, HPDF_REAL(x + r), HPDF_REAL(b));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x + w - r), HPDF_REAL(b));
        HPDF_Page_CurveTo(m_page, HPDF_REAL(x + w - r + k), HPDF_REAL(b), HPDF_REAL(x + w), HPDF_REAL(b + r - k),
                          HPDF_REAL(x + w), HPDF_REAL(b + r));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x + w), HPDF_REAL(top - r));
        HPDF_Page_CurveTo(m_page, HPDF_REAL(x + w), HPDF_REAL(top - r + k), HPDF_REAL(x + w - r + k), HPDF_REAL(top),
                          HPDF_REAL(x + w - r), HPDF_REAL(top));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x + r), HPDF_REAL(top));
        HPDF_Page_CurveTo(m_page, HPDF_REAL(x + r - k), HPDF_REAL(top), HPDF_REAL(x), HPDF_REAL(top - r + k),
                          HPDF_REAL(x), HPDF_REAL(top - r));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x), HPDF_REAL(b + r));
        HPDF_Page_CurveTo(m_page, HPDF_REAL(x), HPDF_REAL(b + r - k), HPDF_REAL(x + r - k), HPDF_REAL(b),
                          HPDF_REAL(x + r), HPDF_REAL(b));
        HPDF_Page_Fill(m_page);
        check();
    }

    // A table row: the cells' lines with their padding and the grid around them. A row that does
    // not fit any more goes to the next page; one taller than a page is split across pages.
    void tableRow(const QStringList &cells, const std::vector<double> &widths, bool isHeader)
    {
        const Style style{isHeader, isHeader ? 12.0 : 10.0, Qt::black};
        std::vector<QStringList> lines;
        // Starting at one gives a row without cells the height of a single line.
        int most = 1;
        for (int i = 0; i < cells.size(); ++i) {
            // Every cell needs an entry in `widths`. The padding is taken off both sides, so a
            // column 100 points wide wraps its text at 84.
            lines.push_back(wrap(cells[i], style, widths[size_t(i)] - 2 * kCellPadding));
            most = std::max(most, int(lines.back().size()));
        }
        const double step = lineHeight(style);
        // Three body lines need 3 × 12 + 16 = 52 points. A row too tall for what is left starts on
        // a fresh page, and only if it outgrows that too does the loop below split it.
        ensure(most * step + 2 * kCellPadding);
        // Each page takes the lines that fit on it, at least one.
        for (int first = 0; first < most;) {
            // At the top of a page, body text gets (801.89 - 40 - 16) / 12, cut down to 62 lines.
            const int room = int((m_y - kMargin - 2 * kCellPadding) / step);
            if (room < 1 && !atPageTop()) {
                newPage();
                continue;
            }
            // Taking at least one line guarantees progress on an empty page; otherwise a line
            // taller than the page would loop for ever.
            const int count = std::min(most - first, std::max(room, 1));
            tableRowPart(lines, widths, style, first, count);
            first += count;
            if (first < most)
                newPage();
        }
        check();
    }

    // Lines [first, first + count) of a row's cells, boxed.
    void tableRowPart(const std::vector<QStringList> &lines, const std::vector<double> &widths, const Style &style,
                      int first, int count)
    {
        // The height follows from the lines of this part, so each piece of a split row gets a
        // closed box with its own padding.
        const double height = count * lineHeight(style) + 2 * kCellPadding;
        HPDF_Page_SetRGBStroke(m_page, 0, 0, 0);
        HPDF_Page_SetLineWidth(m_page, 1);
        double x = kMargin;
        // All boxes share one height even where a cell has fewer lines, which keeps the grid even.
        for (size_t i = 0; i < lines.size(); ++i) {
            HPDF_Page_Rectangle(m_page, HPDF_REAL(x), HPDF_REAL(m_y - height), HPDF_REAL(widths[i]), HPDF_REAL(height));
            HPDF_Page_Stroke(m_page);
            double baseline = m_y - kCellPadding - style.size * 0.8;
            // A cell whose lines ran out on an earlier page keeps its box here but draws no text.
            for (int l = first; l < first + count && l < lines[i].size(); ++l) {
                drawText(lines[i][l], x + kCellPadding, baseline, style);
                baseline -= lineHeight(style);
            }
            x += widths[i];
        }
        // Moved once after all the cells, since they share the same top; the next row then begins
        // on this row's lower border.
        m_y -= height;
    }

    void save(const QString &path)
    {
        // The library takes a narrow path, so the name is encoded the way the file system expects;
        // a failed write is thrown by check().
        HPDF_SaveToFile(m_doc, QFile::encodeName(path).constData());
        check();
    }

private:
    static void onError(HPDF_STATUS error, HPDF_STATUS detail, void *self)
    {
        auto *report = static_cast<Report *>(self);
        // The library's C code calls this, so the error is stored rather than thrown through it.
        // Only the first one is kept, as later errors may merely follow from it. The error number
        // is written in hexadecimal, the detail in decimal.
        if (!report->m_error)
            report->m_error = QStringLiteral("erreur %1 (détail %2) du générateur PDF")
                                  .arg(QString::number(error, 16), QString::number(detail));
    }
    void check()
    {
        // The error is not cleared, so after one failure each later check throws again and the
        // report cannot be carried on.
        if (m_error)
            throw Exception(*m_error);
    }

    HPDF_Font fontFor(const Run &run, const Style &style)
    {
        if (!run.fallback)
            return style.bold ? m_bold : m_regular;
        // A reference, so that the font loaded below lands in the member and is reused. Each
        // weight is loaded when first needed; a report that fits Windows-1254 opens no Inter file.
        HPDF_Font &font = style.bold ? m_fallbackBold : m_fallbackRegular;
        if (!font) {
            const QString file = bundledFontFile(style.bold ? QStringLiteral("Inter_700Bold.ttf")
                                                            : QStringLiteral("Inter_400Regular.ttf"));
            if (file.isEmpty())
                throw Exception(QStringLiteral("Police Inter introuvable pour les caractères hors Windows-1254"));
            // The UTF-8 encoding must be registered before a font can ask for it, and once serves
            // both weights.
            if (!m_utf8) {
                HPDF_UseUTFEncodings(m_doc);
                m_utf8 = true;
            }
            const char *name = HPDF_LoadTTFontFromFile(m_doc, QFile::encodeName(file).constData(), HPDF_TRUE);
            // Checked before the name is used, because a failed load gives none.
            check();
            font = HPDF_GetFont(m_doc, name, "UTF-8");
            check();
        }
        return font;
    }

    // Joins neighbouring characters that share a font: "aЖb" gives three runs, Helvetica for "a",
    // Inter for "Ж" as two UTF-8 bytes, and Helvetica again for "b". An empty text gives no runs
    // and so a width of zero.
    std::vector<Run> runs(const QString &text) const
    {
        std::vector<Run> out;
        for (char32_t c : text.toUcs4()) {
            // Tabs, line breaks and zero characters become blanks; they have no glyph to draw.
            if (c < 0x20)
                c = ' ';
            const int byte = cp1254(c);
            const bool fallback = byte < 0;
            // The generator measures and draws at most 65,535 bytes at once: a long text goes in parts.
            if (out.empty() || out.back().fallback != fallback || out.back().bytes.size() >= kRunBytes)
                out.push_back(Run{fallback, {}});
            if (fallback)
                out.back().bytes += QString::fromUcs4(&c, 1).toUtf8();
            else
                out.back().bytes += char(byte);
        }
        return out;
    }

    HPDF_Doc m_doc = nullptr;
    // Null until the first newPage(), and replaced by each later one; pages already left are not
    // drawn on again.
    HPDF_Page m_page = nullptr;
    HPDF_Font m_regular = nullptr;
    HPDF_Font m_bold = nullptr;
    HPDF_Font m_fallbackRegular = nullptr;
    HPDF_Font m_fallbackBold = nullptr;
    bool m_utf8 = false;
    // The height of the cursor above the page's bottom edge, in points.
    double m_y = 0;
    std::optional<QString> m_error;
};

std::vector<double> ratioWidths(std::initializer_list<double> parts)
{
    double sum = 0;
    for (double p : parts)
        sum += p;
    std::vector<double> out;
    for (double p : parts)
        out.push_back(kContentWidth * p / sum);
    return out;
}

void sectionHeading(Report &report, const QString &title, const QColor &color)
{
    // A section starts on a page of its own even when the current one has room left.
    report.newPage();
    report.paragraph(title, Style{true, 20, color});
    report.headingRule();
    report.gap(20);
}

} // namespace

QCoro::Task<QString> ExportService::exportAsPdf(QString uid)
{
    try {
        const Value data = co_await exportUserData(uid);
        // Refers into `data`, which therefore has to outlive every use of it below.
        const Value &user = data["user"];

        Report report;
        report.newPage();

        // Heading block: the name and the date spread to both edges, centred on one line.
        const Style brand{true, 24, kDarkBlue};
        const Style plain{false, 12, Qt::black};
        const double rowHeight = Report::lineHeight(brand);
        // Both texts hang on this line: a baseline 0.35 of the font size below it, 8.4 points for
        // the brand and 4.2 for the date, makes them look centred on each other.
        const double middle = report.y() - rowHeight / 2;
        report.drawText(QStringLiteral("Zelvo512"), kMargin, middle - brand.size * 0.35, brand);
        const QString date = dateText(Clock::now());
        report.drawText(date, kMargin + kContentWidth - report.width(date, plain), middle - plain.size * 0.35, plain);
        // The two texts were placed by hand, so the cursor still has to be moved past their row.
        report.gap(rowHeight);
        report.headingRule();
        report.gap(20);

        report.paragraph(QStringLiteral("Rapport de Gestion Immobilière"), Style{true, 28, kDarkBlue}, Qt::AlignHCenter);
        report.gap(30);

        // The owner's box, as wide as its longest line.
        const Style boxTitle{true, 16, Qt::black};
        const QStringList ownerLines = {
            QStringLiteral("Nom: ") + textOrNotAvailable(user, "fullName"),
            QStringLiteral("Email: ") + textOrNotAvailable(user, "email"),
            QStringLiteral("Téléphone: ") + textOrNotAvailable(user, "phone"),
            QStringLiteral("Pays: ") + textOrNotAvailable(user, "country"),
        };
        const double padding = 15;
        // Starting from the title keeps the box at least as wide as its heading.
        double widest = report.width(QStringLiteral("Propriétaire"), boxTitle);
        QStringList wrapped;
        for (const QString &line : ownerLines) {
            // Wrapped at the content width less both paddings, 485.276 points, so the finished box
            // cannot pass the right margin.
            const QStringList parts = report.wrap(line, plain, kContentWidth - 2 * padding);
            wrapped += parts;
            for (const QString &part : parts)
                widest = std::max(widest, report.width(part, plain));
        }
        // Four lines that need no wrapping give 30 + 19.2 + 10 + 57.6 = 116.8 points. The height
        // must be known before drawing, both for the page break and for the box.
        const double boxHeight =
            2 * padding + Report::lineHeight(boxTitle) + 10 + wrapped.size() * Report::lineHeight(plain);
        report.ensure(boxHeight);
        const double top = report.y();
        // The box comes before its text, because later drawing covers what is already on the page.
        report.roundedBox(kMargin, top, widest + 2 * padding, boxHeight, 8, kGrey);
        double baseline = top - padding - boxTitle.size * 0.8;
        report.drawText(QStringLiteral("Propriétaire"), kMargin + padding, baseline, boxTitle);
        baseline = top - padding - Report::lineHeight(boxTitle) - 10 - plain.size * 0.8;
        for (const QString &line : wrapped) {
            report.drawText(line, kMargin + padding, baseline, plain);
            baseline -= Report::lineHeight(plain);
        }
        report.gap(boxHeight + 30);

        report.paragraph(QStringLiteral("Statistiques Générales"), Style{true, 20, Qt::black});
        report.gap(15);

        std::vector<QStringList> rows;
        for (const auto &[label, text] : summaryFigures(data))
            rows.push_back({label, text});
        // Two columns in proportion to their widest cells.
        const Style headerStyle{true, 12, Qt::black}, bodyStyle{false, 10, Qt::black};
        // Header and body cells are measured in the styles tableRow() gives them; other sizes here
        // would spoil the proportions.
        double labelWidth = report.width(QStringLiteral("Indicateur"), headerStyle);
        double valueWidth = report.width(QStringLiteral("Valeur"), headerStyle);
        for (const QStringList &row : rows) {
            labelWidth = std::max(labelWidth, report.width(row[0], bodyStyle));
            valueWidth = std::max(valueWidth, report.width(row[1], bodyStyle));
        }
        labelWidth += 2 * kCellPadding;
        valueWidth += 2 * kCellPadding;
        // The two columns together fill the content width: needs of 196 and 76 points become about
        // 371.3 and 144.0. Cells that need more than their share are wrapped.
        const std::vector<double> statWidths = {kContentWidth * labelWidth / (labelWidth + valueWidth),
                                                kContentWidth * valueWidth / (labelWidth + valueWidth)};
        report.tableRow({QStringLiteral("Indicateur"), QStringLiteral("Valeur")}, statWidths, true);
        for (const QStringList &row : rows)
            report.tableRow(row, statWidths, false);

        const std::vector<double> widths = ratioWidths({2, 1, 1, 1});
        // An empty list adds neither a heading nor a page.
        if (!data["properties"].empty()) {
            sectionHeading(report, QStringLiteral("Propriétés"), Qt::black);
            report.tableRow({QStringLiteral("Titre"), QStringLiteral("Adresse"), QStringLiteral("Type"),
                             QStringLiteral("Loyer/Mois")},
                            widths, true);
            // A missing address leaves its cell blank, unlike title and type, which go through
            // textOrNotAvailable().
            for (const Value &p : data["properties"])
                report.tableRow({textOrNotAvailable(p, "title"), optionalText(p, "address").value_or(QString()),
                                 textOrNotAvailable(p, "type"),
                                 amountText(numberOr0(p, "monthlyRent"), optionalText(p, "currency"))},
                                widths, false);
        }
        if (!data["latePayments"].empty()) {
            sectionHeading(report, QStringLiteral("Paiements en Retard"), kRed);
            report.tableRow({QStringLiteral("Période"), QStringLiteral("Montant"), QStringLiteral("Jours Retard"),
                             QStringLiteral("Méthode")},
                            widths, true);
            // The days late are cut to a whole number: 3.7 prints as 3.
            for (const Value &p : data["latePayments"])
                report.tableRow({textOrNotAvailable(p, "periodLabel"),
                                 amountText(numberOr0(p, "amount"), optionalText(p, "currency")),
                                 QString::number(qint64(numberOr0(p, "lateDays"))), textOrNotAvailable(p, "paymentMethod")},
                                widths, false);
        }

        // The folder is made only once all drawing has succeeded, so a report that fails earlier
        // leaves none behind.
        const QString folder = createWorkFolder(uid);
        const QString path =
            folder + QStringLiteral("/zelvo512_export_") + QString::number(uniqueStampMs()) + QStringLiteral(".pdf");
        report.save(path);
        // The path is handed out only if a regular file is really there.
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("Le fichier PDF n'a pas été écrit"));
        co_return path;
    } catch (...) {
        // Failures from loading the data, drawing and saving all end here, so the caller sees a
        // single kind of exception with the cause after the prefix.
        throw Exception(QStringLiteral("Erreur lors de l'export PDF: ") + errorText(std::current_exception()));
    }
}
