#pragma once

namespace Testing {

/// While it lives, aborts the main thread once feed() has not been called for two minutes of real time, so that the
/// sanitizer prints where that thread hangs. Make it on the main thread.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void feed();
};

} // namespace Testing
