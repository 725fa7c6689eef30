#include "app/tablet/tests/flow/FlowFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

class LookChange : public FlowFixture {
protected:
    void SetUp() override { start(); }

    void openSettings(const std::string& row) {
        flow().selectSettings();
        ui.settle();
        ui.tap(row);
    }
};

// The menus, lists, forms and guidance pages that are open as the look changes wear what they would had they been
// opened after it, both ways: those that are dark by day too stay so, and the others follow.
TEST_F(LookChange, TheOpenScreensWearTheNewLookAsIfOpenedAfterIt) {
    const auto guideThen = [this](const std::function<void()>& open) {
        return [this, open] {
            guide(attemptTo({destinationAt(SampleTown::kOFallonHouse)}));
            ui.settle();
            open();
        };
    };
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"recent", guideThen([this] { goTo("Recent"); })},
        {"set-home", [this] { goTo("Home"); }},
        {"no-favorites", [this] { goTo("Favorites"); }},
        {"driving-settings", [this] { openSettings("Driving & Traffic Options"); }},
        {"map-settings", [this] { openSettings("Map Settings"); }},
        {"turn-page", guideThen([] { flow().selectManeuver(); })},
    };
    for (const auto& [name, open] : screens) {
        for (const bool night : {true, false}) {
            EXPECT_THAT(groundsLeftFromTheOtherLook("look-change-" + name, night, open), testing::IsEmpty())
                << name << (night ? " turned to night" : " turned to day");
        }
    }
}

} // namespace
} // namespace Testing
