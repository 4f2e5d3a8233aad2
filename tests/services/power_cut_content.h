#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

// What the power-cut writer stores, known to its checker too.
namespace power_cut {

constexpr int kProperties = 40;
constexpr int kTenants = 5;
constexpr int kPaymentsPerStep = 4;
constexpr int kPaymentSlots = 200;

// The bytes of file n of a kind: 1 to 9 KB that no other file of the run holds.
inline QByteArray contentOf(char kind, qint64 n)
{
    QRandomGenerator gen(quint32(n * 131 + kind));
    QByteArray bytes(1000 + int(gen.bounded(8000)), Qt::Uninitialized);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    bytes.replace(0, 16, QStringLiteral("%1-%2;").arg(QChar(kind)).arg(n, 12).toLatin1().left(16));
    return bytes;
}

inline QString paymentPath(qint64 step, int i)
{
    return QStringLiteral("payments/pay%1").arg((step * kPaymentsPerStep + i) % kPaymentSlots);
}

} // namespace power_cut
