#include "view_harness.h"

#include "platform/async/event_loop.h"

#include <QCoreApplication>

#include <QQmlComponent>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QMetaMethod>
#include <QSet>
#include "translate/translations.h"
#include "platform/fonts.h"
#include "theme/theme_controller.h"

// The style is read once, when the first QML that imports the controls loads: set it at start-up,
// before any engine of any test exists.
static void useMaterialStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}
Q_COREAPP_STARTUP_FUNCTION(useMaterialStyle)

ViewHarness::ViewHarness(std::unique_ptr<ProviderContainer> container, QSize size)
    : m_container(container ? std::move(container) : std::make_unique<ProviderContainer>())
{
    // The bundled fonts, as the program loads them: the outlined icons exist only there.
    static const bool fontsLoaded = !loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts")).isEmpty();
    Q_UNUSED(fontsLoaded);
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->setOutputWarningsToStandardError(true);
    m_container->attachTo(m_engine.get());
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors) {
            m_warnings.append(e.toString());
            QTest::qFail(qPrintable(QStringLiteral("QML warning: ") + e.toString()), __FILE__, __LINE__);
        }
    });
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_window->show();
}

ViewHarness::~ViewHarness()
{
    // Torn down as the program is, with the loop's queued work run after each part (routes that
    // ended, deletions asked for): no loop turn may follow the last test.
    for (const QPointer<QQuickItem> &item : std::as_const(m_loaded))
        delete item.data();
    runQueuedWork();
    // As the program does: the screens go while their window still draws, and one more frame frees
    // what their items left to the scene graph; the images only they showed leave the cache.
    m_window->releaseResources();
    (void)m_window->grabWindow();
    m_window.reset();
    m_engine.reset();
    runQueuedWork();
    m_container.reset();
    runQueuedWork();
}

ThemeController *ViewHarness::theme()
{
    // The module's types are registered when it is first imported.
    QQmlComponent component(m_engine.get());
    component.setData("import QtQml\nimport Zelvo512\nQtObject {}\n", QUrl());
    return m_engine->singletonInstance<ThemeController *>(qmlTypeId("Zelvo512", 1, 0, "Theme"));
}

QQuickItem *ViewHarness::load(const QString &typeName, const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get());
    component.setData(QStringLiteral("import Zelvo512\n%1 {}\n").arg(typeName).toUtf8(), QUrl());
    if (component.isError()) {
        QTest::qFail(qPrintable(component.errorString()), __FILE__, __LINE__);
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        QTest::qFail(qPrintable(QStringLiteral("%1 is not an item: %2").arg(typeName, component.errorString())),
                     __FILE__, __LINE__);
        delete object;
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    item->setSize(m_window->size());
    m_root = item;
    m_loaded.append(item);
    return item;
}

void collectItems(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == objectName)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, objectName, out);
}

QList<QQuickItem *> ViewHarness::findAll(const QString &objectName) const
{
    QList<QQuickItem *> out;
    collectItems(m_window->contentItem(), objectName, out);
    return out;
}

QQuickItem *ViewHarness::find(const QString &objectName) const
{
    const auto all = findAll(objectName);
    return all.isEmpty() ? nullptr : all.first();
}

void ViewHarness::click(QQuickItem *item)
{
    QVERIFY2(item, "no item to click");
    QQuickWindow *window = item->window();
    QVERIFY2(window, "the item is not in a window");
    // As a user would, scroll every enclosing flickable until the item is inside it. A layout
    // still pending moves the item once it runs, so scroll again until nothing moves.
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
        // Rows and columns place their children when the window polishes, before its next frame:
        // until then a rebuilt item still sits where it was created.
        QQuickTest::qWaitForPolish(window);
        bool scrolled = false;
        for (QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
            if (!a->inherits("QQuickFlickable"))
                continue;
            const QRectF r = item->mapRectToItem(a, QRectF(0, 0, item->width(), item->height()));
            const qreal contentY = a->property("contentY").toReal();
            qreal shift = 0;
            if (r.bottom() > a->height())
                shift = r.bottom() - a->height();
            if (r.top() - shift < 0)
                shift = r.top();
            if (shift != 0) {
                a->setProperty("contentY", contentY + shift);
                QCoreApplication::processEvents();
                scrolled = true;
            }
        }
        if (!scrolled)
            break;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QVERIFY2(QRectF(QPointF(0, 0), window->size()).contains(centre),
             qPrintable(QStringLiteral("the item %1 is outside the window, at %2,%3")
                            .arg(item->objectName()).arg(centre.x()).arg(centre.y())));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void ViewHarness::setText(QQuickItem *item, const QString &text)
{
    QVERIFY2(item, "no text field");
    item->forceActiveFocus();
    item->setProperty("text", text);
    // TextField emits textEdited only for user edits; views that listen to it get it here.
    const int index = item->metaObject()->indexOfSignal("textEdited()");
    if (index >= 0)
        item->metaObject()->method(index).invoke(item);
}

namespace {

void collectTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    const QMetaObject *meta = item->metaObject();
    // Texts, inputs and edits, also under the types that QML files derive from them.
    bool textItem = meta->indexOfProperty("placeholderText") >= 0;
    for (const QMetaObject *m = meta; m && !textItem; m = m->superClass())
        textItem = QByteArray(m->className()).startsWith("QQuickText");
    if (textItem) {
        const QFont font = item->property("font").value<QFont>();
        if (!font.family().startsWith(QLatin1String("Material Icons"))) {
            for (const char *name : {"text", "placeholderText"}) {
                const QString value = item->property(name).toString();
                if (!value.isEmpty() && !(qstrcmp(name, "placeholderText") == 0 && !item->property("text").toString().isEmpty()))
                    out.append(value);
            }
        }
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

} // namespace

QStringList ViewHarness::visibleTexts() const
{
    QStringList out;
    collectTexts(m_window->contentItem(), out);
    out.removeDuplicates();
    return out;
}

QStringList ViewHarness::foreignTexts(const QString &language) const
{
    QSet<QString> own, others, keys;
    for (const QString &name : translate::tableNames()) {
        const TranslationTable *table = translate::table(name);
        for (auto lang = table->constBegin(); lang != table->constEnd(); ++lang) {
            for (auto text = lang->constBegin(); text != lang->constEnd(); ++text) {
                (lang.key() == language ? own : others).insert(text.value());
                if (text.value() != text.key())
                    keys.insert(text.key());
            }
        }
    }
    QStringList out;
    for (const QString &shown : visibleTexts()) {
        QStringList parts = shown.split(QLatin1Char('\n'));
        for (const QString &line : shown.split(QLatin1Char('\n')))
            parts << line.split(QStringLiteral(": "));
        for (const QString &part : parts) {
            const QString p = part.trimmed();
            if (p.isEmpty() || own.contains(p))
                continue;
            if (others.contains(p) || keys.contains(p)) {
                out.append(shown);
                break;
            }
        }
    }
    return out;
}
