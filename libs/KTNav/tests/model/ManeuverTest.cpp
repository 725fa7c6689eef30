#include <gmock/gmock.h>

#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using Shield = Street::Shield;
using Type = Maneuver::Type;

TEST(Street, FilesNamesByShieldAndAlphabetBehindTheExitNumber) {
    Maneuver maneuver;
    Street& street = maneuver.getStreet();
    maneuver.addStreetName("Main");
    maneuver.addStreetName("I-5", Shield::Interstate, "5");
    maneuver.addStreetName("elm");
    maneuver.addStreetName("");
    EXPECT_STREQ(street.getName(), "I-5 / elm / Main");

    street.setExitNumber("11");
    street.setExitNumber("12A");
    maneuver.addStreetName("I-405", Shield::Interstate, "405");
    EXPECT_STREQ(street.getName(), "12A / I-405 / I-5 / elm / Main");
    EXPECT_STREQ(street.getExitNumber(), "12A");
    EXPECT_TRUE(maneuver.isExit());
}

TEST(Street, IsTheSameRoadByShieldOrElseByName) {
    const auto street = [](const char* name, Shield shield = Shield::None, const char* number = nullptr) {
        Street made;
        made.addName(name, Street::Direction::None, shield, number);
        return made;
    };
    EXPECT_TRUE(street("").comparePrimaryName(street("")));
    EXPECT_FALSE(street("").comparePrimaryName(street("Elm")));
    EXPECT_TRUE(street("ELM").comparePrimaryName(street("Elm")));
    EXPECT_TRUE(street("I-5 N", Shield::Interstate, "5").comparePrimaryName(street("I-5", Shield::Interstate, "5")));
    EXPECT_FALSE(street("5", Shield::Interstate, "5").comparePrimaryName(street("5", Shield::USRoute, "5")));
    EXPECT_TRUE(street("ELM").compareExact(street("Elm")));
    EXPECT_FALSE(street("Elm").compareExact(street("Elm", Shield::Route)));
}

TEST(Street, ReadsADirectionOnlyFromALoneLetter) {
    using enum Street::Direction;
    const std::pair<const char*, Street::Direction> cases[] = {
        {"N", North}, {"s ", South}, {"w", West}, {"E Elm St", East}, {"North", None}, {"X", None}, {"", None},
    };
    for (const auto& [text, direction] : cases) {
        EXPECT_EQ(Street::stringToDirection(text), direction) << text;
    }
}

TEST(Maneuver, TakesItsTypeFromTheAngle) {
    const std::pair<float, Type> cases[] = {
        {160.5f, Type::UTurn},   {160, Type::SharpRight}, {115, Type::TurnRight}, {15.5f, Type::KeepRight},
        {15, Type::Continue},    {-15, Type::Continue},   {-40, Type::KeepLeft},  {-115, Type::TurnLeft},
        {-160, Type::SharpLeft}, {-160.5f, Type::UTurn},
    };
    for (const auto& [angle, type] : cases) {
        EXPECT_EQ(Maneuver::typeFromTurnAngle(angle), type) << angle;
        EXPECT_EQ(Maneuver::typeFromTurnAngle(Maneuver::turnAngleFromType(type)), type);
    }
    EXPECT_EQ(Maneuver::turnAngleFromType(Type::SharpLeft), -137.5f);
    EXPECT_EQ(Maneuver::turnAngleFromType(Type::Waypoint), 0);
}

class ManeuverTexts : public NavFixture {};

TEST_F(ManeuverTexts, NameTheStopTheExitTheSignOrTheStreet) {
    const auto signTo = [](Maneuver& maneuver) { maneuver.getSign().addName("Aptos"); };
    const auto exit12 = [](Maneuver& maneuver) { maneuver.getStreet().setExitNumber("12"); };
    const auto both = [&](Maneuver& maneuver) {
        signTo(maneuver);
        exit12(maneuver);
    };
    using enum Street::Type;
    const auto trip =
        route({north(300), east(300).on("Elm St"), north(300), east(300).with(signTo), north(300).on("", Ramp),
               east(300).on("", Ramp).with(signTo), north(300).on("", Exit), east(300).on("", Exit).with(signTo),
               north(300).with(exit12), east(300).with(both), north(300).on("Circle", Rotary),
               east(300).on("Circle", Rotary).toStop("Bakery"), north(300).toStop(), east(300)});
    std::vector<std::string> texts;
    for (const auto& maneuver : trip->getManeuvers()) {
        texts.emplace_back(maneuver->getText());
    }
    EXPECT_THAT(texts, testing::ElementsAre("Depart", "Elm St", "Unnamed road", "Toward Aptos", "Take the ramp",
                                            "Ramp toward Aptos", "Take the exit", "Exit toward Aptos", "Exit 12",
                                            "Exit 12 toward Aptos", "Enter the roundabout", "Circle", "Bakery",
                                            "Stop 2", "Destination"));

    // Told which way out to take, the way in says so.
    Maneuver& entry = *trip->getManeuvers()[texts.size() - 5];
    entry.setRotaryExitCount(3);
    entry.updateText();
    EXPECT_STREQ(entry.getText(), "Roundabout, exit 3");
}

} // namespace
