/*
 * Keeps a shown month inside a range of days and turns it into rows of day cells for a view. Every
 * move to another month or year, and each new range, ends in show(), which clamps the month,
 * rebuilds the rows and emits changed(). The title, weekday names and year list are not stored:
 * they are worked out from the dates and the language whenever they are read. A pick is only
 * announced, so the chosen day stays as it was until showRange() is called again.
 */
#include "date_picker_calendar.h"

#include <QLocale>

#include <algorithm>

namespace {
QLocale localeOf(const QString &language)
{
    if (language == QLatin1String("fr"))
        return QLocale(QLocale::French, QLocale::France);
    if (language == QLatin1String("tr"))
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Months counted from year 0, so that a month's neighbours and the range's ends compare as numbers.
int monthIndex(const QDate &date)
{
    return date.year() * 12 + date.month() - 1;
}
} // namespace

DatePickerCalendar::DatePickerCalendar(QObject *parent)
    : RowModel(parent)
{
    // Until showRange() gives the real range: January 2000, every day of it open.
    m_first = m_selected = m_shown = QDate(2000, 1, 1);
    m_last = QDate(2000, 1, 31);
    setRows(cells());
}

void DatePickerCalendar::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    // The rows need no rebuilding here, since cells hold numbers and flags but no text in the
    // language.
    emit changed();
}

QString DatePickerCalendar::title() const
{
    return localeOf(m_language).toString(m_shown, QStringLiteral("MMMM yyyy"));
}

bool DatePickerCalendar::canShowPrevious() const
{
    return monthIndex(m_shown) > monthIndex(m_first);
}

bool DatePickerCalendar::canShowNext() const
{
    return monthIndex(m_shown) < monthIndex(m_last);
}

QStringList DatePickerCalendar::weekdays() const
{
    QStringList names;
    const QLocale locale = localeOf(m_language);
    for (int i = 0; i < 7; ++i)
        names << locale.dayName((firstDayOfWeek() - 1 + i) % 7 + 1, QLocale::NarrowFormat);
    return names;
}

QList<int> DatePickerCalendar::years() const
{
    QList<int> list;
    for (int y = m_last.year(); y >= m_first.year(); --y)
        list.append(y);
    return list;
}

int DatePickerCalendar::leadingBlanks() const
{
    // Adding 7 keeps the remainder from going negative if the week starts later than the 1st's
    // weekday. March 2025 starts on a Saturday: (6 - 1 + 7) % 7 = 5 blanks.
    return (m_shown.dayOfWeek() - firstDayOfWeek() + 7) % 7;
}

std::vector<DatePickerDay> DatePickerCalendar::cells() const
{
    std::vector<DatePickerDay> cells(kCells);
    const QString month = m_shown.toString(QStringLiteral("yyyy-MM#"));
    for (int row = 0; row < kCells; ++row) {
        DatePickerDay &cell = cells[size_t(row)];
        // Set before blanks are skipped, so that they too have a key of their own, such as
        // "2025-03#0".
        cell.rowKey = month + QString::number(row);
        const int day = row - leadingBlanks() + 1;
        if (day < 1 || day > m_shown.daysInMonth())
            continue;
        const QDate date = m_shown.addDays(day - 1);
        cell.day = day;
        cell.selectable = date >= m_first && date <= m_last;
        cell.chosen = date == m_selected;
    }
    return cells;
}

void DatePickerCalendar::showRange(const QString &first, const QString &initial, const QString &last)
{
    const QDate from = QDate::fromString(first, Qt::ISODate);
    const QDate to = QDate::fromString(last, Qt::ISODate);
    // An unreadable end leaves the previous range, choice and month untouched, with no signal.
    if (!from.isValid() || !to.isValid())
        return;
    m_first = from;
    m_last = to;
    // An unreadable initial day gives a null date, which equals no cell's date, so nothing is
    // marked as chosen.
    m_selected = QDate::fromString(initial, Qt::ISODate);
    // A missing initial day opens on the last month that can be picked.
    const QDate opening = m_selected.isValid() ? m_selected : m_last;
    show(opening.year(), opening.month());
}

void DatePickerCalendar::showPreviousMonth()
{
    const QDate previous = m_shown.addMonths(-1);
    show(previous.year(), previous.month());
}

void DatePickerCalendar::showNextMonth()
{
    const QDate next = m_shown.addMonths(1);
    show(next.year(), next.month());
}

void DatePickerCalendar::showYear(int year)
{
    show(year, m_shown.month());
}

bool DatePickerCalendar::pick(int day)
{
    const QDate date(m_shown.year(), m_shown.month(), day);
    // Day 31 of a 30-day month, or a blank's day 0, makes an invalid date and is refused here.
    if (!date.isValid() || date < m_first || date > m_last)
        return false;
    emit picked(date.toString(Qt::ISODate), date.year(), date.month(), day);
    return true;
}

// Outside the range, the nearest month of it; with the range reversed, its last month.
void DatePickerCalendar::show(int year, int month)
{
    int index = std::max(year * 12 + month - 1, monthIndex(m_first));
    index = std::min(index, monthIndex(m_last));
    // Undoes monthIndex(): March 2025 is 2025 * 12 + 2 = 24302, which gives back year 2025 and
    // month 2 + 1 = 3.
    m_shown = QDate(index / 12, index % 12 + 1, 1);
    setRows(cells());
    emit changed();
}
