#pragma once

#include <QObject>
#include <QString>
#include <vector>

// A "label: value" row of a console's details.
struct AdminDetailRow {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;
    bool operator==(const AdminDetailRow &) const = default;
    static QString keyOf(const AdminDetailRow &row) { return row.label; }
};
using AdminDetailRows = std::vector<AdminDetailRow>;

// An entry of a console's menu or sheet: what it does, its text and icon, and its colour (a status
// colour's name, or empty) or whether it is drawn as a danger.
struct AdminMenuEntry {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(bool danger MEMBER danger)
public:
    QString key;
    QString label;
    QString iconName;
    QString color;
    bool danger = false;
    bool operator==(const AdminMenuEntry &) const = default;
    static QString keyOf(const AdminMenuEntry &entry) { return entry.key; }
};
using AdminMenu = std::vector<AdminMenuEntry>;

// A figure of the console in a box: its text, figure, icon and tint (a theme colour), across
// both columns of its grid or in one.
struct AdminFigureBox {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString tint MEMBER tint)
    Q_PROPERTY(bool fullWidth MEMBER fullWidth)
public:
    QString label;
    QString value;
    QString icon;
    QString tint;
    bool fullWidth = false;
    bool operator==(const AdminFigureBox &) const = default;
    static QString keyOf(const AdminFigureBox &box) { return box.label; }
};
