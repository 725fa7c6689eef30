#include "app/tablet/tests/flow/FlowFixture.h"

#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "KTPlatform/Reachability.h"
#include "KTUI/Alert.h"
#include "app/core/Strings.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/base/RateMeViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"

namespace {

namespace Town = Testing::SampleTown;
using KTCore::EventManager;
using KTPlatform::Reachability::Link;

class Events : public FlowFixture {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        KTPlatform::Reachability::setOverride(std::nullopt);
        FlowFixture::TearDown();
    }

    bool alertSays(const std::string& key) { return ui.front<KTUI::Alert>() && ui.has(getString(key)); }
};

TEST_F(Events, TheAccountIsAskedForOnlyWhenNothingElseIsUnderWay) {
    guide(attemptTo({destinationAt(Town::kAirport)}));
    EventManager::broadcastEvent(EVENT_ACCOUNT_LOGIN_REQUIRED);
    EXPECT_FALSE(accountModal());
    guidance().stopGuidance();

    flowController().openRateMe();
    EventManager::broadcastEvent(EVENT_ACCOUNT_LOGIN_REQUIRED);
    EXPECT_TRUE(accountModal<RateMeViewController>());
    flow().popAccountModal();

    EventManager::broadcastEvent(EVENT_ACCOUNT_LOGIN_REQUIRED);
    ui.settle();
    EXPECT_TRUE(accountModal<IdFrontPageViewController>());
}

TEST_F(Events, AReturnFromTheBackgroundRemindsOfAMadeUpAccountUntilTheUserSaysNo) {
    PrefsManager::set(PrefIntegerName::NagForId, 0);
    ui.application().enterBackground();
    EXPECT_FALSE(accountModal());
    ui.application().enterForeground();
    ui.settle();
    const auto page = accountModal<IdFrontPageViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->showReminder());
    flow().popAccountModal();

    guide(attemptTo({destinationAt(Town::kAirport)}));
    ui.application().enterBackground();
    ui.application().enterForeground();
    EXPECT_FALSE(accountModal());
    guidance().stopGuidance();

    PrefsManager::set(PrefIntegerName::NagForId, 1);
    ui.application().enterBackground();
    ui.application().enterForeground();
    EXPECT_FALSE(accountModal());
}

TEST_F(Events, AnInterruptedPreloadIsOfferedOnlyOnlineAndItsEndIsAnnounced) {
    KTPlatform::Reachability::setOverride(Link::None);
    KTCore::EventListener voiceCheck;
    int voiceChecks = 0;
    voiceCheck.on(EVENT_VOICE_RESUME_CHECK, [&] { ++voiceChecks; });
    EventManager::broadcastEvent(EVENT_PRECACHE_RESUME_OFFER, 1);
    ui.settle();
    EXPECT_FALSE(alertSays("PrecacheResumeMessage"));
    EXPECT_EQ(voiceChecks, 1);

    KTPlatform::Reachability::setOverride(Link::Broadband);
    EventManager::broadcastEvent(EVENT_PRECACHE_RESUME_OFFER, 1);
    ui.settle();
    ASSERT_TRUE(alertSays("PrecacheResumeMessage"));
    EXPECT_EQ(voiceChecks, 1);
    ui.tap(getString("Cancel"));
    EXPECT_FALSE(ui.front<KTUI::Alert>());

    EventManager::broadcastEvent(EVENT_PRECACHE_COMPLETE);
    ui.settle();
    ASSERT_TRUE(alertSays("PrecacheCompleteMessage"));
    ui.tap(getString("OK"));
    EXPECT_FALSE(ui.front<KTUI::Alert>());
}

TEST_F(Events, TheTrafficMapIsRememberedWithItsStack) {
    flow().openTrafficMap();
    ui.settle();
    PrefsManager::saveState();
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::LastActiveStack), STACK_FIND);
    EXPECT_TRUE(PrefsManager::get(PrefBooleanName::ShowTraffic));

    restart();
    const auto map = active<NavigationViewController_ipad>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->isTrafficView());

    flow().selectGoTo();
    ui.settle();
    PrefsManager::saveState();
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::LastActiveStack), STACK_GOTO);
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::ShowTraffic));
}

} // namespace
