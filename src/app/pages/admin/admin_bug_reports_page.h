#pragma once

#include "app/pages/admin/admin_live_list.h"
#include "app/shell/row_list_model.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Every bug report, live: search, a status filter, cards, the details dialog and the status change.
class AdminBugReportsPageState : public AdminSearchListState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY listChanged)
    Q_PROPERTY(QString selectedStatus READ selectedStatus NOTIFY listChanged)
    Q_PROPERTY(QVariantList statusFilters READ statusFilters CONSTANT)
    // The cards: "id", "subject", "status", "statusLabel", "statusColor" ("orange", "blue", "green",
    // "grey"), "statusIcon", "category", "description", "userName", "userEmail", "createdLine",
    // "updatedLine" (empty unless updated after its creation).
    // The cards, changed in place by each list.
    Q_PROPERTY(RowListModel *reports READ reportsModel CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // The details dialog, as the report stood when it opened: "label" and "value" rows.
    Q_PROPERTY(QString detailsId READ detailsId NOTIFY detailsChanged)
    Q_PROPERTY(QVariantList detailsRows READ detailsRows NOTIFY detailsChanged)
    // The status dialog's options: "value", "label", "selected".
    Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY statusChangeStarted)
public:
    explicit AdminBugReportsPageState(QObject *parent = nullptr);

    QVariantList statusFilters() const;
    QVariantList reports() const;
    RowListModel *reportsModel() { return &m_cards; }
    QString errorText() const { return listError(); }
    QString emptyText() const;
    QString detailsId() const { return m_detailsId; }
    QVariantList detailsRows() const { return m_detailsRows; }
    QVariantList statusOptions() const;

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
    QVariantList m_detailsRows;
    std::optional<Change> m_change;
    RowListModel m_cards{QStringLiteral("id"),
                         {"subject", "statusLabel", "statusColor", "statusIcon", "category", "description", "userName",
                          "userEmail", "createdLine", "updatedLine"},
                         this};
};
