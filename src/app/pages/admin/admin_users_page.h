#pragma once

#include "app/pages/admin/admin_rows.h"
#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"
#include "platform/async/subscription.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A card of the users list.
struct AdminUserRow {
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString initial MEMBER initial)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin)
    Q_PROPERTY(QString created MEMBER created)
    Q_PROPERTY(QString lastLogin MEMBER lastLogin)
    Q_PROPERTY(QString status MEMBER status)
public:
    QString userId;
    QString name;
    QString initial;
    QString email;
    QString photoUrl;
    bool isAdmin = false;
    QString created;
    QString lastLogin;
    QString status; // "banned", "suspended" or ""
    bool operator==(const AdminUserRow &) const = default;
    static QString keyOf(const AdminUserRow &row) { return row.userId; }
    // The card of a user map.
    static AdminUserRow of(const Value &user);
};

// All users, live: search by name or e-mail, four filters, cards, a details sheet with the
// landlord's figures, and the moderation actions with their dialogs.
class AdminUsersPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QList<FilterChip> filters READ filters CONSTANT)
    // The cards, as filtered by the page, changed in place by each new list.
    Q_PROPERTY(InPlaceListModel *users READ users CONSTANT)
    // The stream's failure, "Erreur: " and its text; empty while it delivers.
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    // "Aucun utilisateur trouvé" with a search text, else "Aucun utilisateur".
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // The actions sheet of the user it was opened for.
    Q_PROPERTY(InPlaceListModel *actionEntries READ actionsModel CONSTANT)
    // The details sheet: header, "Informations" rows and figure boxes.
    Q_PROPERTY(QString detailsName READ detailsName NOTIFY detailsChanged)
    Q_PROPERTY(InPlaceListModel *detailsRows READ detailsRows CONSTANT)
    Q_PROPERTY(InPlaceListModel *detailsStats READ detailsStats CONSTANT)
public:
    explicit AdminUsersPageState(QObject *parent = nullptr);

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    QString selectedFilter() const { return m_selectedFilter; }
    QList<FilterChip> filters() const;
    InPlaceListModel *users() { return &m_model; }
    QString errorText() const { return m_errorText; }
    QString emptyText() const;
    // The entries of the open actions sheet, in order.
    AdminMenu actionEntries() const;
    InPlaceListModel *actionsModel() { return &m_actions; }
    QString detailsName() const { return m_detailsName; }
    InPlaceListModel *detailsRows() { return &m_detailsRows; }
    InPlaceListModel *detailsStats() { return &m_detailsStats; }

    Q_INVOKABLE void selectFilter(const QString &key);
    // Opens the actions sheet of a user as their map stands now.
    Q_INVOKABLE void openActions(const QString &userId);
    // An entry of the open actions sheet: asks the view for its dialog, or writes at once.
    Q_INVOKABLE void chooseAction(const QString &key);
    // The answer of the dialog the view showed for the chosen action.
    Q_INVOKABLE void confirmAction();
    Q_INVOKABLE void confirmReason(const QString &reason);
    Q_INVOKABLE void cancelAction();
    // Opens the details sheet of a user, with the currency setting of this moment.
    Q_INVOKABLE void openDetails(const QString &userId);

    // The users that the search text and the filter keep, in the list's order. "active": neither
    // banned nor suspended, with a sign-in at or after now − 30 days.
    static std::vector<Value> filterUsers(const std::vector<Value> &users, const QString &query,
                                          const QString &filter, qint64 nowSeconds);

signals:
    void searchQueryChanged();
    void selectedFilterChanged();
    void listChanged();
    void actionsChanged();
    void detailsChanged();
    // The view shows the dialog of the chosen action: "confirm" with its title, text and whether
    // "Confirmer" is red; "reason" with its title; "details" opens the details sheet.
    void confirmRequested(const QString &title, const QString &text, bool danger);
    void reasonRequested(const QString &title);
    void detailsRequested();

protected:
    void start() override;
    void restart() override;

private:
    struct SheetUser {
        QString uid;
        bool isSelf = false;
        bool isAdmin = false;
        bool isSuperAdmin = false;
        bool isBanned = false;
        bool isSuspended = false;
    };
    void listen();
    void refilter();
    const Value *userById(const QString &userId) const;
    QCoro::Task<> loadStatistics(QString userId, int generation);
    QCoro::Task<> runAction(QString action, SheetUser user, QString reason);
    // The figure boxes of the figures and currency of the open details sheet.
    void showFigures();

    QString m_searchQuery;
    QString m_selectedFilter = QStringLiteral("all");
    std::vector<Value> m_allUsers;
    QString m_errorText;
    RowModel<AdminUserRow> m_model{this};
    Subscription m_subscription;
    int m_listGeneration = 0;

    std::optional<SheetUser> m_sheet;
    QString m_pendingAction;
    RowModel<AdminMenuEntry> m_actions{this};

    QString m_detailsName;
    RowModel<AdminDetailRow> m_detailsRows{this};
    RowModel<AdminFigureBox> m_detailsStats{this};
    Value m_detailsFigures = Value::object();
    QString m_detailsCurrency;
    int m_detailsGeneration = 0;
};
