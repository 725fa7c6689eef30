#include <gmock/gmock.h>

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/location/SnapManager.h"
#include "KTNetwork/NetworkManager.h"
#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using testing::IsEmpty;
using testing::SizeIs;

/// A base, so that the server runs before the library asks for its configuration.
struct WithServices {
    LocalServices services;
};

class Whereabouts : protected WithServices, public NavFixture {
protected:
    Whereabouts() : NavFixture(services.configText()) {
        KTNetwork::NetworkManager::initialize();
        AddressManager::initialize(config);
        SnapManager::initialize(config);
        LocationManager::enableType(Location::Type::Sensor, true);
    }

    ~Whereabouts() override {
        SnapManager::shutdown();
        AddressManager::shutdown();
        KTNav::getTaskQueue()->cancel(true);
        KTNetwork::NetworkManager::shutdown();
    }

    static const Location& here() { return *LocationManager::getActiveLocation(); }
};

TEST_F(Whereabouts, TheAddressIsLookedUpAgainOnlyAfterAMinuteAndAMile) {
    std::vector<std::string> announced;
    KTCore::EventListener listener;
    listener.on(EVENT_LOCATION_ADDRESS_CHANGED, [&](long address, long) {
        announced.push_back(KTCore::fromParam<Address>(address)->toString(false).str());
    });
    const auto lookupsAfterMovingTo = [this](const GeoPoint& point) {
        receiver.report(point);
        settle();
        return services.requests(Service::BingGeocode).size();
    };
    const auto house = SampleTown::kHouse.point.as<GeoPoint>();
    const auto farHouse = SampleTown::kWestcliffHouse.point.as<GeoPoint>();

    receiver.report(house);
    ASSERT_EQ(AddressManager::setGeocodeContext(Context::Type::Bing), 0);
    ASSERT_TRUE(runUntil([&] { return !announced.empty(); }));
    EXPECT_EQ(announced.back(), "415 Cedar Street, Port Alder, CA 95080");

    EXPECT_EQ(lookupsAfterMovingTo(farHouse), 1u);
    EXPECT_EQ(here().getAddress()->toString(false), "Port Alder, CA 95080");
    advance(60000);
    EXPECT_EQ(lookupsAfterMovingTo(travel(house, 0, 1200)), 1u);
    EXPECT_EQ(lookupsAfterMovingTo(farHouse), 2u);
    EXPECT_THAT(announced, SizeIs(2));
}

TEST_F(Whereabouts, TheStreetIsNamedOnceItsTilesArriveAndLostWithItsProvider) {
    EventLog events{EVENT_STREET_CHANGED, EVENT_SNAP_CONTEXT_CHANGED};
    ASSERT_EQ(SnapManager::setContext(Context::Type::DDS), 0);
    ASSERT_EQ(SnapManager::setContext(Context::Type::DDS), 0);
    settle();
    EXPECT_THAT(services.requests(Service::DdsStreets), IsEmpty());

    receiver.report(travel(SampleTown::kCentre.as<GeoPoint>(), 0, 8));
    EXPECT_EQ(here().getStreet(), nullptr);
    ASSERT_TRUE(runUntil([] { return here().getStreet() != nullptr; }));
    EXPECT_THAT(here().getStreet()->getName(), testing::HasSubstr("Main St"));
    EXPECT_EQ(Location(here()).getStreet(), nullptr);
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_SNAP_CONTEXT_CHANGED, 2},
                                                {EVENT_STREET_CHANGED, KTCore::toParam(here().getStreet())}}));

    EXPECT_EQ(SnapManager::setContext(Context::Type::Bing), KTCore::ERROR_NO_CONTEXT);
    EXPECT_THAT(events.take(), testing::UnorderedElementsAre(EventLog::Entry{EVENT_STREET_CHANGED},
                                                             EventLog::Entry{EVENT_SNAP_CONTEXT_CHANGED, -1}));
}

TEST_F(Whereabouts, AStreetLeftBehindIsNotNamedWhileTheTilesAheadCome) {
    ASSERT_EQ(SnapManager::setContext(Context::Type::DDS), 0);
    receiver.report(travel(SampleTown::kCentre.as<GeoPoint>(), 0, 8));
    ASSERT_TRUE(runUntil([] { return here().getStreet() != nullptr; }));
    ASSERT_THAT(here().getStreet()->getName(), testing::HasSubstr("Main St"));

    receiver.report(SampleTown::kWestcliffHouse.point.as<GeoPoint>());
    EXPECT_EQ(here().getStreet(), nullptr);
    ASSERT_TRUE(runUntil([] { return here().getStreet() != nullptr; }));
    EXPECT_THAT(here().getStreet()->getName(), testing::HasSubstr("Mission"));
}

} // namespace
