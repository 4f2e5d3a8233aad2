/*
 * Declares the state behind the calculator: text goes in through the four setters, and the results
 * come out both as numbers and as formatted text. The setters share setField(), so a changed text
 * leads to a new m_results, from which the getters read. Three signals split the refreshes:
 * fieldsChanged for the typed text, resultsChanged for the figures, and textsChanged for what also
 * depends on currency or language. The defaults already form a consistent screen, with zero
 * results over ten years.
 */
#pragma once

#include "app/shell/screen_state.h"
#include "roi_calculation.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The return-on-investment calculator: four typed figures, results recomputed on every change.
// Nothing is stored; the figures live as long as the screen.
class ROICalculatorPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString purchasePrice READ purchasePrice WRITE setPurchasePrice NOTIFY fieldsChanged)
    Q_PROPERTY(QString monthlyRent READ monthlyRent WRITE setMonthlyRent NOTIFY fieldsChanged)
    Q_PROPERTY(QString monthlyExpenses READ monthlyExpenses WRITE setMonthlyExpenses NOTIFY fieldsChanged)
    Q_PROPERTY(QString projectionYears READ projectionYears WRITE setProjectionYears NOTIFY fieldsChanged)
    Q_PROPERTY(double annualRoi READ annualRoi NOTIFY resultsChanged)
    Q_PROPERTY(double monthlyCashflow READ monthlyCashflow NOTIFY resultsChanged)
    Q_PROPERTY(double totalRevenue READ totalRevenue NOTIFY resultsChanged)
    Q_PROPERTY(double totalExpenses READ totalExpenses NOTIFY resultsChanged)
    Q_PROPERTY(double netProfit READ netProfit NOTIFY resultsChanged)
    // The results as shown: "4.80%" and the money texts in the current currency.
    Q_PROPERTY(QString annualRoiText READ annualRoiText NOTIFY resultsChanged)
    Q_PROPERTY(QString monthlyCashflowText READ monthlyCashflowText NOTIFY textsChanged)
    Q_PROPERTY(QString annualCashflowText READ annualCashflowText NOTIFY textsChanged)
    Q_PROPERTY(QString totalRevenueText READ totalRevenueText NOTIFY textsChanged)
    Q_PROPERTY(QString totalExpensesText READ totalExpensesText NOTIFY textsChanged)
    Q_PROPERTY(QString netProfitText READ netProfitText NOTIFY textsChanged)
    // "Projection à 10 ans" with the years the projection uses.
    Q_PROPERTY(QString projectionTitle READ projectionTitle NOTIFY textsChanged)
    // Every text of the table by key in the current language; the money fields' labels end with
    // the currency symbol in brackets.
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY textsChanged)
public:
    explicit ROICalculatorPageState(QObject *parent = nullptr);

    QString purchasePrice() const { return m_purchasePrice; }
    QString monthlyRent() const { return m_monthlyRent; }
    QString monthlyExpenses() const { return m_monthlyExpenses; }
    QString projectionYears() const { return m_projectionYears; }
    // The setters take any text. What cannot be read as a number stays in the field as typed and
    // counts as 0, or as 10 for the years.
    void setPurchasePrice(const QString &text) { setField(m_purchasePrice, text); }
    void setMonthlyRent(const QString &text) { setField(m_monthlyRent, text); }
    void setMonthlyExpenses(const QString &text) { setField(m_monthlyExpenses, text); }
    void setProjectionYears(const QString &text) { setField(m_projectionYears, text); }

    double annualRoi() const { return m_results.annualRoi; }
    double monthlyCashflow() const { return m_results.monthlyCashflow; }
    double totalRevenue() const { return m_results.totalRevenue; }
    double totalExpenses() const { return m_results.totalExpenses; }
    double netProfit() const { return m_results.netProfit; }
    // The percentage depends on neither currency nor language, so it is tied to resultsChanged and
    // not to textsChanged like the other texts.
    QString annualRoiText() const;
    QString monthlyCashflowText() const;
    // Derived as 12 times the monthly figure; Results holds no annual cashflow.
    QString annualCashflowText() const;
    QString totalRevenueText() const;
    QString totalExpensesText() const;
    QString netProfitText() const;
    QString projectionTitle() const;

    QVariantMap labels() const;
    Q_INVOKABLE void close();

signals:
    void fieldsChanged();
    void resultsChanged();
    void textsChanged();

private:
    // `field` refers to one of the four text members and is changed in place.
    void setField(QString &field, const QString &text);
    void _calculate();
    QString money(double amount) const;

    QString m_purchasePrice, m_monthlyRent, m_monthlyExpenses;
    // Equal to the default of Results::years, so the field and the projection title agree before
    // the first calculation.
    QString m_projectionYears = QStringLiteral("10");
    // Replaced as a whole by each calculation, so no figure from an earlier input is left behind.
    roi::Results m_results;
};
