#pragma once

#include "KTCore/system/Semaphore.h"
#include "KTCore/system/Thread.h"
#include "KTCore/task/Task.h"

namespace KTCore {

/// A worker of the TaskThreadPool: runs one task at a time and returns itself to the pool after each.
class TaskThread : public Thread {
public:
    /// Hands the task over on the main thread, and returns once the worker holds the task's lock.
    void executeTask(Task* task);
    /// Since the worker last finished a task.
    int getDormantTime() const;

protected:
    int run() override;
    void onStateChange(State state) override;

private:
    void runTask(ObjectRef<Task> task);

    ObjectRef<Task> m_handedOver;
    std::atomic<int> m_dormantSince{0};
    Semaphore m_start;
    Semaphore m_taken;
};

} // namespace KTCore
