#pragma once

#include <QDateTime>
#include <QtGlobal>

// The one source of "now". Tests set it to any instant; code never reads the system time itself.
class Clock {
public:
    static qint64 nowMs();
    // Whole seconds since the epoch: the milliseconds divided by 1000, remainder dropped.
    static qint64 nowSeconds() { return nowMs() / 1000; }
    // Now in the computer's local time zone.
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    static void setNowMs(qint64 ms);
    static void setNow(const QDateTime &t) { setNowMs(t.toMSecsSinceEpoch()); }
    static void advanceMs(qint64 ms);
    static void useSystemTime();
    static bool isFixed();
};
