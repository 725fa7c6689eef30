#pragma once

#include <cstdint>

/// The one clock behind timers, delays and dates. Safe from any thread.
namespace KTPlatform::Clock {

/// Never goes back, and does not move when the date is set.
std::int64_t monotonicMs();
/// Seconds since 1970-01-01 UTC.
double calendarSeconds();
/// Blocks for the duration, or less when advance() passes it sooner.
void sleep(int durationMs);

/// Stops the clock at the given date; from now on only advance() moves it. For tests.
void freeze(double secondsSince1970);
/// Moves both readings forward. It fires no timers: the run loop does that on its next pass.
void advance(std::int64_t durationMs);
/// Lets the clock run again, with the machine's date.
void resume();

} // namespace KTPlatform::Clock
