#include "app/screens/base/Feedback.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/FeedbackViewController.h"
#include "app/screens/tests/base/ScreenFixture.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/PrefsManager.h"

#include <gmock/gmock.h>
#include <sys/utsname.h>

#include <fstream>

using namespace KTUI;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// The machine's own account of its system: the pretty name of its distribution and the release of its kernel.
std::pair<std::string, std::string> systemNames() {
    std::ifstream release("/etc/os-release");
    std::string line;
    std::string pretty;
    while (std::getline(release, line)) {
        if (line.starts_with("PRETTY_NAME=")) {
            pretty = line.substr(line.find('=') + 1);
            std::erase(pretty, '"');
        }
    }
    utsname kernel{};
    uname(&kernel);
    return {pretty, kernel.release};
}

class FeedbackForm : public ScreenFixture {
protected:
    void open(KTNav::GuidanceLog* log = nullptr) { push(std::make_shared<FeedbackViewController>(log)); }

    void fillIn(const std::string& email = "ann@example.museum", const std::string& topic = "Suggestion") {
        ui.fill("name", "Ann & Bo");
        ui.fill("email", email);
        ui.fill("message", "a=b\ncafé");
        EXPECT_FALSE(ui.find<Button>("submitButton")->isEnabled());
        ui.tap("topicButton");
        ui.tap(topic);
        ui.tap("Done");
    }

    KTCore::ObjectRef<KTNav::GuidanceLog> recordATrip() {
        guide(attemptTo({destinationAt(SampleTown::kAccentedCafe)}));
        const KTCore::ObjectRef<KTNav::GuidanceLog> log(KTNav::GuidanceManager::getGuidanceLog());
        guidance().stopGuidance();
        return log;
    }
};

TEST(FeedbackAddress, IsChecked) {
    for (const char* address : {"a@b.co", "A.b_c%d+e-9@mail-1.Example.ORG", "ann@example.museum"}) {
        EXPECT_TRUE(Feedback::emailIsValid(address)) << address;
    }
    for (const char* address : {"", "a.b@c", "a@b.c", "a@b.c0m", "a@b@c.de", "a b@c.de", "@b.de", "a@.de", "é@b.de"}) {
        EXPECT_FALSE(Feedback::emailIsValid(address)) << address;
    }
    EXPECT_FALSE(Feedback::emailIsValid(std::string(1024, 'a') + "@b.de"));
    EXPECT_FALSE(Feedback::emailIsValid("a@" + std::string(1024, 'b') + ".de"));
}

TEST_F(FeedbackForm, IsPostedEncodedAndRemembersTheSender) {
    startPhone();
    SubscriptionManager::sharedInstance().setUsername("driver@example.org");
    open();
    EXPECT_EQ(ui.text("email"), "driver@example.org");
    fillIn();
    ui.screenshot("feedback-filled");
    ui.tap("Send");
    ui.waitFor("Feedback Sent");
    ui.screenshot("feedback-sent");

    const std::vector<std::string> posts = server.requests(Service::Feedback);
    ASSERT_THAT(posts, ElementsAre(HasSubstr("email=ann%40example.museum&realname=Ann%20%26%20Bo&topic=Suggestion"
                                             "&message=a%3Db%0Acaf%C3%A9%20hardware%3A%20")));
    EXPECT_THAT(posts[0], HasSubstr("&application=Quorvel%20GPS%20Velm%20"));
    const auto [distribution, kernel] = systemNames();
    EXPECT_THAT(posts[0], HasSubstr(Utilities::encodedForURLParam(" OS version: " + distribution)));
    EXPECT_THAT(posts[0], HasSubstr(Utilities::encodedForURLParam(kernel)));
    EXPECT_THAT(posts[0], testing::EndsWith("&subscriptionToken=driver%40example.org"));

    open();
    EXPECT_EQ(ui.text("name"), "Ann & Bo");
    ui.tap("emailClearButton");
    EXPECT_FALSE(ui.has("emailClearButton"));
}

TEST_F(FeedbackForm, SaysWhenTheServerRefusesIt) {
    startPhone(true);
    server.inject(Service::Feedback, Fault::httpError(500));
    open();
    fillIn();
    ui.tap("Send");
    ui.waitFor("Feedback Not Sent");
    EXPECT_TRUE(ui.has(getString("Error_BadServer")));
    ui.screenshot("feedback-refused");
    ui.tap("activityBackButton");
    EXPECT_EQ(stackFlow().stack.size(), 1U);
}

TEST_F(FeedbackForm, SendsNothingWithABadAddress) {
    start();
    open();
    fillIn("ann@example");
    ui.tap("Send");
    ui.tap("OK");
    EXPECT_TRUE(ui.find("email")->isFirstResponder());
    EXPECT_TRUE(PrefsManager::get(PrefStringName::FeedbackName).isEmpty());
    EXPECT_THAT(server.requests(Service::Feedback), testing::IsEmpty());
}

TEST_F(FeedbackForm, CanBeLeftWhileItIsSent) {
    start();
    server.inject(Service::Feedback, Fault::held());
    open();
    fillIn();
    ui.tap("Send");
    ui.waitUntil([&] { return !server.requests(Service::Feedback).empty(); });

    const std::weak_ptr<ManagedViewController> form = flow().activeController();
    flow().back();
    ui.settle();
    EXPECT_TRUE(form.expired());
    server.clearFaults();
    settle();
}

TEST_F(FeedbackForm, ReturnLeadsThroughTheFormAndTypingClosesThePicker) {
    start();
    open();
    ui.fill("name", "Ann\nann@example.org\n");
    EXPECT_EQ(ui.find<Picker>("pickerView")->rows().size(), 6U);
    ui.fill("message", "Hello");
    EXPECT_FALSE(ui.has("pickerView"));
    EXPECT_EQ(ui.text("email") + ui.text("message"), "ann@example.orgHello");
}

TEST_F(FeedbackForm, ReportsAProblemWithItsOwnLogOnly) {
    lookAt("feedback", [&] { open(recordATrip()); });
    EXPECT_TRUE(ui.shows("Café Marée"));

    const auto other = KTCore::makeRef<KTNav::GuidanceLog>("other", KTNav::GuidanceLog::Header());
    KTCore::EventManager::broadcastEvent(KTNav::EVENT_GUIDANCE_LOG_REPORT_DONE, KTCore::toParam(other.get()));
    EXPECT_TRUE(dynamic_cast<Spinner&>(*ui.window().find("activitySpinner")).isAnimating());

    fillIn("ann@example.org", "Poor route");
    ui.tap("Send");
    ui.waitFor("Report Sent");
    const std::vector<std::string> reports = server.requests(Service::LogReports);
    ASSERT_EQ(reports.size(), 1U);
    // The report names the platform that it comes from, not another.
    EXPECT_THAT(reports[0], HasSubstr("Linux"));
    EXPECT_THAT(reports[0], testing::Not(HasSubstr("iPhone")));
}

} // namespace
