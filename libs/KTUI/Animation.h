#pragma once

#include "KTUI/Callback.h"

namespace KTUI {

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

/// How the changes of an animation block are shown.
struct Timing {
    static constexpr double kDefaultSeconds = 0.2;

    double seconds = kDefaultSeconds;
    double delaySeconds = 0;
    Curve curve = Curve::EaseInOut;
};

/// Animation blocks. A view's frame, bounds, centre, transform, alpha and background colour changed inside a block
/// take their new values at once, and the picture follows from wherever it is. Blocks nest, each with its own timing.
/// Screens mostly use Owner::animate(). Main thread only.
class Animation {
public:
    /// Comes exactly once, from the run loop: when the block's time is over, or as soon as later changes have
    /// overtaken all of its own. `finished` is false when any was overtaken.
    using Completion = Callback<void(bool finished)>;

    /// Opens a block; the matching commit() may lie in another function.
    static void begin(const Timing& timing = {}, Completion completion = {});
    static void commit();
    static void run(const Timing& timing, const std::function<void()>& changes, Completion completion = {});
    /// Makes changes that show at once even inside a block.
    static void without(const std::function<void()>& changes);

    /// Whether some block that takes at most this long, with its delay, has yet to complete.
    static bool isRunning(double longestSeconds);
};

} // namespace KTUI
