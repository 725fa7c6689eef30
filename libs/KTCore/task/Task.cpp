#include "KTCore/task/Task.h"

#include "KTCore/task/TaskQueue.h"

namespace KTCore {

void Task::setPriority(int priority) {
    const int oldPriority = m_priority.exchange(priority);
    if (priority != oldPriority && m_queue && !isExecuting()) {
        m_queue->requeue(*this, oldPriority);
    }
}

} // namespace KTCore
