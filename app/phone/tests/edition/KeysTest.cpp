#include "app/core/Strings.h"
#include "app/phone/tests/edition/PhoneFixture.h"

#include "KTUI/Control.h"
#include "KTUI/TextInput.h"

#include <algorithm>

namespace Testing {
namespace {

using namespace SampleTown;

/// The phone worked from the desktop's keyboard alone.
class PhoneByKeys : public PhoneFixture {
protected:
    /// The title bar's controls in the order that Tab, or Shift+Tab, reaches them from a screen that was touched.
    std::vector<std::string> titleBarStops(bool backwards) {
        // The touch takes the ring away, so that the keys start from the first stop, or the last.
        ui.tap("titleLabel");
        static const std::vector<std::string> kTitleBar{"menuButton", "titleBackButton", "titleNextButton",
                                                        "mapButton"};
        constexpr int kMostStops = 40;
        std::vector<std::string> reached;
        for (int stop = 0; stop < kMostStops; ++stop) {
            ui.press(KTUI::Key::Tab, backwards);
            const KTUI::Control* focused = ui.window().focusedControl();
            const std::string name = focused ? focused->name() : "";
            if (std::ranges::find(kTitleBar, name) != kTitleBar.end() &&
                std::ranges::find(reached, name) == reached.end()) {
                reached.push_back(name);
            }
        }
        return reached;
    }

    void searchFor(const std::string& text) {
        ui.tap("Search");
        ui.type(text + "\n");
        ui.settle();
    }
};

TEST_F(PhoneByKeys, ASearchThatFindsNothingLeavesTheKeysInItsFieldForTheNext) {
    startByDay();
    searchFor("Nowhere In Particular");
    ASSERT_TRUE(ui.waitFor(getString("Search_ErrorNoResults")));
    const KTUI::TextInput* field = ui.window().focusedInput();
    ASSERT_TRUE(field) << "the keys went nowhere";
    EXPECT_EQ(field->name(), "searchText");

    ui.press(KTUI::Key::SelectAll);
    ui.type("Maritime\n");
    EXPECT_TRUE(ui.waitFor(kMuseum.name)) << "the second search was typed over the first";
}

TEST_F(PhoneByKeys, TabCrossesTheTitleBarFromLeftToRight) {
    startByDay();
    searchFor("Maritime");
    ASSERT_TRUE(ui.waitFor(kMuseum.name));
    // Back and the map's button.
    const std::vector<std::string> results{"menuButton", "titleBackButton", "mapButton"};
    EXPECT_EQ(titleBarStops(false), results);

    ui.tap(kMuseum.name);
    ASSERT_TRUE(ui.has("Navigate"));
    // The Navigate button takes the place of the map's.
    const std::vector<std::string> destination{"menuButton", "titleBackButton", "titleNextButton"};
    EXPECT_EQ(titleBarStops(false), destination);
    EXPECT_EQ(titleBarStops(true), std::vector(destination.rbegin(), destination.rend()));
}

} // namespace
} // namespace Testing
