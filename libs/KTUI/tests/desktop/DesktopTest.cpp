#include "KTUI/KTUI.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include <unistd.h>

namespace {

using namespace KTUI;

/// A virtual display that ends when its last client has gone; empty when there is no such program.
std::string startDisplay() {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
        return {};
    }
    FILE* server = popen("timeout 120 Xvfb -displayfd 3 -screen 0 1600x1200x24 -terminate 3>&1 >/dev/null 2>&1 &", "r");
    int number = -1;
    const bool started = std::fscanf(server, "%d", &number) == 1;
    pclose(server);
    return started ? ':' + std::to_string(number) : std::string();
}

/// Works a real window from outside, each step when the one before has had its effect.
class RemoteUser : public ApplicationDelegate {
public:
    struct Step {
        std::string name;
        std::string xdotoolArguments;
        std::function<bool()> isDone;
    };

    void applicationDidFinishLaunching() override {
        constexpr double kLookSeconds = 0.01;
        constexpr double kPatienceSeconds = 60;
        m_look.repeat(kLookSeconds, [this] { proceed(); });
        m_patience.once(kPatienceSeconds, [] { Application::shared()->quit(); });
    }
    void applicationWillTerminate() override { ++terminations; }

    std::deque<Step> steps;
    int terminations = 0;

private:
    void proceed() {
        if (!steps.front().isDone()) {
            return;
        }
        steps.pop_front();
        if (steps.empty()) {
            m_look.stop();
            kill(getpid(), SIGTERM);
            return;
        }
        const std::string command = "xdotool search --name Toolkit " + steps.front().xdotoolArguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    Timer m_look;
    Timer m_patience;
};

struct PaintCounter : View {
    using View::View;
    void draw(Canvas&, const Rect&) override { ++paints; }
    int paints = 0;
};

TEST(Desktop, ARealWindowTakesAClickADragTextAResizeAndASignal) {
    const std::string display = startDisplay();
    if (display.empty()) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Application application({.title = "Toolkit"});
    Window& window = *application.mainWindow();
    const auto corner = window.add<PaintCounter>(Rect(700, 0, 50, 50));
    const auto button = window.add<Button>(Rect(0, 0, 100, 100));
    const auto field = window.add<TextField>(Rect(100, 0, 300, 100));
    const auto list = window.add<ScrollView>(Rect(0, 100, 400, 400));
    int clicks = 0;
    int firstPaints = 0;
    button->onAction([&] { ++clicks; });
    list->setContentSize({400, 4000});
    list->setPagingEnabled(true);

    RemoteUser user;
    user.steps = {{"show", "", [&] { return corner->paints > 0; }},
                  {"click", "windowfocus mousemove --window %1 50 50 click 1",
                   [&] { return clicks == 1 && (firstPaints = corner->paints); }},
                  {"drag",
                   "mousemove --window %1 200 450 mousedown 1 mousemove --window %1 200 300 mousemove --window %1 200 "
                   "150 mouseup 1",
                   [&] { return list->contentOffset().y == 400 && !list->isMoving(); }},
                  {"wheel", "click 5", [&] { return list->contentOffset().y == 800; }},
                  {"type", "mousemove --window %1 200 50 click 1 key --window 0 shift+r o a d x BackSpace",
                   [&] { return field->text() == "Road" && corner->paints == firstPaints; }},
                  {"resize", "windowsize %1 384 600",
                   [&] { return window.size() == Size(768, 1024) && corner->paints > firstPaints; }},
                  // Half size, under a margin of 44 pixels.
                  {"scaled click", "mousemove --window %1 45 90 click 1", [&] { return clicks == 2; }}};

    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(user.steps.empty() ? "" : user.steps.front().name, "") << "This step had no effect";
    EXPECT_FALSE(application.isQuitting());
    EXPECT_EQ(user.terminations, 1);
}

} // namespace
