#pragma once

#include "app/screens/base/ManagedViewController.h"
#include "tests/support/app/AppFixture.h"

namespace Testing {

/// The least that makes screens work: one stack whose top screen fills the window, and the rotation events.
class StackFlow : public RecordingFlow {
public:
    StackFlow();

    void shutdown() override { stack.clear(); }
    ScreenPtr activeController() const override { return stack.empty() ? nullptr : stack.back(); }
    ScreenPtr getParentOf(const ManagedViewController& screen) const override;
    void pushController(ScreenPtr screen, Transition transition) override;
    void back() override;

    void openExternalURL(const std::string& url) override { calls.push_back("browser " + url); }
    void openFeedbackForm() override { calls.emplace_back("feedback"); }
    void popAccountModal() override { calls.emplace_back("pop account modal"); }
    void doneWithRateMe(bool rate) override { calls.emplace_back(rate ? "rate" : "skip"); }
    void splashDone() override { calls.emplace_back("splash done"); }

    std::vector<ScreenPtr> stack;

private:
    void show(const ScreenPtr& screen, const ScreenPtr& previous);
};

/// The application with a StackFlow.
class ScreenFixture : public AppFixture {
protected:
    using AppFixture::AppFixture;
    AppDelegate::Parts makeParts() override;

    /// Launches, or launches again, with a blank screen at the bottom of the stack.
    void start(KTUI::Edition edition = KTUI::Edition::Tablet, bool landscape = true);
    void startPhone(bool landscape = false) { start(KTUI::Edition::Phone, landscape); }
    static StackFlow& stackFlow() { return dynamic_cast<StackFlow&>(flow()); }

    template <typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        flow().pushController(screen, Transition::None);
        ui.settle();
        return screen;
    }

    /// In each edition, runs `open` and takes a picture in both orientations, in which no text may be cut short.
    void lookAt(const std::string& name, const std::function<void()>& open);
};

} // namespace Testing
