#pragma once

#include "platform/lists/row_model.h"

#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A cell of the date picker's grid: a blank has day 0 and is neither selectable nor chosen.
struct DatePickerDay {
    Q_GADGET
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(bool selectable MEMBER selectable)
    Q_PROPERTY(bool chosen MEMBER chosen)
public:
    int day = 0;
    bool selectable = false;
    bool chosen = false;
    // The shown month and the cell's place: another month's grid is made anew, not changed.
    QString rowKey;
    bool operator==(const DatePickerDay &) const = default;
};

// The calendar behind the theme's date picker: the month it shows between its first and last day,
// that month's grid (one row per cell, the blanks before the 1st and after the last included: six
// weeks for every month, so that the picker keeps one size from month to month), the day a pick stands
// for, and the title and weekday names in the interface language. Months run from 1 to 12. Dates
// cross into the view as "yyyy-MM-dd" texts and numbers only, so that no time zone moves them.
class DatePickerCalendar : public RowModel<DatePickerDay> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QString firstDate READ firstDate NOTIFY changed)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY changed)
    Q_PROPERTY(QString selectedDate READ selectedDate NOTIFY changed)
    Q_PROPERTY(int shownYear READ shownYear NOTIFY changed)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY changed)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
    Q_PROPERTY(QList<int> years READ years NOTIFY changed)
public:
    // Six weeks: the most that a month's days and the blanks before its 1st can span.
    static constexpr int kCells = 42;

    explicit DatePickerCalendar(QObject *parent = nullptr);

    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    QString firstDate() const { return m_first.toString(Qt::ISODate); }
    QString lastDate() const { return m_last.toString(Qt::ISODate); }
    QString selectedDate() const { return m_selected.toString(Qt::ISODate); }
    int shownYear() const { return m_shown.year(); }
    int shownMonth() const { return m_shown.month(); }
    // "mars 2025" in the language's locale.
    QString title() const;
    bool canShowPrevious() const;
    bool canShowNext() const;
    // Narrow names in the language's locale, from the first day of the week.
    QStringList weekdays() const;
    // From the last day's year down to the first day's.
    QList<int> years() const;
    // The week starts on Monday in every language, as the forms have always shown it.
    static Qt::DayOfWeek firstDayOfWeek() { return Qt::Monday; }

    // Days first..last can be picked; the calendar opens on `initial`'s month brought into that
    // range, with `initial` marked as chosen.
    Q_INVOKABLE void showRange(const QString &first, const QString &initial, const QString &last);
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    // The shown month of `year`, brought into the range.
    Q_INVOKABLE void showYear(int year);
    // The shown month's `day`: announced by picked() when it can be picked.
    Q_INVOKABLE bool pick(int day);

signals:
    void changed();
    void picked(const QString &isoDate, int year, int month, int day);

private:
    void show(int year, int month);
    int leadingBlanks() const;
    // The shown month's cells.
    std::vector<DatePickerDay> cells() const;

    QString m_language = QStringLiteral("fr");
    QDate m_first, m_last, m_selected;
    QDate m_shown; // the 1st of the shown month
};
