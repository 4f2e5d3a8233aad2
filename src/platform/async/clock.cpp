/*
 * Answers the time from one process-wide override, falling back to the system's milliseconds since
 * the epoch while none is set.
 */
#include "clock.h"

#include <optional>

namespace {
std::optional<qint64> &fixedNow()
{
    static std::optional<qint64> value;
    return value;
}
} // namespace

qint64 Clock::nowMs()
{
    if (fixedNow())
        return *fixedNow();
    return QDateTime::currentMSecsSinceEpoch();
}

void Clock::setNowMs(qint64 ms) { fixedNow() = ms; }

// Called while on system time, this also freezes the clock at the advanced instant.
void Clock::advanceMs(qint64 ms) { fixedNow() = nowMs() + ms; }

void Clock::useSystemTime() { fixedNow().reset(); }

bool Clock::isFixed() { return fixedNow().has_value(); }
