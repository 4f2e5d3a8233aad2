#pragma once

#include "platform/lists/row_model.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <initializer_list>
#include <utility>

// A chip of a FilterChips row: its key, its label, and an icon shown before the label: a Material
// icon's name, or SVG path data on a 24 × 24 grid ("" for none).
struct FilterChip {
    Q_GADGET
    QML_VALUE_TYPE(filterChip)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
public:
    QString key;
    QString label;
    QString iconName;
    QString iconPath;
    static QString keyOf(const FilterChip &chip) { return chip.key; }
    bool operator==(const FilterChip &) const = default;
};

// Chips of (key, text key) pairs, each labelled with the screen's text of its text key.
inline QList<FilterChip> chipsOf(std::initializer_list<std::pair<const char *, const char *>> chips,
                                 const std::function<QString(const QString &)> &text)
{
    QList<FilterChip> out;
    for (const auto &[key, label] : chips)
        out.append({.key = QString::fromLatin1(key), .label = text(QString::fromLatin1(label))});
    return out;
}

// The chips of a FilterChips row, from the QList<FilterChip> a screen's state gives. A new list
// changes the chips where they stand.
class FilterChipRows : public RowModel<FilterChip> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant chips READ rowsValue WRITE setRowsFrom NOTIFY rowsChanged)
public:
    using RowModel<FilterChip>::RowModel;
};
