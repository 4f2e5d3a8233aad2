#include "icon_font.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

bool MaterialIcons::holds(const QString &ligature)
{
    static QHash<QString, bool> known;
    if (ligature.isEmpty())
        return false;
    const auto it = known.constFind(ligature);
    if (it != known.constEnd())
        return *it;
    QFont font(family());
    font.setPixelSize(24);
    QTextLayout layout(ligature, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    bool ours = true;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        glyphs += int(run.glyphIndexes().size());
        ours = ours && run.rawFont().familyName() == family();
    }
    const bool held = glyphs == 1 && ours;
    known.insert(ligature, held);
    return held;
}

QString MaterialIcons::glyph(const QString &name, bool filled)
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
    if (!filled && holds(base + QStringLiteral("_outline")))
        return base + QStringLiteral("_outline");
    if (holds(base))
        return base;
    return holds(name) ? name : QString();
}
