#include "KTCore/system/Semaphore.h"

#include "KTCore/Errors.h"

#include <chrono>

namespace KTCore {

int Semaphore::get(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (m_count > 0) {
        --m_count;
        return ERROR_NONE;
    }
    bool granted = false;
    m_waiters.push_back(&granted);
    const auto isGranted = [&granted] { return granted; };
    if (timeoutMs > 0) {
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isGranted);
    } else {
        m_changed.wait(lock, isGranted);
    }
    m_waiters.remove(&granted);
    return granted ? ERROR_NONE : ERROR_TIMEOUT;
}

void Semaphore::put() {
    const std::lock_guard lock(m_mutex);
    if (m_waiters.empty()) {
        ++m_count;
        return;
    }
    *m_waiters.front() = true;
    m_waiters.pop_front();
    m_changed.notify_all();
}

} // namespace KTCore
