#pragma once

#include "app/pages/admin/admin_live_list.h"
#include "app/pages/admin/admin_rows.h"
#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// An option of the status dialog: the status, its text, and whether the report has it.
struct BugStatusOption {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString value;
    QString label;
    bool selected = false;
    bool operator==(const BugStatusOption &) const = default;
    static QString keyOf(const BugStatusOption &option) { return option.value; }
};

// A bug report's card, keyed by the report's id.
struct BugReportCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    Q_PROPERTY(QString statusColor MEMBER statusColor)
    Q_PROPERTY(QString statusIcon MEMBER statusIcon)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString userEmail MEMBER userEmail)
    Q_PROPERTY(QString createdLine MEMBER createdLine)
    Q_PROPERTY(QString updatedLine MEMBER updatedLine)
public:
    QString rowKey;
    QString subject;
    QString status;
    QString statusLabel;
    QString statusColor;
    QString statusIcon;
    QString category;
    QString description;
    QString userName;
    QString userEmail;
    QString createdLine;
    QString updatedLine;
    bool operator==(const BugReportCard &) const = default;
};

// Every bug report, live: search, a status filter, cards, the details dialog and the status change.
class AdminBugReportsPageState : public AdminSearchListState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY listChanged)
    Q_PROPERTY(QString selectedStatus READ selectedStatus NOTIFY listChanged)
    Q_PROPERTY(QList<FilterChip> statusFilters READ statusFilters CONSTANT)
    // The cards (statusColor "orange", "blue", "green" or "grey"; updatedLine empty unless updated
    // after its creation), changed in place by each list.
    Q_PROPERTY(InPlaceListModel *reports READ reportsModel CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // The details dialog, as the report stood when it opened: "label" and "value" rows.
    Q_PROPERTY(QString detailsId READ detailsId NOTIFY detailsChanged)
    Q_PROPERTY(InPlaceListModel *detailsRows READ detailsRows CONSTANT)
    // The status dialog's options, as the report stood when the change started.
    Q_PROPERTY(InPlaceListModel *statusOptions READ statusOptions CONSTANT)
public:
    explicit AdminBugReportsPageState(QObject *parent = nullptr);

    QList<FilterChip> statusFilters() const;
    QList<BugReportCard> reports() const;
    InPlaceListModel *reportsModel() { return &m_cards; }
    QString errorText() const { return listError(); }
    QString emptyText() const;
    QString detailsId() const { return m_detailsId; }
    InPlaceListModel *detailsRows() { return &m_detailsRows; }
    InPlaceListModel *statusOptions() { return &m_statusOptions; }

    Q_INVOKABLE void openDetails(const QString &reportId);
    // Takes the report's status as it is now and asks the view for the status dialog.
    Q_INVOKABLE void startStatusChange(const QString &reportId);
    // The dialog's answer; the status the report had when the change began writes nothing.
    Q_INVOKABLE void chooseStatus(const QString &status);
    Q_INVOKABLE void cancelStatusChange() { m_change.reset(); }

    // The reports the search text and the status keep, in the list's order.
    static std::vector<Value> filterReports(const std::vector<Value> &reports, const QString &query,
                                            const QString &status);

signals:
    void listChanged();
    void detailsChanged();
    void statusChangeStarted();

protected:
    Stream<std::vector<Value>> openStream() override;
    void listUpdated() override { emit listChanged(); }

private:
    struct Change {
        QString id;
        QString current;
    };
    QCoro::Task<> runStatusChange(QString reportId, QString status);

    QString m_detailsId;
    RowModel<AdminDetailRow> m_detailsRows{this};
    std::optional<Change> m_change;
    RowModel<BugReportCard> m_cards{this};
    RowModel<BugStatusOption> m_statusOptions{this};
};
