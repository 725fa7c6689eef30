#pragma once

#include "KTCore/object/Delegate.h"
#include "KTCore/object/Object.h"
#include "KTCore/system/Mutex.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace KTCore {

/// A thread that runs run() once for each start() and keeps itself alive meanwhile.
class Thread : public Object {
public:
    enum class State { Stopped, Running, Stopping };

    /// Hears of the end on the ending thread.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onThreadExit(Thread* thread) = 0;
    };

    static constexpr int kDoNotWait = 0;
    static constexpr int kWaitForever = -1;

    ~Thread() override;

    /// Returns 0, ERROR_ALREADY_RUNNING, or ERROR_FAILED when the system has no thread to give.
    int start(Delegate* delegate = nullptr, int platformOption = -1);
    /// Asks run() to return, and waits for the end unless the time is kDoNotWait. Returns 0, or
    /// ERROR_TIMEOUT when the thread could not be waited for, as from the thread itself.
    int stop(int timeoutMs = kWaitForever);
    /// Waits for the end, however long it takes. While the main thread waits here, the calls for which
    /// this thread would wait on the main thread are dropped, so the two never deadlock.
    void wait(int timeoutMs = kWaitForever);

    /// A lock for the thread's users. Both return 0, or ERROR_NOT_RUNNING; a lock that was taken can
    /// always be given back.
    int lock();
    int unlock();

    State getState() const { return m_state; }
    bool isRunning() const { return m_state != State::Stopped; }
    /// What run() returned; ERROR_ALREADY_RUNNING until it has.
    int getResult() const { return m_result; }
    /// Called last on the ending thread. Set it before start().
    void setExitDelegate(const DelegateTemplate1<void, Thread*>& delegate) { m_exitDelegate = delegate; }

    /// The Thread whose run() the caller is in, or null.
    static Thread* getCurrent();

protected:
    /// Returns soon after getState() turns to Stopping.
    virtual int run() = 0;
    /// Running and Stopping are told on the thread that asked, Stopped on the ending thread.
    virtual void onStateChange(State /*state*/) {}

private:
    void proc();
    void retireHandle();

    std::mutex m_handleMutex;
    std::thread m_handle;
    std::atomic<std::thread::id> m_id;
    std::atomic<State> m_state{State::Stopped};
    std::atomic<int> m_result{0};
    Delegate* m_delegate = nullptr;
    Mutex m_lock;
    std::atomic<std::thread::id> m_lockOwner;
    DelegateTemplate1<void, Thread*> m_exitDelegate;
};

} // namespace KTCore
