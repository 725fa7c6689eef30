#pragma once

namespace KTNav {

class Route;

/// Drives a simulated vehicle along a route and hands its fixes to the location manager, so that guidance, prompts and
/// screens behave as on a real journey.
///
/// Call on the main thread, also from inside the events that the fixes cause. Without a simulator nothing happens.
class RouteSimulator {
public:
    static constexpr float kMinTimeScale = 0.25f;
    static constexpr float kMaxTimeScale = 8;
    /// The result of initialize() and start() when they can do nothing.
    static constexpr int kRefused = 1;

    RouteSimulator() = delete;

    /// Puts the vehicle at the start of the route and makes its position the active one; nothing moves yet.
    /// Refused without a route, and while a simulator exists.
    static int initialize(Route* route);
    /// Gives the active position back to the receiver.
    static void shutdown();
    /// Whether a simulator exists, moving or not.
    static bool isRunning();

    /// Puts the vehicle at the start of another route.
    static void setRoute(Route* route);
    /// Travels the route from its start, unless already travelling. The end is told by EVENT_SIMULATION_FINISHED.
    static int start();
    static int stop();
    /// Simulated seconds a second. Above 1, the vehicle slows to real time while a prompt is spoken.
    static void setTimeScale(float scale);
};

} // namespace KTNav
