#include "KTPlatform/Storage.h"
#include "KTUI/KTUI.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include <QGuiApplication>
#include <QWindow>
#include <unistd.h>

namespace {

using namespace KTUI;

/// A virtual portrait monitor, one for the process, that ends with the process; false when there is no such program.
bool startDisplay() {
    static const bool started = [] {
        const char* const tools = "command -v Xvfb >/dev/null && command -v xdotool >/dev/null"
                                  " && command -v xprop >/dev/null";
        if (std::system(tools) != 0) {
            return false;
        }
        const std::string command =
            "timeout 300 Xvfb -displayfd 3 -screen 0 1200x1600x24 -terminate 3>&1 >/dev/null 2>&1 &";
        FILE* server = popen(command.c_str(), "r");
        int number = -1;
        const bool found = std::fscanf(server, "%d", &number) == 1;
        pclose(server);
        if (found) {
            setenv("DISPLAY", (':' + std::to_string(number)).c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            // The window's place is kept in the documents of a home of the test's own.
            const std::filesystem::path home =
                std::filesystem::temp_directory_path() / ("velm-desktop-" + std::to_string(getpid()));
            KTPlatform::Storage::setHomeDirectory(home);
        }
        return found;
    }();
    return started;
}

/// What xdotool says of the test's window, or of the one so named: "x y width height".
std::string windowGeometry(const std::string& name = "Toolkit") {
    FILE* output = popen(("xdotool search --name '" + name + "' getwindowgeometry --shell %1").c_str(), "r");
    std::map<std::string, std::string> values;
    char line[128];
    while (output && std::fgets(line, sizeof line, output)) {
        const std::string text(line);
        if (const size_t equals = text.find('='); equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1, text.find_last_not_of("\n") - equals);
        }
    }
    if (output) {
        pclose(output);
    }
    return values["X"] + ' ' + values["Y"] + ' ' + values["WIDTH"] + ' ' + values["HEIGHT"];
}

/// The smallest size that the test's window, or the one so named, asks a window manager to keep it at: "width by
/// height".
std::string minimumSizeAsked(const std::string& name = "Toolkit") {
    FILE* output =
        popen(("xprop -id \"$(xdotool search --name '" + name + "' | head -1)\" WM_NORMAL_HINTS").c_str(), "r");
    const std::string label = "minimum size: ";
    std::string minimum;
    char line[128];
    while (output && std::fgets(line, sizeof line, output)) {
        const std::string text(line);
        if (const size_t at = text.find(label); at != std::string::npos) {
            minimum = text.substr(at + label.size(), text.find_last_not_of('\n') + 1 - at - label.size());
        }
    }
    if (output) {
        pclose(output);
    }
    return minimum;
}

/// Minimises as a window manager reports it; the virtual monitor has none, and Qt then tells the state at once.
void minimise() {
    QGuiApplication::topLevelWindows().front()->showMinimized();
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
    void applicationDidEnterBackground() override { backgroundSince = std::filesystem::file_time_type::clock::now(); }

    std::deque<Step> steps;
    int terminations = 0;
    std::optional<std::filesystem::file_time_type> backgroundSince;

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

/// The first step that a run left waiting for its effect, or nothing when all were taken.
std::string stepNotTaken(const RemoteUser& user) {
    return user.steps.empty() ? "" : user.steps.front().name;
}

/// Tests of a real window on the virtual monitor, skipped where it cannot be started.
class Desktop : public testing::Test {
protected:
    void SetUp() override {
        if (!startDisplay()) {
            GTEST_SKIP() << "Xvfb, xdotool and xprop are needed";
        }
    }
};

struct PaintCounter : View {
    using View::View;
    void draw(Canvas&, const Rect&) override { ++paints; }
    int paints = 0;
};

TEST_F(Desktop, ARealWindowTakesAClickADragTextAResizeAndASignal) {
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
    // On a portrait monitor the window opens in portrait.
    user.steps = {{"show", "", [&] { return corner->paints > 0 && window.size() == Size(768, 1024); }},
                  {"click", "windowfocus mousemove --window %1 50 50 click 1",
                   [&] { return clicks == 1 && (firstPaints = corner->paints); }},
                  {"drag",
                   "mousemove --window %1 200 450 mousedown 1 mousemove --window %1 200 300 mousemove --window %1 200 "
                   "150 mouseup 1",
                   [&] { return list->contentOffset().y == 400 && !list->isMoving(); }},
                  {"wheel", "click 5", [&] { return list->contentOffset().y == 800; }},
                  {"type", "mousemove --window %1 200 50 click 1 key --window 0 shift+r o a d x BackSpace",
                   [&] { return field->text() == "Road" && corner->paints == firstPaints; }},
                  // Half size, and as tall as the window, with no margin.
                  {"resize", "windowsize %1 384 600",
                   [&] { return window.size() == Size(768, 1200) && corner->paints > firstPaints; }},
                  {"scaled click", "mousemove --window %1 45 45 click 1", [&] { return clicks == 2; }},
                  // A landscape window turns the content, at the scale at which the tablet's screen would fit.
                  {"turn", "windowsize %1 700 500", [&] { return window.size() == Size(1075, 768); }}};

    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "This step had no effect: " << field->text() << ' ' << corner->paints << ' '
                                      << firstPaints;
    EXPECT_FALSE(application.isQuitting());
    EXPECT_EQ(user.terminations, 1);
}

TEST_F(Desktop, AWindowMadeThinLaysItsContentOutInProportionAndFillsAgainOnceWide) {
    Application application({.title = "Toolkit"});
    Window& window = *application.mainWindow();
    const auto corner = window.add<PaintCounter>(Rect(700, 0, 50, 50));
    RemoteUser user;
    // A few pixels wide, the content would be laid out a hundred and fifty screens tall; it stops at three.
    user.steps = {{"show", "", [&] { return corner->paints > 0; }},
                  {"thin", "windowsize %1 2 400", [&] { return window.size() == Size(768, 3072); }},
                  {"flat", "windowsize %1 600 2", [&] { return window.size() == Size(3072, 768); }},
                  {"wide again", "windowsize %1 384 600", [&] { return window.size() == Size(768, 1200); }},
                  // As long as a monitor four times as wide as it is high, and legible: filled to its ends.
                  {"long", "windowsize %1 2400 576", [&] { return window.size() == Size(3200, 768); }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The content was laid out at " << window.width() << " x " << window.height();
}

TEST_F(Desktop, AWindowLeftTooSmallToReadOpensAsSmallAsItCanBeReadAndGoesNoSmaller) {
    const std::filesystem::path kept = std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini";
    std::filesystem::create_directories(kept.parent_path());
    // Left on a monitor of 320 x 240, where the tablet's screen was shown at about a quarter of its size.
    std::ofstream(kept) << "[window]\nx=10\ny=10\nwidth=294\nheight=221\nfullscreen=false\n";
    Application application({.title = "Toolkit"});
    Window& window = *application.mainWindow();
    RemoteUser user;
    std::string seen;
    user.steps = {
        {"show", "", [&] { return (seen = windowGeometry()) == "0 0 768 576" && window.size() == Size(1024, 768); }},
        // A window manager keeps it so; the virtual monitor has none.
        {"asked", "", [&] { return (seen = minimumSizeAsked()) == "768 by 576"; }},
        {"turn", "windowsize %1 800 900", [&] { return (seen = minimumSizeAsked()) == "576 by 768"; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The window is at " << seen;
    std::filesystem::remove(kept);
}

TEST_F(Desktop, TheSecondScreenOpensBesideTheMainWindowAsLargeAsItCanBeReadAndUnderATitleOfItsOwn) {
    const std::filesystem::path kept = std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini";
    std::filesystem::create_directories(kept.parent_path());
    // Left in the top left corner, where a second window that opens there would hide it.
    std::ofstream(kept) << "[window]\nx=0\ny=0\nwidth=768\nheight=576\nfullscreen=false\n";
    Application application({.external = true, .title = "Toolkit", .externalTitle = "Car Display"});
    RemoteUser user;
    std::string seen;
    // The monitor has no room to the right of the main window, and room below it.
    user.steps = {{"show", "",
                   [&] {
                       return (seen = windowGeometry() + ", " + windowGeometry("^Car Display$")) ==
                              "0 0 768 576, 0 576 854 480";
                   }},
                  {"asked", "", [&] { return (seen = minimumSizeAsked("^Car Display$")) == "641 by 360"; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The windows are at " << seen;
    std::filesystem::remove(kept);
}

TEST_F(Desktop, TheSecondScreenOpeningWithAMainWindowThatHasNoPlaceYetLeavesItInSight) {
    std::filesystem::remove(std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini");
    Application application({.external = true, .title = "Toolkit", .externalTitle = "Car Display"});
    RemoteUser user;
    std::string seen;
    // The portrait monitor has room for the two one above the other, but not around the main window in its middle.
    user.steps = {{"show", "", [&] {
                       return (seen = windowGeometry() + ", " + windowGeometry("^Car Display$")) ==
                              "216 48 768 1024, 216 1072 854 480";
                   }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The windows are at " << seen;
}

TEST_F(Desktop, ARealWindowIsPaintedOnceAsItAppearsAndAgainOnlyWhereItChanges) {
    Application application({.title = "Toolkit"});
    Window& window = *application.mainWindow();
    const auto corner = window.add<PaintCounter>(Rect(700, 0, 50, 50));
    const auto changing = window.add<PaintCounter>(Rect(0, 0, 300, 100));
    int paintsBefore = 0;
    RemoteUser user;
    // The window is exposed more than once as it first appears, and again when it is mapped again.
    user.steps = {{"show", "", [&] { return corner->paints > 0; }},
                  {"settle", "sleep 0.3", [] { return true; }},
                  {"map again", "windowunmap --sync %1 windowmap --sync %1 sleep 0.3",
                   [&] {
                       paintsBefore = changing->paints;
                       changing->setNeedsDisplay();
                       return true;
                   }},
                  {"change", "", [&] { return changing->paints > paintsBefore; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "");
    EXPECT_EQ(corner->paints, 1);
}

TEST_F(Desktop, ARealWindowOpensWhereItWasLeft) {
    std::string before;
    {
        Application application({.title = "Toolkit"});
        RemoteUser user;
        user.steps = {{"show", "", [&] { return application.mainWindow()->width() > 0; }},
                      {"move", "windowmove %1 100 150 windowsize %1 840 600",
                       [&] { return (before = windowGeometry()) == "100 150 840 600"; }}};
        EXPECT_EQ(application.run(user), EXIT_SUCCESS);
        EXPECT_EQ(stepNotTaken(user), "") << "This step had no effect";
    }
    Application application({.title = "Toolkit"});
    RemoteUser user;
    user.steps = {{"show", "", [&] { return windowGeometry() == before; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The window opened at " << windowGeometry();
    EXPECT_EQ(application.mainWindow()->size(), Size(1075, 768));
}

TEST_F(Desktop, AFirstWindowTakesTheShapeOfItsMonitor) {
    std::filesystem::remove(std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini");
    // The phone's screen is longer than the monitor, which is as wide as three quarters of its height.
    Application application({.edition = Edition::Phone, .landscape = false, .title = "Toolkit"});
    RemoteUser user;
    std::string seen;
    user.steps = {{"show", "", [&] { return (seen = windowGeometry()) == "240 320 720 960"; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The window opened at " << seen;
}

TEST_F(Desktop, ARealWindowLeftFullScreenOpensFullScreenAlsoAfterAnEndOutOfOrder) {
    const std::filesystem::path kept = std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini";
    const auto fullscreen = [] { return windowGeometry() == "0 0 1200 1600"; };
    // What is written while the window is open is all that an end without the orderly exit leaves.
    std::string keptWhileOpen;
    const auto isKept = [&] {
        std::ifstream file(kept);
        keptWhileOpen.assign(std::istreambuf_iterator<char>(file), {});
        return keptWhileOpen.find("fullscreen=true") != std::string::npos;
    };
    {
        Application application({.title = "Toolkit"});
        RemoteUser user;
        user.steps = {{"show", "", [&] { return application.mainWindow()->width() > 0; }},
                      {"full screen", "windowfocus --sync %1 key F11", [&] { return fullscreen() && isKept(); }},
                      {"quit", "key ctrl+q", [] { return false; }}};
        EXPECT_EQ(application.run(user), EXIT_SUCCESS);
        EXPECT_EQ(stepNotTaken(user), "quit") << "This step had no effect";
    }
    std::ofstream(kept) << keptWhileOpen;
    Application application({.title = "Toolkit"});
    RemoteUser user;
    user.steps = {{"show", "", fullscreen}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "The window opened at " << windowGeometry();
    std::filesystem::remove(kept);
}

TEST_F(Desktop, AWindowMinimisedFromFullScreenIsKeptAsItWillComeBack) {
    const std::filesystem::path kept = std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "window.ini";
    const auto keptText = [&] {
        std::ifstream file(kept);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const auto keptFullScreen = [&] { return keptText().find("fullscreen=true") != std::string::npos; };
    std::string keptWhileMinimised;
    Application application({.title = "Toolkit"});
    RemoteUser user;
    bool minimising = false;
    user.steps = {{"show", "", [&] { return application.mainWindow()->width() > 0; }},
                  {"full screen", "windowfocus --sync %1 key F11",
                   [&] { return windowGeometry() == "0 0 1200 1600" && keptFullScreen(); }},
                  {"minimise", "", [&] {
                       if (!std::exchange(minimising, true)) {
                           minimise();
                       }
                       std::error_code unread;
                       if (!user.backgroundSince || last_write_time(kept, unread) <= *user.backgroundSince) {
                           return false;
                       }
                       keptWhileMinimised = keptText();
                       return true;
                   }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(stepNotTaken(user), "") << "This step had no effect";
    EXPECT_NE(keptWhileMinimised.find("fullscreen=true"), std::string::npos) << keptWhileMinimised;
    EXPECT_TRUE(keptFullScreen()) << "At the end: " << keptText();
    std::filesystem::remove(kept);
}

TEST_F(Desktop, TheKeyboardReachesDialogsButtonsAndTheWindowAndTheMouseFindsTooltips) {
    Application application({.title = "Toolkit"});
    Window& window = *application.mainWindow();
    const auto zoom = window.add<Button>(Rect(0, 0, 100, 100));
    zoom->setName("zoomInButton");
    zoom->setImage(Image::icon("add"));
    const auto later = window.add<Button>(Rect(0, 200, 100, 100));
    std::vector<std::string> pressed;
    zoom->onAction([&] { pressed.push_back("zoom"); });
    later->onAction([&] { pressed.push_back("later"); });
    const auto ask = [&] {
        Alert::present("Download?", "", {"Later", "Download"}, nullptr,
                       [&](int button) { pressed.push_back("alert " + std::to_string(button)); });
        return true;
    };
    const auto fullscreen = [] { return windowGeometry() == "0 0 1200 1600"; };
    std::string normal;

    RemoteUser user;
    user.steps = {{"show", "", [&] { return window.width() > 0 && ask(); }},
                  {"escape", "windowfocus --sync %1 key Escape", [&] { return pressed.size() == 1 && ask(); }},
                  {"return", "key Return", [&] { return pressed.size() == 2; }},
                  {"tab", "key Tab Tab Return", [&] { return pressed.size() == 3; }},
                  {"space", "key shift+Tab space", [&] { return pressed.size() == 4; }},
                  {"rest", "mousemove --window %1 50 50", [&] { return window.shownToolTip() == "Zoom in"; }},
                  {"leave", "mousemove --window %1 50 500",
                   [&] { return window.shownToolTip().empty() && !(normal = windowGeometry()).empty(); }},
                  {"full screen", "key F11", fullscreen},
                  {"back", "key F11", [&] { return windowGeometry() == normal; }},
                  {"quit", "key ctrl+q", [] { return false; }}};
    EXPECT_EQ(application.run(user), EXIT_SUCCESS);
    EXPECT_EQ(user.steps.size() == 1 ? "" : user.steps.front().name, "") << "This step had no effect";
    EXPECT_THAT(pressed, testing::ElementsAre("alert 0", "alert 1", "later", "zoom"));
    EXPECT_TRUE(application.isQuitting());
    EXPECT_EQ(user.terminations, 1);
}

} // namespace
