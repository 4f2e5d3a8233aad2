#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

// A task's outcome, kept until asked for: reads started together are all awaited before the first
// failure is raised, so that none is left running on state its caller is about to drop.
template <class T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr error;

    // The value, or the task's failure raised.
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <class T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> task)
{
    Settled<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}
