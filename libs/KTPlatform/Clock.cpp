#include "KTPlatform/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace KTPlatform::Clock {
namespace {

using Seconds = std::chrono::duration<double>;
using std::chrono::milliseconds;

std::int64_t machineMs() {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct State {
    std::int64_t nowMs() const { return frozen ? offsetMs : machineMs() + offsetMs; }

    std::mutex mutex;
    std::condition_variable advanced;
    bool frozen = false;
    /// The reading itself while frozen; otherwise its distance from the machine's, so that it starts at 0.
    std::int64_t offsetMs = -machineMs();
    /// The date while frozen; otherwise its distance from the machine's.
    std::chrono::microseconds calendarOffset{0};
};

State& state() {
    // Never destroyed: threads may still read the clock while the process exits.
    static State& instance = *new State();
    return instance;
}

} // namespace

std::int64_t monotonicMs() {
    const std::lock_guard lock(state().mutex);
    return state().nowMs();
}

double calendarSeconds() {
    State& clock = state();
    const std::lock_guard lock(clock.mutex);
    const Seconds base = clock.frozen ? Seconds(0) : std::chrono::system_clock::now().time_since_epoch();
    return Seconds(base + clock.calendarOffset).count();
}

void sleep(int durationMs) {
    State& clock = state();
    std::unique_lock lock(clock.mutex);
    const std::int64_t deadlineMs = clock.nowMs() + durationMs;
    clock.advanced.wait_for(lock, milliseconds(durationMs), [&] { return clock.nowMs() >= deadlineMs; });
}

void freeze(double secondsSince1970) {
    State& clock = state();
    const std::lock_guard lock(clock.mutex);
    clock.offsetMs = clock.nowMs();
    clock.frozen = true;
    clock.calendarOffset = std::chrono::round<std::chrono::microseconds>(Seconds(secondsSince1970));
}

void advance(std::int64_t durationMs) {
    State& clock = state();
    const std::lock_guard lock(clock.mutex);
    clock.offsetMs += durationMs;
    clock.calendarOffset += milliseconds(durationMs);
    clock.advanced.notify_all();
}

void resume() {
    State& clock = state();
    const std::lock_guard lock(clock.mutex);
    clock.offsetMs = clock.nowMs() - machineMs();
    clock.frozen = false;
    clock.calendarOffset = {};
}

} // namespace KTPlatform::Clock
