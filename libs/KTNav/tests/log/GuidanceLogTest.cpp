#include "KTAudio/Shader.h"
#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/log/GuidanceLogReader.h"
#include "KTNav/log/GuidanceLogWriter.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <set>
#include <sstream>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTCore::makeRef;
using KTCore::MemoryStream;
using KTCore::ObjectRef;
using KTNav::Address;

/// Spells out a log by hand.
struct Bytes {
    Bytes& number(int64_t value, int size) {
        for (int index = 0; index < size; ++index) {
            text += static_cast<char>(value >> 8 * index);
        }
        return *this;
    }
    Bytes& u8(int value) { return number(value, 1); }
    Bytes& u16(int value) { return number(value, 2); }
    Bytes& u32(int64_t value) { return number(value, 4); }
    Bytes& zeros(int count) { return raw(std::string(count, '\0')); }
    Bytes& raw(std::string_view bytes) {
        text += bytes;
        return *this;
    }
    Bytes& logString(std::string_view words) { return u8(words.size()).raw(words); }
    Bytes& streamString(std::string_view words) { return u16(words.size()).raw(words); }
    Bytes& point(int latitude, int longitude) { return u32(latitude).u32(longitude); }
    /// A name, nine empty texts and a point.
    Bytes& address(std::string_view name, int latitude, int longitude) {
        return streamString(name).zeros(18).point(latitude, longitude);
    }
    Bytes& begin(int version) { return raw("KTGL").u32(version); }
    Bytes& record(int deltaMs, int type) {
        recordStarts.insert(text.size());
        return u16(deltaMs).u8(type);
    }

    std::string text;
    std::set<size_t> recordStarts;
};

/// Writes down every record as a line of text.
class Transcript final : public GuidanceLogReader::Delegate {
public:
    explicit Transcript(std::string_view log) {
        result = KTCore::adoptRef(GuidanceLogReader::create(makeRef<MemoryStream>(log)))->read(this);
    }

    int result = 0;
    std::vector<std::string> lines;
    ObjectRef<Route> route;
    std::vector<Location> fixes;

private:
    template <typename... Values>
    int note(const Values&... values) {
        std::ostringstream line;
        line.precision(8);
        ((line << ' ' << values), ...);
        lines.push_back(line.str().substr(1));
        return 0;
    }

    int readSessionResume(int timeMs) override { return note(timeMs, "resume"); }
    int readHeader(const GuidanceLog::Header* header) override {
        return note("header", header->m_date.getAbsoluteTime(), header->m_flags, header->m_destination.getName(),
                    header->m_version, header->m_sessionId, Context::typeToString(header->m_context));
    }
    int readRoute(Route* read, int timeMs) override {
        route = read;
        return note(timeMs, "route", read->getManeuverCount(), std::lround(read->getTotalDistance()));
    }
    int readRouteCalculation(const GeoPoint& origin, const StopList& stops, const Route::Options* options,
                             int timeMs) override {
        return note(timeMs, "request", origin.getLatitude(), stops.getCount(), stops.last()->getLatitude(),
                    Route::typeToString(options->m_type), options->m_heading, options->m_traffic,
                    options->m_avoidTollRoads, options->m_hov, options->m_originTime.getAbsoluteTime());
    }
    int readLocation(Location* fix, float signal, int timeMs) override {
        fixes.push_back(*fix);
        return note(timeMs, "fix", fix->getLatitude(), fix->getLongitude(), fix->getHeading(), fix->getSpeed(),
                    fix->getHorizontalAccuracy(), fix->getVerticalAccuracy(), signal);
    }
    int readManeuverChange(Route* of, Maneuver* maneuver, int timeMs) override {
        return note(timeMs, "maneuver", of->getManeuverIndex(maneuver));
    }
    int readEndReason(GuidanceManager::EndReason reason, int error, int timeMs) override {
        return note(timeMs, "end", static_cast<int>(reason), error);
    }
    int readVoiceBegin(KTAudio::Shader* sounds, unsigned int handle, int timeMs) override {
        return note(timeMs, "sounds", sounds->getSoundCount(), handle);
    }
    int readVoiceBegin(const char* phrase, unsigned int handle, int timeMs) override {
        return note(timeMs, "say", phrase, handle);
    }
    int readVoiceEnd(unsigned int handle, int timeMs) override { return note(timeMs, "said", handle); }
    int readReachability(KTNetwork::Reachability value, int timeMs) override { return note(timeMs, "network", value); }
    int readPedestrianSpeedWarning(int timeMs) override { return note(timeMs, "too fast"); }
    int readRouteCalculationError(int error, int timeMs) override { return note(timeMs, "error", error); }
    int readState(GuidanceManager::State state, int timeMs) override {
        return note(timeMs, "state", static_cast<int>(state));
    }
    int readInfoState(GuidanceInfo::State state, int timeMs) override {
        return note(timeMs, "on route", static_cast<int>(state));
    }
};

class Logs : public GuidanceFixture {
protected:
    /// A log that ends between two records is a whole, shorter log; one that ends anywhere else is an error.
    static void expectEveryCutIsNoticed(const Bytes& log) {
        const LogCapture quiet;
        const std::vector<std::string> whole = Transcript(log.text).lines;
        for (size_t length = 0; length < log.text.size(); ++length) {
            const Transcript cut(log.text.substr(0, length));
            ASSERT_EQ(cut.result, log.recordStarts.contains(length) ? 0 : KTCore::ERROR_FAILED) << length;
            ASSERT_LT(cut.lines.size(), whole.size());
            ASSERT_TRUE(std::equal(cut.lines.begin(), cut.lines.end(), whole.begin())) << length;
        }
    }

    /// Two streets with a turn between them, and a speed that reaches the end of them.
    const Stretches road = {toward(33.3, 300), toward(301.7, 300)};
    static constexpr double kArrivingMetresPerSecond = 17.77;

    std::string readSessionLog(const std::string& id) const {
        return readFile("Library/Caches/logs/guidance_" + id + ".bin");
    }

    /// The last phrase said before the log goes on with another session, or nothing.
    static std::string lastSaidOnTheTrip(const Transcript& read) {
        std::string last;
        for (const std::string& line : read.lines) {
            std::string kind;
            std::string phrase;
            std::istringstream(line) >> kind >> kind >> phrase;
            if (kind == "resume") {
                break;
            }
            if (kind == "say") {
                last = phrase;
            }
        }
        return last;
    }

    static std::string storedForm(Route* road) {
        MemoryStream stored;
        road->serializeTo(&stored);
        return stored.contents();
    }
};

TEST_F(Logs, HoldEveryKindOfRecordInTheAgreedBytes) {
    GuidanceLog::Header header;
    header.m_destination = Address({37.5, -122.25});
    header.m_destination.setName("Home");
    header.m_version = "1.0";
    header.m_flags = 0x10000004;
    header.m_context = Context::Type::DDS;
    header.m_sessionId = "trip";
    RouteCalculator request;
    request.setOrigin({37.25, -122.5});
    request.addWaypoint(header.m_destination);
    request.setOptions({Route::Type::Shortest, 0, 270, true, false, true, KTCore::DateTime(1234)});
    Location fix;
    fix.setPoint({37.123459, -122.987659});
    fix.setHeading(kNoHeading);
    fix.setSpeed(200);
    fix.setAccuracy(5.9, 12.2);
    const auto road = makeRef<Route>();
    ASSERT_EQ(road->serializeFrom(makeRef<MemoryStream>(storedForm(route({north(100), east(300)}))), false), 0);

    const auto file = makeRef<MemoryStream>();
    GuidanceLogWriter writer;
    ASSERT_TRUE(writer.create(file, header, false));
    writer.writeRouteCalculation(request);
    advance(1000);
    writer.writeRouteCalculationError(KTCore::ERROR_NO_ROUTE);
    writer.writeRoute(road);
    writer.writeManeuverChange(road, road->getManeuver(1));
    writer.writeManeuverChange(road, route({north(100)})->getManeuver(1));
    advance(65535);
    writer.writeLocation(&fix);
    advance(65536);
    writer.writeVoiceBegin("prompt_rerouting", 0xFF000002);
    writer.writeVoiceEnd(0xFF000002);
    writer.writeReachability(KTNetwork::ReachableViaCellular);
    writer.writePedestrianSpeedWarning();
    writer.writeState(Manager::State::Rerouting);
    writer.writeInfoState(GuidanceInfo::State::OffRoute);
    writer.writeEnd(Manager::EndReason::Error, KTCore::ERROR_TIMEOUT);
    header.m_version = std::string(300, 'v');
    GuidanceLogWriter nextWriter;
    ASSERT_TRUE(nextWriter.create(file, header, true));
    advance(20);
    nextWriter.writeState(Manager::State::Guiding);

    Bytes log;
    const auto addHeader = [&](int date, const std::string& version) {
        log.begin(15).record(0, 1).u32(0);
        log.record(0, 0).u32(date).u32(0x10000004).point(0, 0).address("Home", 3750000, -12225000);
        log.logString(version).logString("trip").raw("DDSP");
    };
    addHeader(kStartDate, "1.0");
    log.record(0, 2).u8(1).u8(1 + 2 + 8).u16(-90 * 128).u8(1).zeros(3).u32(1234);
    log.point(3725000, -12250000).address("Home", 3750000, -12225000);
    log.record(1000, 17).u32(2002);
    log.record(0, 3).raw(storedForm(road));
    log.record(0, 11).u16(1).record(0, 11).u16(-1);
    log.record(65535, 4).point(3712345, -12298765).u16(-127).u16(32512).u16(5).u16(12).zeros(4);
    log.record(0, 1).u32(132071).record(0, 10).u32(0xFF000002).streamString("prompt_rerouting");
    log.record(0, 13).u32(0xFF000002).record(0, 14).u8(3).record(0, 15).record(0, 18).u8(4).record(0, 19).u8(2);
    log.record(0, 12).u32(2).u32(8).record(0, 16);
    addHeader(kStartDate + 132, std::string(255, 'v'));
    log.record(20, 18).u8(3);
    EXPECT_EQ(file->contents(), log.text);

    const Transcript read(log.text);
    EXPECT_EQ(read.result, 0);
    EXPECT_THAT(read.lines,
                ElementsAre("header 1718452800 268435460 Home 1.0 trip dds",
                            "0 request 37.25 1 37.5 shortest 270 1 0 1 1234", "1000 error 2002",
                            StartsWith("1000 route 3"), "1000 maneuver 1",
                            "66535 fix 37.12345 -122.98765 359.00781 127 5 12 0",
                            "132071 say prompt_rerouting 4278190082", "132071 said 4278190082", "132071 network 3",
                            "132071 too fast", "132071 state 4", "132071 on route 2", "132071 end 2 8", "132071 resume",
                            StartsWith("header 1718452932"), "132091 state 3"));
    EXPECT_EQ(storedForm(read.route), storedForm(road));
    expectEveryCutIsNoticed(log);
}

TEST_F(Logs, OfEveryOlderVersionAreRead) {
    for (int version = 1; version < 14; ++version) {
        SCOPED_TRACE(version);
        Bytes log;
        const auto addRouteHeader = [&] {
            log.u8(2).u8(4).u16(45 * 128);
            if (version >= 11) {
                log.u8(1).u8(0).point(3700000, -12200000).address("", 3700200, -12199900);
            } else {
                log.point(3700000, -12200000).point(3700200, -12199900).zeros(version >= 9 ? 4 : 0);
            }
        };
        const auto addManeuver = [&](int latitude, int longitude, int type, const char* street, const char* exit) {
            log.point(latitude, longitude).u8(type).u8(0).u16(90 * 128).u8(0).zeros(3).u32(type == 0 ? 0 : 30);
            log.logString(street).logString("Salem").logString(exit);
        };

        log.begin(version).record(0, 0).u32(1000);
        if (version >= 5) {
            log.u32(1);
        }
        version >= 10 ? log.point(0, 0).address("Home", 0, 0) : log.logString("Home");
        log.logString("old");
        if (version >= 13) {
            log.logString("trip");
        }
        log.raw(version >= 7 ? "DDSP" : "");
        log.record(0, 11).u16(0).record(2, 7).record(3, 2);
        addRouteHeader();
        log.record(5, 3);
        if (version >= 12) {
            log.streamString("route-1");
        }
        addRouteHeader();
        log.u8(3).zeros(3).u32(3);
        addManeuver(3700000, -12200000, 0, "Main St", "");
        addManeuver(3700200, -12200000, 6, "Elm St", "7");
        addManeuver(3700200, -12199900, 1, "", "");
        log.point(3700000, -12200000).u16(200).u16(0).u16(0).u16(100);
        log.record(0, 11).u16(3).record(0, 11).u16(2);
        log.record(0, 4).point(3700000, -12200000).u16(90 * 128).u16(512).u16(5).u16(9);
        log.raw(version >= 4 ? std::string("\0\0\0\0", 4) : "");
        log.record(0, 10);
        if (version >= 6) {
            log.u32(7).streamString("hello");
        } else {
            log.u8(2).raw(version >= 2 ? std::string("\7\0\0\0", 4) : "");
            log.logString("voice/zivad/HiZivadHere").logString("missing");
        }

        const Transcript read(log.text);
        const bool isBing = version == 5 || version == 6;
        EXPECT_EQ(read.result, 0);
        ASSERT_THAT(read.lines,
                    ElementsAre(std::string("header 1000 ") + (version >= 5 ? "1" : "0") + " Home old " +
                                    (version >= 13 ? "trip" : "") + (isBing ? " bing" : " dds"),
                                "5 request 37 1 37.002 pedestrian -1 0 1 0 0", "10 route 3 312", "10 maneuver 2",
                                version >= 4 ? "10 fix 37 -122 90 2 5 9 0" : "10 fix 37 -122 90 2 5 9 1",
                                version >= 6   ? "10 say hello 7"
                                : version >= 2 ? "10 sounds 1 7"
                                               : "10 sounds 1 0"));
        const Maneuver* turn = read.route->getManeuver(1);
        EXPECT_EQ(read.route->getContextType(), isBing ? Context::Type::Bing : Context::Type::DDS);
        EXPECT_STREQ(read.route->getUUID(), version >= 12 ? "route-1" : "");
        EXPECT_STREQ(turn->getStreet().getExitNumber(), "7");
        EXPECT_STREQ(turn->getSign().getName(), version >= 8 ? "Salem" : "");
        EXPECT_EQ(turn->getTurnAngle(), 90);
        EXPECT_TRUE(turn->isCompound());
        EXPECT_FALSE(read.route->getManeuver(0)->isExit());
        expectEveryCutIsNoticed(log);
    }
}

TEST_F(Logs, OfVersion14HoldStoredRoutesButNoDeparture) {
    Bytes log;
    log.begin(14).record(0, 2).u8(0).u8(2).u16(-90 * 128).u8(1).u8(0).point(3700000, -12200000);
    log.address("Home", 3750000, -12225000).record(0, 3).raw(storedForm(route({north(100)})));
    EXPECT_THAT(Transcript(log.text).lines,
                ElementsAre("0 request 37 1 37.5 fastest 270 0 0 0 0", StartsWith("0 route 2")));
}

TEST_F(Logs, InXmlAreRead) {
    const std::string log = R"(<log time="5000000000">
        <version>0.9</version> <description>Home</description> <date>1000</date>
        <maneuver time="5000000010" index="0"/>
        <begin time="5000000020"><loc lat="1"/></begin>
        <route time="5000000030">
            <point lat="37" lon="-122"/> <point lat="37.002" lon="-122"/> <point lat="37.002" lon="-121.999"/>
            <maneuver type="0" lat="37" lon="-122" street="Main St"/>
            <maneuver type="10" lat="37.002" lon="-122" turn="90"/>
            <maneuver type="1" lat="37.002" lon="-121.999"/>
        </route>
        <maneuver time="5000000040" index="1"/>
        <loc timestamp="5000000002" lat="37.5" lon="-122.25" heading="90" speed="2" haccuracy="5" vaccuracy="9"/>
        <trigger time="5000003000">voice/zivad/HiZivadHere missing</trigger>
        <end time="5000004000" reason="2" error="8"/>
    </log>)";
    const Transcript read(log);
    EXPECT_EQ(read.result, 0);
    ASSERT_THAT(read.lines, ElementsAre("header 1000 0 Home 0.9  ", "30 route 3 312", "40 maneuver 1",
                                        "2000 fix 37.5 -122.25 90 2 5 9 1", "3000 sounds 1 0", "4000 end 2 8"));
    EXPECT_EQ(read.route->getWaypointCount(), 2);

    for (size_t length = 0; length < log.size(); ++length) {
        ASSERT_EQ(Transcript(log.substr(0, length)).result, KTCore::ERROR_FAILED) << length;
    }
}

TEST_F(Logs, TellASessionAsItHappened) {
    std::vector<Location> used;
    KTCore::EventListener listener;
    listener.on(EVENT_GUIDANCE_INFO_UPDATED, [&] { used.push_back(Manager::getGuidanceInfo()->m_location); });
    depart(road);
    EXPECT_EQ(Manager::getGuidanceLog(), nullptr);
    depart(road, Manager::FlagLog);
    const std::string id = Manager::getSessionId();
    ASSERT_EQ(Manager::getGuidanceLog()->getName(), "logs/guidance_" + id + ".bin");
    used.clear();
    drive(road, kArrivingMetresPerSecond);
    ASSERT_EQ(Manager::getGuidanceLog(), nullptr);
    // The arrival is heard after the session has ended, and the trip's log is what the user reports; what is said
    // for a session that follows at once belongs to that one.
    listener.clear();
    plan(road);
    Manager::startGuidance(0);
    finishSpeaking();
    plan(road);
    Manager::startGuidance(Manager::FlagLog, id.c_str());
    Manager::stopGuidance();

    const Transcript read(readSessionLog(id));
    EXPECT_EQ(read.result, 0);
    std::string kinds;
    for (const std::string& line : read.lines) {
        std::string kind;
        std::istringstream(line) >> kind >> kind;
        if (line.starts_with("header") || (kind != "fix" && kind != "say" && kind != "said")) {
            kinds += (line.starts_with("header") ? "header" : kind) + ' ';
        }
    }
    EXPECT_EQ(kinds, "header network request state route state maneuver on maneuver end "
                     "resume header network request state error end ");
    EXPECT_THAT(lastSaidOnTheTrip(read), StartsWith("prompt_destination"));
    ASSERT_THAT(used, Not(IsEmpty()));
    for (const Location& fix : used) {
        ASSERT_THAT(read.fixes, Contains(AllOf(Property(&Location::getLatitude, fix.getLatitude()),
                                               Property(&Location::getLongitude, fix.getLongitude()),
                                               Property(&Location::getHeading, fix.getHeading()),
                                               Property(&Location::getSpeed, fix.getSpeed()))));
    }
}

TEST_F(Logs, EndWithTheArrivalWhenTheVoiceSpeaksOnAfterTheTrip) {
    depart(road, Manager::FlagLog);
    const std::string id = Manager::getSessionId();
    drive(road, kArrivingMetresPerSecond);
    finishSpeaking();
    Manager::speak();
    finishSpeaking();

    EXPECT_THAT(lastSaidOnTheTrip(Transcript(readSessionLog(id))), StartsWith("prompt_destination"));
}

} // namespace
