#include "app/screens/tests/base/ScreenFixture.h"

#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <gmock/gmock.h>

namespace Testing {

namespace {

class RotatingTitle : public RecordingTitle {
    void willAnimateRotationToInterfaceOrientation(KTUI::Orientation) override {
        KTCore::EventManager::broadcastEvent(EVENT_WILL_ANIMATE_ROTATION);
    }
    void didRotateFromInterfaceOrientation(KTUI::Orientation) override {
        KTCore::EventManager::broadcastEvent(EVENT_DID_ROTATE);
    }
};

} // namespace

StackFlow::StackFlow() {
    title = std::make_shared<RotatingTitle>();
}

ScreenPtr StackFlow::getParentOf(const ManagedViewController& screen) const {
    const auto found = std::ranges::find(stack, &screen, &ScreenPtr::get);
    return found != stack.end() && found != stack.begin() ? *(found - 1) : nullptr;
}

void StackFlow::pushController(ScreenPtr screen, Transition) {
    const ScreenPtr previous = activeController();
    stack.push_back(screen);
    show(screen, previous);
}

void StackFlow::back() {
    const ScreenPtr previous = activeController();
    stack.pop_back();
    show(stack.back(), previous);
}

void StackFlow::show(const ScreenPtr& screen, const ScreenPtr& previous) {
    screen->view()->setFrame(contentView()->bounds());
    screen->view()->setAutoresizingMask(KTUI::FlexibleSize);
    title->addContentView(screen->view());
    screen->setVisible(true);
    if (previous) {
        previous->setActive(false);
        previous->view()->removeFromSuperview();
        previous->setVisible(false);
    }
    screen->setActive(true);
}

AppDelegate::Parts ScreenFixture::makeParts() {
    AppDelegate::Parts parts = AppFixture::makeParts();
    parts.createFlowController = [] { return std::make_shared<StackFlow>(); };
    return parts;
}

void ScreenFixture::start(KTUI::Edition edition, bool landscape) {
    terminate();
    launchOptions = {edition, landscape};
    // Day, whatever the hour: in automatic mode the screens would follow the sun over the sample town.
    KTCore::EventListener preferences;
    preferences.on(EVENT_PREFS_LOADED, [] { PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_OFF); });
    launchAt();
    push(std::make_shared<ManagedViewController>());
}

void ScreenFixture::lookAt(const std::string& name, const std::function<void()>& open) {
    for (const KTUI::Edition edition : {KTUI::Edition::Tablet, KTUI::Edition::Phone}) {
        start(edition);
        open();
        for (const char* orientation : {"landscape", "portrait"}) {
            ui.settle();
            const std::string picture = name + (flow().isTablet() ? "-tablet-" : "-phone-") + orientation;
            ui.screenshot(picture);
            EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty()) << picture;
            ui.rotate();
        }
    }
}

} // namespace Testing
