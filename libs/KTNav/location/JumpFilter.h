#pragma once

#include "KTNav/location/Location.h"

namespace KTNav {

/// Holds back a receiver's fix that lies farther from the last one taken than any vehicle on a road could have gone
/// in the time between them: a receiver's glitch, which would otherwise move the map across the world and start a
/// reroute for one second. A receiver that has really moved is believed again once enough fixes in a row agree with
/// one another, and after a long silence the time passed allows for a long way. Main thread only.
class JumpFilter {
public:
    /// Fixes in a row, each within reach of the one before, that outweigh the fix taken before them.
    static constexpr int kAgreeingFixesToMove = 5;

    /// Whether the fix is to be taken; it is then where the next is measured from.
    bool accept(const Location& fix);
    /// The receiver starts afresh: its next fix is taken wherever it lies.
    void reset();

private:
    struct Anchor {
        GeoPoint point;
        int timestampMs = 0;
    };

    static bool canReach(const Anchor& from, const Anchor& to);
    void take(const Anchor& anchor);

    /// Invalid before the first fix.
    Anchor m_taken;
    /// The latest fix held back; invalid while none is.
    Anchor m_held;
    /// How many fixes held back in a row agree with one another.
    int m_agreeingCount = 0;
};

} // namespace KTNav
