#pragma once

#include <mutex>

namespace KTCore {

/// A recursive lock: its owner may take it again, and each get() needs its put().
class Mutex {
public:
    bool get() {
        m_mutex.lock();
        ++m_lockCount;
        return true;
    }

    /// Returns how many times the caller still holds the lock.
    int put() {
        const int remaining = --m_lockCount;
        m_mutex.unlock();
        return remaining;
    }

    /// For the standard library's guards.
    void lock() { get(); }
    void unlock() { put(); }

private:
    std::recursive_mutex m_mutex;
    int m_lockCount = 0;
};

/// Holds a Mutex for a scope.
using AutoMutex = std::lock_guard<Mutex>;

} // namespace KTCore
