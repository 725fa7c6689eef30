#include "app/phone/tests/edition/PhoneFixture.h"

namespace Testing {
namespace {

class PhoneLookChange : public PhoneFixture {
protected:
    void SetUp() override { start(); }

    void openFromMenu(const std::string& menu, const std::string& row) {
        chooseFromMenu(menu);
        ui.settle();
        ui.tap(row);
    }
};

// The menus, lists and forms that are open as the look changes wear what they would had they been opened after it,
// both ways: those that are dark by day too stay so, and the others follow.
TEST_F(PhoneLookChange, TheOpenScreensWearTheNewLookAsIfOpenedAfterIt) {
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"go-to", [this] { chooseFromMenu("Go To"); }},
        {"set-home", [this] { openFromMenu("Go To", "Home"); }},
        {"no-favorites", [this] { openFromMenu("Go To", "Favorites"); }},
        {"address", [this] { openFromMenu("Go To", "Address"); }},
        {"driving-settings", [this] { openFromMenu("Settings", "Driving & Traffic Options"); }},
    };
    for (const auto& [name, open] : screens) {
        for (const bool night : {true, false}) {
            EXPECT_THAT(groundsLeftFromTheOtherLook("phone-look-change-" + name, night, open), testing::IsEmpty())
                << name << (night ? " turned to night" : " turned to day");
        }
    }
}

} // namespace
} // namespace Testing
