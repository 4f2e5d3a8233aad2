#pragma once

#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"
#include "payment_list_model.h"
#include "models/payment_model.h"
#include "platform/async/stream.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The landlord's rent: recorded payments and this month's unpaid rents, in four views by chip.
// Only the paid view is live; the others are read again at every rebuild.
class PaymentsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter NOTIFY viewChanged)
    Q_PROPERTY(QList<FilterChip> chips READ chips NOTIFY languageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    // The empty state's text ("noPaymentsFound", or the load error); empty while cards show.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewChanged)
    // The cards, each built when its row is shown.
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY viewChanged)
public:
    explicit PaymentsPageState(QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    QList<FilterChip> chips() const
    {
        return chipsOf({{"all", "filterAll"}, {"paid", "filterPaid"}, {"pending", "filterPending"}, {"late", "filterLate"}},
                       [this](const QString &key) { return t(key); });
    }
    bool loading() const { return m_loading; }
    QString emptyText() const { return m_emptyText; }
    // Every card, each built now; `kind` is "paid" or "unpaid".
    QList<PaymentCard> cards() const { return m_model->cards(); }
    QAbstractListModel *model() const { return m_model; }
    int count() const { return m_model->rowCount(); }

    // Choosing a chip (the selected one included) reads its view again.
    Q_INVOKABLE void setFilter(const QString &key);
    Q_INVOKABLE void refresh() { rebuild(); }
    Q_INVOKABLE void openMonthlyView();
    Q_INVOKABLE void addPayment();
    // A card: a paid one opens its payment, an unpaid one the form on its lease and period.
    Q_INVOKABLE void openCard(int index);

    // Reads the selected view anew.
    void rebuild();
    // On a change of language or currency: the cards are read again only when what they show changed.
    void rebuildForTexts();

signals:
    void viewChanged();

protected:
    void start() override;
    void restart() override { rebuild(); }

private:
    QCoro::Task<> readOnce(int generation, QString ownerId, QString key);
    QCoro::Task<> openForm(QVariantMap args);
    // With `newBuild` false, a live list's next snapshot: the cards' reads of this build stay.
    void showCards(int generation, std::vector<PaymentCard> cards, const fb::QuerySnapshot &paid = {},
                   bool newBuild = true);
    void showError(int generation, const QString &key, const QString &error);
    PaymentCard unpaidCard(const Value &entry) const;
    PaymentCard paidCard(const PaymentModel &payment, const std::optional<Value> &tenant,
                         const std::optional<Value> &property, bool detailsLoaded) const;

    QString m_filter = QStringLiteral("all");
    bool m_loading = true;
    QString m_emptyText;
    PaymentListModel *m_model = nullptr;
    int m_generation = 0;
    // The language and currency of the last build's cards.
    QString m_builtLanguage;
    QString m_builtCurrency;
    Subscription m_paidSubscription;
};
