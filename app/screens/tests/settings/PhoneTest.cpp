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
