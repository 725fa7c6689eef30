#include "KTUI/Timer.h"

#include "KTPlatform/RunLoop.h"
#include "KTUI/Owner.h"

#include <chrono>
#include <optional>

namespace KTUI {

namespace RunLoop = KTPlatform::RunLoop;

struct Timer::State {
    OwnerLink owner;
    std::optional<RunLoop::TimerId> id;
};

Timer::Timer(const Owner* owner) : m_state(new State{OwnerLink(owner), {}}) {}

Timer::~Timer() {
    stop();
}

void Timer::once(double seconds, std::function<void()> function) {
    repeat(seconds, [this, function = std::move(function)] {
        stop();
        function();
    });
}

void Timer::repeat(double seconds, std::function<void()> function) {
    stop();
    const auto intervalMs = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    // A Callback, because a tick may stop or destroy the timer that holds it.
    const Callback<void()> tick = [owner = m_state->owner, function = std::move(function)] {
        if (owner.hold()) {
            function();
        }
    };
    m_state->id = RunLoop::addTimer(std::max(1, static_cast<int>(intervalMs.count())), [tick] { tick(); });
}

void Timer::stop() {
    if (const auto id = std::exchange(m_state->id, std::nullopt)) {
        RunLoop::removeTimer(*id);
    }
}

bool Timer::isRunning() const {
    return m_state->id.has_value();
}

} // namespace KTUI
