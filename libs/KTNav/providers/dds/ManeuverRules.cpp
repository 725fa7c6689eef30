#include "KTNav/providers/dds/ManeuverRules.h"

#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/dds/DDSUtils.h"

#include <cmath>

namespace KTNav::DDS {

namespace {

/// A maneuver between its neighbours.
struct Junction {
    const ManeuverInfo& prev;
    const ManeuverInfo& cur;
    const ManeuverInfo& next;

    Maneuver& maneuver() const { return *cur.maneuver; }
    Street::Type arriving() const { return cur.roadUse; }
    Street::Type leaving() const { return next.roadUse; }
    bool forks() const { return cur.forkCount > 0; }
    bool isMinorTurnAtFork() const { return forks() && maneuver().isMinorTurn(); }

    const char* previousName() const { return prev.maneuver->getStreet().getPrimaryName(); }
    const char* name() const { return maneuver().getStreet().getPrimaryName(); }
    /// By shield where there is one, so that "US-101 N" and "US-101" are the same road.
    bool staysOnRoad() const { return prev.maneuver->getStreet().comparePrimaryName(maneuver().getStreet()); }
    bool keepsName() const { return sameText(previousName(), name()); }

    template <typename Test>
    bool everyOtherBranch(Test holds) const {
        for (int branch = 0; branch < cur.forkCount; ++branch) {
            if (branch != cur.forkIndex && !holds(branch)) {
                return false;
            }
        }
        return true;
    }
};

Verdict keepIf(bool condition) {
    return condition ? Verdict::Keep : Verdict::Pass;
}

Verdict dropIf(bool condition) {
    return condition ? Verdict::Drop : Verdict::Pass;
}

void setTurn(Maneuver& maneuver, Maneuver::Type type) {
    maneuver.setType(type);
    maneuver.setTurnAngle(Maneuver::turnAngleFromType(type));
}

/// Makes a continue bear to the side to which `angle` turns.
void giveContinueASide(Maneuver& maneuver, float angle) {
    if (maneuver.isContinue()) {
        setTurn(maneuver, angle > 0 ? Maneuver::Type::KeepRight : Maneuver::Type::KeepLeft);
    }
}

Verdict keepSilently(Maneuver& maneuver) {
    maneuver.setFlags(Maneuver::kFlagNoGuidance, Maneuver::kFlagNoGuidance);
    return Verdict::Keep;
}

/// The end of a ramp that offers no choice.
Verdict mergeOnto(Street::Type road, const Junction& junction) {
    if (!Street::isRamp(junction.arriving()) || junction.leaving() != road || junction.forks() ||
        !junction.maneuver().isMinorTurn()) {
        return Verdict::Pass;
    }
    setTurn(junction.maneuver(), Maneuver::Type::Continue);
    return keepSilently(junction.maneuver());
}

/// Whether a branch lies beside the route's own that a driver could take for it, rather than a side road.
bool hasRivalBranch(const ManeuverInfo& fork, int branch) {
    constexpr float kSideRoadDegrees = 50;
    if (branch < 0 || branch >= fork.forkCount) {
        return false;
    }
    const float angle = fork.forkAngle[branch];
    return std::abs(angle) <= kSideRoadDegrees || std::abs(angle - fork.forkAngle[fork.forkIndex]) <= kSideRoadDegrees;
}

Verdict maneuverRule_arriveWaypoint(const Junction& junction) {
    return keepIf(junction.maneuver().isWaypoint());
}

Verdict maneuverRule_rotaryEntry(const Junction& junction) {
    if (Street::isRotary(junction.arriving()) || !Street::isRotary(junction.leaving())) {
        return Verdict::Pass;
    }
    giveContinueASide(junction.maneuver(), junction.maneuver().getTurnAngle());
    return Verdict::Keep;
}

Verdict maneuverRule_exitRamp(const Junction& junction) {
    if (junction.maneuver().isRamp() && Street::isLimitedAccess(junction.arriving())) {
        junction.maneuver().getStreet().setType(Street::Type::Exit);
    }
    return Verdict::Pass;
}

Verdict maneuverRule_uturn(const Junction& junction) {
    return keepIf(junction.maneuver().getType() == Maneuver::Type::UTurn && junction.staysOnRoad());
}

Verdict maneuverRule_initialTurnAngle(const Junction& junction) {
    Maneuver& maneuver = junction.maneuver();
    const float near = maneuver.getTurnAngle();
    const float far = junction.cur.ftang;
    if (near * far >= 0 && Maneuver::typeFromTurnAngle(far) != Maneuver::Type::Continue) {
        const float angle = std::abs(far) > std::abs(near) ? far : (near + far) / 2;
        maneuver.setTurnAngle(angle);
        maneuver.setType(Maneuver::typeFromTurnAngle(angle));
    }
    return Verdict::Pass;
}

Verdict maneuverRule_arterialContinue(const Junction& junction) {
    constexpr float kStraightDegrees = 3;
    constexpr int kConfusingBranchCount = 3;
    return dropIf(std::abs(junction.maneuver().getTurnAngle()) <= kStraightDegrees &&
                  Street::isArterial(junction.arriving()) && Street::isArterial(junction.leaving()) &&
                  junction.cur.forkCount < kConfusingBranchCount);
}

Verdict maneuverRule_limitedAccessContinue(const Junction& junction) {
    const bool plainFreeway = junction.maneuver().isContinue() && !junction.maneuver().hasSign() && !junction.forks() &&
                              Street::isLimitedAccess(junction.arriving()) &&
                              Street::isLimitedAccess(junction.leaving());
    const bool bothNamed = *junction.previousName() != '\0' && *junction.name() != '\0';
    return keepIf(plainFreeway && bothNamed && !junction.keepsName());
}

Verdict maneuverRule_forkModifyAngle(const Junction& junction) {
    if (!junction.isMinorTurnAtFork()) {
        return Verdict::Pass;
    }
    const ManeuverInfo& fork = junction.cur;
    if (!hasRivalBranch(fork, fork.forkIndex - 1)) {
        setTurn(junction.maneuver(), Maneuver::Type::KeepLeft);
    } else if (!hasRivalBranch(fork, fork.forkIndex + 1)) {
        setTurn(junction.maneuver(), Maneuver::Type::KeepRight);
    } else {
        setTurn(junction.maneuver(), Maneuver::Type::Continue);
    }
    return Verdict::Pass;
}

Verdict maneuverRule_rotaryExit(const Junction& junction) {
    if (!Street::isRotary(junction.arriving()) || Street::isRotary(junction.leaving())) {
        return Verdict::Pass;
    }
    // The turn through the ring, before the rules below give the way out a side: a ring's symbol draws it.
    if (Maneuver::typeFromTurnAngle(junction.maneuver().getTurnAngle()) == Maneuver::Type::Continue) {
        junction.maneuver().setFlags(0, Maneuver::kFlagLeavesStraightOn);
    }
    maneuverRule_forkModifyAngle(junction);
    // Even straight on through it, a car leaves the ring to the side from which it joined it; a continue's own angle
    // is too slight to tell that side. The record before may be a stop or another junction on the ring.
    const float joined = junction.cur.wayIn ? junction.cur.wayIn->maneuver->getTurnAngle() : 0;
    giveContinueASide(junction.maneuver(), joined != 0 ? joined : junction.maneuver().getTurnAngle());
    return Verdict::Keep;
}

Verdict maneuverRule_turnWithoutCrossStreet(const Junction& junction) {
    return dropIf(junction.maneuver().getType() != Maneuver::Type::UTurn && !junction.cur.tx);
}

Verdict maneuverRule_rampToArterial(const Junction& junction) {
    return mergeOnto(Street::Type::Arterial, junction);
}

Verdict maneuverRule_rampToLimitedAccess(const Junction& junction) {
    return mergeOnto(Street::Type::LimitedAccess, junction);
}

Verdict maneuverRule_forkAngle(const Junction& junction) {
    const ManeuverInfo& fork = junction.cur;
    return dropIf(junction.isMinorTurnAtFork() && junction.everyOtherBranch([&](int branch) {
        return !Maneuver::isMinorTurn(fork.forkAngle[branch] - fork.forkAngle[fork.forkIndex]);
    }));
}

/// Whether another branch goes straight on, plainly straighter than the route's own. A driver who keeps straight
/// takes it, however lesser a road it is, so the fork must be told even where the route keeps its name or number.
bool leavesStraightOn(const Junction& junction) {
    // Below this the angles differ by no more than the drawing of the roads does.
    constexpr float kPlainlyStraighterDegrees = 5;
    const ManeuverInfo& fork = junction.cur;
    const float ownDegrees = std::abs(fork.forkAngle[fork.forkIndex]);
    return !junction.everyOtherBranch([&](int branch) {
        const float degrees = fork.forkAngle[branch];
        return Maneuver::typeFromTurnAngle(degrees) != Maneuver::Type::Continue ||
               std::abs(degrees) + kPlainlyStraighterDegrees > ownDegrees;
    });
}

Verdict maneuverRule_forkRoadUsage(const Junction& junction) {
    const ManeuverInfo& fork = junction.cur;
    const bool signedOrLeavingFreeway =
        Street::isLimitedAccess(junction.arriving()) && (junction.maneuver().hasSign() || junction.maneuver().isRamp());
    if (!junction.isMinorTurnAtFork() || signedOrLeavingFreeway || !junction.staysOnRoad() ||
        leavesStraightOn(junction)) {
        return Verdict::Pass;
    }
    // The classes are numbered from the most important road down.
    return dropIf(junction.everyOtherBranch([&](int branch) {
        return fork.forkRoadUse[branch] > junction.arriving() &&
               fork.forkRoadUse[branch] > fork.forkRoadUse[fork.forkIndex];
    }));
}

bool isMajorRoad(Street::Type road) {
    return Street::isLimitedAccess(road) || Street::isArterial(road);
}

Verdict maneuverRule_continueWithNameChange(const Junction& junction) {
    if (junction.maneuver().isContinue() && isMajorRoad(junction.arriving()) && !junction.staysOnRoad()) {
        return keepSilently(junction.maneuver());
    }
    return Verdict::Pass;
}

Verdict maneuverRule_majorRoadMinorTurn(const Junction& junction) {
    const bool staysMajor = (Street::isArterial(junction.arriving()) && Street::isArterial(junction.leaving())) ||
                            (Street::isLimitedAccess(junction.arriving()) && isMajorRoad(junction.leaving()));
    return dropIf(junction.maneuver().isMinorTurn() && !junction.forks() && staysMajor && junction.keepsName());
}

Verdict maneuverRule_purgeContinues(const Junction& junction) {
    return dropIf(junction.maneuver().isContinue() && !junction.forks());
}

struct Rule {
    const char* key;
    Verdict (*apply)(const Junction&);
};

/// The first rule with an opinion decides.
constexpr Rule ManeuverRules[] = {
    {"ArriveWaypoint", maneuverRule_arriveWaypoint},
    {"RotaryEntry", maneuverRule_rotaryEntry},
    {"ExitRamp", maneuverRule_exitRamp},
    {"UTurn", maneuverRule_uturn},
    {"InitialTurnAngle", maneuverRule_initialTurnAngle},
    {"ArterialContinue", maneuverRule_arterialContinue},
    {"LimitedAccessContinue", maneuverRule_limitedAccessContinue},
    {"RotaryExit", maneuverRule_rotaryExit},
    {"TurnWithoutCrossStreet", maneuverRule_turnWithoutCrossStreet},
    {"RampToArterial", maneuverRule_rampToArterial},
    {"RampToLimitedAccess", maneuverRule_rampToLimitedAccess},
    {"ForkAngle", maneuverRule_forkAngle},
    {"ForkRoadUsage", maneuverRule_forkRoadUsage},
    {"ForkModifyAngle", maneuverRule_forkModifyAngle},
    {"ContinueWithNameChange", maneuverRule_continueWithNameChange},
    {"MajorRoadMinorTurn", maneuverRule_majorRoadMinorTurn},
    {"PurgeContinues", maneuverRule_purgeContinues},
};

} // namespace

ManeuverInfo::ManeuverInfo() {
    maneuver = KTCore::makeRef<Maneuver>();
    maneuver->setType(Maneuver::Type::Undecided);
}

Verdict applyManeuverRules(Context::Type type, ManeuverInfo* prev, ManeuverInfo* cur, ManeuverInfo* next) {
    const KTCore::Dictionary& enabled = DDSUtils::getConfigGroup(type, DDSConfigManeuverRules);
    const Junction junction{*prev, *cur, *next};
    for (const Rule& rule : ManeuverRules) {
        const Verdict verdict = enabled.getBool(rule.key, true) ? rule.apply(junction) : Verdict::Pass;
        if (verdict != Verdict::Pass) {
            return verdict;
        }
    }
    return Verdict::Keep;
}

} // namespace KTNav::DDS
