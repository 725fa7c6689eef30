#include "KTNav/providers/dds/DDSLegValues.h"

#include "KTCore/math/Truncate.h"
#include "KTCore/string/Convert.h"
#include "KTCore/string/RegEx.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/providers/dds/DDSValues.h"
#include "KTNav/route/Route.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace KTNav::DDS {

namespace {

using KTCore::StringTokenizer;

void skipTokens(StringTokenizer& tokens, int count) {
    for (int skipped = 0; skipped < count; ++skipped) {
        tokens.skipToken();
    }
}

std::string readUpToColon(StringTokenizer& fields) {
    const std::string field = fields.readString().c_str();
    return field.substr(0, field.find(':'));
}

/// The service letters lanes from "a" on one side of the road; the mask counts them from the other.
uint32_t laneMask(int laneCount, char firstLane, char lastLane) {
    const int64_t lowestBit = int64_t{laneCount} - 1 - (lastLane - 'a');
    const int64_t highestBit = int64_t{laneCount} - 1 - (firstLane - 'a');
    uint32_t mask = 0;
    for (int64_t bit = lowestBit; bit >= 0 && bit <= highestBit && bit < std::numeric_limits<uint32_t>::digits; ++bit) {
        mask |= uint32_t{1} << bit;
    }
    return mask;
}

} // namespace

void parse_lanecon(const char* text, ManeuverInfo* info) {
    constexpr int kFieldsBeforeLaneCount = 4;

    StringTokenizer fields(text, ",", StringTokenizer::kSkipWhitespace);
    // "M0" is the junction of the maneuver itself; other numbers are junctions on the way to it.
    const std::string place = readUpToColon(fields);
    if (place.empty() || KTCore::Convert::toFloat(place.c_str() + 1) != 0) {
        return;
    }
    skipTokens(fields, kFieldsBeforeLaneCount);
    const int laneCount = KTCore::Convert::toInt32(readUpToColon(fields).c_str());
    fields.skipToken();
    const std::string lanes = readUpToColon(fields);
    if (lanes.size() < 2) {
        return;
    }
    info->maneuver->set_lane_count(laneCount);
    info->maneuver->set_lane_mask(laneMask(laneCount, lanes[0], lanes[1]));
}

void parseFork(const char* text, ManeuverInfo* info) {
    StringTokenizer tokens(text, ",<>", 0);
    const int ownBranch = tokens.readInt32();
    const int branchCount = std::clamp(tokens.readInt32(), 0, ManeuverInfo::kMaxForkBranches);
    const bool forks = ownBranch >= 0 && ownBranch < branchCount;
    info->forkIndex = forks ? ownBranch : 0;
    info->forkCount = forks ? branchCount : 0;

    for (int branch = 0; branch < info->forkCount; ++branch) {
        tokens.skipToken();
        info->forkAngle[branch] = tokens.readFloat();
        tokens.skipToken();
        info->forkRoadUse[branch] = DDSUtils::parseRoaduse(tokens.readString());
        skipTokens(tokens, 2);
    }
}

void parseSpeedLimit(const char* text, int legStart, Route* route) {
    enum Group { kStart = 1, kEnd, kSpeed, kUnit };
    static const KTCore::RegEx pattern(R"((\d*):(\d*),(?:(?:(\d*)(MPH|KPH))|))", KTCore::RegEx::kIgnoreCase);

    KTCore::RegEx::MatchResults match;
    if (!pattern.matchExact(text, &match)) {
        return;
    }
    const int start = KTCore::Convert::toInt32(match.getGroup(kStart));
    if (KTCore::Convert::toInt32(match.getGroup(kEnd)) <= start) {
        return;
    }
    const int firstSegment = boundedSum(legStart, start);
    const int speed = KTCore::Convert::toInt32(match.getGroup(kSpeed));
    if (sameText(match.getGroup(kUnit), "KPH")) {
        route->add_speed_limit(firstSegment, KTCore::truncateToInt32(GeoMath::kilometersPerHourToMilesPerHour(speed)),
                               speed);
    } else {
        route->add_speed_limit(firstSegment, speed,
                               KTCore::truncateToInt32(GeoMath::milesPerHourToKilometersPerHour(speed)));
    }
}

Maneuver::Type parseTurn(const char* text) {
    static constexpr struct {
        const char* words;
        Maneuver::Type type;
    } kTurns[] = {
        {"Turn Right", Maneuver::Type::TurnRight},
        {"Turn Left", Maneuver::Type::TurnLeft},
        {"Keep Left", Maneuver::Type::KeepLeft},
        {"Keep Right", Maneuver::Type::KeepRight},
    };
    for (const auto& turn : kTurns) {
        if (sameText(text, turn.words)) {
            return turn.type;
        }
    }
    return Maneuver::Type::Continue;
}

} // namespace KTNav::DDS
