#pragma once

#include <QString>

namespace roi {

// A decimal number with an optional sign, a point as the decimal separator and an optional exponent,
// blanks around it ignored; anything else, and a figure too large to hold (1e400), reads as 0.
double readAmount(const QString &text);
// A whole number with an optional sign; anything else reads as 10.
qint64 readYears(const QString &text);

struct Results {
    double annualRoi = 0;       // percent
    double monthlyCashflow = 0;
    double totalRevenue = 0;
    double totalExpenses = 0;
    double netProfit = 0;
    qint64 years = 10;          // the years the projection uses
};

// The five results of the four fields; all 0 unless both the price and the rent are not 0.
Results calculate(const QString &purchasePrice, const QString &monthlyRent, const QString &monthlyExpenses,
                  const QString &projectionYears);

} // namespace roi
