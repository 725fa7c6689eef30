#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "KTCore/task/Task.h"

#include <memory>
#include <vector>

namespace KTCore {

/// Runs tasks on pooled worker threads, highest priority first. Main thread only. Nothing starts before
/// the run loop has turned once after the first enqueueing, or after startSoon(). A completion may use or destroy the
/// queue.
class TaskQueue : public Object {
public:
    static constexpr int kDefaultMaxThreads = 4;

    TaskQueue() = default;
    /// Cancels every task and waits for the executing ones.
    ~TaskQueue() override;

    /// Behind every task of equal or higher priority. Adds a reference and returns 0; a task that is
    /// still in a queue is left there with ERROR_ALREADY_RUNNING.
    int enqueueLast(Task* task, bool suspended = false);
    /// Ahead of every task of equal or lower priority.
    int enqueueFirst(Task* task, bool suspended = false);

    /// Lets tasks start as soon as they come from the run loop's next turn on, rather than only from the turn after
    /// the first of them: for a queue whose first tasks come while the main thread has much else to do.
    void startSoon();

    /// While a hold is in place nothing new starts, so that tasks queued together start by priority rather than
    /// in the order in which they came: otherwise the first of them would start before the more urgent rest
    /// arrived. Holds nest; the last to end starts what may start. A completion inside the hold may destroy the
    /// queue; the hold then ends without it.
    class Hold {
    public:
        explicit Hold(TaskQueue* queue) : m_queue(queue), m_lifetime(queue->m_lifetime) { ++m_queue->m_holdCount; }
        ~Hold() {
            if (!m_lifetime.expired()) {
                m_queue->endHold();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TaskQueue* m_queue;
        std::weak_ptr<void> m_lifetime;
    };

    /// Only running tasks of equal or higher priority count against the limit.
    void setMaxThreads(int maxThreads);
    int getMaxThreads() const { return m_maxThreads; }
    /// Queued and executing tasks.
    int getCount() const { return m_tasks.getCount(); }
    bool isEmpty() const { return m_tasks.isEmpty(); }

    /// A task that has not started completes inside the call. An executing one completes later, or with
    /// `wait` inside the call, once its body has returned. The result is ERROR_CANCELLED.
    void cancel(Task* task, bool wait);
    void cancel(const TaskFilter& filter, bool wait);
    void cancel(bool wait) { cancel(TaskFilter(), wait); }

    /// The first match after the given task, or from the start. No reference is added.
    Task* find(const TaskFilter& filter, Task* after = nullptr) const;
    /// A suspended task is neither started nor counted against the limit.
    void suspend(const TaskFilter& filter);
    void resume(const TaskFilter& filter);

private:
    friend class Task;
    friend class TaskThread;

    enum class Place { First, Last };

    int enqueue(Task& task, Place place, bool suspended);
    void insert(Task& task, Place place);
    void requeue(Task& task, int oldPriority);
    std::vector<ObjectRef<Task>> matching(const TaskFilter& filter) const;
    void endHold();
    void executeTasks();
    bool startTask(Task& task);
    int calcExecutingCount(int priority) const;
    void scheduleAfter(int delayMs);
    /// These return false when a completion has destroyed the queue.
    bool cancelEach(const std::vector<ObjectRef<Task>>& tasks, bool wait);
    bool cancelTask(Task& task, bool wait);
    bool onTaskComplete(Task& task);
    static void taskCompleteCallback(Task& task, unsigned runNumber);

    int m_maxThreads = kDefaultMaxThreads;
    int m_executingCount = 0;
    int m_holdCount = 0;
    bool m_started = false;
    bool m_closing = false;
    ScopedTimer m_timer;
    LinkedList<Task> m_tasks;
    std::shared_ptr<void> m_lifetime = std::make_shared<char>();
};

} // namespace KTCore
