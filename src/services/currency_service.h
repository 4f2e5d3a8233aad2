#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Money as shown on every screen: the amount rounded to a whole number and the currency's symbol.
class CurrencyService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "€", "$", "₺" or "FCFA"; the code is compared in upper case and any other code gives "€".
    static QString getCurrencySymbol(const QString &code);
    // The amount rounded half away from zero, no grouping, a blank, then the symbol ("1250 €").
    static QString formatAmount(const QString &code, double amount);

    Q_INVOKABLE QString symbol(const QString &code) const { return getCurrencySymbol(code); }
    Q_INVOKABLE QString format(const QString &code, double amount) const { return formatAmount(code, amount); }
};
