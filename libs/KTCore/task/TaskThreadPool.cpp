#include "KTCore/task/TaskThreadPool.h"

#include "KTCore/system/Timer.h"

#include <deque>

namespace KTCore {
namespace {

constexpr int kIdleCheckMs = 20000;
constexpr int kMaxIdleMs = 15000;

struct Pool {
    Mutex mutex;
    bool open = false;
    /// Oldest first.
    std::deque<ObjectRef<TaskThread>> idle;
    ObjectRef<Timer> idleCheck;
};

Pool& pool() {
    // Never destroyed: a worker may finish its task while the process exits.
    static Pool& instance = *new Pool();
    return instance;
}

void retireIdleWorkers(Timer*) {
    const AutoMutex lock(pool().mutex);
    auto& idle = pool().idle;
    while (!idle.empty() && idle.front()->getDormantTime() >= kMaxIdleMs) {
        idle.front()->stop(Thread::kDoNotWait);
        idle.pop_front();
    }
    if (idle.empty()) {
        pool().idleCheck.null();
    }
}

std::deque<ObjectRef<TaskThread>> closePool() {
    const AutoMutex lock(pool().mutex);
    pool().open = false;
    pool().idleCheck.null();
    return std::exchange(pool().idle, {});
}

} // namespace

int TaskThreadPool::initialize() {
    const AutoMutex lock(pool().mutex);
    pool().open = true;
    return ERROR_NONE;
}

int TaskThreadPool::shutdown() {
    for (const ObjectRef<TaskThread>& thread : closePool()) {
        thread->stop(Thread::kWaitForever);
    }
    return ERROR_NONE;
}

ObjectRef<TaskThread> TaskThreadPool::alloc() {
    const AutoMutex lock(pool().mutex);
    if (!pool().open) {
        return {};
    }
    if (pool().idle.empty()) {
        auto thread = makeRef<TaskThread>();
        return thread->start() == ERROR_NONE ? thread : ObjectRef<TaskThread>();
    }
    ObjectRef<TaskThread> thread = std::move(pool().idle.back());
    pool().idle.pop_back();
    return thread;
}

bool TaskThreadPool::dealloc(TaskThread* thread) {
    const AutoMutex lock(pool().mutex);
    if (!pool().open) {
        return false;
    }
    pool().idle.emplace_back(thread);
    if (pool().idleCheck.isNull()) {
        pool().idleCheck = makeRef<Timer>(kIdleCheckMs, retireIdleWorkers);
    }
    return true;
}

int TaskThreadPool::getIdleCount() {
    const AutoMutex lock(pool().mutex);
    return static_cast<int>(pool().idle.size());
}

} // namespace KTCore
