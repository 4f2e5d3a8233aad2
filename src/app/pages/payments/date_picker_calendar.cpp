/*
 * Does the date pickers' calendar arithmetic in three locales and returns plain numbers and texts.
 * The grid and the year list are both bounded by a first and a last ISO day.
 */
#include "date_picker_calendar.h"

#include <QLocale>

namespace {
QLocale localeOf(const QString &language)
{
    if (language == QLatin1String("fr"))
        return QLocale(QLocale::French, QLocale::France);
    // A code other than "fr" or "tr" gets US English, so an unknown language still yields names.
    if (language == QLatin1String("tr"))
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

QVariantList DatePickerCalendar::monthCells(int year, int month, const QString &firstIso, const QString &lastIso) const
{
    const QDate first = QDate::fromString(firstIso, Qt::ISODate);
    const QDate last = QDate::fromString(lastIso, Qt::ISODate);
    QVariantList cells;
    const QDate start(year, month, 1);
    if (!start.isValid())
        return cells;
    // dayOfWeek() is 1 for Monday, so the blanks number one less: 1 March 2025 is a Saturday (6),
    // giving five blanks before day 1.
    for (int i = 1; i < start.dayOfWeek(); ++i)
        cells.append(QVariantMap{{"day", 0}, {"enabled", false}});
    for (int d = 1; d <= start.daysInMonth(); ++d) {
        const QDate date(year, month, d);
        // Both limits are inclusive; days outside them stay in the grid, disabled, so the columns
        // still line up.
        cells.append(QVariantMap{{"day", d}, {"enabled", date >= first && date <= last}});
    }
    return cells;
}

QString DatePickerCalendar::monthTitle(const QString &language, int year, int month) const
{
    return localeOf(language).toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

QStringList DatePickerCalendar::weekdays(const QString &language) const
{
    QStringList names;
    const QLocale locale = localeOf(language);
    for (int d = 1; d <= 7; ++d)
        names << locale.dayName(d, QLocale::NarrowFormat);
    return names;
}

QVariantList DatePickerCalendar::years(const QString &firstIso, const QString &lastIso) const
{
    const QDate first = QDate::fromString(firstIso, Qt::ISODate);
    const QDate last = QDate::fromString(lastIso, Qt::ISODate);
    QVariantList list;
    for (int y = last.year(); y >= first.year(); --y)
        list.append(y);
    return list;
}
