#pragma once

#include "completer.h"
#include "stream.h"
#include "../exception.h"

#include <QCoro/QCoroTask>
#include <QTimer>

// Completed when the stream delivers its first value or error, or fails with a TimeoutException
// after `timeoutMs` (no time-out when negative). The subscription ends with the wait.
template <class T>
QCoro::Task<T> firstValue(Stream<T> stream, int timeoutMs = -1)
{
    Completer<T> result;
    Subscription sub = stream.listenTaking([result](T &&v) mutable { result.complete(std::move(v)); },
                                     [result](std::exception_ptr e) mutable { result.fail(e); },
                                     [result]() mutable {
                                         result.fail(std::make_exception_ptr(
                                             Exception(QStringLiteral("Bad state: No element"))));
                                     });
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [result, timeoutMs]() mutable {
            result.fail(std::make_exception_ptr(TimeoutException(
                QStringLiteral("No value within %1 ms").arg(timeoutMs))));
        });
        timer.start(timeoutMs);
    }
    co_return co_await result;
}
