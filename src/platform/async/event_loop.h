#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <functional>
#include <utility>

// Runs `f` on the event loop after the current event has been handled; order of posting is kept.
inline void postToLoop(std::function<void()> f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Runs what is queued for the loop (posted calls, the coroutines they resume, deferred deletions)
// until nothing is left: for where no loop turn follows, as at the end of a program or a fixture.
// A coroutine resumed from the loop after its last turn would otherwise wait for ever, and its frame
// with all it holds would never be freed. The application object runs it once more as it goes.
void runQueuedWork();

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

// A call made once in a later turn of the loop, however often it is asked for until then; lists that
// arrive together are drawn once. `cancel()` when the work was just done anyway.
class NextTurnCall {
public:
    NextTurnCall(QObject *context, std::function<void()> call) : m_context(context), m_call(std::move(call)) {}

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                if (std::exchange(m_pending, false))
                    m_call();
            },
            Qt::QueuedConnection);
    }

    void cancel() { m_pending = false; }

private:
    QObject *m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
