#pragma once

#include "KTCore/task/TaskThread.h"

namespace KTCore {

/// The workers that all task queues share. Idle workers are reused newest first and end 15 to 35 s
/// after their last task.
class TaskThreadPool {
public:
    static int initialize();
    /// Ends the idle workers and waits for them. A busy worker ends by itself after its task.
    static int shutdown();

    /// An idle or new worker; null when none can be started or the pool is shut down.
    static ObjectRef<TaskThread> alloc();
    /// Takes a worker back; false when the pool is shut down.
    static bool dealloc(TaskThread* thread);
    static int getIdleCount();
};

} // namespace KTCore
