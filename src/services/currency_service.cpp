/*
 * Turns a currency code and an amount into display text: the number is written first, then the
 * symbol looked up for the code is appended.
 */
#include "currency_service.h"

#include <cmath>

QString CurrencyService::getCurrencySymbol(const QString &code)
{
    const QString upper = code.toUpper();
    if (upper == QLatin1String("USD"))
        return QStringLiteral("$");
    if (upper == QLatin1String("TRY"))
        return QStringLiteral("₺");
    if (upper == QLatin1String("CFA"))
        return QStringLiteral("FCFA");
    return QStringLiteral("€");
}

QString CurrencyService::formatAmount(const QString &code, double amount)
{
    QString number;
    if (std::isnan(amount))
        number = QStringLiteral("NaN");
    else if (std::isinf(amount))
        number = amount > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    else
        number = QString::number(std::round(amount), 'f', 0); // std::round halves away from zero
    // An amount such as -0.4 rounds to negative zero; where that is written as "-0", the sign is
    // dropped.
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + QLatin1Char(' ') + getCurrencySymbol(code);
}
