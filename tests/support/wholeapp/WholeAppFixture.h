#pragma once

#include "app/flow/FlowControllerBase.h"
#include "app/screens/base/ManagedViewController.h"
#include "tests/support/app/AppFixture.h"

namespace Testing {

/// The application as its user has it: the real services, flow controller and screens, played through `ui` against the
/// real local server. It is a landscape tablet unless usePhone() or `launchOptions` say otherwise.
///
/// start() is for a test of a screen; launch() alone gives the first launch as a new user meets it.
class WholeAppFixture : public AppFixture {
protected:
    using AppFixture::AppFixture;

    AppDelegate::Parts makeParts() override;

    /// For the following launches.
    void usePhone(bool landscape = false);

    /// Launches past every start-up screen and offer, with a generated account and all the receiver's bars there.
    void start(const SampleTown::Point& position = SampleTown::kCentre);
    /// The same, but the receiver stays silent. `url` is a link that the application is launched with.
    void startWithoutFix(const std::string& url = {});
    /// Terminates and starts again, with the same home. A saved route resumes.
    void restart(const SampleTown::Point& position = SampleTown::kCentre);

    static FlowControllerBase& flowController() { return dynamic_cast<FlowControllerBase&>(flow()); }
    /// Opens the Go To menu and taps its row.
    void goTo(const std::string& row);
    /// The active controller; null unless it is of that class.
    template <typename Screen = ManagedViewController>
    static std::shared_ptr<Screen> active() {
        return std::dynamic_pointer_cast<Screen>(flow().activeController());
    }
    /// The left pane beside it, likewise.
    template <typename Screen = ManagedViewController>
    static std::shared_ptr<Screen> leftPane() {
        return std::dynamic_pointer_cast<Screen>(active() ? active()->splitScreenAncestor() : nullptr);
    }
    /// The account modal, likewise.
    template <typename Screen = KTUI::ViewController>
    static std::shared_ptr<Screen> accountModal() {
        return std::dynamic_pointer_cast<Screen>(flowController().accountModal());
    }
    /// Makes a screen, pushes it as an opener would, and waits until it is in.
    template <typename Screen, typename... Arguments>
    std::shared_ptr<Screen> push(Arguments&&... arguments) {
        auto screen = std::make_shared<Screen>(std::forward<Arguments>(arguments)...);
        flow().pushController(screen, Transition::Push);
        ui.settle();
        return screen;
    }

    /// Writes NAME.png as the screen is, and NAME-turned.png the other way round; fails for a text that is cut short.
    void screenshotBothWays(const std::string& name);

    /// Opens a screen with `open` in the other look, turns to the night or the day as the map settings do, and
    /// compares it with the screen opened anew after a restart in that look. Gives where their grounds differ, as
    /// the top left corners of squares, and writes both as NAME-turned-to-LOOK.png and NAME-opened-in-LOOK.png.
    std::vector<std::string> groundsLeftFromTheOtherLook(const std::string& name, bool night,
                                                         const std::function<void()>& open);

private:
    static void answerStartUpQuestions();
    void createAccount();

    bool m_launched = false;
};

} // namespace Testing
