#pragma once

#include "KTCore/system/Semaphore.h"
#include "KTCore/system/Thread.h"
#include "KTCore/task/Task.h"
#include "KTPlatform/RunLoop.h"

#include <memory>

namespace KTCore {

/// A worker of the TaskThreadPool: runs one task at a time and returns itself to the pool after each.
class TaskThread : public Thread {
public:
    /// Hands the task over on the main thread and returns at once: the main thread never waits for a worker to be
    /// scheduled. A waiting cancel waits for the worker to hold the task's lock first.
    void executeTask(Task* task);
    /// Since the worker last finished a task.
    int getDormantTime() const;

protected:
    int run() override;
    void onStateChange(State state) override;

private:
    void runTask(ObjectRef<Task> task, std::unique_ptr<KTPlatform::RunLoop::BackgroundWork> work);

    ObjectRef<Task> m_handedOver;
    /// Counted from the hand-over, so that the run loop never looks idle while a task waits for its worker.
    std::unique_ptr<KTPlatform::RunLoop::BackgroundWork> m_handedOverWork;
    std::atomic<int> m_dormantSince{0};
    Semaphore m_start;
};

} // namespace KTCore
