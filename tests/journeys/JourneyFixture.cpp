#include "tests/journeys/JourneyFixture.h"

namespace Testing {

void Journey::askTheWayTo(const SampleTown::Point& place, Way way) {
    GuidanceAttempt attempt = attemptTo({destinationAt(place)});
    attempt.preflight = way == Way::Simulated;
    attempt.pedestrian = way == Way::OnFoot;
    attempt.manual = way == Way::Manual;
    guidance().startGuidance(attempt);
    ui.settle();
}

void Journey::setOutFor(const SampleTown::Point& place, Way way) {
    askTheWayTo(place, way);
    awaitGuidance();
}

void Journey::addStop(const SampleTown::Point& place) {
    flow().openWaypointChoice(destinationAt(place));
    ui.settle();
    ui.tap(KTUI::localized("AddWaypointAlertAddToRoute"));
    awaitGuidance();
}

void Journey::awaitGuidance() {
    ui.waitUntil([this] { return ui.has("maneuverListPane") && !ui.has("Calculating Route"); });
    ui.settle();
}

void Journey::driveToTheEnd(double metresPerSecond) {
    driveToSee("Trip Complete", metresPerSecond);
    expectArrival();
}

void Journey::expectArrival() {
    EXPECT_EQ(ui.text("maneuverDescription"), "You have arrived at");
    EXPECT_TRUE(ui.has("You have arrived at your destination:"));
    EXPECT_FALSE(ui.has("remainingView"));
    EXPECT_FALSE(ui.has("combinedSpeedContainer"));
    withoutFrames([this] { ui.waitUntil([this] { return hasHeard("You have arrived"); }); });
}

void Journey::stop() {
    ui.tap("navButton");
    if (ui.has("Stop Nav")) {
        ui.tap("Stop Nav");
    }
    for (const char* name :
         {"maneuverListPane", "maneuverPane", "compactNav", "collapseButton", "fbCheckinContainer"}) {
        EXPECT_FALSE(ui.has(name)) << name;
    }
    EXPECT_EQ(ui.find("mapViewContainer")->width(), ui.window().width());
}

} // namespace Testing
