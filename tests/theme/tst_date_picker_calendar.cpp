/*
 * Checks which month a DatePickerCalendar shows, which days it lets be picked and what it answers,
 * first on the bare object and then through the AppDatePicker control created from QML. The
 * table-driven tests give the object a range and an initial day with showRange, replay navigation
 * steps through walk, and read the outcome back in a compact form: signed day numbers from
 * cellsOf, a year and month from shownOf. A range is shown before months are stepped or a day is
 * picked, as both depend on it. Each test builds its own calendar or harness, so no state passes
 * from one to another.
 */
#include "support/view_harness.h"
#include "theme/date_picker_calendar.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {
// Finds a role number by searching the model's role names for the text, the same names a QML
// delegate binds to, so the tests do not depend on the numbers. A name the model does not have
// gives -1.
int roleOf(const DatePickerCalendar &calendar, const char *name)
{
    return calendar.roleNames().key(QByteArray(name), -1);
}

// The cells of the shown month: a blank is 0, a day that cannot be picked is negative.
QList<int> cellsOf(const DatePickerCalendar &calendar)
{
    // Reads the grid through the model interface, one number for each row in row order. Since -0
    // is 0, a blank reads 0 whatever its "selectable" role says.
    QList<int> cells;
    for (int row = 0; row < calendar.rowCount(); ++row) {
        const QModelIndex index = calendar.index(row);
        const int day = calendar.data(index, roleOf(calendar, "day")).toInt();
        cells << (calendar.data(index, roleOf(calendar, "selectable")).toBool() ? day : -day);
    }
    return cells;
}

// Six weeks of cells whatever the month: blanks before the 1st, the days, blanks after the last.
QList<int> expectedCells(int blanks, int days, int firstPickable, int lastPickable)
{
    // For example, expectedCells(5, 31, 1, 10) gives five zeros, 1 to 10, then -11 to -31, then
    // six zeros, which makes 42 cells.
    QList<int> cells(blanks, 0);
    for (int d = 1; d <= days; ++d)
        cells << (d >= firstPickable && d <= lastPickable ? d : -d);
    // This only ever adds cells. The longest case is 6 blanks and 31 days, 37 cells, so there is
    // always room for the tail.
    while (cells.size() < DatePickerCalendar::kCells)
        cells << 0;
    return cells;
}

// The month is padded to two digits so that the text matches the first seven characters of an ISO
// date: year 2025 and month 3 give "2025-03".
QString shownOf(const DatePickerCalendar &calendar)
{
    return QStringLiteral("%1-%2").arg(calendar.shownYear()).arg(calendar.shownMonth(), 2, 10, QLatin1Char('0'));
}

// "<" and ">" step a month back and on; a number picks that year.
void walk(DatePickerCalendar &calendar, const QStringList &steps)
{
    // Steps run in list order, each on the month the one before left. Text that is neither an
    // arrow nor a number becomes year 0, because toInt gives 0 when it fails.
    for (const QString &step : steps) {
        if (step == QLatin1String("<"))
            calendar.showPreviousMonth();
        else if (step == QLatin1String(">"))
            calendar.showNextMonth();
        else
            calendar.showYear(step.toInt());
    }
}
} // namespace

// Qt Test runs each private slot as a test. A slot with the same name plus "_data" runs first and
// fills the table, and the test then runs once for each row.
class TestDatePickerCalendar : public QObject {
    Q_OBJECT
private slots:
    // Monday first: the blanks before the 1st, the month's length, the days the range allows.
    void monthGrid_data()
    {
        // Columns come before rows, and their names and types must match the QFETCH calls in the
        // test. The values of a row follow the order of the columns.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QList<int>>("cells");
        // 1 March 2025 is a Saturday, so Monday to Friday leave five blanks before it.
        QTest::newRow("31 days, starting on a Saturday")
            << "2000-01-01" << "2025-03-03" << "2025-12-31" << expectedCells(5, 31, 1, 31);
        // No leading blank at all: the 30 days start in the first cell and 12 blanks follow them.
        QTest::newRow("starting on a Monday") << "2025-01-01" << "2025-09-09" << "2025-12-31" << expectedCells(0, 30, 1, 30);
        // Six blanks, the most a week that starts on Monday can need.
        QTest::newRow("starting on a Sunday") << "2025-01-01" << "2025-06-09" << "2025-12-31" << expectedCells(6, 30, 1, 30);
        QTest::newRow("February of a leap year") << "2020-01-01" << "2024-02-10" << "2025-12-31" << expectedCells(3, 29, 1, 29);
        QTest::newRow("February of a common year") << "2020-01-01" << "2025-02-10" << "2025-12-31" << expectedCells(5, 28, 1, 28);
        // 2000 divides by 400 and keeps its 29th of February. 2100, in the next row, divides by
        // 100 but not by 400 and has 28 days.
        QTest::newRow("2000, a leap year by 400") << "1999-01-01" << "2000-02-10" << "2000-12-31" << expectedCells(1, 29, 1, 29);
        QTest::newRow("2100, common by 100") << "2099-01-01" << "2100-02-10" << "2100-12-31" << expectedCells(0, 28, 1, 28);
        // Days after the end of the range keep their cells and only turn negative: 11 to 31 are
        // still in the grid but cannot be picked.
        QTest::newRow("today the last day") << "2000-01-01" << "2025-03-03" << "2025-03-10" << expectedCells(5, 31, 1, 10);
        QTest::newRow("the first day within the month") << "2015-03-13" << "2015-03-13" << "2035-03-08" << expectedCells(6, 31, 13, 31);
        // Both ends cut the same month, and both are included: 5 and 11 can be picked, 4 and 12
        // cannot.
        QTest::newRow("both ends in one month") << "2025-03-05" << "2025-03-06" << "2025-03-11" << expectedCells(5, 31, 5, 11);
        QTest::newRow("the 29th the last day") << "2024-01-01" << "2024-02-01" << "2024-02-29" << expectedCells(3, 29, 1, 29);
        QTest::newRow("the 31st of December the last day")
            << "2024-01-01" << "2024-12-25" << "2024-12-31" << expectedCells(6, 31, 1, 31);
    }
    void monthGrid()
    {
        QFETCH(QString, first);
        QFETCH(QString, initial);
        QFETCH(QString, last);
        QFETCH(QList<int>, cells);
        DatePickerCalendar calendar;
        calendar.showRange(first, initial, last);
        // Comparing with the initial day's own month works because every row of this table has its
        // initial day inside the range. Days outside it are covered by showsMonthsInsideTheRange.
        QCOMPARE(shownOf(calendar), initial.left(7));
        QCOMPARE(cellsOf(calendar), cells);
    }

    // Where the calendar opens and where stepping and the year list lead it, always inside the range.
    void showsMonthsInsideTheRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("canShowPrevious");
        QTest::addColumn<bool>("canShowNext");
        QTest::newRow("on the initial month") << "2000-01-01" << "2024-11-20" << "2025-03-10" << QStringList{} << "2024-11" << true << true;
        QTest::newRow("the last month") << "2000-01-01" << "2025-03-10" << "2025-03-10" << QStringList{} << "2025-03" << true << false;
        QTest::newRow("the first month") << "2020-01-01" << "2020-01-31" << "2025-03-10" << QStringList{} << "2020-01" << false << true;
        // An initial day outside the range opens the nearest month inside it: January 2010 becomes
        // March 2015, where there is nothing earlier to step back to.
        QTest::newRow("an initial day before the range") << "2015-03-13" << "2010-01-01" << "2035-03-08" << QStringList{} << "2015-03" << false << true;
        QTest::newRow("an initial day after the range") << "2000-01-01" << "2026-05-01" << "2025-03-10" << QStringList{} << "2025-03" << true << false;
        QTest::newRow("no initial day") << "2000-01-01" << "" << "2025-03-10" << QStringList{} << "2025-03" << true << false;
        // Stepping back from January has to change the year as well: 2025-01 becomes 2024-12. The
        // next row crosses the same border the other way.
        QTest::newRow("back into last year") << "2000-01-01" << "2025-01-15" << "2025-03-10" << QStringList{"<"} << "2024-12" << true << true;
        QTest::newRow("on into next year") << "2000-01-01" << "2024-12-15" << "2025-03-10" << QStringList{">"} << "2025-01" << true << true;
        // Twelve steps back reach 2023-03 and twelve forward return. The initial day is a 31st,
        // which several months on the way do not have, and the step must still be exactly one
        // month.
        QTest::newRow("a year there and back") << "2000-01-01" << "2024-03-31" << "2025-03-10"
                                               << QStringList(12, QStringLiteral("<")) + QStringList(12, QStringLiteral(">"))
                                               << "2024-03" << true << true;
        // The first step reaches January 2020, and the other two have no effect because the range
        // starts there.
        QTest::newRow("not before the first month") << "2020-01-01" << "2020-02-29" << "2025-03-10" << QStringList{"<", "<", "<"} << "2020-01" << false << true;
        QTest::newRow("not after the last month") << "2000-01-01" << "2025-02-28" << "2025-03-10" << QStringList{">", ">"} << "2025-03" << true << false;
        QTest::newRow("a year keeps the month") << "2020-01-01" << "2023-07-10" << "2025-03-10" << QStringList{"2021"} << "2021-07" << true << true;
        // Picking a year keeps the month only where the range allows it: July 2025 lies after the
        // last day, so March 2025 is shown.
        QTest::newRow("this year, up to this month") << "2020-01-01" << "2023-07-10" << "2025-03-10" << QStringList{"2025"} << "2025-03" << true << false;
        // The same limit at the other end: February 2020 comes before the range starts, so May
        // 2020 is shown.
        QTest::newRow("the first year, from its month") << "2020-05-10" << "2022-02-10" << "2025-03-10" << QStringList{"2020"} << "2020-05" << false << true;
        // The year itself may be out of range. July 2031 falls back to the last month, as any
        // month past the end does.
        QTest::newRow("a year outside the list") << "2020-01-01" << "2023-07-10" << "2025-03-10" << QStringList{"2031"} << "2025-03" << true << false;
    }
    void showsMonthsInsideTheRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, initial);
        QFETCH(QString, last);
        QFETCH(QStringList, steps);
        DatePickerCalendar calendar;
        // Attached before the range is set, so the tester follows the model through showRange and
        // every step. In this mode a breach of the model rules fails the running test.
        QAbstractItemModelTester tester(&calendar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        calendar.showRange(first, initial, last);
        walk(calendar, steps);
        // The number of rows stays the same whatever month is shown, so stepping changes what the
        // cells hold and not how many there are.
        QCOMPARE(calendar.rowCount(), DatePickerCalendar::kCells);
        // QTEST compares with the named column of the current row, which is why these three
        // columns are not fetched above.
        QTEST(shownOf(calendar), "shown");
        QTEST(calendar.canShowPrevious(), "canShowPrevious");
        QTEST(calendar.canShowNext(), "canShowNext");
    }

    // The date a tapped day stands for, and the days that cannot be picked.
    void picksTheShownMonthsDay_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("picked"); // empty: refused
        QTest::newRow("a day of the month") << "2000-01-01" << "2025-01-10" << "2025-03-10" << QStringList{} << 3 << "2025-01-03";
        QTest::newRow("today, the last day") << "2000-01-01" << "2025-03-01" << "2025-03-10" << QStringList{} << 10 << "2025-03-10";
        // March has an 11th, but the range ends on the 10th, so the day is refused for the range
        // and not for the calendar.
        QTest::newRow("after today") << "2000-01-01" << "2025-03-01" << "2025-03-10" << QStringList{} << 11 << "";
        QTest::newRow("the first day") << "2015-03-13" << "2015-03-13" << "2035-03-08" << QStringList{} << 13 << "2015-03-13";
        QTest::newRow("before the first day") << "2015-03-13" << "2015-03-13" << "2035-03-08" << QStringList{} << 12 << "";
        QTest::newRow("the 29th of a leap February") << "2020-01-01" << "2024-02-01" << "2025-03-10" << QStringList{} << 29 << "2024-02-29";
        // A day the month does not have is refused and does not roll over: the 29th of February
        // 2025 must not become the 1st of March.
        QTest::newRow("no 29th in a common February") << "2020-01-01" << "2025-02-01" << "2025-03-10" << QStringList{} << 29 << "";
        QTest::newRow("no 31st in April") << "2020-01-01" << "2024-04-01" << "2025-03-10" << QStringList{} << 31 << "";
        // 0 is the day number a blank cell carries, so this is what picking a blank would ask for.
        QTest::newRow("a blank") << "2020-01-01" << "2024-04-01" << "2025-03-10" << QStringList{} << 0 << "";
        // The picked date follows the month on show, not the initial day's: one step back from
        // January 2025, day 31 is in December 2024.
        QTest::newRow("New Year's Eve after stepping back") << "2000-01-01" << "2025-01-05" << "2025-03-10" << QStringList{"<"} << 31 << "2024-12-31";
        QTest::newRow("in the picked year") << "2020-01-01" << "2025-03-05" << "2025-03-10" << QStringList{"2021"} << 1 << "2021-03-01";
    }
    void picksTheShownMonthsDay()
    {
        QFETCH(QString, first);
        QFETCH(QString, initial);
        QFETCH(QString, last);
        QFETCH(QStringList, steps);
        QFETCH(int, day);
        QFETCH(QString, picked);
        DatePickerCalendar calendar;
        calendar.showRange(first, initial, last);
        walk(calendar, steps);
        // Created after the calendar has been set up and stepped, so it counts only what pick
        // emits.
        QSignalSpy spy(&calendar, &DatePickerCalendar::picked);
        // The return value and the signal must agree: true comes with exactly one picked signal,
        // false with none.
        QCOMPARE(calendar.pick(day), !picked.isEmpty());
        if (picked.isEmpty()) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(spy.count(), 1);
        const QDate date = QDate::fromString(picked, Qt::ISODate);
        // The signal carries the date twice, as ISO text and as year, month and day. The numbers
        // are worked out from the text here, so the two forms cannot differ unnoticed.
        QCOMPARE(spy.at(0), (QVariantList{picked, date.year(), date.month(), date.day()}));
    }

    // The initial day is marked in its own month only; an initial day outside the range is not shown.
    void marksTheInitialDay()
    {
        DatePickerCalendar calendar;
        // Collects the day of every marked cell, not just the first, so a second mark or a mark on
        // a blank would show up in the list.
        const auto chosen = [&calendar] {
            QList<int> days;
            for (int row = 0; row < calendar.rowCount(); ++row)
                if (calendar.data(calendar.index(row), roleOf(calendar, "chosen")).toBool())
                    days << calendar.data(calendar.index(row), roleOf(calendar, "day")).toInt();
            return days;
        };
        calendar.showRange(QStringLiteral("2000-01-01"), QStringLiteral("2024-03-03"), QStringLiteral("2025-03-10"));
        QCOMPARE(chosen(), QList<int>{3});
        QCOMPARE(calendar.selectedDate(), QStringLiteral("2024-03-03"));
        // This leads to March 2025, which has a 3rd of its own. It must stay unmarked, so the mark
        // depends on the year as well as on the month and day.
        calendar.showYear(2025);
        QCOMPARE(chosen(), QList<int>{});
        calendar.showYear(2024);
        QCOMPARE(chosen(), QList<int>{3});
        // The calendar opens on March 2015, the nearest month, but the initial day is not moved to
        // the 13th along with it: nothing is marked.
        calendar.showRange(QStringLiteral("2015-03-13"), QStringLiteral("2010-01-01"), QStringLiteral("2035-03-08"));
        QCOMPARE(chosen(), QList<int>{});
    }

    // The list runs from the last day's year down to the first day's, both included, even where
    // the range covers only part of a year. A new range replaces the list, and a range within one
    // year leaves a single entry.
    void listsTheYearsLatestFirst()
    {
        DatePickerCalendar calendar;
        calendar.showRange(QStringLiteral("2020-01-01"), QStringLiteral("2024-05-05"), QStringLiteral("2025-03-10"));
        QCOMPARE(calendar.years(), (QList<int>{2025, 2024, 2023, 2022, 2021, 2020}));
        calendar.showRange(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05"), QStringLiteral("2025-03-10"));
        QCOMPARE(calendar.years(), QList<int>{2025});
    }

    // The month's title and the weekdays, Monday first, in the interface language.
    void speaksTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("march");
        QTest::addColumn<QString>("august");
        QTest::addColumn<QStringList>("weekdays");
        // Some initials occur twice in a week, so the lists are compared as a whole, position by
        // position.
        QTest::newRow("fr") << "fr" << "mars 2025" << "août 2024" << QStringList{"L", "M", "M", "J", "V", "S", "D"};
        QTest::newRow("en") << "en" << "March 2025" << "August 2024" << QStringList{"M", "T", "W", "T", "F", "S", "S"};
        // The accented letters here and in the French row are read as UTF-8, so this file has to
        // stay in that encoding.
        QTest::newRow("tr") << "tr" << "Mart 2025" << "Ağustos 2024" << QStringList{"P", "S", "Ç", "P", "C", "C", "P"};
    }
    void speaksTheLanguage()
    {
        QFETCH(QString, language);
        DatePickerCalendar calendar;
        // Starts from another language, so that the call under test is a real change in every row,
        // the French one included.
        calendar.setLanguage(language == QLatin1String("fr") ? QStringLiteral("en") : QStringLiteral("fr"));
        calendar.showRange(QStringLiteral("2020-01-01"), QStringLiteral("2025-03-05"), QStringLiteral("2025-03-10"));
        // Watches only from here on: signals from the first language and from showRange are not
        // counted.
        QSignalSpy changed(&calendar, &DatePickerCalendar::changed);
        calendar.setLanguage(language);
        QCOMPARE(changed.count(), 1);
        QTEST(calendar.title(), "march");
        QTEST(calendar.weekdays(), "weekdays");
        // The grid does not move with the language.
        QCOMPARE(cellsOf(calendar), expectedCells(5, 31, 1, 10));
        // A range shown after the change must use the language already set, without another
        // setLanguage.
        calendar.showRange(QStringLiteral("2020-01-01"), QStringLiteral("2024-08-05"), QStringLiteral("2025-03-10"));
        QTEST(calendar.title(), "august");
    }

    // The control in the theme: its buttons drive the calendar, a day answers its date and closes it,
    // the year list opens on request, and "cancel" closes it with no answer.
    void theControlDrivesItsCalendar()
    {
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("ThemedRoot"));
        QVERIFY(root);
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport Zelvo512\n"
                          "Item { anchors.fill: parent\n"
                          "  AppDatePicker { objectName: \"picker\"; language: \"en\"; cancelText: \"Cancel\" } }\n",
                          QUrl());
        // The unique_ptr owns the created item. It is declared after the harness, so the item is
        // destroyed before the engine it runs on.
        std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(host, qPrintable(component.errorString()));
        // Sets the visual parent only, and ownership stays with host. The item fills its parent,
        // so it has no size until this line.
        host->setParentItem(root);
        QObject *picker = host->findChild<QObject *>(QStringLiteral("picker"));
        QVERIFY(picker);
        // The picker is known here only as a QObject, so the signal is named by text. The
        // parameter types must match the QML signal exactly.
        QSignalSpy picked(picker, SIGNAL(picked(QString,int,int,int)));
        // A QML function with untyped parameters takes QVariant arguments, hence the wrapping. The
        // result is false if no such function could be called, which the QVERIFY around each use
        // catches.
        const auto show = [picker](const char *first, const char *initial, const char *last) {
            return QMetaObject::invokeMethod(picker, "show", Q_ARG(QVariant, QString::fromLatin1(first)),
                                             Q_ARG(QVariant, QString::fromLatin1(initial)),
                                             Q_ARG(QVariant, QString::fromLatin1(last)));
        };
        const auto titleText = [&harness] { return harness.find(QStringLiteral("pickerTitleText"))->property("text").toString(); };

        QVERIFY(show("2000-01-01", "2025-01-20", "2025-03-10"));
        QQuickItem *day = nullptr;
        // The day is looked up again on each try because it may not exist until the popup has
        // built its content. Waiting for "opened" as well keeps the click from landing while the
        // popup is still opening.
        QTRY_VERIFY((day = harness.find(QStringLiteral("pickerDay_20"))) && day->isVisible() && picker->property("opened").toBool());
        QCOMPARE(titleText(), QStringLiteral("January 2025"));
        ViewHarness::click(harness.find(QStringLiteral("pickerPreviousMonth")));
        QTRY_COMPARE(titleText(), QStringLiteral("December 2024"));
        ViewHarness::click(harness.find(QStringLiteral("pickerTitle")));
        QQuickItem *year = nullptr;
        QTRY_VERIFY((year = harness.find(QStringLiteral("pickerYear_2025"))) && year->isVisible());
        // The month arrows are hidden while the year list is open.
        QVERIFY(!harness.find(QStringLiteral("pickerNextMonth"))->isVisible());
        ViewHarness::click(year);
        // December of this year is after today: the last month it may show.
        QTRY_COMPARE(titleText(), QStringLiteral("March 2025"));
        QVERIFY(!harness.find(QStringLiteral("pickerNextMonth"))->isEnabled());
        // The 11th is drawn but disabled, one day past the range. The 10th, clicked next, is the
        // last day that can be picked.
        QTRY_VERIFY((day = harness.find(QStringLiteral("pickerDay_11"))) && day->isVisible());
        QVERIFY(!day->isEnabled());
        ViewHarness::click(harness.find(QStringLiteral("pickerDay_10")));
        // A picked day closes the popup by itself, and the control passes on the same four values
        // as the calendar's own signal.
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0), (QVariantList{QStringLiteral("2025-03-10"), 2025, 3, 10}));

        // Opened on its year list, where the month page starts.
        picker->setProperty("startWithYear", true);
        QVERIFY(show("2020-01-01", "2025-03-01", "2025-03-10"));
        QTRY_VERIFY((year = harness.find(QStringLiteral("pickerYear_2020"))) && year->isVisible());
        // The list stops at the first year of the new range, so there is no item for 2019.
        QVERIFY(!harness.find(QStringLiteral("pickerYear_2019")));
        QQuickItem *cancel = harness.find(QStringLiteral("pickerCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancel"));
        ViewHarness::click(cancel);
        QTRY_VERIFY(!picker->property("visible").toBool());
        // The spy has been counting since before the first opening, so a count still at 1 means
        // that "cancel" sent no date.
        QCOMPARE(picked.count(), 1);
    }

    // February 2021 fills four weeks, March 2021 five and August 2021 six (Monday first): the
    // picker keeps one size for all of them, so that its buttons stay under the pointer.
    void thePickerKeepsOneSizeFromMonthToMonth()
    {
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("ThemedRoot"));
        QVERIFY(root);
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport Zelvo512\n"
                          "Item { anchors.fill: parent\n"
                          "  AppDatePicker { objectName: \"picker\"; language: \"fr\"; cancelText: \"Annuler\" } }\n",
                          QUrl());
        std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(host, qPrintable(component.errorString()));
        host->setParentItem(root);
        QObject *picker = host->findChild<QObject *>(QStringLiteral("picker"));
        QVERIFY(picker);
        // The range reaches well past August 2021, so "next" stays enabled for every click in the
        // loop below.
        QVERIFY(QMetaObject::invokeMethod(picker, "show", Q_ARG(QVariant, QStringLiteral("2000-01-01")),
                                          Q_ARG(QVariant, QStringLiteral("2021-02-10")),
                                          Q_ARG(QVariant, QStringLiteral("2025-12-31"))));
        QTRY_VERIFY(picker->property("opened").toBool());
        const auto title = [&harness] { return harness.find(QStringLiteral("pickerTitleText"))->property("text").toString(); };
        // Keyed by title, so a month measured twice would take one entry and the count of seven
        // below would fail.
        QMap<QString, qreal> heights;
        // Measures the month on show, then steps on: seven heights from February to August, with
        // the last click ending on September.
        for (int month = 2; month <= 8; ++month) {
            // Lets pending events, such as a layout update, run before the height is read.
            QCoreApplication::processEvents();
            heights.insert(title(), picker->property("height").toReal());
            const QString before = title();
            ViewHarness::click(harness.find(QStringLiteral("pickerNextMonth")));
            // Waits for the new title, so that the next round measures the new month and not the
            // old one again.
            QTRY_VERIFY(title() != before);
        }
        QCOMPARE(heights.size(), 7);
        // The map is sorted by title text, so this is not February's height. Any entry serves as
        // the reference, since all must be equal.
        const qreal first = heights.first();
        for (auto it = heights.cbegin(); it != heights.cend(); ++it)
            QVERIFY2(qFuzzyCompare(it.value(), first),
                     qPrintable(QStringLiteral("%1: %2 px high, %3: %4").arg(it.key()).arg(it.value()).arg(heights.firstKey()).arg(first)));
    }
};

// Supplies main and runs the slots of the class. The moc output is included below because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDatePickerCalendar)
#include "tst_date_picker_calendar.moc"
