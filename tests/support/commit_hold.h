#pragma once

#include "platform/async/completer.h"
#include "platform/firebase/firestore.h"

#include <memory>

// Holds the first transaction attempt that reaches `step` (the path of a document it is about to
// read, or empty: its commit) until `release()`, so that other transactions run to their end in
// between: the attempts really overlap.
class CommitHold {
public:
    explicit CommitHold(fb::Firestore *store, QString step = {}) : m_store(store)
    {
        auto state = m_state;
        state->step = std::move(step);
        store->setTransactionPause([state](QString path) -> QCoro::Task<> {
            if (path != state->step || state->held)
                co_return;
            state->held = true;
            Completer<> release = state->release;
            co_await release;
        });
    }
    ~CommitHold() { m_store->setTransactionPause({}); }

    void release() { m_state->release.complete(); }
    bool holding() const { return m_state->held && !m_state->release.isCompleted(); }

private:
    struct State {
        QString step;
        bool held = false;
        Completer<> release;
    };
    fb::Firestore *m_store;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
