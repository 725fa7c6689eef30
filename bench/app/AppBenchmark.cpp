#include "bench/app/AppBenchmark.h"

#include "KTNav/guidance/GuidanceManager.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <numeric>

namespace {

using namespace std::chrono_literals;
using namespace Testing;
using KTCore::String;
using RealClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr double kPercent = 100;
constexpr auto kWarmUp = 10s;
constexpr auto kMeasuredTime = 15s;

void require(bool condition, const std::string& complaint) {
    if (!condition) {
        throw std::runtime_error(complaint);
    }
}

std::string centreOfTown() {
    return String::formatted("%f,%f", SampleTown::kCentre.latitude, SampleTown::kCentre.longitude).str();
}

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

struct Load {
    double cpuPercent = 0;
    double residentMegabytes = 0;
    bool screenChanged = false;
};

Load measureLoad(const VirtualScreen& screen, const std::vector<std::string>& command) {
    const auto program = screen.run(command);
    std::this_thread::sleep_for(kWarmUp);
    const VirtualScreen::Picture before = screen.picture();
    const Seconds usedBefore = processorTime(program->id());
    std::this_thread::sleep_for(kMeasuredTime);
    const Load load{kPercent * (processorTime(program->id()) - usedBefore) / kMeasuredTime,
                    residentMegabytes(program->id()), !VirtualScreen::lookAlike(before, screen.picture())};
    require(!program->hasEnded() && program->output().find("active controller is Navigation") != std::string::npos,
            "the program is not on the map:\n" + program->output());
    return load;
}

double launchMs(const VirtualScreen& screen, const std::vector<std::string>& command) {
    constexpr auto kLookInterval = 2ms;
    constexpr auto kSteadyTime = 1500ms;
    const VirtualScreen::Picture blank = screen.picture();
    const RealClock::time_point start = RealClock::now();
    const auto program = screen.run(command);
    VirtualScreen::Picture shown = blank;
    RealClock::time_point shownSince = start;
    while (VirtualScreen::lookAlike(shown, blank) || RealClock::now() - shownSince < kSteadyTime) {
        require(!program->hasEnded() && RealClock::now() - start < 1min, "no steady screen:\n" + program->output());
        std::this_thread::sleep_for(kLookInterval);
        if (VirtualScreen::Picture now = screen.picture(); !VirtualScreen::lookAlike(now, shown)) {
            shown = std::move(now);
            shownSince = RealClock::now();
        }
    }
    program->terminate();
    while (!VirtualScreen::lookAlike(screen.picture(), blank)) {
        std::this_thread::sleep_for(kLookInterval);
    }
    return std::chrono::duration<double, std::milli>(shownSince - start).count();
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

/// What a receiver would say in the first minute along the route.
std::string receiverLog(const KTNav::Route& route) {
    constexpr int kSeconds = 60;
    constexpr double kKnotsPerMetrePerSecond = 1.943844;
    constexpr double kSpeed = TestReceiver::kTownSpeedMetresPerSecond;
    std::string log;
    KTNav::Route::Position position(0);
    for (int second = 0; second < kSeconds; ++second) {
        const KTNav::GeoPoint point = route.getPoint(position);
        const std::string time = String::formatted("1200%02d.00", second).str();
        const std::string place =
            nmeaAngle(point.getLatitude(), "N", "S") + ',' + nmeaAngle(point.getLongitude(), "E", "W");
        const String motion =
            String::formatted("%.1f,%.1f", kSpeed * kKnotsPerMetrePerSecond, route.getHeading(position));
        log += nmeaSentence("GPGGA," + time + ',' + place + ",1,09,0.9,10.0,M,0.0,M,,");
        log += nmeaSentence("GPRMC," + time + ",A," + place + ',' + motion.str() + ",150624,,,A");
        position = route.getRelativePosition(position, kSpeed);
    }
    return log;
}

} // namespace

std::vector<std::string> AppBenchmark::command(const std::string& position) const {
    return {LocalServices::program().replace_filename("velm"), "--home", home(), "--position", position};
}

AppBenchmark::Figures AppBenchmark::measureLaunch() {
    constexpr int kLaunches = 5;
    startByDay();
    terminate();
    const VirtualScreen screen(home());
    const std::vector<std::string> emptyWindow{std::filesystem::read_symlink("/proc/self/exe"), kEmptyWindowOption};
    // The first launch fills the caches.
    launchMs(screen, command(centreOfTown()));
    std::vector<double> emptyTimes;
    std::vector<double> times;
    for (int launch = 0; launch < kLaunches; ++launch) {
        emptyTimes.push_back(launchMs(screen, emptyWindow));
        times.push_back(launchMs(screen, command(centreOfTown())));
    }
    return {{"empty_window_ms", median(emptyTimes)},
            {"launch_ms", median(times)},
            {"launch_ratio", median(times) / median(emptyTimes)}};
}

AppBenchmark::Figures AppBenchmark::measureIdle() {
    startByDay();
    flowController().selectMap();
    ui.settle();
    require(!map().is3D(), "the map is not flat");
    terminate();
    return {{"idle_cpu_percent", measureLoad(VirtualScreen(home()), command(centreOfTown())).cpuPercent}};
}

AppBenchmark::Figures AppBenchmark::measureGuiding() {
    startByDay();
    guide(attemptTo({destinationAt(SampleTown::kAirport)}));
    ui.settle();
    require(map().is3D(), "the map is not in 3D");
    const std::filesystem::path log = writeFile("drive.nmea", receiverLog(*KTNav::GuidanceManager::getRoute()));
    terminate();
    const Load load = measureLoad(VirtualScreen(home()), command("nmea:" + log.string()));
    require(load.screenChanged, "the map does not move");
    return {{"guiding_cpu_percent", load.cpuPercent}, {"guiding_rss_mb", load.residentMegabytes}};
}

AppBenchmark::Figures AppBenchmark::measureSoak() {
    constexpr auto kShortDrive = 1h;
    constexpr auto kLongDrive = 8h;
    startByDay();
    const double early = driveAround(kShortDrive);
    const double late = driveAround(kLongDrive - kShortDrive);
    return {{"soak_trips", m_trips},
            {"soak_1h_mb", early},
            {"soak_8h_mb", late},
            {"soak_growth_percent", kPercent * (late - early) / early}};
}

double AppBenchmark::driveAround(std::chrono::seconds duration) {
    constexpr int kSecondsBetweenFrames = 180;
    constexpr const SampleTown::Site* kStops[] = {&SampleTown::kAirport, &SampleTown::kOFallonHouse,
                                                  &SampleTown::kWestcliffHouse, &SampleTown::kMuseum};
    for (auto secondsLeft = duration.count(); secondsLeft > 0;) {
        if (guidance().state() != GUIDANCE_LAYER_GUIDING) {
            withoutFrames([&] {
                guidance().stopGuidance();
                receiver.standAt(receiver.position());
                guide(attemptTo({destinationAt(*kStops[m_trips++ % std::size(kStops)])}));
            });
        }
        int stretch = kSecondsBetweenFrames;
        drive([&] { return guidance().haveArrived() || --secondsLeft <= 0 || --stretch == 0; });
        awaitMap();
        audio.clear();
    }
    // What the allocator keeps free swings by a tenth of the whole from trip to trip, and would drown the trend.
    malloc_trim(0);
    return residentMegabytes(getpid());
}
