#pragma once

#include <QTest>

// QTest::qWaitFor for helpers that cannot QVERIFY: a wait that times out fails the running test
// at the line that waited, instead of letting it go on from a state it never reached.
template <typename Condition>
bool waitOrFail(const char *file, int line, Condition condition, int timeoutMs = 5000)
{
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    QTest::qFail("the wait timed out before its condition held", file, line);
    return false;
}
#define WAIT_OR_FAIL(...) waitOrFail(__FILE__, __LINE__, __VA_ARGS__)
