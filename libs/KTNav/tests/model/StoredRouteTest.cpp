#include <gmock/gmock.h>

#include "KTCore/stream/MemoryStream.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;

/// Pairs of hexadecimal digits, and text between single quotes.
std::string bytes(std::string_view notation) {
    std::string result;
    for (size_t at = 0; at < notation.size(); ++at) {
        if (notation[at] == '\'') {
            const size_t end = notation.find('\'', at + 1);
            result += notation.substr(at + 1, end - at - 1);
            at = end;
        } else if (notation[at] != ' ') {
            result += static_cast<char>(std::stoi(std::string(notation.substr(at++, 2)), nullptr, 16));
        }
    }
    return result;
}

/// A route of two segments, 0.001° north and then 0.001° east from (0.001°, -0.002°), with an exit between them,
/// written out by hand as each version stores it.
std::string storedRoute(int version) {
    const auto since = [version](int first, const std::string& newer, const std::string& older = "") {
        return version >= first ? newer : older;
    };
    const std::string start = "64000000 38FFFFFF";
    const std::string corner = "C8000000 38FFFFFF";
    const std::string end = "C8000000 9CFFFFFF";
    const std::string noStreet = "0700" + since(5, "", "0000") + "00";
    const std::string noRoads = since(2, noStreet, "0000") + since(5, noStreet, "0000") + since(2, "", "0000");
    const std::string oneLane = since(6, "01 01000000") + since(8, "00");

    const std::string exitStreet =
        "0400" + since(5, "02 0200'12' 0000 0000 00 02", "0200'12' 01") + "0300'I-5' 0100'5' 0A00 01" + since(4, "01");
    const std::string exitRoads = since(2, exitStreet, "0300'I-5'") +
                                  since(5, "0700 01 0500'Aptos' 0000 0000 00 00", "0500'Aptos'") +
                                  since(2, "", "0200'12'");

    const std::string header = "0" + std::to_string(version) + "000000 'DDSP' 0200'r1'" + start;
    const std::string stops = "01000000 0400'Cafe' 0200'US' 0400'Ruhr' 0000 0300'Ulm' 0300'Elm' 0300'555' 0100'9'"
                              "0100'C' 0100'w'" +
                              end + "02000000";
    const std::string options = "01" + since(3, "01") + "0000B442 01 00" + since(7, "01 78563412");
    // Type, turn angle, leg length (111.319 m), time, speed, flags; lanes and roundabout exit; point.
    const std::string depart = noRoads + "00 00000000 00000000 00000000 00000000 00" + oneLane + start;
    const std::string exit =
        exitRoads + "06 0000B442 94A3DE42 08000000 94A35E41 10" + since(6, "03 06000000") + since(8, "02") + corner;
    const std::string arrive = noRoads + "01 00000000 94A3DE42 10000000 94A3DE40 08" + oneLane + end;
    const std::string points = "04000000" + start + start + corner + end;
    const std::string limits = since(9, "01000000 02000000 19000000 28000000");
    return bytes(header + stops + options + "0300" + depart + exit + arrive + points + limits);
}

KTCore::ObjectRef<Route> builtRoute() {
    const GeoPoint points[] = {{0.001, -0.002}, {0.002, -0.002}, {0.002, -0.001}};
    auto trip = KTCore::makeRef<Route>();
    for (const GeoPoint& point : points) {
        trip->addPoint(point);
        trip->addManeuver(KTCore::makeRef<Maneuver>());
        trip->getManeuvers().last()->setPoint(point);
    }
    trip->getManeuver(0)->setType(Maneuver::Type::Depart);

    Maneuver& exit = *trip->getManeuver(1);
    exit.setType(Maneuver::Type::TurnRight);
    exit.setTurnAngle(90);
    exit.setTotalTime(8);
    exit.set_lane_count(3);
    exit.set_lane_mask(0b110);
    exit.setRotaryExitCount(2);
    exit.getStreet().addName("I-5", Street::Direction::North, Street::Shield::Interstate, "5")->flags = 1;
    exit.getStreet().setExitNumber("12");
    exit.getSign().addName("Aptos");

    Maneuver& arrive = *trip->getManeuver(2);
    arrive.setType(Maneuver::Type::Destination);
    arrive.setTotalTime(16);
    arrive.setFlags(0, Maneuver::kFlagOnRight);

    Address stop(points[2]);
    stop.setName("Cafe");
    stop.setCountry("US");
    stop.setState("Ruhr");
    stop.setCity("Ulm");
    stop.setStreet("Elm");
    stop.setPhoneNumber("555");
    stop.setPostalCode("9");
    stop.setCounty("C");
    stop.setWebsite("w");
    stop.setNote("not stored");
    trip->addWaypoint(stop);

    trip->setContextType(Context::Type::DDS);
    trip->setUUID("r1");
    trip->setOriginPoint(points[0]);
    trip->setOptions({Route::Type::Shortest, 1, 90.0f, true, false, true, KTCore::DateTime(0x12345678)});
    trip->add_speed_limit(2, 25, 40);
    EXPECT_EQ(trip->optimize(), 0);
    return trip;
}

std::string write(const Route& trip) {
    KTCore::MemoryStream stream;
    EXPECT_EQ(trip.serializeTo(&stream), 0);
    return std::string(stream.view());
}

KTCore::ObjectRef<Route> read(const std::string& stored, bool anyVersion = true) {
    KTCore::MemoryStream stream(stored);
    auto trip = KTCore::makeRef<Route>();
    return trip->serializeFrom(&stream, anyVersion) == 0 ? trip : nullptr;
}

class StoredRoute : public NavFixture {};

TEST_F(StoredRoute, HasTheBytesWrittenOutByHand) {
    EXPECT_EQ(write(*builtRoute()), storedRoute(9));
    EXPECT_EQ(write(*read(storedRoute(9), false)), storedRoute(9));
}

TEST_F(StoredRoute, StaysTheSameHoweverOftenItIsStored) {
    const auto original = route({north(4000).limit(25).toStop("Bakery"), toward(40, 3000).limit(55), east(100)});
    const auto once = read(write(*original));
    ASSERT_EQ(once->getSegmentCount(), original->getSegmentCount());
    for (int segment = 0; segment < once->getSegmentCount(); ++segment) {
        ASSERT_EQ(once->getSegmentEndPoint(segment), original->getSegmentEndPoint(segment));
        ASSERT_EQ(once->segment_speed_limit(segment), original->segment_speed_limit(segment));
        ASSERT_STREQ(once->getSegmentManeuver(segment)->getText(), original->getSegmentManeuver(segment)->getText());
    }
    EXPECT_EQ(write(*read(write(*once))), write(*once));
}

TEST_F(StoredRoute, IsReadInEveryOlderVersionWhenThatIsAllowed) {
    for (int version = 1; version < 9; ++version) {
        SCOPED_TRACE(version);
        EXPECT_FALSE(read(storedRoute(version), false));
        const auto trip = read(storedRoute(version));
        ASSERT_TRUE(trip);
        const Maneuver& exit = *trip->getManeuver(1);
        EXPECT_STREQ(exit.getText(), "Exit 12 toward Aptos");
        EXPECT_EQ(exit.getStreet().getName(1).hasShield(), version >= 2);
        EXPECT_EQ(trip->getOptions().m_waypointOptimization, version >= 3);
        EXPECT_EQ(exit.getStreet().getName(1).isBusiness(), version >= 4);
        EXPECT_EQ(exit.getLaneCount(), version >= 6 ? 3 : 1);
        EXPECT_EQ(trip->getOptions().m_hov, version >= 7);
        EXPECT_EQ(exit.getRotaryExitCount(), version >= 8 ? 2 : 0);
        EXPECT_EQ(trip->segment_speed_limit(2), 0);
        EXPECT_NEAR(trip->getTotalDistance(), 222.64, 0.01);
    }
}

TEST_F(StoredRoute, IsRefusedWhenCutShortAtAnyByte) {
    for (int version = 1; version <= 9; ++version) {
        const std::string whole = storedRoute(version);
        for (size_t length = 0; length < whole.size(); ++length) {
            ASSERT_FALSE(read(whole.substr(0, length))) << "version " << version << ", " << length << " bytes";
        }
    }
}

TEST_F(StoredRoute, IsRefusedOrSafeToFollowWhicheverByteIsDamaged) {
    const std::string whole = storedRoute(9);
    for (size_t at = 0; at < whole.size(); ++at) {
        for (const char damage : {'\x00', '\x01', '\x0A', '\x20', '\x7F', '\xFF'}) {
            std::string damaged = whole;
            damaged[at] = damage;
            const auto trip = read(damaged);
            for (int segment = 0; trip && segment < trip->getSegmentCount(); ++segment) {
                const Maneuver* maneuver = trip->getSegmentManeuver(segment);
                ASSERT_LT(maneuver->getWaypointIndex(), trip->getWaypointCount());
                ASSERT_LT(trip->getDestination().getManeuverIndex(), trip->getManeuverCount());
                ASSERT_LE(maneuver->getType(), Maneuver::Type::Waypoint);
                ASSERT_NE(trip->getNextManeuver(maneuver), maneuver);
                ASSERT_GE(trip->timeFromPositionToDestination(Route::Position(segment)), 0);
            }
        }
    }
}

TEST_F(StoredRoute, ReportsAWriteThatDidNotFit) {
    const auto trip = builtRoute();
    for (int room = 0; room < std::ssize(storedRoute(9)); ++room) {
        KTCore::MemoryStream stream(room, 0);
        ASSERT_NE(trip->serializeTo(&stream), 0) << room;
    }
}

} // namespace
