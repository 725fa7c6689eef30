#include <gmock/gmock.h>

#include "KTNav/guidance/GuidanceSettings.h"
#include "app/core/ManeuverIcons.h"
#include "tests/support/nav/NavFixture.h"
#include "tests/support/nav/RouteBuilder.h"

namespace {

using namespace Testing;
using KTNav::Street;
using testing::ElementsAreArray;

class ManeuverIcons : public NavFixture {
protected:
    // Routes drop the maneuvers that the app's own settings drop.
    ManeuverIcons() { KTNav::GuidanceSettings::read(*config); }
    ~ManeuverIcons() override { KTNav::GuidanceSettings::reset(); }

    /// The large picture that each maneuver of the route shows.
    static std::vector<std::string> shown(const Stretches& stretches) {
        const auto trip = route(stretches);
        std::vector<std::string> names;
        for (const auto& maneuver : trip->getManeuvers()) {
            names.push_back(maneuverIcon(*maneuver, ManeuverIconSize::Large).name());
        }
        return names;
    }
};

TEST_F(ManeuverIcons, ShowTheWayRoundARoundaboutToTheWayOutTheWayItsTrafficGoesRound) {
    const auto ring = [](Stretch stretch) { return stretch.on("Circle", Street::Type::Rotary); };
    // A stop at the way in carries the way in's bend onto the ring.
    const auto bendingOntoTheRing = [](KTNav::Maneuver& stop) { stop.setTurnAngle(60); };
    struct Case {
        const char* story;
        Stretches stretches;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"in to the right, keeping right, and out to the left",
         {north(300), ring(east(300)), north(300)},
         {"lgturn_depart.png", "lgturn_roundabout_anticlockwise_left.png", "lgturn_roundabout_anticlockwise_left.png",
          "lgturn_finish.png"}},
        {"in to the left, keeping left, and out to the right",
         {north(300), ring(west(300)), north(300)},
         {"lgturn_depart.png", "lgturn_roundabout_clockwise_right.png", "lgturn_roundabout_clockwise_right.png",
          "lgturn_finish.png"}},
        {"two maneuvers on the ring before the way out",
         {north(300), ring(east(300)), ring(north(300)), west(300)},
         {"lgturn_depart.png", "lgturn_roundabout_anticlockwise_left.png", "lgturn_roundabout_anticlockwise_left.png",
          "lgturn_roundabout_anticlockwise_left.png", "lgturn_finish.png"}},
        {"a stop on the ring, with no way out to show",
         {north(300), ring(east(300))},
         {"lgturn_depart.png", "lgturn_right.png", "lgturn_finish.png"}},
        {"out straight on, where the way out is dropped as soon followed by a turn to the left",
         {north(300), ring(east(300)), east(100).on("Link"), north(300)},
         {"lgturn_depart.png", "lgturn_roundabout_anticlockwise_straight.png", "lgturn_left.png", "lgturn_finish.png"}},
        {"out straight on past a continue on the ring, both dropped",
         {north(300), ring(east(300)), ring(east(100)), east(100).on("Link"), north(300)},
         {"lgturn_depart.png", "lgturn_roundabout_anticlockwise_straight.png", "lgturn_left.png", "lgturn_finish.png"}},
        {"a stop on the ring road, with the way out past it",
         {north(300), ring(east(300)).toStop("Kiosk"), ring(north(300)), west(300)},
         {"lgturn_depart.png", "lgturn_right.png", "lgturn_stopover_finish.png",
          "lgturn_roundabout_anticlockwise_left.png", "lgturn_finish.png"}},
        {"a stop at the way in, which bends onto the ring",
         {north(300).toStop("Kiosk"), ring(east(300)).with(bendingOntoTheRing), north(300)},
         {"lgturn_depart.png", "lgturn_stopover_finish.png", "lgturn_roundabout_anticlockwise_left.png",
          "lgturn_finish.png"}},
        {"no roundabout",
         {north(300), east(300), north(300)},
         {"lgturn_depart.png", "lgturn_right.png", "lgturn_left.png", "lgturn_finish.png"}},
    };
    for (const Case& trip : cases) {
        EXPECT_THAT(shown(trip.stretches), ElementsAreArray(trip.shown)) << trip.story;
    }
}

TEST_F(ManeuverIcons, ShowTheWayRoundARoundaboutAfterAStopAtItsWayInOnTheWayOnFromTheStop) {
    const auto ring = [](Stretch stretch) { return stretch.on("Circle", Street::Type::Rotary); };
    const auto trip = route({north(300).toStop("Kiosk"),
                             ring(east(300)).with([](KTNav::Maneuver& stop) { stop.setTurnAngle(60); }), north(300)});
    const auto wayOn = KTCore::adoptRef(KTNav::Route::createSubRoute(trip.get(), 1, KTNav::Route::kLastManeuver));
    ASSERT_TRUE(wayOn);
    std::vector<std::string> names;
    for (const auto& maneuver : wayOn->getManeuvers()) {
        names.push_back(maneuverIcon(*maneuver, ManeuverIconSize::Large).name());
    }
    EXPECT_THAT(names, ElementsAreArray(
                           {"lgturn_depart.png", "lgturn_roundabout_anticlockwise_left.png", "lgturn_finish.png"}));
}

TEST_F(ManeuverIcons, ShowAWayOutThatGoesStraightOnThroughTheRingAsStraightOnWhateverSideItIsToldBy) {
    const auto trip = route({north(300), east(300).on("Circle", Street::Type::Rotary), north(300)});
    KTNav::Maneuver& wayOut = *trip->getManeuver(2);
    wayOut.setFlags(0, KTNav::Maneuver::kFlagLeavesStraightOn);
    // Before the ring and on it.
    for (const KTNav::Maneuver* maneuver : {trip->getManeuver(1), &wayOut}) {
        EXPECT_EQ(maneuverIcon(*maneuver, ManeuverIconSize::Large).name(),
                  "lgturn_roundabout_anticlockwise_straight.png");
    }
}

TEST_F(ManeuverIcons, ComeInEverySizeThatTheArtDraws) {
    const auto trip = route({north(300), east(300).on("Circle", Street::Type::Rotary), north(300)});
    const KTNav::Maneuver& entry = *trip->getManeuvers()[1];
    for (const ManeuverIconSize size :
         {ManeuverIconSize::Small, ManeuverIconSize::Medium, ManeuverIconSize::Large, ManeuverIconSize::Huge}) {
        const KTUI::Image icon = maneuverIcon(entry, size);
        EXPECT_THAT(icon.name(), testing::HasSubstr("roundabout_anticlockwise_left"));
        EXPECT_TRUE(KTUI::Image::exists(icon.name())) << icon.name();
    }
}

} // namespace
