#include "app/screens/tests/settings/SettingsFixture.h"
#include "app/services/voices/VoiceManager.h"

namespace Testing {
namespace {

class PhoneSettings : public SettingsFixture {
protected:
    void SetUp() override {
        usePhone();
        start();
    }

    /// As upright and on the tablet, the form's back button is the first of its controls that Tab reaches.
    bool tabReachesBackBeforeTheRows() {
        constexpr int kMostStops = 20;
        const KTUI::View* rows = ui.find<KTUI::ScrollView>("scrollView").get();
        for (int stop = 0; stop < kMostStops; ++stop) {
            ui.press(KTUI::Key::Tab);
            const KTUI::Control* focused = ui.window().focusedControl();
            if (focused && focused->isDescendantOf(rows)) {
                return false;
            }
            const auto* button = dynamic_cast<const KTUI::Button*>(focused);
            if (button && button->title() == "Back") {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PhoneSettings, HaveTwoMoreSettings) {
    const bool maximized = PrefsManager::get(PrefBooleanName::AutoMaximizeMap);
    open("Map Settings");
    ui.tap("Maximize Map When Navigating");
    ui.tap("Back");
    ui.tap("General");
    ui.tap("Landscape");
    ui.waitUntil([] { return flow().isLandscape(); });

    restart();
    ui.waitUntil([] { return flow().isLandscape(); });
    EXPECT_NE(PrefsManager::get(PrefBooleanName::AutoMaximizeMap), maximized);
}

TEST_F(PhoneSettings, LayTheirCardsOnTheLooksSurface) {
    open("General");
    ui.screenshot("phone-settings-general");
    expectTheLooksSurfaceAroundTheCards();
}

TEST_F(PhoneSettings, HeldSidewaysKeepTheirBarAboveTheRowsOnScreenAndForTab) {
    const std::string toggle = "Show Speed Limit on Map (when available)";
    ui.rotate();
    for (const KTUI::Size size : {KTUI::Size(800, 480), KTUI::Size(480, 320)}) {
        const std::string width = std::to_string(static_cast<int>(size.width));
        SCOPED_TRACE(width);
        ASSERT_TRUE(ui.window().resize(size));
        open("Map Settings");
        ui.screenshot("phone-settings-maps-" + width);
        EXPECT_TRUE(tabReachesBackBeforeTheRows());
        // Beneath the bar the cap shows no more of itself than it did when the bar lay over it.
        constexpr float kFirstRowTop = 64;
        const auto rows = ui.find<KTUI::ScrollView>("scrollView");
        EXPECT_EQ(rows->frame().y + row<SettingsItemTop>()->frame().bottom(), kFirstRowTop);
        // The switch at the top edge of the page, where the menu and map buttons are.
        const KTUI::View* toggleRow = ui.find(toggle)->superview();
        rows->setContentOffset({0, rows->frame().y + toggleRow->frame().y});
        ui.settle();
        ui.screenshot("phone-settings-maps-scrolled-" + width);
        EXPECT_FALSE(ui.has(toggle));
        EXPECT_TRUE(ui.has("Back"));
        ui.tap("Back");
    }
}

TEST_F(PhoneSettings, EveryScreenFits) {
    guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
    guidance().stopGuidance();
    app().voiceManager()->startDefaultVoiceDownload();
    ui.waitUntil([] { return !app().voiceManager()->voices().empty(); });
    flow().selectSettings();
    ui.settle();

    using Opener = void (ScreenOpeners::*)();
    const std::pair<std::string, Opener> screens[] = {
        {"general", &ScreenOpeners::openSettingsGeneral}, {"driving", &ScreenOpeners::openSettingsDriving},
        {"voice", &ScreenOpeners::openSettingsAudioTTS},  {"voice-store", &ScreenOpeners::openVoiceProductList},
        {"maps", &ScreenOpeners::openSettingsMaps},       {"help", &ScreenOpeners::openSettingsHelp},
        {"logs", &ScreenOpeners::openLogFileList},        {"social", &ScreenOpeners::openSettingsThirdParty},
        {"about", &ScreenOpeners::openSettingsAbout}};
    for (const auto& [name, opener] : screens) {
        (flow().*opener)();
        settle();
        ui.settle();
        screenshotBothWays("phone-settings-" + name);
        ui.tap("Back");
    }
}

} // namespace
} // namespace Testing
