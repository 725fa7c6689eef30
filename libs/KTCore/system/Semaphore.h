#pragma once

#include "KTCore/object/Object.h"

#include <condition_variable>
#include <list>
#include <mutex>

namespace KTCore {

/// A counting semaphore that starts at 0 and wakes its waiters first in, first out.
class Semaphore : public Object {
public:
    /// Takes a count and returns 0, or ERROR_TIMEOUT after that much real time. 0 or less waits without limit.
    int get(int timeoutMs = 0);
    void put();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<bool*> m_waiters;
    int m_count = 0;
};

} // namespace KTCore
