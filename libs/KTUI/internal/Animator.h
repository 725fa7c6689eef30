#pragma once

#include "KTUI/View.h"

namespace KTUI {

/// Connects the changes of views with the animation blocks that are open or running.
class Animator {
public:
    /// While one exists, animations stand still, so that a frame is painted as it was measured.
    struct Instant {
        Instant();
        ~Instant();
    };

    /// Called before a view takes a new pose: starts tracks inside a block, and cuts them short outside one.
    static void willChange(View& view, const Pose& pose);
    static Pose shownPose(const View& view);
    static bool isAnimating(const View& view);
    static void stop(View& view);
    /// Forgets every block without completing it, when the application has ended.
    static void abandonAll();
};

} // namespace KTUI
