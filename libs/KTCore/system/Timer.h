#pragma once

#include "KTCore/object/Delegate.h"
#include "KTCore/object/Object.h"

#include <cstdint>

namespace KTCore {

/// Calls its delegate on the main thread once every interval until it is destroyed. Create it on any
/// thread; release it on the main thread, also inside its own callback. See also ScopedTimer.
class Timer : public Object {
public:
    Timer(int intervalMs, const DelegateTemplate1<void, Timer*>& delegate, long userData = 0);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() override;

    long getUserData() const { return m_userData; }

private:
    long m_userData;
    std::uint64_t m_handle;
};

} // namespace KTCore
