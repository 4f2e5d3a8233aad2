#include "icon_font.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

bool MaterialIcons::holds(const QString &ligature, const QString &fontFamily)
{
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
    return {family(), holds(name) ? name : QString()};
}

QString MaterialIcons::glyph(const QString &name, bool filled) { return choose(name, filled).ligature; }

QString MaterialIcons::familyOf(const QString &name, bool filled) { return choose(name, filled).family; }
