#pragma once

#include <QByteArray>
#include <ctime>

// Puts the test in a zone of its own, whatever the machine's. Used as a namespace-scope constant so
// that it runs before the test's application and its first date.
inline bool useTimeZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
    return true;
}

// The zone of the rent calendar's tests: clocks change on the last Sundays of March and October.
inline const bool kParisTimeZone = useTimeZone("Europe/Paris");
