#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/Context.h"
#include "KTNav/route/Maneuver.h"

#include <array>

namespace KTNav::DDS {

/// A maneuver in the making, with what the reply said about the leg that ends at it.
struct ManeuverInfo {
    static constexpr int kMaxForkBranches = 15;

    ManeuverInfo();

    /// The turn as measured further along the road taken, in degrees.
    float ftang = 0;
    /// Whether another road meets the route here.
    bool tx = false;
    /// The class of the road that arrives; that of the road that leaves is in the next record.
    Street::Type roadUse = Street::Type::Unclassified;

    /// The branches of the fork here from left to right, 0 without one. `forkIndex`, the route's own, is one of them.
    int forkCount = 0;
    int forkIndex = 0;
    std::array<Street::Type, kMaxForkBranches + 1> forkRoadUse{};
    std::array<float, kMaxForkBranches + 1> forkAngle{};

    KTCore::ObjectRef<Maneuver> maneuver;

    /// On a roundabout's ring, the record at which the route joined it, past any records and stops on the ring in
    /// between; null off the ring and where the route starts on it. Set by whoever holds the whole route.
    const ManeuverInfo* wayIn = nullptr;
};

enum class Verdict { Pass = 0, Keep = 1, Drop = 2 };

/// Decides whether the current maneuver is worth telling the driver: Keep or Drop. On the way it may correct the
/// maneuver's type, angle and street type, or silence it. Each rule can be switched off in "dds/ManeuverRules".
Verdict applyManeuverRules(Context::Type type, ManeuverInfo* prev, ManeuverInfo* cur, ManeuverInfo* next);

} // namespace KTNav::DDS
