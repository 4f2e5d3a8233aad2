#pragma once

#include <QObject>
#include <QString>

// A choice of a sheet: its key, its label and an icon's name ("" for none).
struct ChoiceRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
public:
    QString key;
    QString label;
    QString icon;
    static QString keyOf(const ChoiceRow &row) { return row.key; }
    bool operator==(const ChoiceRow &) const = default;
};

// A line of a record's details: a label and its value, with an icon.
struct DetailRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString icon MEMBER icon)
public:
    QString key;
    QString label;
    QString value;
    QString icon;
    static QString keyOf(const DetailRow &row) { return row.key; }
    bool operator==(const DetailRow &) const = default;
};
