/*
 * Bridges callbacks to coroutines through one shared State, which a completer's copies and
 * awaiters all point to. The first complete() or fail() stores its outcome and finish() wakes the
 * waiter; later calls are ignored. Awaiting after completion goes on without suspending.
 */
#pragma once

#include "event_loop.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// A one-shot result that a coroutine can `co_await`; completed from a callback on the event loop.
// The waiting coroutine is resumed from the event loop, never from inside the completing call.
template <class T = void>
class Completer {
    struct Unit {};
    using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool done = false;
    };

public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->done; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    void complete(U value)
    {
        if (m_state->done)
            return;
        m_state->value.emplace(std::move(value));
        finish();
    }
    template <class U = T>
        requires std::is_void_v<U>
    void complete()
    {
        if (m_state->done)
            return;
        m_state->value.emplace();
        finish();
    }
    void fail(std::exception_ptr error)
    {
        if (m_state->done)
            return;
        m_state->error = std::move(error);
        finish();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        // There is one slot, so at most one coroutine may wait on a completer and its copies.
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        T await_resume()
        {
            if (state->error)
                std::rethrow_exception(state->error);
            // The value is moved out of the shared state, so a result can be taken only once.
            if constexpr (!std::is_void_v<T>)
                return std::move(*state->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    void finish()
    {
        m_state->done = true;
        // The handle is taken out of the state before posting, so it is resumed once.
        if (auto h = std::exchange(m_state->waiter, {}))
            postToLoop([h] { h.resume(); });
    }
    std::shared_ptr<State> m_state;
};
