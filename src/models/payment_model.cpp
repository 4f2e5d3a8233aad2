/*
 * Reads a payment document into a PaymentModel and writes it back out. fromFirestore fills the
 * fields by key and throws on a wrong type, so no half-read payment leaves it. write lists the
 * same keys once, and toMap and toVariantMap each take one of the two forms it builds.
 * getPeriodLabel stands apart and only turns the period into a label.
 */
#include "payment_model.h"

#include <QStringList>
#include <algorithm>
#include <array>

PaymentModel PaymentModel::fromFirestore(const Value &fields, const QString &id)
{
    const FieldReader read(fields, QStringLiteral("PaymentModel"));
    PaymentModel p;
    p.m_id = id;
    p.m_ownerId = read.text("ownerId");
    p.m_contractId = read.text("contractId");
    p.m_propertyId = read.text("propertyId");
    p.m_tenantId = read.text("tenantId");
    p.m_period = read.text("period");
    p.m_amount = read.number("amount");
    p.m_currency = read.text("currency");
    p.m_paidAt = read.integer("paidAt");
    p.m_paymentMethod = read.text("paymentMethod");
    // A payment stored without "isLate" counts as on time, and toMap then writes the false out.
    p.m_isLate = read.boolean("isLate", false);
    p.m_lateDays = read.optionalInteger("lateDays");
    p.m_receiptUrl = read.optionalText("receiptUrl");
    p.m_notes = read.optionalText("notes");
    p.m_createdAt = read.integer("createdAt");
    p.m_updatedAt = read.integer("updatedAt");
    return p;
}

QString PaymentModel::getPeriodLabel() const
{
    // French whatever the interface language.
    static const std::array<const char *, 12> months{"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                                     "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    // split keeps empty pieces: "2025-" gives two with an empty month, which the digit check below
    // refuses, while "2025-03-01" gives three and is returned as it is.
    const QStringList pieces = m_period.split(QLatin1Char('-'));
    if (pieces.size() != 2)
        return m_period;
    const QString &month = pieces[1];
    // toLongLong would also take a sign or blanks around the number, so "2025-+3" would pass as
    // March without this check.
    const bool digitsOnly = !month.isEmpty()
        && std::all_of(month.begin(), month.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool ok = false;
    const qint64 number = digitsOnly ? month.toLongLong(&ok) : 0;
    if (!ok || number < 1 || number > 12)
        return m_period;
    // "2025-03" gives number 3, index 2 and "Mars 2025"; the year piece is copied as it stands.
    return QString::fromUtf8(months[std::size_t(number - 1)]) + QLatin1Char(' ') + pieces[0];
}

FieldWriter PaymentModel::write() const
{
    FieldWriter w(m_id);
    w.text("ownerId", m_ownerId)
        .text("contractId", m_contractId)
        .text("propertyId", m_propertyId)
        .text("tenantId", m_tenantId)
        .text("period", m_period)
        .number("amount", m_amount)
        .text("currency", m_currency)
        .integer("paidAt", m_paidAt)
        .text("paymentMethod", m_paymentMethod)
        .boolean("isLate", m_isLate)
        .optionalInteger("lateDays", m_lateDays)
        .optionalText("receiptUrl", m_receiptUrl)
        .optionalText("notes", m_notes)
        .integer("createdAt", m_createdAt)
        .integer("updatedAt", m_updatedAt);
    return w;
}

Value PaymentModel::toMap() const { return write().fields(); }

QVariantMap PaymentModel::toVariantMap() const { return write().view(); }
