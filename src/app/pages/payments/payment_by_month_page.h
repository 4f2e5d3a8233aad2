#pragma once

#include "app/shell/screen_state.h"
#include "platform/value.h"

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
    Q_PROPERTY(QVariantList paidCards READ paidCards NOTIFY dataChanged)
    Q_PROPERTY(QVariantList unpaidCards READ unpaidCards NOTIFY dataChanged)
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
    QVariantList paidCards() const { return m_paidCards; }
    QVariantList unpaidCards() const { return m_unpaidCards; }

    Q_INVOKABLE QString t(const QString &key) const;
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
    std::optional<Value> m_paymentData;
    QString m_errorText;
    QVariantList m_paidCards;
    QVariantList m_unpaidCards;
    int m_generation = 0;
};
