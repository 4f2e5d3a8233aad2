#pragma once

#include "platform/async/lifetime.h"
#include "providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

class AuthNotifier;
class CurrencyNotifier;
class FirestoreService;
class LanguageNotifier;
class Navigator;
class SnackBarMessenger;
class StorageService;
struct AuthState;

// The base of every screen's state: the container, the interface language, the currency setting,
// the signed-in user (from `authProvider`) and the still-open guard.
//
// The view declares the state as a child object; once QML completed it, the base finds its
// container, follows the language, the currency and the user, and calls start(). Every text a view
// shows goes through a binding that reads `language` (or calls t(key), whose NOTIFY is
// languageChanged through the `language` argument the view passes), so it follows a change at once.
//
// A state's coroutine takes the screen's guard first (`const ScreenGuard whileOpen = guard();`) and
// awaits through it: when the screen has closed meanwhile, the rest of the step is dropped, so nothing
// after the wait touches a closed screen. The guard is a copy: it never reads the state, which may
// be gone by the time a wait that outlives the screen ends.
class ScreenGuard;

// The screen's texts in the language of the moment they were taken, held by value: a step that shows
// a text after a wait takes them at its start (`const ScreenTexts say = texts();`), so the text stays
// in that language and reading it never touches the state.
class ScreenTexts {
public:
    ScreenTexts(QString tableName, QString language) : m_table(std::move(tableName)), m_language(std::move(language)) {}
    // The text of `key`; the key itself when the screen has no table.
    QString operator()(const QString &key) const;
    const QString &language() const { return m_language; }

private:
    QString m_table;
    QString m_language;
};

class ScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY currencyChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY userChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    // The records store could not be opened yet (busy, damaged): what a screen would read is not
    // known, and it is never shown as no records.
    Q_PROPERTY(bool recordsUnreadable READ recordsUnreadable NOTIFY recordsReadableChanged)
public:
    explicit ScreenState(QObject *parent = nullptr);
    ~ScreenState() override;

    // "fr", "en" or "tr"; "fr" without a container.
    QString language() const;
    // "EUR", "USD", "TRY" or "CFA"; "EUR" without a container.
    QString currency() const;
    // The signed-in user's id; "" when signed out.
    QString uid() const;
    bool signedIn() const { return !uid().isEmpty(); }
    bool recordsUnreadable() const;
    // The signed-in state as `authProvider` holds it (signed out without a container).
    const AuthState &authState() const;

    void classBegin() override {}
    void componentComplete() override;

    ProviderContainer *container() const { return m_container; }

    // The view shows the screen again (a tab chosen, a route above it closed): a screen that read
    // its records once reads them again if anything was written since it last read.
    Q_INVOKABLE void screenShown();

    // The text of `key` in the screen's table (setTextTable) and the current language, for the texts
    // the state builds and for the view's bindings (which also read `language`, to follow a change).
    Q_INVOKABLE QString t(const QString &key) const { return texts()(key); }
    // The same texts in the current language, as a copy for a step that shows them after a wait.
    ScreenTexts texts() const { return ScreenTexts(m_textTable, language()); }

signals:
    void languageChanged();
    void currencyChanged();
    void userChanged();
    void recordsReadableChanged();

protected:
    // Runs once, after the view set the state's properties and the container is known.
    virtual void start() {}
    // The signed-in user changed to another one: by default the screen starts again for them.
    virtual void restart() { start(); }
    // Reads the screen's records again, for screenShown(); screens with live lists need nothing.
    virtual void readAgain() {}
    // The records store that could not be opened has opened: by default the screen reads its records
    // again as for screenShown(); a screen with live lists subscribes to them again.
    virtual void storeOpened() { readAgain(); }

    FirestoreService &firestore() const;
    StorageService &storage() const;
    Navigator &navigator() const;
    SnackBarMessenger &messenger() const;
    AuthNotifier &auth() const;

    // The still-open guard, taken while the screen is open: at a step's start (before its first wait),
    // or by value into a callback or stream listener that may run after the screen closed.
    ScreenGuard guard() const;
    bool started() const { return m_started; }

    // The screen's text table by class name ("TenantsTranslations"), for t().
    void setTextTable(const QString &className) { m_textTable = className; }

private:
    void onAuthStateChanged();
    void followStore();

    QPointer<ProviderContainer> m_container;
    QPointer<LanguageNotifier> m_language;
    QPointer<CurrencyNotifier> m_currency;
    QPointer<AuthNotifier> m_auth;
    QString m_uid;
    QString m_textTable;
    bool m_started = false;
    quint64 m_writesSeen = 0;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

// What a dropped step ends with, for a coroutine that awaits it without whileOpen.
struct ScreenClosed {};

namespace screen_await {

template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;
    T take() { return std::move(*value); }
};

template<>
struct Outcome<void> {
    std::exception_ptr failure;
    void take() {}
};

struct Waiting {
    std::shared_ptr<const bool> alive;
    std::coroutine_handle<> step;
    void (*drop)(std::coroutine_handle<>) = nullptr;
    bool completedEarly = false;
};

template<typename T>
struct State : Waiting {
    Outcome<T> outcome;
};

template<typename T>
QCoro::Task<> follow(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        state->outcome.failure = std::current_exception();
    }
    if (!state->step) {
        state->completedEarly = true;
        co_return;
    }
    if (*state->alive)
        state->step.resume();
    else
        state->drop(state->step);
}

// Ends the step where it waits, as if it had thrown ScreenClosed there, without running what follows
// (its catch blocks included): a coroutine awaiting it gets ScreenClosed, and the frame is freed
// as at the step's end (at once, or with the task that still holds it).
template<typename Promise>
void dropStep(std::coroutine_handle<> step)
{
    auto typed = std::coroutine_handle<Promise>::from_address(step.address());
    auto &promise = typed.promise();
    try {
        throw ScreenClosed{};
    } catch (...) {
        promise.unhandled_exception();
    }
    auto end = promise.final_suspend();
    end.await_suspend(typed);
}

template<typename T>
class Guarded {
public:
    Guarded(QCoro::Task<T> task, std::shared_ptr<const bool> alive)
        : m_task(std::move(task)), m_state(std::make_shared<State<T>>())
    {
        m_state->alive = std::move(alive);
    }

    bool await_ready() const noexcept { return false; }

    template<typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> step)
    {
        m_state->drop = &dropStep<Promise>;
        follow(std::move(m_task), m_state);
        if (m_state->completedEarly) {
            if (*m_state->alive)
                return false;
            // A step that goes on after the screen closed (an unguarded write it waited for) stops
            // here even when what it awaits is done already. The frame, and this awaiter with it,
            // may be freed by the drop: nothing is touched after it.
            const auto drop = m_state->drop;
            drop(step);
            return true;
        }
        m_state->step = step;
        return true;
    }

    T await_resume()
    {
        if (m_state->outcome.failure)
            std::rethrow_exception(m_state->outcome.failure);
        return m_state->outcome.take();
    }

private:
    QCoro::Task<T> m_task;
    std::shared_ptr<State<T>> m_state;
};

template<typename Awaitable>
struct AwaitResult {
    using type = std::remove_cvref_t<decltype(std::declval<Awaitable &>().await_resume())>;
};

template<typename Awaitable>
    requires requires(Awaitable &a) { a.operator co_await(); }
struct AwaitResult<Awaitable> {
    using type = std::remove_cvref_t<decltype(std::declval<Awaitable &>().operator co_await().await_resume())>;
};

// Any other awaitable through a task of its own.
template<typename Awaitable>
auto asTask(Awaitable awaitable) -> QCoro::Task<typename AwaitResult<Awaitable>::type>
{
    co_return co_await std::move(awaitable);
}

template<typename T>
QCoro::Task<T> asTask(QCoro::Task<T> task)
{
    return task;
}

} // namespace screen_await

// The screen's still-open flag, held by value: copying it, asking it and awaiting through it never
// touch the screen's state.
class ScreenGuard {
public:
    explicit ScreenGuard(const Alive &alive) : m_alive(alive.flag()) {}

    bool isOpen() const { return *m_alive; }

    // co_await whileOpen(task) gives the task's result, or, when the screen closed before the task
    // completed, drops the rest of the step: nothing after the wait runs, catch blocks included. A
    // step awaiting a dropped step through its own guard is dropped with it.
    template<typename Awaitable>
    auto operator()(Awaitable &&awaitable) const
    {
        auto task = screen_await::asTask(std::forward<Awaitable>(awaitable));
        using T = typename decltype(task)::value_type;
        return screen_await::Guarded<T>(std::move(task), m_alive);
    }

private:
    std::shared_ptr<const bool> m_alive;
};

inline ScreenGuard ScreenState::guard() const
{
    return ScreenGuard(m_lifetime.alive());
}
