#pragma once

#include <memory>

// An object's still-alive flag as a step of its own holds it: a copy that never reads the object,
// which may be gone when a wait ends. True while the object lives.
class Alive {
public:
    explicit Alive(std::shared_ptr<const bool> flag) : m_flag(std::move(flag)) {}
    explicit operator bool() const { return *m_flag; }
    const std::shared_ptr<const bool> &flag() const { return m_flag; }

private:
    std::shared_ptr<const bool> m_flag;
};

// The flag's owner, a member of an object whose steps wait (a screen's state, a notifier). Declared
// as the object's last member, it falls first as the object is torn down, before anything a step
// could touch. A step takes its copy before its first wait (`const Alive alive = m_lifetime.alive();`)
// and asks it after each.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;
    ~Lifetime() { *m_flag = false; }

    Alive alive() const { return Alive(m_flag); }

private:
    std::shared_ptr<bool> m_flag = std::make_shared<bool>(true);
};
