#pragma once

#include "platform/firebase/local/local_session_vault.h"

#include <map>
#include <mutex>

// Credential stores for the session vault's tests.

// Answers "not available" at once, as on a machine without one.
class RefusingKeychain : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done({});
    }
};

// Never answers.
class SilentKeychain : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)>) override {}
};

// A working store kept in memory.
class MemoryKeychain : public fb::local::KeychainBackend {
public:
    void start(Op op, const QString &service, const QString &key, const QByteArray &data,
               std::function<void(Result)> done) override
    {
        std::lock_guard lock(m_mutex);
        const QString k = service + QLatin1Char('/') + key;
        Result r;
        switch (op) {
        case Op::Write:
            m_items[k] = data;
            r.ok = true;
            break;
        case Op::Read:
            if (auto it = m_items.find(k); it != m_items.end()) {
                r.ok = true;
                r.data = it->second;
            }
            break;
        case Op::Remove:
            r.ok = m_items.erase(k) > 0;
            break;
        }
        done(r);
    }
    size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }
    // Everything kept, one item after the other.
    QByteArray all()
    {
        std::lock_guard lock(m_mutex);
        QByteArray out;
        for (const auto &[k, v] : m_items)
            out += v;
        return out;
    }

private:
    std::mutex m_mutex;
    std::map<QString, QByteArray> m_items;
};
