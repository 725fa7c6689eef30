#pragma once

#include <functional>
#include <mutex>
#include <optional>

namespace Services {

/// A value that is made when it is first wanted, on whichever thread that is, so that the server starts quickly.
template <typename Value>
class Lazy {
public:
    explicit Lazy(std::function<Value()> make) : m_make(std::move(make)) {}

    const Value& operator*() const {
        const std::lock_guard lock(m_mutex);
        if (!m_value) {
            m_value.emplace(m_make());
        }
        return *m_value;
    }
    const Value* operator->() const { return &**this; }

private:
    std::function<Value()> m_make;
    mutable std::mutex m_mutex;
    mutable std::optional<Value> m_value;
};

} // namespace Services
