#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <functional>

// Runs `f` on the event loop after the current event has been handled; order of posting is kept.
inline void postToLoop(std::function<void()> f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// `co_await nextTurn()` lets the event loop turn (frames are drawn, input is handled) before the
// coroutine goes on: long work on the loop's thread is cut into turns.
inline auto nextTurn()
{
    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { postToLoop([h] { h.resume(); }); }
        void await_resume() const noexcept {}
    };
    return Awaiter{};
}
