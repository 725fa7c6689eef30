#include "KTUI/tests/unit/ToolkitFixture.h"

namespace {

using namespace KTUI;
using testing::ElementsAre;
using Life = Testing::ToolkitFixture;

struct Witness : ViewController, ApplicationDelegate {
    explicit Witness(std::vector<std::string>& log) : events(log) {}
    void noteWidth(const std::string& word) {
        events.push_back(word + ' ' + std::to_string(std::lround(view()->width())));
    }

    void willRotateToInterfaceOrientation(Orientation) override { noteWidth("will"); }
    void willAnimateRotationToInterfaceOrientation(Orientation) override { noteWidth("animate"); }
    void didRotateFromInterfaceOrientation(Orientation) override { noteWidth("did"); }
    void viewDidAppear(bool) override { noteWidth("appeared"); }
    void viewDidDisappear(bool) override { noteWidth("disappeared"); }
    void applicationDidFinishLaunching() override { events.emplace_back("launch"); }
    void applicationDidBecomeActive() override { events.emplace_back("active"); }
    void applicationWillResignActive() override { events.emplace_back("resign"); }
    void applicationDidEnterBackground() override { events.emplace_back("background"); }
    void applicationWillEnterForeground() override { events.emplace_back("foreground"); }
    void applicationWillTerminate() override { events.emplace_back("terminate"); }
    void externalScreenDidChange() override { events.emplace_back("screen"); }

    std::vector<std::string>& events;
};

TEST_F(Life, EachStepIsToldOnceAndInOrder) {
    const auto witness = std::make_shared<Witness>(events);
    Application& application = ui.application();
    application.launch(*witness);
    for (int repeat = 0; repeat < 2; ++repeat) {
        application.enterBackground();
        application.setExternalScreenConnected(true);
    }
    EXPECT_EQ(application.externalWindow()->size(), Size(854, 480));
    application.enterForeground();
    application.terminate();
    application.terminate();
    EXPECT_THAT(events,
                ElementsAre("launch", "active", "resign", "background", "screen", "foreground", "active", "terminate"));
}

TEST_F(Life, TheRootHearsOfRotationAndAModalScreenTurnsWithIt) {
    const auto root = ui.show(std::make_shared<Witness>(events));
    const auto modal = std::make_shared<Witness>(events);
    root->presentModalViewController(modal, true);
    ui.settle();
    ui.rotate();
    EXPECT_EQ(ui.window().hitTest({470, 310}), modal->view().get());
    modal->dismissModalViewController(true);
    ui.settle();
    EXPECT_EQ(ui.window().hitTest({470, 310}), root->view().get());
    EXPECT_THAT(events, ElementsAre("appeared 320", "will 320", "animate 480", "did 480", "disappeared 480"));
}

} // namespace
