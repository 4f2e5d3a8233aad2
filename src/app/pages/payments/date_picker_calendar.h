#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The calendar arithmetic of the date pickers (payments, leases), so that the views only lay it out.
class DatePickerCalendar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The month's grid, Monday first: a map per cell with "day" (0 for a blank) and "enabled"
    // (within first..last, "yyyy-MM-dd"). Dates cross into the view as numbers and texts only, so
    // that no time zone moves them.
    Q_INVOKABLE QVariantList monthCells(int year, int month, const QString &first, const QString &last) const;
    // "mars 2025" in the language's locale.
    Q_INVOKABLE QString monthTitle(const QString &language, int year, int month) const;
    // Monday to Sunday, narrow, in the language's locale.
    Q_INVOKABLE QStringList weekdays(const QString &language) const;
    // The years from first to last, latest first.
    Q_INVOKABLE QVariantList years(const QString &first, const QString &last) const;
};
