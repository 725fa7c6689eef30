#include "KTCore/task/TaskQueue.h"

#include "KTCore/system/Time.h"
#include "KTCore/task/TaskThreadPool.h"
#include "KTPlatform/RunLoop.h"

namespace KTCore {
namespace {

constexpr int kFirstPassDelayMs = 1;
constexpr int kDelayedWorkPollMs = 1000;

} // namespace

TaskQueue::~TaskQueue() {
    m_closing = true;
    cancel(true);
}

int TaskQueue::enqueueLast(Task* task, bool suspended) {
    return enqueue(*task, Place::Last, suspended);
}

int TaskQueue::enqueueFirst(Task* task, bool suspended) {
    return enqueue(*task, Place::First, suspended);
}

void TaskQueue::startSoon() {
    if (!m_started && !m_closing) {
        scheduleAfter(kFirstPassDelayMs);
    }
}

void TaskQueue::setMaxThreads(int maxThreads) {
    if (std::exchange(m_maxThreads, maxThreads) < maxThreads) {
        executeTasks();
    }
}

void TaskQueue::cancel(Task* task, bool wait) {
    if (task && cancelTask(*task, wait)) {
        executeTasks();
    }
}

void TaskQueue::cancel(const TaskFilter& filter, bool wait) {
    // Every match is marked before the first wait, so that they all wind down together.
    // A task that one of their delegates adds meanwhile is not among them.
    const auto tasks = matching(filter);
    if (cancelEach(tasks, false) && wait && cancelEach(tasks, true)) {
        executeTasks();
    }
}

Task* TaskQueue::find(const TaskFilter& filter, Task* after) const {
    for (auto* node = after ? after->m_node.getNext() : m_tasks.getHead(); node; node = node->getNext()) {
        if (filter == *node->getPtr()) {
            return node->getPtr();
        }
    }
    return nullptr;
}

void TaskQueue::suspend(const TaskFilter& filter) {
    for (Task* task : matching(filter)) {
        task->m_suspended = true;
    }
}

void TaskQueue::resume(const TaskFilter& filter) {
    for (Task* task : matching(filter)) {
        task->m_suspended = false;
    }
    executeTasks();
}

int TaskQueue::enqueue(Task& task, Place place, bool suspended) {
    if (task.m_queue) {
        return ERROR_ALREADY_RUNNING;
    }
    if (m_closing) {
        return ERROR_CANCELLED;
    }
    task.addref();
    task.m_queue = this;
    task.m_suspended = suspended;
    task.m_state = Task::State::Queued;
    ++task.m_runNumber;
    insert(task, place);
    return ERROR_NONE;
}

void TaskQueue::insert(Task& task, Place place) {
    const int priority = task.getPriority();
    if (place == Place::Last) {
        auto* before = m_tasks.getTail();
        while (before && before->getPtr()->getPriority() < priority) {
            before = before->getPrev();
        }
        before ? m_tasks.insertAfter(task.m_node, *before) : m_tasks.addToHead(task.m_node);
    } else {
        auto* behind = m_tasks.getHead();
        while (behind && behind->getPtr()->getPriority() > priority) {
            behind = behind->getNext();
        }
        behind ? m_tasks.insertBefore(task.m_node, *behind) : m_tasks.addToTail(task.m_node);
    }
    task.m_enqueueTime = currentTimeMilliseconds();
    if (!task.isSuspended()) {
        executeTasks();
    }
}

void TaskQueue::requeue(Task& task, int oldPriority) {
    m_tasks.remove(task.m_node);
    insert(task, oldPriority < task.getPriority() ? Place::Last : Place::First);
}

std::vector<ObjectRef<Task>> TaskQueue::matching(const TaskFilter& filter) const {
    std::vector<ObjectRef<Task>> found;
    for (Task* task = find(filter); task; task = find(filter, task)) {
        found.emplace_back(task);
    }
    return found;
}

void TaskQueue::endHold() {
    if (--m_holdCount == 0) {
        executeTasks();
    }
}

void TaskQueue::executeTasks() {
    if (m_closing || m_holdCount > 0) {
        return;
    }
    if (!m_started) {
        scheduleAfter(kFirstPassDelayMs);
        return;
    }
    const int now = currentTimeMilliseconds();
    bool hasDelayedWork = false;
    for (Task* task : m_tasks) {
        if (task->isExecuting() || task->isSuspended()) {
            continue;
        }
        if (task->m_delayMs > 0 && millisecondsBetween(task->m_enqueueTime, now) < task->m_delayMs) {
            hasDelayedWork = true;
        } else if (calcExecutingCount(task->getPriority()) >= m_maxThreads) {
            break;
        } else if (!startTask(*task)) {
            hasDelayedWork = true;
        }
    }
    if (hasDelayedWork && m_executingCount == 0) {
        scheduleAfter(kDelayedWorkPollMs);
    }
}

bool TaskQueue::startTask(Task& task) {
    const ObjectRef<TaskThread> worker = TaskThreadPool::alloc();
    if (worker.isNull()) {
        return false;
    }
    ++m_executingCount;
    worker->executeTask(&task);
    return true;
}

int TaskQueue::calcExecutingCount(int priority) const {
    int count = 0;
    for (const Task* task : m_tasks) {
        if (task->isExecuting() && !task->isSuspended() && task->getPriority() >= priority) {
            ++count;
        }
    }
    return count;
}

void TaskQueue::scheduleAfter(int delayMs) {
    if (!m_timer.isRunning()) {
        m_timer.startOnce(delayMs, [this] {
            m_started = true;
            executeTasks();
        });
    }
}

bool TaskQueue::cancelEach(const std::vector<ObjectRef<Task>>& tasks, bool wait) {
    for (Task* task : tasks) {
        if (!cancelTask(*task, wait)) {
            return false;
        }
    }
    return true;
}

bool TaskQueue::cancelTask(Task& task, bool wait) {
    if (task.m_queue != this) {
        return true;
    }
    task.m_cancelled = true;
    if (task.isExecuting()) {
        if (!wait) {
            return true;
        }
        // The worker may not have been scheduled since the hand-over; it takes the lock before anything else.
        task.m_taken.wait(false);
        const KTPlatform::RunLoop::WaitingFor waiting(task.m_worker);
        const AutoMutex bodyHasReturned(task.m_lock);
    }
    return onTaskComplete(task);
}

bool TaskQueue::onTaskComplete(Task& task) {
    const ObjectRef<Task> queueReference = adoptRef(&task);
    const std::weak_ptr<void> lifetime = m_lifetime;
    if (task.isExecuting()) {
        --m_executingCount;
        task.m_state = Task::State::Complete;
    }
    m_tasks.remove(task.m_node);
    task.m_queue = nullptr;
    if (task.isCancelled()) {
        task.m_result = ERROR_CANCELLED;
    }
    task.finish();
    task.m_delegate(lifetime.expired() ? nullptr : this, &task);
    return !lifetime.expired();
}

void TaskQueue::taskCompleteCallback(Task& task, unsigned runNumber) {
    TaskQueue* queue = task.m_queue;
    if (queue && task.m_runNumber == runNumber && queue->onTaskComplete(task)) {
        queue->executeTasks();
    }
}

} // namespace KTCore
