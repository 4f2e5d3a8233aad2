/*
 * Wraps a stop callback in a move-only owner that runs it at most once, whether through cancel(),
 * reassignment or destruction.
 */
#pragma once

#include <functional>
#include <memory>

// A live subscription to a stream; destroying it (or calling cancel) stops all further deliveries.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            // The subscription being replaced ends before the new one is taken over.
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        // Emptied before the call, so a repeated or re-entrant cancel() does nothing.
        if (auto c = std::exchange(m_cancel, {}))
            c();
    }
    bool active() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};
