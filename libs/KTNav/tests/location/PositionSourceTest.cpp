#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include <gmock/gmock.h>

#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/position/PositionArgument.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using KTPlatform::PositionArgument;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600;

std::string sentence(const std::string& body) {
    int checksum = 0;
    for (const char character : body) {
        checksum ^= character;
    }
    return KTCore::String::formatted("$%s*%02X\r\n", body.c_str(), checksum).str();
}

/// At 48°06' north, 11°30' east, doing 20 knots on a course of 84.4°.
std::string rmc(const std::string& time) {
    return sentence("GPRMC," + time + ",A,4806.000,N,01130.000,E,020.0,084.4,230324,,,A");
}

std::string gga(const std::string& time) {
    return sentence("GNGGA," + time + ",4806.000,N,01130.000,E,1,08,2.0,545.4,M,46.9,M,,");
}

/// A socket on a free port of this machine.
struct Listener {
    Listener() {
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), size), 0);
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
        port = std::to_string(ntohs(address.sin_port));
    }
    ~Listener() { close(descriptor); }

    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string port;
};

void send(int descriptor, const std::string& text) {
    ASSERT_EQ(write(descriptor, text.data(), text.size()), std::ssize(text));
}

class PositionSources : public Testing::NavFixture {
protected:
    PositionSources() {
        m_events.on(EVENT_LOCATION_CHANGED,
                    [this](long fix, long) { fixes.push_back(*KTCore::fromParam<Location>(fix)); });
    }

    static void use(const std::string& text) {
        const PositionArgument argument = PositionArgument::parse(text);
        ASSERT_EQ(argument.error, "");
        KTPlatform::PositionSource::setFactory(argument.factory);
        LocationManager::enableType(Location::Type::Sensor, true);
    }

    void waitForFixes(size_t count) {
        ASSERT_TRUE(waitUntil([&] { return fixes.size() >= count; }));
    }

    std::vector<Location> fixes;

private:
    KTCore::EventListener m_events;
};

TEST_F(PositionSources, ABadArgumentIsExplained) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "expected gpsd, "},     {"galileo", "expected gpsd, "},
        {"37", "expected gpsd, "},   {"37,-122,5", "expected gpsd, "},
        {"91,0", "latitude"},        {"nan,1", "latitude"},
        {"0,0", "nowhere"},          {"gpsd:2947", "HOST:PORT"},
        {"gpsd::2947", "HOST:PORT"}, {"gpsd:car:70000", "port"},
        {"nmea:", "No such file"},   {"nmea:" + home().string(), "folder"},
    };
    for (const auto& [text, reason] : cases) {
        const PositionArgument argument = PositionArgument::parse(text);
        EXPECT_FALSE(argument.factory) << text;
        EXPECT_THAT(argument.error, HasSubstr(reason));
    }
    for (const char* text : {"gpsd", "geoclue", "gpsd:[::1]:2947", "-33.9, +151.2"}) {
        EXPECT_TRUE(PositionArgument::parse(text).factory) << text;
    }
}

TEST_F(PositionSources, AFixedPlaceKeepsAFullSignalUntilItIsSwitchedOff) {
    use("37.5,-122.25");
    advance(30000);
    EXPECT_EQ(LocationManager::getSignalStrength(), LocationManager::kMaxSignalBars);
    EXPECT_EQ(LocationManager::getActivePoint(), GeoPoint(37.5, -122.25));
    LocationManager::enableType(Location::Type::Sensor, false);
    advance(5000);
    EXPECT_THAT(fixes, SizeIs(31));
}

TEST_F(PositionSources, ALogIsReplayedAtItsPaceWithoutItsNoise) {
    std::string corrupt = rmc("000001.00");
    corrupt.replace(corrupt.find("4806"), 4, "4906");
    const std::string log = sentence("GPRMC,,V,,,,,,,,,,N") + "\x01 noise\n" + rmc("235959.50") + gga("235959.50") +
                            sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,3.6,2.0,3.0") + gga("000000.00") +
                            rmc("000000.00") + corrupt +
                            sentence("GPRMC,000002.00,V,4806.000,N,01130.000,E,,,230324,,,N") +
                            sentence("GPRMC,000003.00,A,0000.000,N,00000.000,E,,,230324,,,A") + rmc("000008.00");
    use("nmea:" + writeFile("log.nmea", log).string());
    settle();
    advance(60000);

    ASSERT_THAT(fixes, SizeIs(3));
    EXPECT_EQ(fixes[0].getTimestamp(), 1000);
    EXPECT_EQ(fixes[1].getTimestamp(), 1500);
    EXPECT_EQ(fixes[2].getTimestamp(), 9500);
    EXPECT_LT(fixes[1].getPoint().calcDistance({48.1, 11.5}), 0.01);
    EXPECT_NEAR(fixes[1].getSpeed(), 20 * kMetresPerSecondPerKnot, 0.01);
    EXPECT_NEAR(fixes[1].getHeading(), 84.4, 0.01);
    EXPECT_NEAR(fixes[1].getAltitude(), 545.4, 0.01);
    EXPECT_NEAR(fixes[1].getHorizontalAccuracy(), 10, 0.01);
    EXPECT_NEAR(fixes[1].getVerticalAccuracy(), 15, 0.01);
    EXPECT_GE(fixes[2].getAccuracy(), Location::kAccuracyFair);
}

TEST_F(PositionSources, FiguresThatNoReceiverMeasuresAreTakenForUnknown) {
    const std::string log = sentence("GPRMC,120000.00,A,4806.000,N,01130.000,E,1e300,1e300,230324,,,A") +
                            sentence("GNGGA,120000.00,4806.000,N,01130.000,E,1,08,1e300,1e300,M,46.9,M,,") +
                            sentence("GPRMC,120001.00,A,4806.000,N,01130.000,E,2000,-720,230324,,,A") +
                            sentence("GNGGA,120001.00,4806.000,N,01130.000,E,1,08,nan,-1e300,M,46.9,M,,") +
                            sentence("GPRMC,120002.00,A,4806.000,N,01130.000,E,020.0,444.4,230324,,,A") +
                            gga("120002.00");
    use("nmea:" + writeFile("lies.nmea", log).string());
    settle();
    advance(10000);
    ASSERT_THAT(fixes, SizeIs(3));
    for (const Location& fix : fixes) {
        EXPECT_GE(fix.getHeading(), 0);
        EXPECT_LT(fix.getHeading(), 360);
        EXPECT_LE(fix.getHorizontalAccuracy(), 4e7);
        EXPECT_LE(fix.getVerticalAccuracy(), 4e7);
    }
    for (const Location& unknown : {fixes[0], fixes[1]}) {
        EXPECT_EQ(unknown.getSpeed(), 0);
        EXPECT_EQ(unknown.getAltitude(), 0);
    }
    EXPECT_NEAR(fixes[2].getSpeed(), 20 * kMetresPerSecondPerKnot, 0.01);
    EXPECT_NEAR(fixes[2].getHeading(), 84.4, 0.01);
}

TEST_F(PositionSources, ALongLogWithoutASentenceLeavesTheScreenFreeWhileItIsRead) {
    std::string log;
    while (log.size() < 16'000'000) {
        log += "\x01 receiver noise without a sentence, line after line after line\r\n";
    }
    log += rmc("120000.00") + gga("120000.00");
    const std::string path = writeFile("long.nmea", log).string();
    int passes = 0;
    const KTPlatform::RunLoop::TimerId ticker = KTPlatform::RunLoop::addTimer(1, [&] { ++passes; });
    use("nmea:" + path);
    EXPECT_EQ(passes, 0);
    ASSERT_TRUE(runUntil([&] { return !fixes.empty(); }));
    KTPlatform::RunLoop::removeTimer(ticker);
    EXPECT_GT(passes, 0);
    EXPECT_NEAR(fixes[0].getAltitude(), 545.4, 0.01);
}

TEST_F(PositionSources, ASerialDeviceIsReadLive) {
    const int port = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_EQ(unlockpt(port), 0);
    use(std::string("nmea:") + ptsname(port));
    const std::string cycle = rmc("120000.00") + gga("120000.00");
    send(port, cycle.substr(0, 30));
    send(port, cycle.substr(30));
    waitForFixes(1);
    EXPECT_NEAR(fixes[0].getAltitude(), 545.4, 0.01);
    LocationManager::enableType(Location::Type::Sensor, false);
    close(port);
}

/// Ten fixes a second at a given time of day, numbered from 0.
std::string timeOfCycle(int cycle) {
    const int centiseconds = cycle * 10;
    return KTCore::String::formatted("%02d%02d%02d.%02d", centiseconds / 360000, centiseconds / 6000 % 60,
                                     centiseconds / 100 % 60, centiseconds % 100)
        .str();
}

TEST_F(PositionSources, AReceiverThatFloodsIsHeardAtItsNewestWithoutABacklog) {
    const int port = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_EQ(unlockpt(port), 0);
    use(std::string("nmea:") + ptsname(port));
    std::string flood;
    constexpr int kCycles = 20000;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        flood += rmc(timeOfCycle(cycle)) + gga(timeOfCycle(cycle));
    }
    std::string last = sentence("GPRMC," + timeOfCycle(kCycles) + ",A,4806.300,N,01130.000,E,020.0,084.4,230324,,,A") +
                       sentence("GNGGA," + timeOfCycle(kCycles) + ",4806.300,N,01130.000,E,1,08,2.0,545.4,M,46.9,M,,");
    // The main thread is busy meanwhile, as when it draws.
    std::thread receiver([&] {
        send(port, flood);
        send(port, last);
    });
    receiver.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_TRUE(
        waitUntil([&] { return !fixes.empty() && std::abs(fixes.back().getPoint().getLatitude() - 48.105) < 1e-6; }));
    EXPECT_LT(fixes.size(), 100u);
    LocationManager::enableType(Location::Type::Sensor, false);
    close(port);
}

TEST_F(PositionSources, GpsdIsFoundAgainWhenItComesBack) {
    const Listener daemon;
    use("gpsd:127.0.0.1:" + daemon.port);
    ASSERT_EQ(listen(daemon.descriptor, 1), 0);
    for (const size_t visit : {1, 2}) {
        const int client = accept(daemon.descriptor, nullptr, nullptr);
        const std::string fix = R"({"class":"TPV","mode":2,"time":"2024-03-23T12:00:00.000Z","lat":48.1,"lon":11.5})"
                                "\n";
        send(client, R"({"class":"TPV","mode":1})"
                     "\n"
                     R"({"class":"SKY","hdop":3.0,"satellites":[]})"
                     "\n" +
                         fix + fix);
        waitForFixes(visit);
        close(client);
    }
    ASSERT_THAT(fixes, SizeIs(2));
    EXPECT_NEAR(fixes[1].getHorizontalAccuracy(), 15, 0.01);
    EXPECT_GE(fixes[1].getVerticalAccuracy(), 0);
    EXPECT_LT(fixes[1].getHeading(), 0);
}

/// A real receiver's log: no fix, standing still, then driving.
class RecordedDrive : public PositionSources {
protected:
    struct Measurement {
        GeoPoint point;
        double speed;
    };

    void SetUp() override {
        const char* folder = std::getenv("VELM_TEST_DATA");
        if (!folder) {
            GTEST_SKIP() << "VELM_TEST_DATA is not set";
        }
        logPath = std::string(folder) + "/nmea/cold-start-then-drive.nmea";
        std::ifstream log(logPath);
        for (std::string line; std::getline(log, line);) {
            double degrees[2];
            double minutes[2];
            double knots;
            if (std::sscanf(line.c_str(), "$GPRMC,%*f,A,%2lf%lf,N,%3lf%lf,E,%lf", &degrees[0], &minutes[0], &degrees[1],
                            &minutes[1], &knots) == 5) {
                track.push_back(
                    {{degrees[0] + minutes[0] / 60, degrees[1] + minutes[1] / 60}, knots * kMetresPerSecondPerKnot});
            }
        }
        ASSERT_GT(track.size(), 100u);
    }

    static bool matches(const Location& fix, const Measurement& measured) {
        return fix.getPoint().calcDistance(measured.point) < 0.01 && std::abs(fix.getSpeed() - measured.speed) < 0.05;
    }

    /// The measurements that the fixes do not show in their turn.
    std::vector<size_t> missedMeasurements() const {
        std::vector<size_t> missed;
        auto next = fixes.begin();
        for (size_t index = 0; index < track.size(); ++index) {
            const auto found =
                std::find_if(next, fixes.end(), [&](const Location& fix) { return matches(fix, track[index]); });
            if (found == fixes.end()) {
                missed.push_back(index);
            } else {
                next = found + 1;
            }
        }
        return missed;
    }

    bool hasReachedTheEnd() const { return !fixes.empty() && matches(fixes.back(), track.back()); }

    std::string logPath;
    std::vector<Measurement> track;
};

TEST_F(RecordedDrive, ReadDirectly) {
    use("nmea:" + logPath);
    advance(3000);
    EXPECT_THAT(fixes, IsEmpty());
    EXPECT_EQ(LocationManager::getSignalStrength(), 1);

    ASSERT_TRUE(runUntil([this] { return hasReachedTheEnd(); }));
    EXPECT_EQ(LocationManager::getSignalStrength(), LocationManager::kMaxSignalBars);
    EXPECT_THAT(missedMeasurements(), IsEmpty());
    EXPECT_EQ(fixes.back().getTimestamp() - fixes.end()[-11].getTimestamp(), 5000);
}

TEST_F(RecordedDrive, ReadThroughGpsd) {
    const std::string port = Listener().port;
    // It replays the log over and over, so that a whole pass is heard however late the connection is made.
    const char* command[] = {"timeout", "100",        "gpsfake",       "-q",   "-c", "0.002",
                             "-P",      port.c_str(), logPath.c_str(), nullptr};
    pid_t replay = 0;
    ASSERT_EQ(posix_spawnp(&replay, command[0], nullptr, nullptr, const_cast<char**>(command), environ), 0);
    use("gpsd:127.0.0.1:" + port);
    EXPECT_LT(LocationManager::getSignalStrength(), LocationManager::kUsableSignalBars);

    size_t judged = 0;
    EXPECT_TRUE(waitUntil([&] {
        return std::exchange(judged, fixes.size()) < fixes.size() && missedMeasurements().empty();
    })) << testing::PrintToString(missedMeasurements());
    EXPECT_GE(LocationManager::getSignalStrength(), LocationManager::kUsableSignalBars);

    LocationManager::enableType(Location::Type::Sensor, false);
    kill(replay, SIGTERM);
    waitpid(replay, nullptr, 0);
}

} // namespace
