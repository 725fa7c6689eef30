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
    task->m_taken = false;
    m_handedOver = task;
    m_handedOverWork = std::make_unique<KTPlatform::RunLoop::BackgroundWork>();
    m_start.put();
}

int TaskThread::getDormantTime() const {
    return millisecondsSince(m_dormantSince);
}

int TaskThread::run() {
    while (getState() == State::Running) {
        m_start.get();
        if (m_handedOver) {
            runTask(std::move(m_handedOver), std::move(m_handedOverWork));
        }
    }
    return ERROR_NONE;
}

void TaskThread::onStateChange(State state) {
    if (state == State::Stopping) {
        m_start.put();
    }
}

/// `work` is held until the report has been posted.
void TaskThread::runTask(ObjectRef<Task> task,
                         [[maybe_unused]] std::unique_ptr<KTPlatform::RunLoop::BackgroundWork> work) {
    Task& running = *task;
    running.lock();
    running.m_worker = std::this_thread::get_id();
    const unsigned runNumber = running.m_runNumber;
    running.m_taken = true;
    running.m_taken.notify_all();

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
