#pragma once

#include "event_loop.h"
#include "subscription.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The receiving end of one subscription. Deliveries after cancellation are dropped.
// A listener either looks at each value (onValue) or takes it (onValueTaken): a value made for
// this sink alone is then moved to it, one the producer keeps or shares is copied.
template <class T>
class Sink {
public:
    std::function<void(const T &)> onValue;
    std::function<void(T &&)> onValueTaken;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;

    bool cancelled() const { return m_cancelled; }
    void value(const T &v) const
    {
        if (m_cancelled)
            return;
        if (onValue)
            onValue(v);
        else if (onValueTaken)
            onValueTaken(T(v));
    }
    void value(T &&v) const
    {
        if (m_cancelled)
            return;
        if (onValueTaken)
            onValueTaken(std::move(v));
        else if (onValue)
            onValue(v);
    }
    void error(std::exception_ptr e) const
    {
        if (!m_cancelled && onError)
            onError(e);
    }
    void done() const
    {
        if (!m_cancelled && onDone)
            onDone();
    }
    void cancel() { m_cancelled = true; }

private:
    bool m_cancelled = false;
};

// A stream of values and errors, delivered on the event loop. Each `listen` starts the producer
// anew (like a query's snapshots); an error does not end the stream unless its producer ends it.
template <class T>
class Stream {
public:
    using value_type = T;
    using SinkPtr = std::shared_ptr<Sink<T>>;
    // Starts producing into the sink; the returned subscription stops the producer.
    using Producer = std::function<Subscription(SinkPtr)>;

    Stream() = default;
    explicit Stream(Producer producer) : m_producer(std::move(producer)) {}

    bool isValid() const { return static_cast<bool>(m_producer); }

    Subscription listen(std::function<void(const T &)> onValue,
                        std::function<void(std::exception_ptr)> onError = {},
                        std::function<void()> onDone = {}) const
    {
        auto sink = std::make_shared<Sink<T>>();
        sink->onValue = std::move(onValue);
        return start(std::move(sink), std::move(onError), std::move(onDone));
    }

    // As listen, for a listener that keeps each value: one made for it alone (a mapped list) is
    // moved to it rather than copied.
    Subscription listenTaking(std::function<void(T &&)> onValue,
                              std::function<void(std::exception_ptr)> onError = {},
                              std::function<void()> onDone = {}) const
    {
        auto sink = std::make_shared<Sink<T>>();
        sink->onValueTaken = std::move(onValue);
        return start(std::move(sink), std::move(onError), std::move(onDone));
    }

    // A stream of f(value) for each value; an exception thrown by f is delivered as an error.
    template <class F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F, const T &>>>
    {
        using U = std::decay_t<std::invoke_result_t<F, const T &>>;
        Stream<T> source = *this;
        return Stream<U>([source, f](std::shared_ptr<Sink<U>> out) {
            return source.listen(
                [out, f](const T &v) {
                    std::optional<U> mapped;
                    try {
                        mapped.emplace(f(v));
                    } catch (...) {
                        out->error(std::current_exception());
                        return;
                    }
                    // Made for this listener alone.
                    out->value(std::move(*mapped));
                },
                [out](std::exception_ptr e) { out->error(e); }, [out] { out->done(); });
        });
    }

    // One value, then done.
    static Stream<T> just(T v)
    {
        return Stream<T>([v](SinkPtr sink) {
            // Each listener's own copy, handed over.
            postToLoop([sink, v]() mutable {
                sink->value(std::move(v));
                sink->done();
            });
            return Subscription([sink] { sink->cancel(); });
        });
    }

    // One error, then done.
    static Stream<T> failure(std::exception_ptr e)
    {
        return Stream<T>([e](SinkPtr sink) {
            postToLoop([sink, e] {
                sink->error(e);
                sink->done();
            });
            return Subscription([sink] { sink->cancel(); });
        });
    }

private:
    Subscription start(SinkPtr sink, std::function<void(std::exception_ptr)> onError,
                       std::function<void()> onDone) const
    {
        sink->onError = std::move(onError);
        sink->onDone = std::move(onDone);
        if (!m_producer)
            return Subscription([sink] { sink->cancel(); });
        auto inner = std::make_shared<Subscription>(m_producer(sink));
        return Subscription([sink, inner] {
            sink->cancel();
            inner->cancel();
        });
    }

    Producer m_producer;
};

// A hot stream: every value added goes to the listeners present at that time, on the event loop.
// With `replayLatest`, a new listener first gets the latest value (a state stream).
template <class T>
class StreamController {
public:
    explicit StreamController(bool replayLatest = false) : m_state(std::make_shared<State>())
    {
        m_state->replayLatest = replayLatest;
    }

    void add(const T &v)
    {
        m_state->latest = v;
        for (auto &weak : m_state->sinks)
            if (auto sink = weak.lock())
                postToLoop([sink, v]() mutable { sink->value(std::move(v)); });
        prune();
    }
    void addError(std::exception_ptr e)
    {
        for (auto &weak : m_state->sinks)
            if (auto sink = weak.lock())
                postToLoop([sink, e] { sink->error(e); });
        prune();
    }
    const std::optional<T> &latest() const { return m_state->latest; }
    bool hasListeners() const
    {
        for (auto &weak : m_state->sinks)
            if (auto s = weak.lock(); s && !s->cancelled())
                return true;
        return false;
    }

    Stream<T> stream() const
    {
        std::weak_ptr<State> weakState = m_state;
        return Stream<T>([weakState](typename Stream<T>::SinkPtr sink) {
            auto state = weakState.lock();
            if (!state)
                return Subscription([sink] { sink->cancel(); });
            state->sinks.push_back(sink);
            if (state->replayLatest && state->latest)
                postToLoop([sink, v = *state->latest]() mutable { sink->value(std::move(v)); });
            return Subscription([sink] { sink->cancel(); });
        });
    }

private:
    struct State {
        bool replayLatest = false;
        std::optional<T> latest;
        std::vector<std::weak_ptr<Sink<T>>> sinks;
    };
    void prune()
    {
        std::erase_if(m_state->sinks, [](const std::weak_ptr<Sink<T>> &w) {
            auto s = w.lock();
            return !s || s->cancelled();
        });
    }
    std::shared_ptr<State> m_state;
};
