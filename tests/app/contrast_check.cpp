#include "contrast_check.h"

#include "layout_check.h"
#include "app/shell/icon_font.h"

#include <QDir>
#include <QImage>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Whether the theme shown under `root` is the dark one.
bool darkTheme(QQuickItem *root)
{
    const std::function<QQmlEngine *(QQuickItem *)> engineUnder = [&](QQuickItem *item) -> QQmlEngine * {
        if (QQmlEngine *engine = qmlEngine(item))
            return engine;
        for (QQuickItem *child : item->childItems())
            if (QQmlEngine *engine = engineUnder(child))
                return engine;
        return nullptr;
    };
    QQmlEngine *engine = engineUnder(root);
    QObject *theme = engine ? engine->singletonInstance<QObject *>(qmlTypeId("Zelvo512", 1, 0, "Theme")) : nullptr;
    return theme && theme->property("dark").toBool();
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}
QString shownText(const QQuickItem *item)
{
    const QVariant display = item->property("displayText");
    return (display.isValid() ? display : item->property("text")).toString();
}

// WCAG 2.1 relative luminance and contrast ratio.
double linear(int c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const QColor &c) { return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue()); }
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
QColor blend(const QColor &over, double alpha, const QColor &under)
{
    const auto mix = [alpha](int a, int b) { return int(std::lround(alpha * a + (1 - alpha) * b)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}
QColor median(std::vector<QRgb> &pixels)
{
    const auto at = [&pixels](int (*part)(QRgb)) {
        std::vector<int> values(pixels.size());
        std::transform(pixels.begin(), pixels.end(), values.begin(), part);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    return QColor(at(qRed), at(qGreen), at(qBlue));
}

void collectTextItems(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isText(item) && !shownText(item).trimmed().isEmpty()
        && !item->property("font").value<QFont>().family().startsWith(MaterialIcons::family())) // icons, filled or outlined
        out << item;
    for (QQuickItem *child : item->childItems())
        collectTextItems(child, out);
}

// The part of the item's box that its clipping ancestors and the window leave visible, in scene
// coordinates.
QRectF visibleBox(QQuickItem *item)
{
    // Where its glyphs are drawn: a text laid out wider than its words must not take in what other
    // items draw beside them.
    const QRectF drawn = item->boundingRect();
    QRectF box = item->mapRectToScene(drawn.isEmpty() ? QRectF(0, 0, item->width(), item->height()) : drawn);
    for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            box &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    return box & QRectF(QPointF(0, 0), item->window()->size());
}

} // namespace

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The item's objectName, or its type and text under the nearest named ancestor.
QString nameOf(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString owner;
    for (const QQuickItem *a = item->parentItem(); a && owner.isEmpty(); a = a->parentItem())
        owner = a->objectName();
    QString type = QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
    return (owner.isEmpty() ? QString() : owner + QLatin1Char('/')) + type + QStringLiteral(" \"")
         + shownText(item).left(40).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('"');
}

// Whether the item lies within the window's width: a pager's other pages and a step form's other
// steps sit beside it, out of sight (what lies below is scrolled to before a click).
bool acrossTheWindow(QQuickItem *item)
{
    const qreal x = item->mapToScene(QPointF(item->width() / 2, 0)).x();
    return x >= 0 && x < item->window()->width();
}

namespace {

// A card filled nearly as what lies around it shows its edge by its elevation's shadow: the
// pixels just under its bottom edge are darker than the ground beside it.
QStringList cardsStandOut(QQuickItem *root, const QImage &pixels)
{
    QStringList faults;
    // A border shows the edge by itself. A pen never set draws nothing but reads as 1 px of
    // black (its validity is not a property); no card of the theme is outlined in black.
    // A gradient (a Gradient object or a preset's name) fills it instead of its colour.
    const auto painted = [](QQuickItem *item) {
        const QJSValue gradient = item->property("gradient").value<QJSValue>();
        return !gradient.isUndefined() && !gradient.isNull();
    };
    const auto outlined = [](QQuickItem *item) {
        const QObject *pen = item->property("border").value<QObject *>();
        const QColor color = pen ? pen->property("color").value<QColor>() : QColor();
        const qreal width = pen ? pen->property("width").toReal() : 0;
        return width > 0 && color.alpha() > 0 && !(width == 1 && color == QColor(Qt::black));
    };
    const qreal ratio = pixels.devicePixelRatio();
    const auto at = [&](QPointF scene) -> std::optional<QColor> {
        const QPoint p = (scene * ratio).toPoint();
        if (!pixels.rect().contains(p))
            return std::nullopt;
        return QColor(pixels.pixel(p));
    };
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QColor fill = item->property("color").value<QColor>();
        const bool card = item->inherits("QQuickRectangle") && item->property("radius").toReal() >= 12 && item->width() >= 80
                       && item->height() >= 48 && fill.alpha() == 255 && !painted(item)
                       && !outlined(item);
        if (card && effectiveOpacity(item) > 0.99 && acrossTheWindow(item)) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRectF seen = visibleBox(item);
            const auto ground = at(QPointF(box.left() - 3, box.center().y()));
            const auto under = at(QPointF(box.center().x(), box.bottom() + 1));
            // Only where its bottom edge and the ground beside it are in sight.
            if (ground && under && seen.bottom() >= box.bottom() - 1 && contrast(fill, *ground) < 1.1
                && contrast(*under, *ground) < 1.08)
                faults << (QStringLiteral("%1 (%2 on %3) shows no edge: no shadow under it").arg(nameOf(item), fill.name(), ground->name()));
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return faults;
}

} // namespace

// Measures every text shown under `root` against the pixels behind it.
QStringList measureShown(QQuickWindow &window, QQuickItem *root, const QString &shot)
{
    QStringList faults;
    QList<QQuickItem *> texts;
    collectTextItems(root, texts);
    const QImage shownPixels = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    // ZELVO_CRAWL_SHOTS=FOLDER keeps what each screen and popup showed, for a person to look at.
    if (const QString shots = qEnvironmentVariable("ZELVO_CRAWL_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QString file = shot + QStringLiteral(".png");
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
        shownPixels.save(QDir(shots).filePath(file));
    }
    // The icons are hidden with the texts: what lies under each is measured against 3:1.
    const QList<ShownIcon> icons = shownIcons(root);
    QList<qreal> opacities;
    for (QQuickItem *text : texts) {
        opacities << text->opacity();
        text->setOpacity(0);
    }
    QList<qreal> iconOpacities;
    for (const ShownIcon &icon : icons) {
        iconOpacities << icon.item->opacity();
        icon.item->setOpacity(0);
    }
    const QImage behind = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < texts.size(); ++i)
        texts[i]->setOpacity(opacities[i]);
    for (int i = 0; i < icons.size(); ++i)
        icons[i].item->setOpacity(iconOpacities[i]);
    const qreal ratio = shownPixels.devicePixelRatio();
    const QRect bounds = shownPixels.rect();
    // The pixels behind an item's visible box, and those of them that it changes.
    const auto pixelsUnder = [&](QQuickItem *item, std::vector<QRgb> &changed, std::vector<QRgb> &all) {
        const QRectF scene = visibleBox(item);
        const QRect box = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect() & bounds;
        for (int y = box.top(); !box.isEmpty() && y <= box.bottom(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(shownPixels.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(behind.constScanLine(y));
            for (int x = box.left(); x <= box.right(); ++x) {
                all.push_back(b[x]);
                if (a[x] != b[x])
                    changed.push_back(b[x]);
            }
        }
        return !box.isEmpty();
    };
    QList<QQuickItem *> drawnTexts;
    for (int i = 0; i < texts.size(); ++i) {
        QQuickItem *text = texts[i];
        std::vector<QRgb> glyphs, all;
        if (!pixelsUnder(text, glyphs, all))
            continue;
        if (!glyphs.empty())
            drawnTexts << text;
        if (!text->isEnabled()) // a disabled control's text is exempt, as WCAG exempts inactive components
            continue;
        const QColor color = text->property("color").value<QColor>();
        const double alpha = color.alphaF() * opacities[i] * effectiveOpacity(text->parentItem());
        if (alpha <= 0.01)
            continue;
        // No pixel changed: either hidden under another item, or drawn in its background's colour
        // (any other colour changes the pixels of its glyphs' edges at least).
        const QColor background = median(glyphs.empty() ? all : glyphs);
        const QColor drawn = blend(color, alpha, background);
        const double ratioFound = contrast(drawn, background);
        if (glyphs.empty() && ratioFound >= 1.05)
            continue;
        const QFont font = text->property("font").value<QFont>();
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const bool hint = QByteArray(text->metaObject()->className()).contains("Placeholder");
        const bool large = px >= 24 || (font.weight() >= QFont::Bold && px >= 18.66);
        const double needed = hint || large ? 3.0 : 4.5;
        // A text under a button that floats over its list is read once the list is scrolled.
        if (ratioFound < needed && !underFloatingControl(text, root))
            faults << (QStringLiteral("%1 %2 on %3: contrast %4:1, below %5:1")
                             .arg(nameOf(text), drawn.name(), background.name())
                             .arg(ratioFound, 0, 'f', 2)
                             .arg(needed, 0, 'f', 1));
    }
    // An icon that alone says what it means (no text beside it to say it) is a graphic that
    // must reach 3:1 against what lies under it.
    const auto labelled = [&](QQuickItem *icon) {
        const QRectF near = visibleBox(icon).adjusted(-32, -32, 32, 32);
        return std::any_of(drawnTexts.begin(), drawnTexts.end(), [&](QQuickItem *text) {
            return !text->inherits("QQuickTextInput") && near.intersects(visibleBox(text));
        });
    };
    // In the dark theme, an icon on a tile or an avatar of its own, or inside a field, is the
    // graphic that says what the tile or the field holds: it reaches 3:1 even with a text beside
    // it (a hue's dark shade on its own faint tint is where dark grounds lose it).
    const bool dark = darkTheme(root);
    const auto onTile = [dark](QQuickItem *icon) {
        if (!dark)
            return false;
        int depth = 0;
        for (QQuickItem *a = icon->parentItem(); a && depth < 3; a = a->parentItem(), ++depth) {
            if (a->inherits("QQuickTextInput"))
                return true;
            // A tint is a plain fill: a gradient paints a bar's or a button's highlight instead.
            const QJSValue gradient = a->property("gradient").value<QJSValue>();
            if (a->inherits("QQuickRectangle") && a->property("radius").toReal() > 0 && a->width() <= 96
                && a->height() <= 96 && a->property("color").value<QColor>().alpha() > 0
                && (gradient.isUndefined() || gradient.isNull()))
                return true;
        }
        return false;
    };
    for (int i = 0; i < icons.size(); ++i) {
        const ShownIcon &icon = icons[i];
        if (!icon.owner->isEnabled() || effectiveOpacity(icon.item) <= 0.01)
            continue;
        std::vector<QRgb> glyphs, all;
        if (!pixelsUnder(icon.item, glyphs, all))
            continue;
        const QColor color = icon.owner->property("color").value<QColor>();
        const double alpha = color.alphaF() * iconOpacities[i] * effectiveOpacity(icon.item->parentItem());
        if (alpha <= 0.01)
            continue;
        const QColor background = median(glyphs.empty() ? all : glyphs);
        const QColor drawn = blend(color, alpha, background);
        const double ratioFound = contrast(drawn, background);
        if (glyphs.empty() && ratioFound >= 1.05)
            continue;
        if (ratioFound < 3.0 && (!labelled(icon.item) || onTile(icon.item)))
            faults << (QStringLiteral("icon %1 \"%2\" %3 on %4: contrast %5:1, below 3:1")
                             .arg(nameOf(icon.owner), icon.owner->property("name").toString(), drawn.name(), background.name())
                             .arg(ratioFound, 0, 'f', 2));
    }
    faults << cardsStandOut(root, shownPixels);
    LayoutCheck layout;
    layout.nameOf = nameOf;
    faults << layout.faults(root, drawnTexts);
    return faults;
}
