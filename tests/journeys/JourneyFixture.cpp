#include "tests/journeys/JourneyFixture.h"

namespace Testing {

void Journey::openGoTo(const std::string& entry) {
    ui.tap("menuButton");
    ui.tap("Go To");
    // Go To opens beside the menu that sets up the home, whose rows have the same names.
    ui.tap("Recent");
    ui.tap(entry);
}

void Journey::askTheWayTo(const SampleTown::Point& place, Way way) {
    openGoTo("Latitude / Longitude");
    // The form starts in the north and the west.
    ui.type(std::to_string(place.latitude) + '\n' + std::to_string(std::abs(place.longitude)));
    if (place.longitude > 0) {
        ui.tap("eastButton");
    }
    ui.tap("submitAction");
    navigate(way);
}

void Journey::navigate(Way way) {
    ui.waitFor("Nav Choices");
    // The signal fades while the user types, unless fixes keep coming.
    if (hasReception) {
        receiver.standAt(receiver.position());
    }
    ui.settle();
    if (way == Way::Driving) {
        ui.tap("Navigate");
        return;
    }
    ui.tap("Nav Choices");
    if (way == Way::Simulated) {
        ui.tap("Simulate");
    } else {
        ui.tap(way == Way::OnFoot ? "Walking" : "Silent Guidance");
        ui.tap("Start Nav");
    }
}

void Journey::setOutFor(const SampleTown::Point& place, Way way) {
    askTheWayTo(place, way);
    awaitGuidance();
}

void Journey::addStop(const SampleTown::Point& place) {
    askTheWayTo(place);
    ui.tap("Add to Route");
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
