#include "KTCore/task/TaskThread.h"

#include "KTCore/system/Time.h"
#include "KTCore/task/TaskQueue.h"
#include "KTCore/task/TaskThreadPool.h"
#include "KTPlatform/RunLoop.h"

namespace KTCore {
namespace {

thread_local Task* currentTask = nullptr;

} // namespace

Task* Task::getCurrent() {
    return currentTask;
}

void TaskThread::executeTask(Task* task) {
    task->m_state = Task::State::Executing;
    task->m_result = ERROR_NONE;
    m_handedOver = task;
    m_start.put();
    m_taken.get();
}

int TaskThread::getDormantTime() const {
    return millisecondsSince(m_dormantSince);
}

int TaskThread::run() {
    while (getState() == State::Running) {
        m_start.get();
        if (m_handedOver) {
            runTask(std::move(m_handedOver));
        }
    }
    return ERROR_NONE;
}

void TaskThread::onStateChange(State state) {
    if (state == State::Stopping) {
        m_start.put();
    }
}

void TaskThread::runTask(ObjectRef<Task> task) {
    const KTPlatform::RunLoop::BackgroundWork work;
    Task& running = *task;
    running.lock();
    running.m_worker = std::this_thread::get_id();
    const unsigned runNumber = running.m_runNumber;
    m_taken.put();

    if (!running.isCancelled()) {
        currentTask = &running;
        running.m_result = running.execute();
        currentTask = nullptr;
    }

    // Idle again before the report, so that the scheduling which follows it can reuse this worker.
    m_dormantSince = currentTimeMilliseconds();
    if (!TaskThreadPool::dealloc(this)) {
        stop(kDoNotWait);
    }
    running.unlock();
    // The reference moves along, so that the task is destroyed on the main thread.
    KTPlatform::RunLoop::post(
        [task = std::move(task), runNumber] { TaskQueue::taskCompleteCallback(*task, runNumber); });
}

} // namespace KTCore
