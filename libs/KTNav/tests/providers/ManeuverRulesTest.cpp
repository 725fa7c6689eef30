#include "ProviderFixture.h"

#include "KTNav/providers/dds/DDSLegValues.h"
#include "KTNav/providers/dds/DDSUtils.h"

namespace {

using namespace KTNav;
using namespace Testing;

constexpr Street::Type kFreeway = Street::Type::LimitedAccess;
constexpr Street::Type kArterial = Street::Type::Arterial;
constexpr Street::Type kRotary = Street::Type::Rotary;
constexpr Street::Type kRamp = Street::Type::Ramp;
constexpr Street::Type kLocal = Street::Type::Local;

/// A junction reached on Main St.
struct Junction {
    Street::Type from = kLocal;
    Street::Type to = kLocal;
    const char* onto = "MAIN ST";
    float angle = 0;
    float farAngle = 0;
    bool crossing = true;
    /// The route's branch, the number of branches, then each one's angle and road use.
    const char* fork = "";
    const char* sign = "";
    bool stop = false;
    /// That of the maneuver before, which joined the ring where the junction lies on one.
    float angleBefore = 0;
};

struct Case {
    const char* rule;
    Junction junction;
    /// The maneuver and its angle.
    const char* outcome;
    /// The outcome with that rule switched off; null where the case shows that the rule does not apply.
    const char* without = nullptr;
};

constexpr const char* kDropped = "dropped";
constexpr const char* kLeftOfTwo = "0,2,<-5,,1,>,<20,,1,>";
constexpr const char* kRightOfTwo = "1,2,<-20,,1,>,<5,,1,>";
constexpr const char* kMiddleOfThree = "1,3,<-20,,2,>,<0,,2,>,<20,,2,>";
constexpr const char* kPastLocalRoad = "0,2,<0,,1,>,<20,,4,>";
/// The route bears up onto a freeway where the local road goes straight on; where it is no straighter than the roads'
/// drawing allows; and where it bears off too.
constexpr const char* kOffTheStraightLocalRoad = "1,2,<-1,,4,>,<11,,1,>";
constexpr const char* kBesideNearlyStraightLocalRoad = "1,2,<0,,4,>,<4,,1,>";
constexpr const char* kInsideABendingLocalRoad = "1,2,<20,,4,>,<35,,1,>";

const Case kCases[] = {
    {"ArriveWaypoint", {.crossing = false, .stop = true}, "stop onto Main St 0", kDropped},
    {"RotaryEntry", {.to = kRotary}, "keep left onto Main St -27.5", kDropped},
    {"RotaryEntry", {.to = kRotary, .angle = 5}, "keep right onto Main St 27.5", kDropped},
    {"RotaryEntry", {.to = kRotary, .angle = 60, .crossing = false}, "turn right onto Main St 60", kDropped},
    {"RotaryEntry", {.from = kRotary, .to = kRotary}, kDropped},
    {"ExitRamp",
     {.from = kFreeway, .to = kRamp, .onto = "RAMP", .angle = 20},
     "keep right at an exit 20",
     "keep right 20"},
    {"ExitRamp", {.from = kArterial, .to = kRamp, .onto = "RAMP", .angle = 20}, "keep right 20"},
    {"UTurn", {.angle = 170, .farAngle = 90}, "u-turn onto Main St 170", "sharp right onto Main St 130"},
    {"UTurn", {.onto = "ELM ST", .angle = 170, .crossing = false}, "u-turn onto Elm St 170"},
    {"InitialTurnAngle", {.angle = 10, .farAngle = 80}, "turn right onto Main St 80", kDropped},
    {"InitialTurnAngle", {.angle = -60, .farAngle = -20}, "keep left onto Main St -40", "turn left onto Main St -60"},
    {"InitialTurnAngle", {.angle = -60, .farAngle = 80}, "turn left onto Main St -60"},
    {"InitialTurnAngle", {.angle = 60, .farAngle = 10}, "turn right onto Main St 60"},
    {"ArterialContinue",
     {.from = kArterial, .to = kArterial, .onto = "ELM ST", .angle = 3},
     kDropped,
     "continue onto Elm St, silent 3"},
    {"ArterialContinue",
     {.from = kArterial, .to = kArterial, .onto = "ELM ST", .angle = 4},
     "continue onto Elm St, silent 4"},
    {"ArterialContinue", {.from = kArterial, .to = kArterial, .fork = kMiddleOfThree}, "continue onto Main St 0"},
    {"LimitedAccessContinue",
     {.from = kFreeway, .to = kFreeway, .onto = ":RN/I-5"},
     "continue onto I-5 0",
     "continue onto I-5, silent 0"},
    {"LimitedAccessContinue", {.from = kFreeway, .to = kFreeway}, kDropped},
    {"LimitedAccessContinue", {.from = kFreeway, .to = kFreeway, .onto = ""}, "continue, silent 0"},
    {"RotaryExit", {.from = kRotary, .angle = 5}, "keep right onto Main St 27.5", kDropped},
    {"RotaryExit", {.from = kRotary, .angle = -1, .angleBefore = 60}, "keep right onto Main St 27.5", kDropped},
    {"RotaryExit", {.from = kRotary, .crossing = false, .fork = kRightOfTwo}, "keep right onto Main St 27.5", kDropped},
    {"TurnWithoutCrossStreet", {.angle = -90, .crossing = false}, kDropped, "turn left onto Main St -90"},
    {"RampToArterial",
     {.from = kRamp, .to = kArterial, .angle = 30},
     "continue onto Main St, silent 0",
     "keep right onto Main St 30"},
    {"RampToArterial", {.from = kRamp, .to = kArterial, .angle = 80}, "turn right onto Main St 80"},
    {"RampToLimitedAccess",
     {.from = kRamp, .to = kFreeway, .angle = -20},
     "continue onto Main St, silent 0",
     "keep left onto Main St -20"},
    {"RampToLimitedAccess", {.from = kRamp, .to = kFreeway, .fork = kLeftOfTwo}, "keep left onto Main St -27.5"},
    {"ForkAngle", {.fork = "0,2,<0,,4,>,<41,,4,>"}, kDropped, "keep left onto Main St -27.5"},
    {"ForkAngle", {.fork = "0,2,<0,,4,>,<40,,4,>"}, "keep left onto Main St -27.5"},
    {"ForkRoadUsage", {.from = kFreeway, .fork = kPastLocalRoad}, kDropped, "keep left onto Main St -27.5"},
    {"ForkRoadUsage", {.from = kFreeway, .onto = "ELM ST", .fork = kPastLocalRoad}, "keep left onto Elm St -27.5"},
    {"ForkRoadUsage",
     {.from = kFreeway, .fork = kPastLocalRoad, .sign = "RENO"},
     "keep left onto Main St toward Reno -27.5"},
    {"ForkRoadUsage", {.from = kLocal, .fork = kPastLocalRoad}, "keep left onto Main St -27.5"},
    {"ForkRoadUsage",
     {.from = kArterial, .to = kFreeway, .angle = 11, .fork = kOffTheStraightLocalRoad},
     "keep right onto Main St 27.5"},
    {"ForkRoadUsage",
     {.from = kArterial, .to = kFreeway, .angle = 4, .fork = kBesideNearlyStraightLocalRoad},
     kDropped,
     "keep right onto Main St 27.5"},
    {"ForkRoadUsage",
     {.from = kArterial, .to = kFreeway, .angle = 35, .fork = kInsideABendingLocalRoad},
     kDropped,
     "keep right onto Main St 27.5"},
    {"ForkModifyAngle", {.angle = 5, .fork = kRightOfTwo}, "keep right onto Main St 27.5", "continue onto Main St 5"},
    {"ForkModifyAngle",
     {.angle = -20, .fork = kMiddleOfThree},
     "continue onto Main St 0",
     "keep left onto Main St -20"},
    {"ForkModifyAngle",
     {.fork = "1,3,<-70,,4,>,<0,,4,>,<20,,4,>"},
     "keep left onto Main St -27.5",
     "continue onto Main St 0"},
    {"ForkModifyAngle",
     {.fork = "1,3,<-20,,4,>,<0,,4,>,<70,,4,>"},
     "keep right onto Main St 27.5",
     "continue onto Main St 0"},
    {"ContinueWithNameChange", {.from = kArterial, .onto = "ELM ST"}, "continue onto Elm St, silent 0", kDropped},
    {"ContinueWithNameChange", {.from = kLocal, .onto = "ELM ST"}, kDropped},
    {"MajorRoadMinorTurn", {.from = kArterial, .to = kArterial, .angle = 20}, kDropped, "keep right onto Main St 20"},
    {"MajorRoadMinorTurn", {.from = kFreeway, .to = kArterial, .angle = 20}, kDropped, "keep right onto Main St 20"},
    {"MajorRoadMinorTurn", {.from = kArterial, .to = kFreeway, .angle = 20}, "keep right onto Main St 20"},
    {"MajorRoadMinorTurn",
     {.from = kArterial, .to = kArterial, .onto = "ELM ST", .angle = 20},
     "keep right onto Elm St 20"},
    {"PurgeContinues", {}, kDropped, "continue onto Main St 0"},
};

std::string judge(const Junction& junction) {
    DDS::ManeuverInfo previous;
    DDS::ManeuverInfo current;
    DDS::ManeuverInfo next;
    Maneuver& maneuver = *current.maneuver;

    DDSUtils::parseUDM("MAIN ST", previous.maneuver->getStreet(), 0);
    DDSUtils::parseUDM(junction.onto, maneuver.getStreet(), 0);
    DDSUtils::parseUDM(junction.sign, maneuver.getSign(), 0);
    DDS::parseFork(junction.fork, &current);
    previous.maneuver->setTurnAngle(junction.angleBefore);
    maneuver.setTurnAngle(junction.angle);
    maneuver.setType(junction.stop ? Maneuver::Type::Waypoint : Maneuver::typeFromTurnAngle(junction.angle));
    current.ftang = junction.farAngle;
    current.tx = junction.crossing;
    current.roadUse = junction.from;
    next.roadUse = junction.to;
    if (Street::isRotary(junction.from)) {
        current.wayIn = &previous;
    }

    if (DDS::applyManeuverRules(Context::Type::DDS, &previous, &current, &next) == DDS::Verdict::Drop) {
        return kDropped;
    }
    return describe(maneuver) + KTCore::String::formatted(" %g", maneuver.getTurnAngle()).str();
}

using ManeuverRules = ProviderFixture;

TEST_F(ManeuverRules, EachDecidesItsOwnCasesAndCanBeSwitchedOff) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(testing::Message() << row.rule << ", row " << &row - kCases);
        EXPECT_EQ(judge(row.junction), row.outcome);
        set("dds/ManeuverRules", row.rule, "false");
        EXPECT_EQ(judge(row.junction), row.without ? row.without : row.outcome);
        set("dds/ManeuverRules", row.rule, "true");
    }
}

TEST_F(ManeuverRules, AWayOutOfARingStraightOnThroughItIsMarkedSo) {
    for (const float through : {-1.0F, -60.0F}) {
        SCOPED_TRACE(testing::Message() << "turn through the ring " << through);
        DDS::ManeuverInfo wayIn;
        DDS::ManeuverInfo wayOut;
        DDS::ManeuverInfo next;
        constexpr float kBendOntoTheRing = 60;
        wayIn.maneuver->setTurnAngle(kBendOntoTheRing);
        wayOut.maneuver->setTurnAngle(through);
        wayOut.maneuver->setType(Maneuver::typeFromTurnAngle(through));
        wayOut.roadUse = kRotary;
        next.roadUse = kLocal;
        DDS::applyManeuverRules(Context::Type::DDS, &wayIn, &wayOut, &next);
        EXPECT_EQ(wayOut.maneuver->leavesRoundaboutStraightOn(), through == -1.0F);
        EXPECT_FALSE(wayIn.maneuver->leavesRoundaboutStraightOn());
    }
}

} // namespace
