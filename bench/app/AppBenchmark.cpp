#include "bench/app/AppBenchmark.h"

#include "KTMap/UIMapView.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTUI/Canvas.h"
#include "KTUI/Window.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace Testing;
using KTCore::String;
using RealClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr double kPercent = 100;
constexpr auto kWarmUp = 10s;
constexpr auto kMeasuredTime = 60s;
/// The receiver's log outlasts the measurement, so that the car never arrives while it is measured.
constexpr int kLogSeconds = 80;

void require(bool condition, const std::string& complaint) {
    if (!condition) {
        throw std::runtime_error(complaint);
    }
}

std::string centreOfTown() {
    return String::formatted("%f,%f", SampleTown::kCentre.latitude, SampleTown::kCentre.longitude).str();
}

/// As the kernel counts it, with whatever the allocator keeps free.
double residentMegabytes(pid_t process) {
    constexpr double kMegabyte = 1024 * 1024;
    double totalPages = 0;
    double residentPages = 0;
    std::ifstream("/proc/" + std::to_string(process) + "/statm") >> totalPages >> residentPages;
    return residentPages * getpagesize() / kMegabyte;
}

Seconds processorTime(pid_t process) {
    clockid_t clock = 0;
    timespec used{};
    require(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &used) == 0, "the program has gone");
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

/// Whether the process's main thread waits for something to do, so that a tap would be taken at once.
bool awaitsInput(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the parenthesised name, which may itself hold spaces.
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

using Load = AppBenchmark::Load;

/// What the program has noted in its log, which it keeps in its home.
std::filesystem::path logOf(const std::filesystem::path& home) {
    return home / "Library" / "Logs" / "velm.log";
}

std::string loggedIn(const std::filesystem::path& home) {
    std::ostringstream text;
    text << std::ifstream(logOf(home)).rdbuf();
    return text.str();
}

Load measureLoad(const VirtualScreen& screen, const std::filesystem::path& home,
                 const std::vector<std::string>& command) {
    // Only this run's notes count.
    std::filesystem::remove(logOf(home));
    const auto program = screen.run(command);
    std::this_thread::sleep_for(kWarmUp);
    const VirtualScreen::Picture before = screen.picture();
    const Seconds usedBefore = processorTime(program->id());
    std::this_thread::sleep_for(kMeasuredTime);
    const Load load{kPercent * (processorTime(program->id()) - usedBefore) / kMeasuredTime,
                    residentMegabytes(program->id()), !VirtualScreen::lookAlike(before, screen.picture())};
    require(!program->hasEnded() && loggedIn(home).find("active controller is Navigation") != std::string::npos,
            "the program is not on the map:\n" + program->output());
    return load;
}

/// How a launch ended: when, and on what picture.
struct Launch {
    double ms = 0;
    VirtualScreen::Picture steady;
};

/// From the start of the process until the screen first shows what it then keeps showing, and the program waits for
/// input: the map is drawn whole and a tap would be taken. The screen must then stay as it is for a while, which
/// tells a finished map from one that is still filling in. Asked to end, the program must end with `endStatus`.
Launch watchLaunch(const VirtualScreen& screen, const std::vector<std::string>& command, int endStatus) {
    constexpr auto kLookInterval = 2ms;
    constexpr auto kSteadyTime = 1500ms;
    constexpr auto kPatience = 1min;
    struct Look {
        RealClock::time_point at;
        bool awaitsInput;
    };
    const VirtualScreen::Picture blank = screen.picture();
    const RealClock::time_point start = RealClock::now();
    const auto program = screen.run(command);
    VirtualScreen::Picture shown = blank;
    RealClock::time_point shownSince = start;
    std::vector<Look> looks;
    while (VirtualScreen::lookAlike(shown, blank) || RealClock::now() - shownSince < kSteadyTime) {
        require(!program->hasEnded() && RealClock::now() - start < kPatience,
                "no steady screen:\n" + program->output());
        std::this_thread::sleep_for(kLookInterval);
        looks.push_back({RealClock::now(), awaitsInput(program->id())});
        if (VirtualScreen::Picture now = screen.picture(); !VirtualScreen::lookAlike(now, shown)) {
            shown = std::move(now);
            shownSince = looks.back().at;
        }
    }
    const auto ready = std::find_if(looks.begin(), looks.end(),
                                    [&](const Look& look) { return look.at >= shownSince && look.awaitsInput; });
    require(ready != looks.end(), "the program never waited for input on its steady screen:\n" + program->output());
    // The steady screen's last look: details that came within the steady time, each too small to count alone, would
    // otherwise add up against another launch's picture.
    VirtualScreen::Picture settled = screen.picture();
    const int status = program->terminate();
    require(status == endStatus,
            "the program ended with status " + std::to_string(status) + " after its launch:\n" + program->output());
    const RealClock::time_point ended = RealClock::now();
    while (!VirtualScreen::lookAlike(screen.picture(), blank)) {
        require(RealClock::now() - ended < kPatience, "the program's window stayed after it ended");
        std::this_thread::sleep_for(kLookInterval);
    }
    return {std::chrono::duration<double, std::milli>(ready->at - start).count(), std::move(settled)};
}

/// A launch that ends on another picture than `expected`, such as a map with tiles missing, an offer or a fault,
/// has not measured what the others did.
double launchMs(const VirtualScreen& screen, const std::vector<std::string>& command, int endStatus,
                const VirtualScreen::Picture& expected) {
    const Launch measured = watchLaunch(screen, command, endStatus);
    require(VirtualScreen::lookAlike(measured.steady, expected),
            "a launch of " + std::filesystem::path(command.front()).filename().string() +
                " ended on another picture than its first");
    return measured.ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Whole degrees followed by minutes, and the hemisphere.
std::string nmeaAngle(double degrees, const char* positive, const char* negative) {
    constexpr double kMinutesPerDegree = 60;
    double whole = 0;
    const double minutes = std::modf(std::abs(degrees), &whole) * kMinutesPerDegree;
    return String::formatted("%.0f%08.5f,%s", whole, minutes, degrees < 0 ? negative : positive).str();
}

std::string nmeaSentence(const std::string& body) {
    return String::formatted("$%s*%02X\r\n", body.c_str(), std::accumulate(body.begin(), body.end(), 0, std::bit_xor()))
        .str();
}

/// What a receiver would say over the first seconds along the route, at that speed; at 0 the car stands at its start.
std::string receiverLog(const KTNav::Route& route, double metresPerSecond) {
    constexpr double kKnotsPerMetrePerSecond = 1.943844;
    std::string log;
    KTNav::Route::Position position(0);
    for (int second = 0; second < kLogSeconds; ++second) {
        const KTNav::GeoPoint point = route.getPoint(position);
        const std::string time = String::formatted("12%02d%02d.00", second / 60, second % 60).str();
        const std::string place =
            nmeaAngle(point.getLatitude(), "N", "S") + ',' + nmeaAngle(point.getLongitude(), "E", "W");
        const String motion =
            String::formatted("%.1f,%.1f", metresPerSecond * kKnotsPerMetrePerSecond, route.getHeading(position));
        log += nmeaSentence("GPGGA," + time + ',' + place + ",1,09,0.9,10.0,M,0.0,M,,");
        log += nmeaSentence("GPRMC," + time + ",A," + place + ',' + motion.str() + ",150624,,,A");
        position = route.getRelativePosition(position, metresPerSecond);
    }
    return log;
}

} // namespace

AppBenchmark::AppBenchmark(const std::filesystem::path& map) : DrivingFixture(map), m_inTown(map.empty()) {}

std::string AppBenchmark::middle() const {
    return m_inTown ? centreOfTown() : server.mapCentre();
}

void AppBenchmark::startInTheMiddle() {
    double latitude = 0;
    double longitude = 0;
    require(std::sscanf(middle().c_str(), "%lf,%lf", &latitude, &longitude) == 2, "the map has no middle");
    startByDay({latitude, longitude});
}

std::vector<std::string> AppBenchmark::command(const std::string& position) const {
    return {LocalServices::program().replace_filename("velm"), "--home", home(), "--position", position};
}

AppBenchmark::Figures AppBenchmark::measureLaunch() {
    constexpr int kLaunches = 5;
    // The empty window's program does not catch the signal that ends it.
    constexpr int kEmptyWindowEnd = Testing::ChildProcess::kSignalled + SIGTERM;
    startInTheMiddle();
    // A user's run ends on the map, where the next one starts.
    flowController().selectMap();
    ui.settle();
    require(!map().is3D(), "the map is not flat");
    terminate();
    const VirtualScreen screen(home());
    const std::vector<std::string> emptyWindow{std::filesystem::read_symlink("/proc/self/exe"), kEmptyWindowOption};
    // One ordinary run leaves the home as a user has it: past the first screens, with the map's tiles cached. It and
    // a first empty window give the pictures that every measured launch must end on.
    const VirtualScreen::Picture map = watchLaunch(screen, command(middle()), EXIT_SUCCESS).steady;
    const VirtualScreen::Picture empty = watchLaunch(screen, emptyWindow, kEmptyWindowEnd).steady;
    std::vector<double> emptyTimes;
    std::vector<double> times;
    for (int launch = 0; launch < kLaunches; ++launch) {
        emptyTimes.push_back(launchMs(screen, emptyWindow, kEmptyWindowEnd, empty));
        times.push_back(launchMs(screen, command(middle()), EXIT_SUCCESS, map));
    }
    std::vector<double> coldTimes;
    for (int launch = 0; launch < kLaunches; ++launch) {
        std::filesystem::remove_all(home() / "Library" / "Caches");
        server.stop();
        server.start();
        coldTimes.push_back(launchMs(screen, command(middle()), EXIT_SUCCESS, map));
    }
    return {{"empty_window_ms", median(emptyTimes)},
            {"map_ms", median(times)},
            {"launch_ratio", median(times) / median(emptyTimes)},
            {"map_cold_ms", median(coldTimes)}};
}

AppBenchmark::Figures AppBenchmark::measureIdle() {
    startInTheMiddle();
    flowController().selectMap();
    ui.settle();
    require(!map().is3D(), "the map is not flat");
    terminate();
    const Load load = measureLoad(VirtualScreen(home()), home(), command(middle()));
    return {{"idle_cpu_percent", load.cpuPercent}, {"resting_rss_mb", load.residentMegabytes}};
}

AppBenchmark::Figures AppBenchmark::measureGuiding() {
    const Load load = measureOnRoute(TestReceiver::kTownSpeedMetresPerSecond);
    require(load.screenChanged, "the map does not move");
    return {{"guiding_cpu_percent", load.cpuPercent}, {"guiding_rss_mb", load.residentMegabytes}};
}

AppBenchmark::Figures AppBenchmark::measureStanding() {
    const Load load = measureOnRoute(0);
    return {{"standing_cpu_percent", load.cpuPercent}, {"standing_rss_mb", load.residentMegabytes}};
}

AppBenchmark::Load AppBenchmark::measureOnRoute(double metresPerSecond) {
    startByDay();
    guide(attemptTo({destinationAt(SampleTown::kAirport)}));
    ui.settle();
    require(map().is3D(), "the map is not in 3D");
    const KTNav::Route& route = *KTNav::GuidanceManager::getRoute();
    require(route.getTotalDistance() > TestReceiver::kTownSpeedMetresPerSecond * kLogSeconds, "the route is too short");
    const std::filesystem::path log = writeFile("drive.nmea", receiverLog(route, metresPerSecond));
    terminate();
    return measureLoad(VirtualScreen(home()), home(), command("nmea:" + log.string()));
}

AppBenchmark::Figures AppBenchmark::measureSoak() {
    constexpr auto kShortDrive = 1h;
    constexpr auto kLongDrive = 8h;
    startByDay();
    const double early = driveAround(kShortDrive, kShortDrive);
    const double late = driveAround(kLongDrive - kShortDrive, kShortDrive);
    return {{"soak_trips", m_trips},
            {"soak_frames", m_frames},
            // One frame of those of each second.
            {"soak_frame_percent", kPercent * KTNav::UIMapView::kAnimationIntervalSeconds},
            {"soak_1h_mb", early},
            {"soak_8h_mb", late},
            {"soak_growth_percent", kPercent * (late - early) / early}};
}

double AppBenchmark::driveAround(std::chrono::seconds duration, std::chrono::seconds lastStretch) {
    constexpr int kSecondsBetweenLooks = 180;
    constexpr const SampleTown::Site* kStops[] = {&SampleTown::kAirport, &SampleTown::kOFallonHouse,
                                                  &SampleTown::kWestcliffHouse, &SampleTown::kMuseum};
    KTUI::Canvas screen(ui.window().bounds().size());
    std::vector<double> lastMegabytes;
    for (auto secondsLeft = duration.count(); secondsLeft > 0;) {
        if (guidance().state() != GUIDANCE_LAYER_GUIDING) {
            withoutFrames([&] {
                guidance().stopGuidance();
                receiver.standAt(receiver.position());
                guide(attemptTo({destinationAt(*kStops[m_trips++ % std::size(kStops)])}));
            });
        }
        int stretch = kSecondsBetweenLooks;
        // The program draws a frame every tick while the car moves; one tick a second of them is drawn and painted.
        drive([&] {
            drawFrame(screen);
            return guidance().haveArrived() || --secondsLeft <= 0 || --stretch == 0;
        });
        awaitMap();
        audio.clear();
        if (secondsLeft <= lastStretch.count()) {
            lastMegabytes.push_back(residentMegabytes(getpid()));
        }
    }
    // What the allocator keeps free swings from trip to trip, so the trend is that of the mean over the last stretch.
    return std::accumulate(lastMegabytes.begin(), lastMegabytes.end(), 0.0) /
           static_cast<double>(std::max<size_t>(1, lastMegabytes.size()));
}

void AppBenchmark::drawFrame(KTUI::Canvas& screen) {
    if (!map().is3D()) {
        return;
    }
    map().animationTic();
    const std::vector<KTUI::Rect> damage = ui.window().takeDamage();
    if (damage.empty()) {
        return;
    }
    KTUI::Rect area = damage.front();
    for (const KTUI::Rect& rect : damage) {
        area = area.united(rect);
    }
    ui.window().paint(screen, area);
    ++m_frames;
}
