#pragma once

#include "app/shell/row_list_model.h"
#include "app/shell/screen_state.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    // The paid leases' cards: "title", "amountText", "lateText" and "error" (the failure of a card
    // that could not be built, its other texts empty then), keyed by the lease's id.
    Q_PROPERTY(RowListModel *paidCards READ paidCardsModel CONSTANT)
    // The unpaid leases' cards: "late", "tenantName", "propertyTitle", "address", "rentText", "badge",
    // "period", "dateText", "propertyLabel", "tenantLabel" and "error", keyed by the lease's id.
    Q_PROPERTY(RowListModel *unpaidCards READ unpaidCardsModel CONSTANT)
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
    const QVariantList &paidCards() const { return m_paidCards.rows(); }
    const QVariantList &unpaidCards() const { return m_unpaidCards.rows(); }
    RowListModel *paidCardsModel() { return &m_paidCards; }
    RowListModel *unpaidCardsModel() { return &m_unpaidCards; }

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
    QVariantList buildPaidCards() const;
    QVariantList buildUnpaidCards() const;

    int m_initialTab = 0;
    QDateTime m_selectedMonth;
    bool m_loading = false;
    std::optional<PeriodPayments> m_paymentData;
    QString m_errorText;
    RowListModel m_paidCards{QStringLiteral("id"), {"title", "amountText", "lateText", "error"}, this};
    RowListModel m_unpaidCards{QStringLiteral("id"),
                               {"late", "tenantName", "propertyTitle", "address", "rentText", "badge", "period",
                                "dateText", "propertyLabel", "tenantLabel", "error"},
                               this};
    int m_generation = 0;
};
