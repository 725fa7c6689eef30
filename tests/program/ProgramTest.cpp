#include "KTCore/stream/MemoryStream.h"
#include "KTPlatform/Storage.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/stores/DestinationFile.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Isolation.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

#include <linux/capability.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>
#include <sstream>

namespace Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const fs::path kPreferences = "Documents/preferences.xml";
const fs::path kDestinations = "Documents/Destinations.xml";
const fs::path kRoute = "Library/Caches/current.route";
const char* const kDriverName = "Ada Driver";
const char* const kWindowName = "Quorvel GPS Velm";
constexpr size_t kDestinationCount = 200;

fs::path velm() {
    return LocalServices::program().replace_filename("velm");
}

/// Tells of each step that another process takes in writing the stored files.
class SaveWatcher {
public:
    SaveWatcher() {
        for (const std::string& folder :
             {KTPlatform::Storage::documentsDirectory(), KTPlatform::Storage::cachesDirectory()}) {
            inotify_add_watch(m_descriptor, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);
        }
    }
    ~SaveWatcher() { close(m_descriptor); }

    /// The name of the file that was touched next; nothing once the program has ended or is stuck.
    std::optional<std::string> next(const ChildProcess& program) {
        constexpr int kLookIntervalMs = 20;
        constexpr int kMostLooks = 3000;
        pollfd changes{m_descriptor, POLLIN, 0};
        for (int look = 0; m_offset == m_size; ++look) {
            const bool hadEnded = program.hasEnded();
            if (poll(&changes, 1, kLookIntervalMs) > 0) {
                m_size = read(m_descriptor, m_buffer, sizeof m_buffer);
                m_offset = 0;
            } else if (hadEnded || look == kMostLooks) {
                return std::nullopt;
            }
        }
        const auto* event = reinterpret_cast<const inotify_event*>(m_buffer + m_offset);
        m_offset += sizeof(inotify_event) + event->len;
        return event->name;
    }

private:
    int m_descriptor = inotify_init1(IN_CLOEXEC);
    alignas(inotify_event) char m_buffer[sizeof(inotify_event) + NAME_MAX + 1];
    size_t m_size = 0;
    size_t m_offset = 0;
};

/// What a monitor shows, one 0xRRGGBB value a pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    /// The share of the pixels, from 0 to 1, that differ.
    double differenceFrom(const Picture& other) const {
        if (other.pixels.size() != pixels.size() || pixels.empty()) {
            return 1;
        }
        size_t differing = 0;
        for (size_t index = 0; index < pixels.size(); ++index) {
            differing += pixels[index] != other.pixels[index] ? 1 : 0;
        }
        return static_cast<double>(differing) / static_cast<double>(pixels.size());
    }

    /// Whether a whole row or column at the edge is black, as a bar or the bare monitor around a window is.
    bool hasBlackEdge() const {
        const auto blackRow = [this](int y) {
            const auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * width;
            return std::all_of(row, row + width, [](uint32_t pixel) { return pixel == 0; });
        };
        const auto blackColumn = [this](int x) {
            for (int y = 0; y < height; ++y) {
                if (pixels[y * width + x] != 0) {
                    return false;
                }
            }
            return true;
        };
        return pixels.empty() || blackRow(0) || blackRow(height - 1) || blackColumn(0) || blackColumn(width - 1);
    }
};

/// A virtual monitor of a test's own, whose picture the test reads from the file that the server draws into.
class Monitor {
public:
    Monitor(int width, int height) {
        if (ChildProcess({"/bin/sh", "-c", "command -v Xvfb && command -v xdotool"}).wait() != EXIT_SUCCESS) {
            return;
        }
        fs::create_directories(m_folder);
        // The server picks a free display and tells its number; its complaints about the displays that other servers
        // hold would come first, so they are left out.
        const std::string screen = std::to_string(width) + 'x' + std::to_string(height) + "x24";
        m_server.emplace(std::vector<std::string>{"/bin/sh", "-c",
                                                  "exec Xvfb -displayfd 1 -screen 0 " + screen + " -fbdir '" +
                                                      m_folder.string() +
                                                      "' -nolisten tcp -nolisten unix 2>/dev/null"});
        if (m_server->awaitOutput("\n")) {
            std::istringstream words(m_server->output());
            int number = -1;
            if (words >> number) {
                m_display = ':' + std::to_string(number);
            }
        }
    }
    ~Monitor() {
        if (m_server) {
            m_server->terminate();
        }
        fs::remove_all(m_folder);
    }

    /// Empty when there is no monitor.
    const std::string& display() const { return m_display; }

    /// Runs xdotool on this monitor's program window, which it awaits first, and then these commands.
    bool xdotool(const std::vector<std::string>& commands) const {
        std::vector<std::string> words{"DISPLAY=" + m_display, "xdotool", "search", "--sync", "--name", kWindowName,
                                       "windowfocus",          "--sync",  "%1"};
        words.insert(words.end(), commands.begin(), commands.end());
        ChildProcess xdotool(words);
        return xdotool.wait() == EXIT_SUCCESS;
    }

    Picture picture() const {
        // The server's picture is a window dump: a header of big-endian words, a colour map, then the pixels.
        constexpr size_t kHeaderWords = 25;
        constexpr size_t kColourBytes = 12;
        constexpr uint32_t kRGB = 0xFFFFFF;
        std::ifstream file(m_folder / "Xvfb_screen0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const auto word = [&bytes](size_t at, bool bigEndian = true) {
            uint32_t value = 0;
            for (size_t index = 0; index < 4; ++index) {
                const auto byte = static_cast<uint8_t>(bytes[at + (bigEndian ? index : 3 - index)]);
                value = value << 8 | byte;
            }
            return value;
        };
        if (bytes.size() < kHeaderWords * 4) {
            return {};
        }
        enum Field { kHeaderSize = 0, kWidth = 4, kHeight = 5, kByteOrder = 7, kBitsPerPixel = 11, kBytesPerLine = 12 };
        constexpr size_t kColours = 19;
        const auto field = [&word](size_t index) { return word(index * 4); };
        Picture picture{static_cast<int>(field(kWidth)), static_cast<int>(field(kHeight)), {}};
        const size_t start = field(kHeaderSize) + field(kColours) * kColourBytes;
        const size_t line = field(kBytesPerLine);
        if (field(kBitsPerPixel) != 32 || start + line * picture.height > bytes.size()) {
            return {};
        }
        picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels.push_back(word(start + y * line + x * 4, field(kByteOrder) != 0) & kRGB);
            }
        }
        return picture;
    }

    /// The picture once only what always moves, such as the position's pulse, has moved for a while; the last one
    /// after half a minute.
    Picture settledPicture() const {
        constexpr auto kLookInterval = std::chrono::milliseconds(250);
        constexpr int kMostLooks = 120;
        constexpr int kCalmLooks = 3;
        constexpr double kStillShare = 0.002;
        Picture last = picture();
        for (int look = 0, calm = 0; look < kMostLooks && calm < kCalmLooks; ++look) {
            std::this_thread::sleep_for(kLookInterval);
            Picture next = picture();
            calm = next.differenceFrom(last) < kStillShare ? calm + 1 : 0;
            last = std::move(next);
        }
        return last;
    }

private:
    fs::path m_folder = fs::temp_directory_path() / ("velm-monitor-" + std::to_string(getpid()));
    std::optional<ChildProcess> m_server;
    std::string m_display;
};

/// The built program, in a home that the fixture's own application has prepared. Its notes come to its terminal, where
/// the tests wait for them.
class Program : private EnvironmentSetting, public WholeAppFixture {
protected:
    Program() : EnvironmentSetting({{"VELM_LOG", "-"}}) {}

    std::vector<std::string> command(const std::string& position = "36.973333,-122.025833") const {
        return {velm(), "--home", home(), "--position", position};
    }

    /// The route is a simulated one, which resumes without waiting for a signal.
    void leaveInMidJourney() {
        constexpr double kDegreesApart = 0.001;
        start();
        PrefsManager::set(PrefStringName::FeedbackName, kDriverName);
        for (size_t index = 1; index < kDestinationCount; ++index) {
            const SampleTown::Point point{SampleTown::kOpenSea.latitude - index * kDegreesApart,
                                          SampleTown::kOpenSea.longitude};
            DestinationManager::get()->findOrAddDestination(destinationAt(point));
        }
        GuidanceAttempt attempt = attemptTo({destinationAt(SampleTown::kAirport)});
        attempt.preflight = true;
        guide(attempt);
        terminate();
        expectNothingLost();
    }

    /// Lets the program resume its route, which it saves, and then quit, when it saves the rest. Kills it at that step
    /// of the writing, or at the last if it takes fewer. Returns the number of steps.
    int runAndKillAt(std::optional<int> fatalStep) {
        SaveWatcher watcher;
        ChildProcess program(command());
        int steps = 0;
        bool isQuitting = false;
        while (const std::optional<std::string> file = watcher.next(program)) {
            if (++steps == fatalStep || (fatalStep && *file == kDestinations.filename())) {
                program.signal(SIGKILL);
            } else if (*file == kRoute.filename() && !std::exchange(isQuitting, true)) {
                program.signal(SIGTERM);
            }
        }
        const int status = program.wait();
        EXPECT_TRUE(status == EXIT_SUCCESS ? isQuitting : fatalStep && status == ChildProcess::kSignalled + SIGKILL)
            << "status " << status << '\n'
            << program.output();
        return steps;
    }

    void expectNothingLost() const {
        const std::string preferences = readFile(kPreferences);
        EXPECT_THAT(preferences, HasSubstr(kDriverName));
        EXPECT_THAT(preferences, testing::ContainsRegex("\n</[A-Za-z]+>\\s*$"));

        const std::string destinations = readFile(kDestinations);
        KTCore::MemoryStream stream(destinations);
        size_t count = 0;
        EXPECT_TRUE(DestinationFile::read(stream, "", [&count](const DestinationFile::Record&) { ++count; }));
        EXPECT_EQ(count, kDestinationCount);

        const std::optional<RouteFiles::Contents> stored = RouteFiles::load(RouteFiles::kCurrent);
        EXPECT_TRUE(stored && stored->route->getWaypointCount() > 0);
    }

    std::vector<fs::path> halfWrittenFiles() const {
        std::vector<fs::path> found;
        for (const fs::path& folder : {kPreferences.parent_path(), kRoute.parent_path()}) {
            std::copy_if(fs::directory_iterator(home() / folder), {}, std::back_inserter(found),
                         [](const fs::path& file) { return file.filename().string().starts_with('.'); });
        }
        return found;
    }

    std::vector<std::string> storedFiles() const {
        return {readFile(kPreferences), readFile(kDestinations), readFile(kRoute)};
    }

    void expectToCarryOnWithoutSaving(ChildProcess& program, const std::vector<std::string>& filesBefore) const {
        EXPECT_TRUE(program.awaitOutput("Couldn't write current.route")) << program.output();
        EXPECT_EQ(program.terminate(), EXIT_SUCCESS) << program.output();
        EXPECT_THAT(program.output(), HasSubstr("Couldn't write preferences.xml"));
        EXPECT_THAT(program.output(), HasSubstr("Couldn't write Destinations.xml"));
        EXPECT_TRUE(storedFiles() == filesBefore);
        EXPECT_THAT(halfWrittenFiles(), IsEmpty());
    }

    void expectToSaveAllWhenStoppedTwiceBy(int stop) {
        leaveInMidJourney();
        SaveWatcher watcher;
        ChildProcess program(command());
        int stops = 0;
        while (const std::optional<std::string> file = watcher.next(program)) {
            // The second comes as the program begins to save.
            if ((stops == 0 && *file == kRoute.filename()) || stops == 1) {
                program.signal(stop);
                ++stops;
            }
        }
        EXPECT_EQ(program.wait(), EXIT_SUCCESS) << program.output();
        expectNothingLost();
    }

    void setHomeWritable(bool writable) const {
        const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
        fs::permissions(home(), fs::perms::owner_write, change);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home())) {
            fs::permissions(entry, fs::perms::owner_write, change);
        }
    }
};

/// VELM_KILLS asks for more kills than the usual few.
TEST_F(Program, StartsAgainAfterBeingKilledWhileItSaves) {
    constexpr int kUsualKills = 3;
    const char* wanted = std::getenv("VELM_KILLS");
    const int kills = wanted ? std::stoi(wanted) : kUsualKills;
    leaveInMidJourney();
    const int steps = runAndKillAt(std::nullopt);
    ASSERT_GT(steps, 0);

    std::mt19937 random(std::random_device{}());
    int interruptedWrites = 0;
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
        const int step = std::uniform_int_distribution(1, steps)(random);
        SCOPED_TRACE(testing::Message() << "killed at step " << step << " of " << steps);
        runAndKillAt(step);
        expectNothingLost();
        interruptedWrites += halfWrittenFiles().empty() ? 0 : 1;
    }
    RecordProperty("interruptedWrites", interruptedWrites);

    writeFile(kRoute.parent_path() / ".saving-1-1", "half a route");
    runAndKillAt(std::nullopt);
    expectNothingLost();
    EXPECT_THAT(halfWrittenFiles(), IsEmpty());
}

TEST_F(Program, SavesAllWhenItIsToldToStopTwice) {
    // As a session's end does: the stop goes to the whole process group, and a parent script passes it on as well.
    expectToSaveAllWhenStoppedTwiceBy(SIGTERM);
}

TEST_F(Program, SavesAllWhenItsTerminalIsClosed) {
    // The terminal hangs up on the whole foreground group, and the shell in it tells its jobs once more.
    expectToSaveAllWhenStoppedTwiceBy(SIGHUP);
}

TEST_F(Program, LosesNothingOnAFullDisk) {
    constexpr int kRoomBytes = 100;
    leaveInMidJourney();
    const std::vector<std::string> before = storedFiles();
    // The limit is the program's alone, and comes with the signal that ends a process whose file outgrows it: the
    // program itself has to turn that into a write that fails.
    std::vector<std::string> words = command();
    words.insert(words.begin(), {"prlimit", "--fsize=" + std::to_string(kRoomBytes), "--"});
    ChildProcess program(words);
    expectToCarryOnWithoutSaving(program, before);
}

TEST_F(Program, LosesNothingInAReadOnlyHome) {
    // The superuser's programs would write there all the same.
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE);
    leaveInMidJourney();
    const std::vector<std::string> before = storedFiles();
    setHomeWritable(false);
    if (ChildProcess({"touch", home() / "probe"}).wait() == EXIT_SUCCESS) {
        GTEST_SKIP() << "Permissions do not bind this user";
    }
    ChildProcess program(command());
    expectToCarryOnWithoutSaving(program, before);
    setHomeWritable(true);
}

TEST_F(Program, NeverSavesOverWhatItCannotRead) {
    // The superuser's programs would read them all the same.
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH);
    leaveInMidJourney();
    const std::vector<std::string> before = storedFiles();
    const auto setReadable = [this](bool readable) {
        for (const fs::path& file : {kPreferences, kDestinations}) {
            fs::permissions(home() / file, readable ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
        }
    };
    setReadable(false);
    if (ChildProcess({"cat", home() / kPreferences}).wait() == EXIT_SUCCESS) {
        setReadable(true);
        GTEST_SKIP() << "Permissions do not bind this user";
    }

    ChildProcess program(command());
    EXPECT_TRUE(program.awaitOutput("Couldn't read Destinations.xml")) << program.output();
    EXPECT_EQ(program.terminate(), EXIT_SUCCESS) << program.output();
    setReadable(true);
    EXPECT_THAT(program.output(), HasSubstr("Couldn't read preferences.xml"));
    EXPECT_THAT(program.output(), HasSubstr("Couldn't write preferences.xml"));
    EXPECT_THAT(program.output(), HasSubstr("Couldn't write Destinations.xml"));
    EXPECT_EQ(readFile(kPreferences), before[0]);
    EXPECT_EQ(readFile(kDestinations), before[1]);
}

TEST_F(Program, EndsWithAMessageWithoutAReadableConfiguration) {
    // Under another name, in a folder of its own, the program finds no bundle and so not the configuration in it.
    const fs::path elsewhere = velm().parent_path() / home().filename();
    std::vector<std::string> words = command();
    words.front() = elsewhere / "velm";
    fs::create_directory(elsewhere);
    fs::create_hard_link(velm(), words.front());
    writeFile("Documents/config.enc", "not a configuration");

    ChildProcess program(words);
    EXPECT_EQ(program.wait(), EXIT_FAILURE);
    EXPECT_THAT(program.output(), HasSubstr("velm: There is no readable configuration"));
    fs::remove_all(elsewhere);
}

TEST_F(Program, SaysWhyItCannotStartWithoutADisplay) {
    std::vector<std::string> words = command();
    words.insert(words.begin(), {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    ChildProcess program(words);
    EXPECT_EQ(program.wait(), EXIT_FAILURE);
    EXPECT_THAT(program.output(), HasSubstr("velm: there is no display to open a window on"));
}

TEST_F(Program, RefusesABadPosition) {
    constexpr int kUsageStatus = 2;
    for (const char* position : {"north", "91,0", "gpsd:localhost:port"}) {
        ChildProcess program(command(position));
        EXPECT_EQ(program.wait(), kUsageStatus) << position;
        EXPECT_THAT(program.output(), testing::StartsWith("velm: "));
    }
}

TEST_F(Program, ASecondLaunchHandsItsLinkToTheFirst) {
    start();
    terminate();
    ChildProcess first(command());
    ASSERT_TRUE(first.awaitOutput("active controller is")) << first.output();

    std::vector<std::string> words = command();
    words.push_back("quorvelgpsvelm://dest?lat=36.97086&lon=-122.020767");
    ChildProcess second(words);
    EXPECT_EQ(second.wait(), EXIT_SUCCESS);
    EXPECT_THAT(second.output(), HasSubstr("is already running"));
    EXPECT_TRUE(first.awaitOutput("Opening GeoPoint")) << first.output();
    EXPECT_EQ(first.terminate(), EXIT_SUCCESS) << first.output();
}

TEST_F(Program, KeepsItsNotesInALogAndShowsTheTerminalOnlyWhatToActOn) {
    constexpr auto kLookInterval = std::chrono::milliseconds(50);
    constexpr int kMostLooks = 1200;
    const fs::path log = home() / "Library/Logs/velm.log";
    const auto logged = [&log] {
        std::ostringstream text;
        text << std::ifstream(log).rdbuf();
        return text.str();
    };
    start();
    terminate();

    // Without the setting, which the fixture's own threads may be reading.
    std::vector<std::string> words = command();
    words.insert(words.begin(), {"-u", "VELM_LOG"});
    ChildProcess program(words);
    for (int look = 0; look < kMostLooks && logged().find("active controller is") == std::string::npos; ++look) {
        std::this_thread::sleep_for(kLookInterval);
    }
    EXPECT_EQ(program.terminate(), EXIT_SUCCESS) << program.output();
    EXPECT_THAT(logged(), HasSubstr("Flow: active controller is"));
    EXPECT_THAT(program.output(), Not(HasSubstr("Flow:")));
    EXPECT_THAT(program.output(), Not(HasSubstr("ALSA lib")));
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Program, TakesTheDesktopsKeysInARealWindow) {
    // Enough for a card in the middle, and for the map to look otherwise once a screen covers it.
    constexpr double kAlertShare = 0.02;
    constexpr double kScreenShare = 0.2;
    const std::string refusedLink = "quorvelgpsvelm://dest?lat=91&lon=0";
    start();
    terminate();
    const Monitor monitor(1280, 800);
    if (monitor.display().empty()) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    std::vector<std::string> words = command();
    words.insert(words.begin(), {"DISPLAY=" + monitor.display(), "QT_QPA_PLATFORM=xcb"});
    words.push_back(refusedLink);
    ChildProcess program(words);
    ASSERT_TRUE(program.awaitOutput("active controller is")) << program.output();

    // A window leaves some of the monitor bare; full screen, none, whatever its shape.
    EXPECT_TRUE(monitor.settledPicture().hasBlackEdge());
    ASSERT_TRUE(monitor.xdotool({"key", "F11"}));
    Picture refused = monitor.settledPicture();
    EXPECT_FALSE(refused.hasBlackEdge());

    // Escape takes the alert's only answer, and the one that a second link brings looks the same; Return takes it too.
    ASSERT_TRUE(monitor.xdotool({"key", "Escape"}));
    const Picture map = monitor.settledPicture();
    EXPECT_GT(map.differenceFrom(refused), kAlertShare);
    EXPECT_FALSE(map.hasBlackEdge());
    std::vector<std::string> again = command();
    again.push_back(refusedLink);
    EXPECT_EQ(ChildProcess(again).wait(), EXIT_SUCCESS);
    EXPECT_LT(monitor.settledPicture().differenceFrom(refused), kAlertShare);
    ASSERT_TRUE(monitor.xdotool({"key", "Return"}));
    EXPECT_LT(monitor.settledPicture().differenceFrom(map), kAlertShare);

    ASSERT_TRUE(monitor.xdotool({"key", "ctrl+f"}));
    EXPECT_TRUE(program.awaitOutput("push SearchResultsViewController_ipad")) << program.output();
    EXPECT_GT(monitor.settledPicture().differenceFrom(map), kScreenShare);

    // Quitting saves what a user set, here the screen that was last open, and the window's frame.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(home() / kPreferences, longAgo);
    ASSERT_TRUE(monitor.xdotool({"key", "ctrl+q"}));
    EXPECT_EQ(program.wait(), EXIT_SUCCESS) << program.output();
    EXPECT_GT(fs::last_write_time(home() / kPreferences), longAgo);
    EXPECT_TRUE(fs::exists(home() / "Documents/window.ini"));
}

} // namespace
} // namespace Testing
