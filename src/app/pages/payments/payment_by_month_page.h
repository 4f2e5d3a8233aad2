#pragma once

#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A paid lease's card of the month, keyed by the lease's id; a card that could not be built has its
// `error` and no other text.
struct MonthPaidCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString lateText MEMBER lateText)
    Q_PROPERTY(QString error MEMBER error)
public:
    QString rowKey;
    QString title;
    QString amountText;
    QString lateText;
    QString error;
    bool operator==(const MonthPaidCard &) const = default;
};

// An unpaid lease's card of the month, as MonthPaidCard.
struct MonthUnpaidCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(bool late MEMBER late)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString rentText MEMBER rentText)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString period MEMBER period)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString propertyLabel MEMBER propertyLabel)
    Q_PROPERTY(QString tenantLabel MEMBER tenantLabel)
    Q_PROPERTY(QString error MEMBER error)
public:
    QString rowKey;
    bool late = false;
    QString tenantName;
    QString propertyTitle;
    QString address;
    QString rentText;
    QString badge;
    QString period;
    // The date the badge counts from, a real date past the month's length.
    QString dateText;
    QString propertyLabel;
    QString tenantLabel;
    QString error;
    bool operator==(const MonthUnpaidCard &) const = default;
};

// For one month: the active leases with a payment recorded for it, and those without.
class PaymentByMonthPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // 0 the paid tab, 1 the unpaid tab; other values are brought into that range.
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY tabChanged)
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY dataChanged)
    // "yyyy-MM-dd".
    Q_PROPERTY(QString selectedDate READ selectedDate NOTIFY dataChanged)
    Q_PROPERTY(QString today READ today NOTIFY dataChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY dataChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    // The failure of the last load ("Erreur: …"); empty when it succeeded.
    Q_PROPERTY(QString errorText READ errorText NOTIFY dataChanged)
    // The paid leases' cards.
    Q_PROPERTY(InPlaceListModel *paidCards READ paidCardsModel CONSTANT)
    // The unpaid leases' cards.
    Q_PROPERTY(InPlaceListModel *unpaidCards READ unpaidCardsModel CONSTANT)
public:
    explicit PaymentByMonthPageState(QObject *parent = nullptr);

    int initialTab() const { return m_initialTab; }
    void setInitialTab(int tab);
    QString monthLabel() const;
    QString selectedDate() const { return m_selectedMonth.date().toString(Qt::ISODate); }
    QString today() const;
    bool loading() const { return m_loading; }
    bool hasData() const { return m_paymentData.has_value(); }
    QString errorText() const { return m_errorText; }
    QList<MonthPaidCard> paidCards() const { return m_paidCards.rowList(); }
    QList<MonthUnpaidCard> unpaidCards() const { return m_unpaidCards.rowList(); }
    InPlaceListModel *paidCardsModel() { return &m_paidCards; }
    InPlaceListModel *unpaidCardsModel() { return &m_unpaidCards; }

    // The picker's answer (a day at local midnight); the same value as before changes nothing.
    Q_INVOKABLE void chooseMonth(int year, int month, int day);

    QString period() const;

signals:
    void tabChanged();
    void dataChanged();

protected:
    void start() override;
    void restart() override { _loadPaymentsForPeriod(); }

private:
    QCoro::Task<> _loadPaymentsForPeriod();
    // The cards of the loaded data in the current language; built once per load or language.
    void buildCards();
    std::vector<MonthPaidCard> buildPaidCards() const;
    std::vector<MonthUnpaidCard> buildUnpaidCards() const;

    int m_initialTab = 0;
    QDateTime m_selectedMonth;
    bool m_loading = false;
    std::optional<PeriodPayments> m_paymentData;
    QString m_errorText;
    RowModel<MonthPaidCard> m_paidCards{this};
    RowModel<MonthUnpaidCard> m_unpaidCards{this};
    int m_generation = 0;
};
