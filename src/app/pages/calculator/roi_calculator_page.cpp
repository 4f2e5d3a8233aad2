/*
 * Feeds the typed fields to roi::calculate() and turns the results into display text. A changed
 * field goes through setField(), which stores the text and recalculates; the resultsChanged that
 * follows is chained to textsChanged, which a currency or language change also triggers without
 * recalculating. The text getters keep no copy: they format m_results at each call.
 */
#include "roi_calculator_page.h"

#include "app/shell/navigator.h"
#include "services/currency_service.h"
#include "translate/roi_calculator_translations.h"

#include <cmath>

ROICalculatorPageState::ROICalculatorPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ROICalculatorTranslations"));
    connect(this, &ROICalculatorPageState::resultsChanged, this, &ROICalculatorPageState::textsChanged);
    connect(this, &ScreenState::currencyChanged, this, &ROICalculatorPageState::textsChanged);
    connect(this, &ScreenState::languageChanged, this, &ROICalculatorPageState::textsChanged);
}

void ROICalculatorPageState::setField(QString &field, const QString &text)
{
    // An unchanged text stops here, so a view writing back the value it has just read starts no
    // new round of signals.
    if (field == text)
        return;
    field = text;
    emit fieldsChanged();
    _calculate();
}

void ROICalculatorPageState::_calculate()
{
    m_results = roi::calculate(m_purchasePrice, m_monthlyRent, m_monthlyExpenses, m_projectionYears);
    emit resultsChanged();
}

QString ROICalculatorPageState::money(double amount) const
{
    // The stored results are finite already, but the annual cashflow is multiplied by 12 on its
    // way here and can overflow.
    return CurrencyService::formatAmount(currency(), std::isfinite(amount) ? amount : 0.0);
}

QString ROICalculatorPageState::annualRoiText() const
{
    return QString::number(m_results.annualRoi, 'f', 2) + QStringLiteral("%");
}

QString ROICalculatorPageState::monthlyCashflowText() const { return money(m_results.monthlyCashflow); }
QString ROICalculatorPageState::annualCashflowText() const { return money(m_results.monthlyCashflow * 12); }
QString ROICalculatorPageState::totalRevenueText() const { return money(m_results.totalRevenue); }
QString ROICalculatorPageState::totalExpensesText() const { return money(m_results.totalExpenses); }
QString ROICalculatorPageState::netProfitText() const { return money(m_results.netProfit); }

QString ROICalculatorPageState::projectionTitle() const
{
    return t(QStringLiteral("projectionTitle")).replace(QLatin1String("{years}"), QString::number(m_results.years));
}

QVariantMap ROICalculatorPageState::labels() const
{
    QVariantMap out;
    const TranslationTable &table = ROICalculatorTranslations::table();
    // The English entry supplies the list of keys; the texts themselves come from t().
    for (const QString &key : table.value(QStringLiteral("en")).keys())
        out.insert(key, t(key));
    const QString symbol = QStringLiteral(" (") + CurrencyService::getCurrencySymbol(currency()) + QStringLiteral(")");
    // These three replace the plain labels inserted by the loop above.
    for (const char *key : {"purchasePrice", "monthlyRent", "monthlyExpenses"})
        out[QLatin1String(key)] = t(QLatin1String(key)) + symbol;
    return out;
}

void ROICalculatorPageState::close()
{
    if (container())
        navigator().pop();
}
