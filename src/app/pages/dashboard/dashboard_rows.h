#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The rows of the dashboard's sections, as the section builders make them; each property is a role
// of its list.

// A key figure's card, keyed by its figure ("totalProperties", ...).
struct DashboardStatCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString subLabel MEMBER subLabel)
    Q_PROPERTY(QColor markColor MEMBER markColor)
public:
    QString rowKey;
    QString icon;
    QString value;
    QString label;
    QString subLabel;
    QColor markColor;
    bool operator==(const DashboardStatCard &) const = default;
};

// A month's bar of the income chart, keyed by its period ("2025-03").
struct DashboardChartBar {
    Q_GADGET
    Q_PROPERTY(QString period MEMBER period)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QString valueText MEMBER valueText)
    Q_PROPERTY(double barHeight MEMBER barHeight)
    Q_PROPERTY(bool showChip MEMBER showChip)
    Q_PROPERTY(QString kind MEMBER kind)
public:
    QString period;
    QString label;
    double value = 0;
    QString valueText;
    double barHeight = 0;
    bool showChip = false;
    QString kind;
    static QString keyOf(const DashboardChartBar &row) { return row.period; }
    bool operator==(const DashboardChartBar &) const = default;
};

// A tenant at risk, keyed by the tenant's id.
struct DashboardRiskRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString rowKey;
    QString name;
    bool operator==(const DashboardRiskRow &) const = default;
};

// A payment alert, keyed by its lease's id.
struct DashboardAlertRow {
    Q_GADGET
    Q_PROPERTY(QString contractId MEMBER contractId)
    Q_PROPERTY(bool overdue MEMBER overdue)
    Q_PROPERTY(QColor markColor MEMBER markColor)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString propertyAddress MEMBER propertyAddress)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString dueDateText MEMBER dueDateText)
    Q_PROPERTY(QString period MEMBER period)
public:
    QString contractId;
    bool overdue = false;
    QColor markColor;
    QString icon;
    QString statusText;
    QString tenantName;
    QString propertyTitle;
    QString propertyAddress;
    QString amountText;
    QString dueDateText;
    QString period;
    static QString keyOf(const DashboardAlertRow &row) { return row.contractId; }
    bool operator==(const DashboardAlertRow &) const = default;
};

// A lease ending soon, keyed by its id.
struct DashboardExpiringRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString expiresText MEMBER expiresText)
    Q_PROPERTY(QString remainingText MEMBER remainingText)
    Q_PROPERTY(qint64 days MEMBER days)
    Q_PROPERTY(bool urgent MEMBER urgent)
public:
    QString rowKey;
    QString title;
    QString expiresText;
    QString remainingText;
    qint64 days = 0;
    bool urgent = false;
    bool operator==(const DashboardExpiringRow &) const = default;
};

// A lease past its end, keyed by its id.
struct DashboardExpiredRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString expiresText MEMBER expiresText)
public:
    QString rowKey;
    QString tenantName;
    QString propertyTitle;
    QString amountText;
    QString expiresText;
    bool operator==(const DashboardExpiredRow &) const = default;
};

// A line of the recent activity, keyed by its record ("payment/<id>").
struct DashboardActivityRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QColor markColor MEMBER markColor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString rowKey;
    QString icon;
    QColor markColor;
    QString title;
    QString subtitle;
    QString amount;
    QString time;
    bool operator==(const DashboardActivityRow &) const = default;
};
