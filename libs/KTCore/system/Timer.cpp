#include "KTCore/system/Timer.h"

#include "KTPlatform/RunLoop.h"

namespace KTCore {

Timer::Timer(int intervalMs, const DelegateTemplate1<void, Timer*>& delegate, long userData)
    : m_userData(userData), m_handle(KTPlatform::RunLoop::addTimer(intervalMs, [this, delegate] { delegate(this); })) {}

Timer::~Timer() {
    KTPlatform::RunLoop::removeTimer(m_handle);
}

} // namespace KTCore
