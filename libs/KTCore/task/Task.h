#pragma once

#include "KTCore/Errors.h"
#include "KTCore/containers/LinkedList.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/Mutex.h"

#include <atomic>
#include <thread>

namespace KTCore {

class TaskQueue;

/// Blocking work for a TaskQueue. execute() runs on a worker; finish() and then the delegate run exactly
/// once for each enqueueing, on the main thread, also after a cancel. A completed task may be enqueued again.
class Task : public Object {
public:
    using CompletionDelegate = DelegateTemplate2<void, TaskQueue*, Task*>;

    /// The least time between enqueueing and starting.
    void setDelay(int delayMs) { m_delayMs = delayMs; }
    int getDelay() const { return m_delayMs; }
    /// Higher runs first. A queued task moves: behind its new equals when raised, ahead of them when lowered.
    void setPriority(int priority);
    int getPriority() const { return m_priority; }
    void setDelegate(const CompletionDelegate& delegate) { m_delegate = delegate; }
    const CompletionDelegate& getDelegate() const { return m_delegate; }

    /// What execute() returned, or ERROR_CANCELLED.
    int getError() const { return m_result; }
    /// Long bodies poll this. The mark is never cleared.
    bool isCancelled() const { return m_cancelled; }
    bool isSuspended() const { return m_suspended; }
    bool isExecuting() const { return m_state == State::Executing; }

    /// The lock that the worker holds for the whole of execute().
    void lock() { m_lock.get(); }
    void unlock() { m_lock.put(); }

    /// The task that the calling thread is executing, or null.
    static Task* getCurrent();

    /// Runs on a worker thread and must not wait for the main thread.
    virtual int execute() = 0;
    /// Runs on the main thread just before the delegate.
    virtual void finish() {}

private:
    friend class TaskQueue;
    friend class TaskThread;

    enum class State { New, Queued, Executing, Complete };

    CompletionDelegate m_delegate;
    std::atomic<int> m_result{ERROR_NONE};
    std::atomic<int> m_priority{0};
    int m_delayMs = 0;
    int m_enqueueTime = 0;
    /// Tells the report of this run from a late report of an earlier one.
    unsigned m_runNumber = 0;
    TaskQueue* m_queue = nullptr;
    std::thread::id m_worker;
    /// Set by the worker once it holds the lock and has noted itself in m_worker.
    std::atomic<bool> m_taken{false};
    std::atomic<State> m_state{State::New};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_suspended{false};
    Mutex m_lock;
    LinkedList<Task>::Node m_node{this};
};

/// Selects the tasks whose completion delegate is bound to an object, or all. Subclasses narrow it in compare().
class TaskFilter {
public:
    TaskFilter() = default;
    explicit TaskFilter(const void* target) : m_filter(target) {}
    explicit TaskFilter(const DelegateFilter& filter) : m_filter(filter) {}
    virtual ~TaskFilter() = default;

    virtual bool compare(const Task& /*task*/) const { return true; }
    bool operator==(const Task& task) const { return task.getDelegate() == m_filter && compare(task); }

private:
    DelegateFilter m_filter;
};

} // namespace KTCore
