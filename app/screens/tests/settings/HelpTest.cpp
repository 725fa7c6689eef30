#include "KTPlatform/Device.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/FeedbackViewController.h"
#include "app/screens/base/WebPageViewController.h"
#include "app/screens/settings/debug/DebugPrefEditSettingsViewController.h"
#include "app/screens/settings/debug/DebugSettingsViewController.h"
#include "app/screens/settings/debug/PrefEditRows.h"
#include "app/screens/tests/settings/SettingsFixture.h"
#include "app/services/account/SubscriptionManager.h"
#include "tests/support/ui/ColourFamily.h"

namespace Testing {
namespace {

using namespace SampleTown;
using namespace testing;

class Help : public SettingsFixture {
protected:
    void openLogs() {
        open("Help & Info");
        ui.tap("Report a Navigation Problem");
    }

    std::vector<std::string> trips() {
        std::vector<std::string> texts = ui.texts();
        std::erase_if(texts, [](const std::string& text) { return text.find(" @ ") == std::string::npos; });
        return texts;
    }
};

TEST_F(Help, LeadsToThePagesAndTheFeedbackForm) {
    configure("Application", "ConfigVersion", "77");
    start();
    open("Help & Info");
    ui.tap("Read the FAQ");
    EXPECT_TRUE(active<WebPageViewController>());
    ui.tap("Back");
    ui.tap("Send General Feedback");
    EXPECT_TRUE(active<FeedbackViewController>());

    open("About");
    EXPECT_TRUE(ui.shows("Velm " + KTPlatform::Device::bundleVersion()) && ui.shows("Configuration 77"));
    EXPECT_TRUE(ui.shows("OpenStreetMap contributors"));
    ui.tap("Read End-User License Agreement");
    EXPECT_TRUE(active<WebPageViewController>());
}

TEST_F(Help, ATripIsReportedAndTheRunningOneOnlyAfterStoppingIt) {
    start();
    openLogs();
    EXPECT_TRUE(ui.has("emptyLabel"));
    for (const Site& site : {kMuseum, kPizzeria}) {
        advance(2000);
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        guide(attemptTo({destinationAt(site)}));
    }
    openLogs();
    const std::vector<std::string> rows = trips();
    ASSERT_THAT(rows, UnorderedElementsAre(StartsWith(kPizzeria.name), StartsWith(kMuseum.name)));
    const auto [running, older] = std::minmax(rows[0], rows[1]);
    EXPECT_LT(ui.find(running)->convertTo(KTUI::Point(), nullptr).y,
              ui.find(older)->convertTo(KTUI::Point(), nullptr).y);
    screenshotBothWays("settings-logs");

    ui.tap(older);
    EXPECT_TRUE(active<FeedbackViewController>());
    ui.tap("Back");
    ui.tap(running);
    ui.tap("Cancel");
    EXPECT_TRUE(guidance().isGuidanceActive());
    ui.tap(running);
    // It ends guidance, as Stop Nav does, and looks it.
    EXPECT_TRUE(drawsAsStop(ui, "Stop and Report"));
    ui.tap("Stop and Report");
    EXPECT_FALSE(guidance().isGuidanceActive());

    ui.fill("name", "Ann");
    ui.fill("email", "ann@example.org");
    ui.fill("message", "The turn came late");
    ui.tap("topicButton");
    ui.tap(getString("Feedback_NavTopic1"));
    ui.tap("Done");
    ui.tap("submitButton");
    ui.waitFor("Report Sent");
    EXPECT_THAT(server.requests(Service::LogReports), SizeIs(1));
}

TEST_F(Help, ThePreferenceEditorWritesThroughOnlyWhileUnlocked) {
    start();
    open("General");
    const auto editor = push<DebugPrefEditSettingsViewController>();
    editor->addRow<SettingsItemPrefIntView>()->setPref(PrefIntegerName::RouteType);
    editor->addRow<SettingsItemPrefStringView>()->setPref(PrefStringName::FeedbackName);
    editor->addRow<SettingsItemPrefBoolView>()->setPref(PrefBooleanName::RouteAvoidFreeways);
    editor->updateLayout();
    ui.tap("RouteAvoidFreeways");
    ui.tap("RouteType");
    EXPECT_FALSE(isOn("RouteAvoidFreeways") || KTUI::View::firstResponder());

    ui.tap("Allow Editing");
    ui.tap("RouteAvoidFreeways");
    EXPECT_TRUE(isOn("RouteAvoidFreeways"));
    for (const auto& [text, number] : {std::pair{" 1st", 1}, {"none", 0}}) {
        ui.fill("RouteType", text);
        ui.tap("Save RouteType");
        EXPECT_EQ(PrefsManager::get(PrefIntegerName::RouteType), number);
    }
    ui.fill("FeedbackName", "Ann");
    ui.tap("Save FeedbackName");
    ui.screenshot("settings-pref-editor");

    ui.fill("FeedbackName", "Bo\n");
    ui.tap("Allow Editing");
    ui.tap("Save FeedbackName");
    EXPECT_THAT(readFile("Documents/preferences.xml"), HasSubstr(">Ann<"));
}

TEST_F(Help, TheDebugScreenForgetsTheAccountAfterAsking) {
    start();
    open("General");
    push<DebugSettingsViewController>();
    for (const bool expected : {true, false}) {
        ui.tap("Tap to Expand the Map");
        EXPECT_EQ(Utilities::tapToExpand(), expected);
    }
    ui.tap("Forget Account");
    ui.tap("Cancel");
    EXPECT_TRUE(SubscriptionManager::sharedInstance().hasAccountCredentials());
    // Or the front page would register a new one.
    server.stop();
    ui.tap("Forget Account");
    ui.tap("OK");
    EXPECT_FALSE(SubscriptionManager::sharedInstance().hasAccountCredentials());
}

TEST_F(Help, EveryFormFitsTheTablet) {
    start();
    for (const std::string name : {"General", "Driving & Traffic Options", "Voice & Sound", "Map Settings",
                                   "Help & Info", "Facebook", "About"}) {
        open(name);
        screenshotBothWays("settings-" + name.substr(0, name.find(' ')));
    }
}

} // namespace
} // namespace Testing
