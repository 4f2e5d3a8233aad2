/*
 * Decides by shaping text whether a font has an icon, and picks a family and ligature for a name
 * from those answers. glyph and familyOf run the same choice, so equal arguments give a matching
 * pair. Separately, lines that begin with a keycap sign are split into a boxed-digit icon and the
 * remaining text.
 */
#include "icon_font.h"

#include <QFont>
#include <QVariantMap>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

bool MaterialIcons::holds(const QString &ligature, const QString &fontFamily)
{
    // Misses are kept as well as hits, so a font registered after a name was first asked for does
    // not change the answer.
    static QHash<QString, bool> known;
    if (ligature.isEmpty())
        return false;
    const QString key = fontFamily + QLatin1Char('/') + ligature;
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QFont font(fontFamily);
    font.setPixelSize(24);
    QTextLayout layout(ligature, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    bool ours = true;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        glyphs += int(run.glyphIndexes().size());
        ours = ours && run.rawFont().familyName() == fontFamily;
    }
    // A font without the ligature shapes the name letter by letter into several glyphs, and a
    // fallback font can supply a single glyph from another family; neither counts as holding the
    // icon.
    const bool held = glyphs == 1 && ours;
    known.insert(key, held);
    return held;
}

MaterialIcons::Choice MaterialIcons::choose(const QString &name, bool filled)
{
    QString base = name;
    for (const char *suffix : {"_outlined", "_outline", "_rounded", "_sharp"}) {
        if (base.endsWith(QLatin1String(suffix))) {
            base.chop(int(qstrlen(suffix)));
            // "home_outlined" becomes "home" with filled turned off, while "home_rounded" becomes
            // "home" and keeps the caller's choice.
            if (qstrcmp(suffix, "_rounded") != 0 && qstrcmp(suffix, "_sharp") != 0)
                filled = false;
            break;
        }
    }
    if (!filled) {
        if (holds(base, outlinedFamily()))
            return {outlinedFamily(), base};
        if (holds(base + QStringLiteral("_outline")))
            return {family(), base + QStringLiteral("_outline")};
    }
    if (holds(base))
        return {family(), base};
    // The unshortened name comes last, for an icon whose own name ends in one of the suffixes.
    return {family(), holds(name) ? name : QString()};
}

QString MaterialIcons::glyph(const QString &name, bool filled) { return choose(name, filled).ligature; }

QString MaterialIcons::familyOf(const QString &name, bool filled) { return choose(name, filled).family; }

InPlaceListModel *MaterialIcons::keycapLines(const QString &text)
{
    static const QStringList boxed{QString(), QStringLiteral("looks_one"), QStringLiteral("looks_two"),
                                   QStringLiteral("looks_3"), QStringLiteral("looks_4"), QStringLiteral("looks_5"),
                                   QStringLiteral("looks_6")};
    constexpr char16_t keycap = 0x20E3, variation = 0xFE0F;
    std::vector<KeycapLine> lines;
    bool found = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // A digit, the emoji variation selector (optional), the enclosing keycap.
        const int signEnd = line.size() > 2 && line.at(1) == QChar(variation) ? 2 : 1;
        // The keycap is at index 2 after a selector, otherwise at 1. The seven entries of boxed
        // admit digits 1 to 6; a keycap 0 or 7 stays plain text.
        const bool keycapped = line.size() > signEnd && line.at(signEnd) == QChar(keycap) && line.at(0).isDigit() &&
                               line.at(0).digitValue() > 0 && line.at(0).digitValue() < int(boxed.size());
        if (keycapped) {
            found = true;
            lines.push_back({QString::number(lines.size()), boxed.at(line.at(0).digitValue()), line.mid(signEnd + 1).trimmed()});
        } else {
            lines.push_back({QString::number(lines.size()), QString(), line});
        }
    }
    auto *model = new RowModel<KeycapLine>(nullptr);
    if (found)
        model->setRows(std::move(lines));
    return model;
}
