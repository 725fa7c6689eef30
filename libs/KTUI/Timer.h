#pragma once

#include <functional>
#include <memory>

namespace KTUI {

class Owner;

/// A run-loop timer to keep as a member: `Timer m_timer{this};`. It stops when it is destroyed and never calls an
/// owner that is going. Starting it again replaces what was pending. Main thread only.
class Timer {
public:
    explicit Timer(const Owner* owner = nullptr);
    ~Timer();

    void once(double seconds, std::function<void()> function);
    void repeat(double seconds, std::function<void()> function);
    void stop();
    bool isRunning() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace KTUI
