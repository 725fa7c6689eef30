#include "KTCore/system/Thread.h"

#include "KTCore/Errors.h"
#include "KTCore/object/ObjectRef.h"
#include "KTPlatform/RunLoop.h"

#include <system_error>

namespace KTCore {
namespace {

thread_local Thread* currentThread = nullptr;

} // namespace

Thread::~Thread() {
    retireHandle();
}

int Thread::start(Delegate* delegate, int) {
    State expected = State::Stopped;
    if (!m_state.compare_exchange_strong(expected, State::Running)) {
        return ERROR_ALREADY_RUNNING;
    }
    retireHandle();
    m_delegate = delegate;
    m_result = ERROR_ALREADY_RUNNING;
    onStateChange(State::Running);

    ObjectRef<Thread> self = this;
    try {
        const std::lock_guard lock(m_handleMutex);
        m_handle = std::thread([self]() mutable {
            self->proc();
            self.null();
        });
        m_id = m_handle.get_id();
    } catch (const std::system_error&) {
        m_state = State::Stopped;
        return ERROR_FAILED;
    }
    return ERROR_NONE;
}

int Thread::stop(int timeoutMs) {
    const ObjectRef<Thread> self = this;
    State expected = State::Running;
    if (m_state.compare_exchange_strong(expected, State::Stopping)) {
        onStateChange(State::Stopping);
    }
    if (timeoutMs == kDoNotWait) {
        return ERROR_NONE;
    }
    wait();
    return isRunning() ? ERROR_TIMEOUT : ERROR_NONE;
}

void Thread::wait(int) {
    if (m_id == std::this_thread::get_id()) {
        return;
    }
    const ObjectRef<Thread> self = this;
    const KTPlatform::RunLoop::WaitingFor waiting(m_id);
    const std::lock_guard lock(m_handleMutex);
    if (m_handle.joinable()) {
        m_handle.join();
        m_id = std::thread::id();
    }
}

int Thread::lock() {
    if (!isRunning()) {
        return ERROR_NOT_RUNNING;
    }
    m_lock.get();
    m_lockOwner = std::this_thread::get_id();
    return ERROR_NONE;
}

int Thread::unlock() {
    if (m_lockOwner != std::this_thread::get_id()) {
        return ERROR_NOT_RUNNING;
    }
    m_lockOwner = std::thread::id();
    if (m_lock.put() > 0) {
        m_lockOwner = std::this_thread::get_id();
    }
    return ERROR_NONE;
}

Thread* Thread::getCurrent() {
    return currentThread;
}

void Thread::proc() {
    m_id = std::this_thread::get_id();
    currentThread = this;
    m_result = run();
    currentThread = nullptr;

    m_state = State::Stopped;
    onStateChange(State::Stopped);
    if (m_delegate) {
        m_delegate->onThreadExit(this);
    }
    m_exitDelegate(this);
}

void Thread::retireHandle() {
    wait();
    // Still joinable only on the thread itself, which cannot wait for its own end.
    const std::lock_guard lock(m_handleMutex);
    if (m_handle.joinable()) {
        m_handle.detach();
    }
}

} // namespace KTCore
