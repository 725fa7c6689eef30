#include "KTAudio/AudioManager.h"
#include "KTNav/guidance/TTSUtils.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <sstream>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using GeoMath::UnitType;
using Shield = Street::Shield;

class Phrases : public GuidanceFixture {
protected:
    /// What the standard voice makes of a phrase.
    std::string wordsOf(const char* phrase) {
        KTAudio::AudioManager::play(phrase);
        const std::vector<std::string> words = takeWords();
        return words.empty() ? "" : words.back();
    }

    /// The words for the maneuver onto the second stretch.
    std::string wordsForTurn(const Stretch& from, const Stretch& onto) {
        const auto road = route({north(500), from, onto});
        return wordsOf(TTSUtils::maneuverToString(road->getManeuver(2), true, false));
    }
};

TEST_F(Phrases, RoundDistancesToWhatIsEasyToSay) {
    const struct {
        double value;
        UnitType unit;
        bool rounded;
        const char* words;
    } rows[] = {
        {12, UnitType::Meters, false, "25 meters"},
        {87, UnitType::Meters, false, "80 meters"},
        {-350, UnitType::Feet, true, "300 feet"},
        {0.15, UnitType::Miles, true, ".1 miles"},
        {0.35, UnitType::Miles, false, "a quarter of a mile"},
        {0.75, UnitType::Miles, true, "half a mile"},
        {0.75, UnitType::Miles, false, ".7 miles"},
        {0.95, UnitType::Kilometers, true, "1 kilometer"},
        {1.15, UnitType::Miles, true, "1 mile"},
        {1.15, UnitType::Miles, false, "1.1 miles"},
        {1.25, UnitType::Kilometers, true, "1 and a quarter kilometers"},
        {2.8, UnitType::Miles, true, "2 and a half miles"},
        {2.875, UnitType::Miles, true, "2.8 miles"},
        {2.95, UnitType::Miles, true, "3 miles"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wordsOf(TTSUtils::distanceToString({row.value, row.unit}, row.rounded)), row.words);
    }
}

TEST_F(Phrases, SayRoadNumbersAsPeopleDo) {
    const struct {
        const char* number;
        bool spelled;
        const char* words;
    } rows[] = {
        {"12", false, "12"},         {"100", false, "100"},         {"US 101", false, "1 oh 1"},
        {"280", false, "2 80"},      {"2000", false, "2 thousand"}, {"1500", false, "15 hundred"},
        {"1905", false, "19 oh 5"},  {"1234", false, "12 34"},      {"12345", false, "12345"},
        {"I-95", false, "I- 95"},    {"M25", false, "M- 25"},       {"AB", true, "A- B-"},
        {"AB-CD7", true, "A- B- 7"}, {"{1,", false, "1"},
    };
    for (const auto& row : rows) {
        const KTCore::String phrase = TTSUtils::numberedNameToString(row.number, row.spelled);
        EXPECT_EQ(wordsOf(TTSUtils::makePhrase("streetname_1", phrase)), row.words);
    }
}

TEST_F(Phrases, NameAStreetByItsFirstThreeSpeakableNames) {
    Street street;
    street.addName("X-1", Street::Direction::None, Shield::Generic, "1");
    street.addName("US-9", Street::Direction::South, Shield::USRoute, "9");
    street.addName("CA-85", Street::Direction::West, Shield::StateRoute, "85");
    street.addName("CR-GG", Street::Direction::East, Shield::CountyRoad, "GG");
    street.addName("Main St");
    EXPECT_EQ(wordsOf(TTSUtils::streetToString(street)), "Route 9 South, Highway 85 West, County Road G- G- East");
}

TEST_F(Phrases, TakeNamesFromTheServerAsPlainText) {
    EXPECT_EQ(wordsForTurn(east(500), south(500).on("King, Jr Plaza")), "turn right onto King Junior Plaza");
    EXPECT_EQ(wordsForTurn(east(500), south(500).on("{side_left} Plaza}")), "turn right onto side_left Plaza");
}

TEST_F(Phrases, DescribeEveryKindOfExit) {
    const auto exit = [](double heading, const char* number, const char* sign) {
        return toward(heading, 3000).on("", Street::Type::Exit).with([=](Maneuver& maneuver) {
            if (*number) {
                maneuver.getStreet().setExitNumber(number);
            }
            maneuver.getSign().addName(sign);
        });
    };
    const std::pair<Stretch, const char*> rows[] = {
        {exit(90, "", ""), "take the exit"},
        {exit(90, "7", ""), "take exit 7"},
        {exit(90, "", "Salem"), "take the exit toward Salem"},
        {exit(90, "7", "Salem"), "take exit 7 toward Salem"},
        {exit(60, "", ""), "take the exit on the left"},
        {exit(120, "7", ""), "take exit 7 on the right"},
        {exit(60, "", "Salem"), "take the exit on the left toward Salem"},
        {exit(120, "7", "Salem"), "take exit 7 on the right toward Salem"},
    };
    for (const auto& [onto, words] : rows) {
        EXPECT_EQ(wordsForTurn(east(500), onto), words);
    }

    Maneuver straightOff;
    straightOff.setType(Maneuver::Type::KeepRight);
    straightOff.getStreet().setType(Street::Type::Exit);
    EXPECT_STREQ(TTSUtils::maneuverToString(&straightOff, true, false),
                 "{maneuver_named_exit:{street_exit_side:{side_right}},{side_right}}");
}

TEST_F(Phrases, DescribeTurnsAndTheWaysOutOfARoundabout) {
    const Stretch roundabout = east(50).on("", Street::Type::Rotary);
    EXPECT_EQ(wordsForTurn(east(500), east(500).on("Elm St")), "continue on Elm Street");
    EXPECT_EQ(wordsForTurn(east(500), west(400)), "make a U-turn");
    EXPECT_EQ(wordsForTurn(east(500), toward(315, 100).on("Elm St")), "make a sharp left onto Elm Street");
    EXPECT_EQ(wordsForTurn(roundabout, east(500)), "exit the roundabout onto the road ahead");
    EXPECT_EQ(wordsForTurn(roundabout, south(500)), "exit the roundabout onto the road on the right");
    // Entered to the right, a roundabout is left on the right, wherever the trip then leads.
    EXPECT_EQ(wordsForTurn(roundabout, north(500)), "exit the roundabout onto the road on the right");
    EXPECT_EQ(wordsForTurn(roundabout, east(500).on("Elm St")), "exit the roundabout onto Elm Street");
}

TEST_F(Phrases, LeaveOutStreetNamesWithBing) {
    provider->setType(Context::Type::Bing);
    EXPECT_EQ(wordsForTurn(east(500), south(500).on("Elm St")), "turn right");
    EXPECT_EQ(wordsOf(TTSUtils::currentStreetToString()), "this road");
}

TEST_F(Phrases, AreAllKnownToTheStandardVoice) {
    std::istringstream ids(R"(
        prompt_proceed_to_route prompt_live_guidance_will_start prompt_clear_view_of_sky prompt_calculating_route
        prompt_calculating_route_predestrian prompt_rerouting prompt_you_have_lost_signal prompt_waypoint
        prompt_waypoint_side prompt_to_continue_stop prompt_to_continue_dest prompt_destination prompt_destination_side
        prompt_navigation_cancelled prompt_simulation_cancelled prompt_recalculate_in_driving_mode ondemand
        ondemand_noguidance trigger_now trigger_prepare trigger_prepare_distance trigger_continue compound
        compound_immediate compound_distance maneuvertype_keep_left maneuvertype_turn_left maneuvertype_turn_sharp_left
        maneuvertype_keep_right maneuvertype_turn_right maneuvertype_turn_sharp_right maneuvertype_uturn
        maneuvertype_continue maneuver_named maneuver_named_continue maneuver_named_exit maneuver_destination
        maneuver_destination_side maneuver_waypoint maneuver_waypoint_side maneuver_roundabout_enter
        maneuver_roundabout_exit maneuver_roundabout_exit_compound ordinal_1 ordinal_2 ordinal_3 ordinal_4 ordinal_5
        ordinal_6 ordinal_7 ordinal_8 ordinal_9 ordinal_10 side_left side_right unit_feet unit_mile unit_miles
        unit_meters unit_kilometer unit_kilometers distance distance_one_quarter distance_one_half
        distance_and_a_quarter distance_and_a_half number_X_XX number_X_0_X number_X_000 number_XX_00 number_XX_0_X
        number_XX_XX letter direction_north direction_south direction_east direction_west street_countryroad
        street_route street_highway street_interstate streetname_1 streetname_2 streetname_3 thisroad street_exit
        street_exit_side street_exit_to street_exit_side_to street_exit_named street_exit_side_named
        street_exit_named_to street_exit_side_named_to street_roundabout_exit street_roundabout_exit_side
        street_roundabout_exit_to street_roundabout_exit_side_to)");
    for (std::string id; ids >> id;) {
        EXPECT_NE(wordsOf(TTSUtils::makePhrase(id.c_str(), "one", "two", "three")), "") << id;
    }
}

TEST_F(Phrases, AreLeftOutWhereTheyWouldOnlyBeNoise) {
    const auto silent = [](Maneuver& maneuver) { maneuver.setFlags(0, Maneuver::kFlagNoGuidance); };
    const std::pair<Stretches, std::vector<std::string>> rows[] = {
        {{north(90), east(400)}, {"Now turn right"}},
        {{north(400), east(400).with(silent)}, {}},
        {{north(400), east(100).with(silent), north(400)},
         {"Now turn right, then in 300 feet, turn left", "Now turn left"}},
        {{north(400), east(50), north(400)},
         {"Prepare to turn right", "Now turn right, then in 100 feet, turn left", "Now turn left"}},
    };
    for (const auto& [road, expected] : rows) {
        receiver.standAt(kStartPoint);
        ASSERT_EQ(Manager::startGuidance(route(road), 0), 0);
        drive(road, 10);
        std::vector<std::string> words = takeWords();
        std::erase_if(words, [](const std::string& each) { return each.find("turn") == std::string::npos; });
        EXPECT_EQ(words, expected);
    }
}

} // namespace
