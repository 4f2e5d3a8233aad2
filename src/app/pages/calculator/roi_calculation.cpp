/*
 * Turns four typed texts into projection figures: calculate() reads them with readAmount() and
 * readYears(), and makes each computed figure finite before storing it.
 */
#include "roi_calculation.h"

#include <QRegularExpression>
#include <cmath>

namespace roi {

double readAmount(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Out of range reads as infinity, which no result may show.
    return ok && std::isfinite(value) ? value : 0;
}

qint64 readYears(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return 10;
    bool ok = false;
    const qint64 years = trimmed.toLongLong(&ok);
    return ok ? years : 10;
}

Results calculate(const QString &purchasePrice, const QString &monthlyRent, const QString &monthlyExpenses,
                  const QString &projectionYears)
{
    const double price = readAmount(purchasePrice);
    const double rent = readAmount(monthlyRent);
    const double expenses = readAmount(monthlyExpenses);
    Results r;
    r.years = readYears(projectionYears);
    // A zero price would be a division by zero below. The years are already set, so the caller
    // still gets them with the zero results.
    if (price == 0 || rent == 0)
        return r;
    const double years = double(r.years);
    // A result past what a double holds counts as 0 rather than showing "inf" or "nan".
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    // A price of 200000, a rent of 1000 and expenses of 200 give (12000 - 2400) / 200000 * 100 =
    // 4.8.
    r.annualRoi = finite((rent * 12 - 12 * expenses) / price * 100);
    r.monthlyCashflow = finite(rent - expenses);
    const double revenue = rent * 12 * years;
    const double spent = 12 * expenses * years;
    r.totalRevenue = finite(revenue);
    r.totalExpenses = finite(spent);
    r.netProfit = finite(revenue - spent);
    return r;
}

} // namespace roi
