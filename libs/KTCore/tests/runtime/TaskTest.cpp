#include "KTCore/Core.h"
#include "KTCore/system/MainThread.h"
#include "KTCore/system/Semaphore.h"
#include "KTCore/task/FunctionTask.h"
#include "KTCore/task/TaskQueue.h"
#include "KTCore/task/TaskThreadPool.h"
#include "KTPlatform/RunLoop.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace {

using namespace KTCore;

class Tasks : public Testing::CoreFixture {
protected:
    Tasks() { queue->setMaxThreads(1); }

    /// On completion the task adds its name to `completed`, with a "!" when it was cancelled.
    ObjectRef<Task> task(
        char name, int priority = 0, std::function<int()> body = [] { return 0; }) {
        auto made = makeRef<FunctionTask>(std::move(body));
        made->setPriority(priority);
        made->setDelegate({this, [this, name](TaskQueue*, Task* done) {
                               EXPECT_TRUE(isMainThread());
                               completed += name;
                               completed += done->getError() == ERROR_CANCELLED ? "!" : "";
                           }});
        return made;
    }

    /// Returns once its body is running; the body ends when `gate` is signalled.
    ObjectRef<Task> startBlocked(char name, int priority = 0) {
        ObjectRef<Task> blocked = task(name, priority, [this] {
            entered.put();
            return gate.get();
        });
        queue->enqueueLast(blocked);
        advance(1);
        entered.get();
        return blocked;
    }

    std::string drain() {
        runUntil([&] { return queue->isEmpty(); });
        return completed;
    }

    std::string completed;
    Semaphore entered;
    Semaphore gate;
    ObjectRef<TaskQueue> queue = makeRef<TaskQueue>();
};

TEST_F(Tasks, RunByPriorityThenInOrderAndMoveWhenThePriorityChanges) {
    const auto raised = task('r', 0);
    const auto lowered = task('l', 300);
    queue->enqueueLast(raised);
    queue->enqueueLast(lowered);
    queue->enqueueLast(task('a', 100));
    queue->enqueueLast(task('b', 200));
    queue->enqueueLast(task('c', 100));
    queue->enqueueFirst(task('d', 100));
    EXPECT_FALSE(lowered->isExecuting());
    raised->setPriority(100);
    lowered->setPriority(100);
    EXPECT_EQ(drain(), "bldacr");
    EXPECT_EQ(TaskThreadPool::getIdleCount(), 1);
    EXPECT_EQ(raised->getRefCount(), 1);
}

TEST_F(Tasks, StartAtOnceWhenTheQueueWasToldToStartSoonAndTheRunLoopHasTurnedSince) {
    for (const bool startsSoon : {false, true}) {
        const auto fresh = makeRef<TaskQueue>();
        if (startsSoon) {
            fresh->startSoon();
        }
        advance(1);
        // As when the main thread asks for it in the middle of a long piece of work.
        const auto first = task('a');
        fresh->enqueueLast(first);
        EXPECT_EQ(first->isExecuting(), startsSoon) << startsSoon;
        runUntil([&] { return fresh->isEmpty(); });
    }
    EXPECT_EQ(completed, "aa");
}

TEST_F(Tasks, StartWithoutTheMainThreadWaitingForTheirWorker) {
    constexpr int kPatienceMs = 5000;
    queue->setMaxThreads(2);
    const auto first = task('a', 0, [this] {
        entered.put();
        return gate.get();
    });
    // The worker cannot take a task whose lock another thread holds; the main thread goes on meanwhile.
    Semaphore locked;
    Semaphore release;
    std::atomic<bool> gaveUp = false;
    std::thread holder([&] {
        first->lock();
        locked.put();
        gaveUp = release.get(kPatienceMs) == ERROR_TIMEOUT;
        first->unlock();
    });
    locked.get();
    queue->enqueueLast(first);
    queue->enqueueLast(task('b'));
    advance(1);
    release.put();
    holder.join();
    EXPECT_FALSE(gaveUp);
    EXPECT_TRUE(first->isExecuting());
    EXPECT_FALSE(KTPlatform::RunLoop::isIdle());
    entered.get();
    waitUntil([&] { return completed == "b"; });
    gate.put();
    EXPECT_EQ(drain(), "ba");
}

TEST_F(Tasks, OnlyAHigherPriorityPassesTheLimit) {
    startBlocked('a', 100);
    queue->enqueueLast(task('b', 100));
    queue->enqueueLast(task('c', 300));
    waitUntil([&] { return completed == "c"; });
    gate.put();
    EXPECT_EQ(drain(), "cab");
}

TEST_F(Tasks, QueuedTogetherUnderAHoldTheyStartByPriority) {
    queue->startSoon();
    advance(1);
    const auto first = task('a', 100);
    {
        const TaskQueue::Hold batch(queue.get());
        {
            const TaskQueue::Hold inner(queue.get());
            queue->enqueueFirst(first);
        }
        EXPECT_FALSE(first->isExecuting()) << "only the last hold to end lets tasks start";
        queue->enqueueFirst(task('b', 300));
        queue->enqueueFirst(task('c', 200));
    }
    EXPECT_EQ(drain(), "bca");
}

TEST_F(Tasks, WaitOutTheirDelayAndTheirSuspension) {
    const auto delayed = task('d');
    delayed->setDelay(5000);
    queue->enqueueLast(delayed);
    queue->enqueueLast(task('s'), true);
    advance(5000);
    EXPECT_FALSE(delayed->isExecuting());
    advance(1);
    settle();
    EXPECT_EQ(completed, "d");
    queue->resume(TaskFilter(this));
    EXPECT_EQ(drain(), "ds");
}

TEST_F(Tasks, CancellingCompletesQueuedOnesAtOnceAndRunningOnesLater) {
    startBlocked('r');
    queue->enqueueLast(task('q'));
    const auto stranger = makeRef<FunctionTask>([] { return 42; });
    queue->enqueueLast(stranger);
    queue->cancel(TaskFilter(this), false);
    EXPECT_EQ(completed, "q!");
    gate.put();
    EXPECT_EQ(drain(), "q!r!");
    EXPECT_EQ(stranger->getError(), 42);
}

TEST_F(Tasks, AWaitingCancelCompletesOnceEvenWhenTheTaskIsEnqueuedAgain) {
    const auto running = task('r', 0, [&] {
        entered.put();
        executeCallbackOnMainThread([] {}, true);
        EXPECT_TRUE(Task::getCurrent()->isCancelled());
        return 0;
    });
    queue->enqueueLast(task('a'));
    drain();
    queue->enqueueLast(running);
    entered.get();
    queue->cancel(running, true);
    EXPECT_EQ(completed, "ar!");

    queue->enqueueLast(running, true);
    settle();
    EXPECT_EQ(completed, "ar!");
    queue.null();
    EXPECT_EQ(completed, "ar!r!");
}

TEST_F(Tasks, ACompletionMayRetryItsTaskOrDestroyTheQueue) {
    int runs = 0;
    const auto retried = task('r');
    retried->setDelegate([&](TaskQueue* from, Task* done) {
        if (++runs < 3) {
            from->enqueueFirst(done);
        } else {
            queue.null();
        }
    });
    queue->enqueueLast(retried);
    queue->enqueueLast(task('x'));
    runUntil([&] { return queue.isNull(); });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(completed, "x!");
}

TEST_F(Tasks, ACompletionInsideAHoldMayDestroyTheQueue) {
    const auto last = task('l');
    last->setDelegate([&](TaskQueue*, Task*) { queue.null(); });
    queue->enqueueLast(last);
    const TaskQueue::Hold batch(queue.get());
    queue->cancel(last.get(), false);
    EXPECT_TRUE(queue.isNull());
}

TEST_F(Tasks, IdleWorkersEnd) {
    queue->enqueueLast(task('a'));
    drain();
    advance(14000);
    EXPECT_EQ(TaskThreadPool::getIdleCount(), 1);
    advance(21000);
    EXPECT_EQ(TaskThreadPool::getIdleCount(), 0);
    queue->enqueueLast(task('b'));
    EXPECT_EQ(drain(), "ab");
}

TEST_F(Tasks, AWorkerThatFinishesAfterShutdownLeavesThePoolAlone) {
    startBlocked('a');
    KTCore::shutdown();
    gate.put();
    settle();
    EXPECT_EQ(TaskThreadPool::getIdleCount(), 0);
    queue.null();
    EXPECT_EQ(completed, "a!");
}

} // namespace
