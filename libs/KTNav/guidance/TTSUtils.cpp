#include "KTNav/guidance/TTSUtils.h"

#include "KTAudio/AudioManager.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/RouteEnd.h"
#include "KTNav/location/LocationManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace KTNav {

namespace {

using GeoMath::UnitType;
using KTCore::String;
using Flag = GuidanceManager::Flag;

constexpr const char* kDestinationPrompt = "prompt_destination";
constexpr const char* kThisRoad = "{thisroad}";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kMostNamesSpoken = 3;

constexpr int kShortestSpokenDistance = 25;
constexpr int kTen = 10;
constexpr int kHundred = 100;

// Tenths of a mile or a kilometre.
constexpr int kFewestTenthsForQuarter = 2;
constexpr int kFewestTenthsForHalf = 4;
constexpr int kMostTenthsForHalf = 6;
constexpr int kTenthsRoundedToHalf = 7;
constexpr int kTenthsRoundedUp = 9;

String call(std::string_view id, const std::vector<String>& arguments = {}) {
    std::string phrase = "{";
    phrase += id;
    char separator = ':';
    for (const String& argument : arguments) {
        phrase += separator;
        phrase += argument.c_str();
        separator = ',';
    }
    phrase += '}';
    return phrase;
}

String number(int value) {
    return std::to_string(value);
}

/// Names come from a server, and a comma or a brace in one would be read as part of the phrase's grammar.
String plainText(const char* outsideText) {
    std::string plain = outsideText;
    std::replace_if(
        plain.begin(), plain.end(), [](char each) { return each == ',' || each == '{' || each == '}'; }, ' ');
    return plain;
}

/// A call whose id names the details that are known, as "street_exit" becomes "street_exit_side_to".
String callWithDetails(std::string id, const String& exitNumber, const String& side, const String& towards) {
    id += side.isEmpty() ? "" : "_side";
    id += exitNumber.isEmpty() ? "" : "_named";
    id += towards.isEmpty() ? "" : "_to";
    std::vector<String> arguments = {exitNumber, side, towards};
    std::erase_if(arguments, [](const String& argument) { return argument.isEmpty(); });
    return call(id, arguments);
}

String smallDistanceToString(float value, UnitType unit) {
    int spoken = static_cast<int>(value);
    if (spoken <= kShortestSpokenDistance) {
        spoken = kShortestSpokenDistance;
    } else {
        spoken -= spoken % (spoken < kHundred ? kTen : kHundred);
    }
    return call("distance", {number(spoken), TTSUtils::unitTypeToString(unit, false)});
}

struct WholeAndTenths {
    int whole;
    int tenths;
};

WholeAndTenths roundTenths(WholeAndTenths value) {
    if (value.tenths == kTenthsRoundedToHalf) {
        return {value.whole, kTen / 2};
    }
    if (value.tenths >= kTenthsRoundedUp) {
        return {value.whole + 1, 0};
    }
    if (value.tenths < kFewestTenthsForQuarter && value.whole > 0) {
        return {value.whole, 0};
    }
    return value;
}

String largeDistanceToString(float value, UnitType unit, bool rounded) {
    const float wholeUnits = std::floor(value);
    const WholeAndTenths exact{static_cast<int>(wholeUnits), static_cast<int>((value - wholeUnits) * kTen)};
    const auto [whole, tenths] = rounded ? roundTenths(exact) : exact;
    const char* singular = TTSUtils::unitTypeToString(unit, true);
    const char* plural = TTSUtils::unitTypeToString(unit, false);

    if (tenths == 0) {
        return call("distance", {number(whole), whole == 1 ? singular : plural});
    }
    if (tenths < kFewestTenthsForQuarter || tenths > kMostTenthsForHalf) {
        return call("distance", {String(std::to_string(whole) + '.' + std::to_string(tenths)), plural});
    }
    const bool isHalf = tenths >= kFewestTenthsForHalf;
    if (whole == 0) {
        return call(isHalf ? "distance_one_half" : "distance_one_quarter", {singular});
    }
    return call(isHalf ? "distance_and_a_half" : "distance_and_a_quarter", {number(whole), plural});
}

String threeDigitsToString(std::string_view digits) {
    const String hundreds = String(digits.substr(0, 1));
    if (digits[1] != '0') {
        return call("number_X_XX", {hundreds, String(digits.substr(1))});
    }
    if (digits[2] != '0') {
        return call("number_X_0_X", {hundreds, String(digits.substr(2))});
    }
    return String(digits);
}

String fourDigitsToString(std::string_view digits) {
    const String hundreds = String(digits.substr(0, 2));
    if (digits[2] != '0') {
        return call("number_XX_XX", {hundreds, String(digits.substr(2))});
    }
    if (digits[3] != '0') {
        return call("number_XX_0_X", {hundreds, String(digits.substr(3))});
    }
    if (digits[1] != '0') {
        return call("number_XX_00", {hundreds});
    }
    return call("number_X_000", {String(digits.substr(0, 1))});
}

/// The characters of the set that the text begins with.
std::string_view leadingRun(std::string_view characters, std::string_view set) {
    return characters.substr(0, characters.find_first_not_of(set));
}

const char* directionToString(Street::Direction direction) {
    switch (direction) {
    case Street::Direction::North:
        return "{direction_north}";
    case Street::Direction::South:
        return "{direction_south}";
    case Street::Direction::East:
        return "{direction_east}";
    case Street::Direction::West:
        return "{direction_west}";
    default:
        return "";
    }
}

/// Null for a shield that is not spoken.
const char* shieldPhraseId(Street::Shield shield) {
    switch (shield) {
    case Street::Shield::CountyRoad:
        return "street_countryroad";
    case Street::Shield::Route:
    case Street::Shield::USRoute:
    case Street::Shield::QuebecAutoroute:
        return "street_route";
    case Street::Shield::Highway:
    case Street::Shield::StateRoute:
    case Street::Shield::QuebecRoute:
    case Street::Shield::TransCanada:
        return "street_highway";
    case Street::Shield::Interstate:
        return "street_interstate";
    default:
        return nullptr;
    }
}

bool leavesRoundabout(const Maneuver* maneuver) {
    const Maneuver* previous = maneuver->getPrev();
    return !maneuver->isRoundabout() && previous && previous->isRoundabout();
}

bool speaksRoundabouts() {
    return GuidanceSettings::hasFlag(Flag::FlagRoundaboutGuidance);
}

bool speaksStreetNames() {
    return GuidanceManager::getContext() != Context::Type::Bing;
}

const char* sideOfTurn(const Maneuver* maneuver) {
    return TTSUtils::sideOfRoadToString(maneuver->getTurnAngle() >= 0);
}

/// Every way out of a roundabout leaves on the side from which its way in joined the ring, whichever way the trip
/// then leads; empty when that is not known.
const char* sideOfRoundaboutExit(const Maneuver* exit) {
    const Maneuver* entry = exit->getPrev();
    while (entry->getPrev() && entry->getPrev()->isRoundabout()) {
        entry = entry->getPrev();
    }
    const float angle = entry->getTurnAngle();
    return angle == 0 ? "" : TTSUtils::sideOfRoadToString(angle > 0);
}

/// Empty when the side is not known.
const char* sideOfStop(const Maneuver* stop) {
    return stop->isOnLeft() || stop->isOnRight() ? TTSUtils::sideOfRoadToString(stop->isOnRight()) : "";
}

String roundaboutExitToString(const Maneuver* maneuver, const String& name, bool compound) {
    const int exitCount = maneuver->getRotaryExitCount();
    if (compound && exitCount != 0) {
        return call("maneuver_roundabout_exit_compound", {call("ordinal_" + std::to_string(exitCount)), name});
    }
    return call("maneuver_roundabout_exit", {name});
}

} // namespace

String TTSUtils::makePhrase(const char* id, const char* first) {
    return call(id, {first});
}

String TTSUtils::makePhrase(const char* id, const char* first, const char* second) {
    return call(id, {String(first), String(second)});
}

String TTSUtils::makePhrase(const char* id, const char* first, const char* second, const char* third) {
    return call(id, {first, second, third});
}

const char* TTSUtils::maneuverTypeToString(Maneuver::Type type) {
    switch (type) {
    case Maneuver::Type::KeepLeft:
        return "{maneuvertype_keep_left}";
    case Maneuver::Type::TurnLeft:
        return "{maneuvertype_turn_left}";
    case Maneuver::Type::SharpLeft:
        return "{maneuvertype_turn_sharp_left}";
    case Maneuver::Type::KeepRight:
        return "{maneuvertype_keep_right}";
    case Maneuver::Type::TurnRight:
        return "{maneuvertype_turn_right}";
    case Maneuver::Type::SharpRight:
        return "{maneuvertype_turn_sharp_right}";
    case Maneuver::Type::UTurn:
        return "{maneuvertype_uturn}";
    case Maneuver::Type::Continue:
        return "{maneuvertype_continue}";
    default:
        return "";
    }
}

const char* TTSUtils::unitTypeToString(UnitType unit, bool singular) {
    switch (unit) {
    case UnitType::Feet:
        return "{unit_feet}";
    case UnitType::Miles:
        return singular ? "{unit_mile}" : "{unit_miles}";
    case UnitType::Meters:
        return "{unit_meters}";
    case UnitType::Kilometers:
        return singular ? "{unit_kilometer}" : "{unit_kilometers}";
    }
    return "";
}

const char* TTSUtils::sideOfRoadToString(bool right) {
    return right ? "{side_right}" : "{side_left}";
}

String TTSUtils::distanceToString(const Distance& distance, bool rounded) {
    const float value = std::fabs(static_cast<float>(distance.getValue()));
    switch (distance.getUnit()) {
    case UnitType::Feet:
    case UnitType::Meters:
        return smallDistanceToString(value, distance.getUnit());
    case UnitType::Miles:
    case UnitType::Kilometers:
        return largeDistanceToString(value, distance.getUnit(), rounded);
    }
    return {};
}

String TTSUtils::metresToString(double metres, bool rounded) {
    return distanceToString(Distance::metersToUnitSystem(metres, getUnitSystem(), true), rounded);
}

String TTSUtils::numberToString(const char* digits) {
    constexpr size_t kHundredsLength = 3;
    constexpr size_t kThousandsLength = 4;
    const std::string_view run = leadingRun(digits, kDigits);
    if (run == digits && run.size() == kHundredsLength) {
        return threeDigitsToString(run);
    }
    if (run == digits && run.size() == kThousandsLength) {
        return fourDigitsToString(run);
    }
    return digits;
}

String TTSUtils::numberedNameToString(const char* name, bool spellLetters) {
    String phrase;
    std::string_view rest = name;
    while (!rest.empty()) {
        const std::string_view digits = leadingRun(rest, kDigits);
        const std::string_view letters = leadingRun(rest, kLetters);
        size_t used = 1;
        if (rest.front() == '-') {
            spellLetters = false;
        } else if (!digits.empty()) {
            phrase += numberToString(String(digits).c_str());
            used = digits.size();
        } else if (letters.size() > 1 && !spellLetters) {
            used = letters.size();
        } else if (!letters.empty()) {
            phrase += call("letter", {String(letters.substr(0, 1))});
        }
        rest.remove_prefix(used);
    }
    return phrase;
}

String TTSUtils::streetNameToString(const Street& street, int nameIndex) {
    if (nameIndex >= street.getNameCount()) {
        return {};
    }
    const Street::Name& name = street.getName(nameIndex);
    if (!name.hasShield()) {
        // The voice looks the name up as a template, and its rules may write commas of their own.
        return plainText(KTAudio::AudioManager::translateStreetName(plainText(name.name.c_str()).c_str()).c_str());
    }
    const char* id = shieldPhraseId(name.shield);
    if (!id) {
        return {};
    }
    const bool spellLetters = name.shield == Street::Shield::CountyRoad;
    return call(id, {numberedNameToString(name.shieldText.c_str(), spellLetters), directionToString(name.direction)});
}

String TTSUtils::streetToString(const Street& street) {
    std::vector<String> names;
    for (int index = 0; index < street.getNameCount() && names.size() < kMostNamesSpoken; ++index) {
        const String name = streetNameToString(street, index);
        if (!name.isEmpty()) {
            names.push_back(name);
        }
    }
    return names.empty() ? String() : call("streetname_" + std::to_string(names.size()), names);
}

String TTSUtils::streetNameToString(const Maneuver* maneuver) {
    if (!maneuver) {
        return {};
    }
    const Street& street = maneuver->getStreet();
    const String side = maneuver->isContinue() ? "" : sideOfTurn(maneuver);
    if (maneuver->isExit()) {
        const String exitNumber = numberedNameToString(street.getExitNumber(), false);
        return callWithDetails("street_exit", exitNumber, side, streetToString(maneuver->getSign()));
    }
    const String towards = streetToString(street.hasName() ? street : maneuver->getSign());
    if (speaksRoundabouts() && leavesRoundabout(maneuver)) {
        const char* exitSide = maneuver->isContinue() ? "" : sideOfRoundaboutExit(maneuver);
        return callWithDetails("street_roundabout_exit", String(), exitSide, towards);
    }
    return towards;
}

String TTSUtils::currentStreetToString() {
    if (!speaksStreetNames()) {
        return kThisRoad;
    }
    String name;
    if (const Street* street = LocationManager::getActiveLocation()->getStreet()) {
        name = streetNameToString(*street, 0);
    }
    const GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    if (name.isEmpty() && info && info->isOnRoute() && info->getManeuver()) {
        name = streetNameToString(info->getManeuver()->getPrev());
    }
    return name.isEmpty() ? String(kThisRoad) : name;
}

String TTSUtils::maneuverToString(const Maneuver* maneuver, bool withStreet, bool compound) {
    if (maneuver->isStop()) {
        const char* id = maneuver->isDestination() ? "maneuver_destination" : "maneuver_waypoint";
        return callWithDetails(id, String(), sideOfStop(maneuver), String());
    }
    if (speaksRoundabouts() && maneuver->entersRoundabout()) {
        return call("maneuver_roundabout_enter");
    }
    const char* turn = maneuverTypeToString(maneuver->getType());
    const String name = withStreet && speaksStreetNames() ? streetNameToString(maneuver) : String();
    if (name.isEmpty()) {
        return turn;
    }
    if (speaksRoundabouts() && leavesRoundabout(maneuver)) {
        return roundaboutExitToString(maneuver, name, compound);
    }
    if (maneuver->isExit()) {
        return call("maneuver_named_exit", {name, sideOfTurn(maneuver)});
    }
    if (maneuver->isContinue()) {
        return call("maneuver_named_continue", {name});
    }
    return call("maneuver_named", {turn, name});
}

String TTSUtils::makeCompoundPhrase(const char* first, const Maneuver* second) {
    const String then = maneuverToString(second, GuidanceSettings::hasFlag(Flag::FlagSpeakCompoundNames), true);
    const float gapMetres = second->getTotalDistance();
    if (gapMetres <= GuidanceSettings::getMetric(GuidanceManager::Metric::CompoundDistanceImmediate)) {
        return call(second->isStop() ? "compound" : "compound_immediate", {first, then});
    }
    if (leavesRoundabout(second) && !GuidanceSettings::hasFlag(Flag::FlagRoundaboutCompoundDistance)) {
        return call("compound", {first, then});
    }
    return call("compound_distance", {first, metresToString(gapMetres, false), then});
}

String TTSUtils::arrivalToString(const Maneuver* stop) {
    if (!stop) {
        return kDestinationPrompt;
    }
    if (const Route* route = stop->getRoute(); stop->isDestination() && route) {
        if (const double shortMetres = metresShortOfDestination(*route); shortMetres > 0) {
            return call("prompt_destination_away", {metresToString(shortMetres, true)});
        }
    }
    const std::string id = stop->isDestination() ? kDestinationPrompt : "prompt_waypoint";
    const String side = sideOfStop(stop);
    return side.isEmpty() ? String(id) : call(id + "_side", {side});
}

} // namespace KTNav
