#include "app/shell/filter_chips.h"
#include "support/view_harness.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {
// A row of chips with an item after them; its chips are given as a state gives them.
const char *kRow = "import QtQuick\nimport Zelvo512\n"
                   "FilterChips {\n"
                   "  selectedKey: \"all\"\n"
                   "  Rectangle { objectName: \"after\"; width: 60; height: 36 }\n"
                   "}\n";

// Four chips, the second with a Material icon and the third with drawn path data.
QList<FilterChip> fourChips()
{
    return {{.key = "all", .label = "Tous les biens"},
            {.key = "paid", .label = "Payés ce mois", .iconName = "payment"},
            {.key = "drawn", .label = "Vacants", .iconPath = "M2 2h20v20H2z"},
            {.key = "late", .label = "En retard de paiement"}};
}

QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * under.redF()), float(a * top.greenF() + (1 - a) * under.greenF()),
                            float(a * top.blueF() + (1 - a) * under.blueF()));
}
} // namespace

class TestFilterChips : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> harness;
    std::unique_ptr<QQuickItem> row;

    QQuickItem *chip(const char *key) { return harness->find(QStringLiteral("filterChip_") + QLatin1String(key)); }
    QList<QQuickItem *> chips()
    {
        return {chip("all"), chip("paid"), chip("drawn"), chip("late")};
    }
    static QQuickItem *part(QQuickItem *item, const char *name)
    {
        QList<QQuickItem *> found;
        collectItems(item, QString::fromLatin1(name), found);
        return found.size() == 1 ? found.first() : nullptr;
    }
    void setDark(bool dark)
    {
        harness->engine().singletonInstance<ThemeController *>(qmlTypeId("Zelvo512", 1, 0, "Theme"))->setDark(dark);
    }

private slots:
    void init()
    {
        harness = std::make_unique<ViewHarness>();
        QQmlComponent component(&harness->engine());
        component.setData(kRow, QUrl());
        // Given as a state's property is bound: as the row is made.
        row.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"chips", QVariant::fromValue(fourChips())}})));
        QVERIFY2(row, qPrintable(component.errorString()));
        row->setParentItem(harness->window().contentItem());
        row->setWidth(harness->window().width());
    }
    void cleanup()
    {
        row.reset();
        harness.reset();
    }

    // A scrolling row keeps its chips on one line past its width; a wrapping one goes on to further
    // lines within its width and grows to hold them.
    void chipsScrollOrWrap_data()
    {
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("scrolls, narrow") << false << 260.0 << true;
        QTest::newRow("wraps, narrow") << true << 260.0 << false;
        QTest::newRow("wraps, wide") << true << 1200.0 << true;
    }
    void chipsScrollOrWrap()
    {
        QFETCH(bool, wraps);
        QFETCH(qreal, width);
        QFETCH(bool, oneLine);
        row->setProperty("wraps", wraps);
        row->setWidth(width);
        const auto lines = [&] {
            QSet<qreal> tops;
            for (QQuickItem *c : chips())
                tops.insert(c->mapToItem(row.get(), QPointF()).y());
            return tops.size();
        };
        QTRY_VERIFY(chip("late") && chip("late")->isVisible() && chip("late")->width() > 0);
        // Laid out: the chips no longer stand on one spot.
        QTRY_VERIFY(chip("late")->mapToItem(row.get(), QPointF()) != chip("all")->mapToItem(row.get(), QPointF()));
        QCOMPARE(lines() == 1, oneLine);
        qreal lowest = 0;
        for (QQuickItem *c : chips()) {
            const QRectF r = c->mapRectToItem(row.get(), QRectF(0, 0, c->width(), c->height()));
            QCOMPARE(r.height(), 36.0);
            if (wraps)
                QVERIFY2(r.x() >= 16 && r.right() <= width - 16, qPrintable(QString::number(r.right())));
            lowest = std::max(lowest, r.bottom());
        }
        if (wraps)
            QCOMPARE(row->implicitHeight(), lowest);
        else
            QVERIFY(row->property("contentWidth").toReal() > width);
    }

    // What the row holds besides its chips comes after the last one, on its line.
    void itemsAfterTheChipsFollowTheLastOne()
    {
        QQuickItem *after = harness->find(QStringLiteral("after"));
        QVERIFY(after);
        QTRY_VERIFY(chip("late") && chip("late")->width() > 0);
        const QRectF last = chip("late")->mapRectToItem(row.get(), QRectF(0, 0, chip("late")->width(), 36));
        QTRY_COMPARE(after->mapToItem(row.get(), QPointF()).x(), last.right() + 8);
        QCOMPARE(after->mapToItem(row.get(), QPointF()).y(), last.y());
        QCOMPARE(row->property("contentWidth").toReal(), last.right() + 8 + 60 + 16);
    }

    // A tap chooses its chip, the selected one too.
    void aTapChoosesTheChip()
    {
        QSignalSpy chosen(row.get(), SIGNAL(chosen(QString)));
        QTRY_VERIFY(chip("late") && chip("late")->width() > 0);
        ViewHarness::click(chip("late"));
        ViewHarness::click(chip("all"));
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("late"));
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("all"));
    }

    // A chip shows the icon it names, drawn or from the font, or the check mark when selected
    // without one; the selected chip's border is as wide as asked.
    void chipsShowTheirIconsAndTheSelectedBorder()
    {
        row->setProperty("selectedBorderWidth", 2);
        QTRY_VERIFY(chip("late") && chip("late")->width() > 0);
        const auto shown = [](QQuickItem *c, const char *name) { return part(c, name) && part(c, name)->isVisible(); };
        for (const char *key : {"all", "paid", "drawn", "late"}) {
            row->setProperty("selectedKey", QString::fromLatin1(key));
            for (QQuickItem *c : chips()) {
                const bool selected = c == chip(key);
                const bool drawn = c == chip("drawn");
                QCOMPARE(shown(c, "chipPathIcon"), drawn);
                QCOMPARE(shown(c, "chipIcon"), c == chip("paid") || (selected && !drawn));
                if (shown(c, "chipIcon"))
                    QCOMPARE(part(c, "chipIcon")->property("name").toString(),
                             c == chip("paid") ? QStringLiteral("payment") : QStringLiteral("check"));
                const auto *background = c->property("background").value<QQuickItem *>();
                QCOMPARE(background->property("border").value<QObject *>()->property("width").toReal(), selected ? 2.0 : 1.0);
            }
        }
    }

    // The chips as a state hands them out, with or without either kind of icon: each chip shows its
    // own, and a new list (another language, an icon given or taken) changes the chips where they
    // stand.
    void chipsTakeWhatTheirStateGives()
    {
        row->setProperty("showCheck", false);
        row->setProperty("chips", QVariant::fromValue(QList<FilterChip>{
                                      {.key = "all", .label = "Tous"},
                                      {.key = "paid", .label = "Payés", .iconName = "payment"},
                                      {.key = "drawn", .label = "Vacants", .iconPath = "M2 2h20v20H2z"}}));
        QTRY_VERIFY(chip("drawn") && chip("drawn")->width() > 0 && !chip("late"));
        const auto shows = [](QQuickItem *c, const char *label, const QString &fontIcon, const QString &path) {
            QCOMPARE(part(c, "chipLabel")->property("text").toString(), QString::fromUtf8(label));
            QCOMPARE(part(c, "chipIcon")->isVisible(), !fontIcon.isEmpty());
            if (!fontIcon.isEmpty())
                QCOMPARE(part(c, "chipIcon")->property("name").toString(), fontIcon);
            QCOMPARE(part(c, "chipPathIcon")->isVisible(), !path.isEmpty());
            QCOMPARE(part(c, "chipPathIcon")->property("path").toString(), path);
        };
        shows(chip("all"), "Tous", {}, {});
        shows(chip("paid"), "Payés", QStringLiteral("payment"), {});
        shows(chip("drawn"), "Vacants", {}, QStringLiteral("M2 2h20v20H2z"));

        QQuickItem *const paid = chip("paid");
        row->setProperty("chips", QVariant::fromValue(QList<FilterChip>{
                                      {.key = "all", .label = "All", .iconName = "home"},
                                      {.key = "paid", .label = "Paid"},
                                      {.key = "drawn", .label = "Vacant", .iconPath = "M4 4h16v16H4z"}}));
        QCOMPARE(chip("paid"), paid);
        shows(chip("all"), "All", QStringLiteral("home"), {});
        shows(chip("paid"), "Paid", {}, {});
        shows(chip("drawn"), "Vacant", {}, QStringLiteral("M4 4h16v16H4z"));
    }

    // Chips written in a view would name their fields where nothing checks them (a misspelt
    // "lable" made a blank chip): they are refused with a warning, and the row shows none of them.
    void chipsWrittenInAViewAreRefused_data()
    {
        QTest::addColumn<QByteArray>("chips");
        QTest::addColumn<QString>("warning");
        QTest::newRow("maps") << QByteArray("[ { key: \"all\", label: \"Tous\" } ]") << "row 0 is a QVariantMap, not a FilterChip";
        QTest::newRow("texts") << QByteArray("[ \"all\", \"paid\" ]") << "row 0 is a QString, not a FilterChip";
        QTest::newRow("a text") << QByteArray("\"all\"") << "the rows are a QString, not a list of FilterChip";
    }
    void chipsWrittenInAViewAreRefused()
    {
        QFETCH(QByteArray, chips);
        QFETCH(QString, warning);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setOutputWarningsToStandardError(false);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &errors) {
            for (const QQmlError &e : errors)
                warnings << e.toString();
        });
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Zelvo512\nFilterChips { chips: " + chips + " }\n", QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        QVERIFY2(!warnings.filter(warning).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QList<QQuickItem *> shown;
        collectItems(qobject_cast<QQuickItem *>(made.get()), QStringLiteral("filterChip_all"), shown);
        QVERIFY(shown.isEmpty());
    }

    // Every label reads at 4.5:1 on its chip, filled or tinted, selected or not, in both themes.
    void labelsReadOnTheirChips_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("light, filled") << false << false;
        QTest::newRow("light, tinted") << false << true;
        QTest::newRow("dark, filled") << true << false;
        QTest::newRow("dark, tinted") << true << true;
    }
    void labelsReadOnTheirChips()
    {
        QFETCH(bool, dark);
        QFETCH(bool, tinted);
        setDark(dark);
        row->setProperty("tinted", tinted);
        QTRY_VERIFY(chip("late") && chip("late")->width() > 0);
        const ThemeData theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        for (QQuickItem *c : chips()) {
            const QColor fill = c->property("background").value<QQuickItem *>()->property("color").value<QColor>();
            const QColor ink = part(c, "chipLabel")->property("color").value<QColor>();
            for (const QColor &under : {theme.scaffoldBackground, theme.colorScheme.surface}) {
                const double ratio = AppTheme::contrast(ink, over(fill, under));
                QVERIFY2(ratio >= 4.5, qPrintable(c->objectName() + ": " + QString::number(ratio, 'f', 2)));
            }
        }
        // Tinted, the selected chip is told by its amber and its icon, not by a filled amber.
        const QColor selectedFill = chip("all")->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        QCOMPARE(selectedFill.alphaF() < 1, tinted);
    }
};

QTEST_MAIN(TestFilterChips)
#include "tst_filter_chips.moc"
