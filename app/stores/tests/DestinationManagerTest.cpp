#include <csignal>
#include <sys/resource.h>

#include <gmock/gmock.h>

#include "KTCore/event/EventManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using KTCore::toParam;
using KTNav::Address;
using testing::ElementsAre;
using Testing::EventLog;
using testing::IsEmpty;

constexpr const char* kFile = "Documents/Destinations.xml";

Destination::Ref place(const char* name, const char* street = "", const char* city = "", double latitude = 37) {
    Address address({latitude, -122});
    address.setName(name);
    address.setStreet(street);
    address.setCity(city);
    return KTCore::makeRef<Destination>(address);
}

std::vector<std::string> names(const DestinationList& list) {
    std::vector<std::string> result;
    for (const Destination::Ref& destination : list) {
        result.push_back(destination->getDisplayName().str());
    }
    return result;
}

class Destinations : public Testing::NavFixture {
protected:
    Destinations() { DestinationManager::initialize(); }
    ~Destinations() override { DestinationManager::shutdown(); }

    static DestinationManager& store() { return *DestinationManager::get(); }
    static Destination* add(const Destination::Ref& destination) { return store().findOrAddDestination(destination); }

    void launchWith(const std::string& contents) {
        DestinationManager::shutdown();
        writeFile(kFile, contents);
        DestinationManager::initialize();
    }

    EventLog events{EVENT_DESTINATION_ADDED, EVENT_HOME_DESTINATION_CHANGED, EVENT_ORIGIN_CHANGED,
                    EVENT_DESTINATION_CHANGED, EVENT_DESTINATION_REMOVED};
};

TEST_F(Destinations, AreStoredOnceWithinTenMetres) {
    Destination* cafe = add(place("Cafe", "1 Elm St"));
    EXPECT_EQ(add(place("CAFE", "1 ELM ST", "", 37.00008)), cafe);
    EXPECT_EQ(store().findDestination(KTNav::GeoPoint(37.00008, -122)), cafe);
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_DESTINATION_ADDED, toParam(cafe)}}));
    EXPECT_NE(add(place("Cafe", "1 Elm St", "", 37.0001)), cafe);
    EXPECT_THAT(cafe->getId(), testing::MatchesRegex("[-0-9A-F]{36}"));
}

TEST_F(Destinations, AreReadAndWrittenInTheirFormat) {
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<destinations version="0.4">
	<destination favorite="true" home="true" saved="true" origin="true" ParkingSpot="true" Wiki="true">
		<ID>A-1</ID>
		<Name>Ann &amp; Bo</Name>
		<PhoneNumber>555</PhoneNumber>
		<Website>w</Website>
		<Note>Level 2</Note>
		<ImageURL>i</ImageURL>
		<State>Ruhr</State>
		<City>Ulm</City>
		<Street>1 Elm St</Street>
		<ZipCode>9</ZipCode>
		<County>C</County>
		<Country>DE</Country>
		<Lat>48.500000</Lat>
		<Lon>-11.250000</Lon>
		<UsageCount>3</UsageCount>
		<LastUsed>1700000000</LastUsed>
		<NavigationCount>2</NavigationCount>
		<LastNavigated>1600000000</LastNavigated>
	</destination>
</destinations>)";
    launchWith(file);
    const Destination* home = store().getHomeDestination();
    ASSERT_TRUE(home);
    EXPECT_STREQ(home->getName(), "Ann & Bo");
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_ORIGIN_CHANGED, toParam(home)}}));
    ASSERT_EQ(store().saveState(), 0);
    EXPECT_THAT(readFile(kFile), testing::StartsWith(file));
}

TEST_F(Destinations, ALongFileIsReadOnceEachAsWhenTheyWereAdded) {
    const auto record = [](const std::string& name, const std::string& street, double latitude,
                           const std::string& flags = "") {
        return "<destination" + flags + "><Name>" + name + "</Name><Street>" + street + "</Street><Lat>" +
               std::to_string(latitude) + "</Lat><Lon>-122</Lon></destination>";
    };
    std::string file = R"(<destinations version="0.4">)";
    file += record("Cafe", "1 Elm St", 37) + record("CAFE", "1 ELM ST", 37.00008, R"( home="true")") +
            record("Cafe", "1 Elm St", 37.0001) + record("Cafe", "2 Elm St", 37);
    for (int index = 0; index < 2000; ++index) {
        file += record("Shop " + std::to_string(index % 1000), "Oak Ave", 38 + index / 1000 * 0.001);
    }
    launchWith(file + "</destinations>");

    EXPECT_EQ(store().queryRecentDestinations().getCount(), 2003);
    const Destination* home = store().getHomeDestination();
    ASSERT_TRUE(home);
    EXPECT_STREQ(home->getName(), "Cafe");
    EXPECT_EQ(home->getPoint().getLatitude(), 37);
    EXPECT_EQ(add(place("cafe", "1 elm st", "", 37.00004)), home);
    EXPECT_EQ(store().queryRecentDestinations().getCount(), 2003);
}

TEST_F(Destinations, AreKeptAsideWhenTheirFileCannotBeReadToItsEnd) {
    const Testing::LogCapture quiet;
    const std::string first = R"(<destination home="true"><name>A</name></destination>)";
    const std::string damaged[] = {
        R"(<destinations version="0.4">)" + first + "<destination><Colour/></destination></destinations>",
        R"(<destinations version="0.4">)" + first + "<destination><Name>B",
        R"(<destinations version="0.3">)" + first + "</destinations>",
    };
    for (const std::string& contents : {damaged[0], damaged[0], damaged[1]}) {
        launchWith(contents);
        EXPECT_THAT(names(store().queryRecentDestinations()), ElementsAre("A"));
    }
    launchWith(damaged[2]);
    EXPECT_THAT(names(store().queryRecentDestinations()), IsEmpty());
    store().saveState();
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(readFile(kFile + (".damaged-" + std::to_string(copy + 1))), damaged[copy]);
    }
}

TEST_F(Destinations, KeepTheirOldFileWhenTheDiskIsFull) {
    const Testing::LogCapture quiet;
    add(place("A"));
    ASSERT_EQ(store().saveState(), 0);
    const std::string before = readFile(kFile);
    add(place("B"));

    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit full{before.size(), usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    const int result = store().saveState();
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_NE(result, 0);
    EXPECT_EQ(readFile(kFile), before);
}

TEST_F(Destinations, CeaseToBeHomeAndOriginBeforeTheyAreRemoved) {
    add(place("Kept"))->setFavorite(true);
    const auto removeOne = [](Destination* destination) { store().removeDestination(destination); };
    const auto removeUnsaved = [](Destination*) { store().removeUnsavedDestinations(); };
    for (const auto remove : {+removeOne, +removeUnsaved}) {
        const Destination::Ref home = place("");
        store().setHomeDestination(home);
        store().setOrigin(home);
        events.take();
        store().setOrigin(home);
        remove(home);
        EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_HOME_DESTINATION_CHANGED},
                                                    {EVENT_ORIGIN_CHANGED},
                                                    {EVENT_DESTINATION_REMOVED, toParam(home)}}));
        EXPECT_FALSE(home->isManaged());
        EXPECT_THAT(names(store().queryRecentDestinations()), ElementsAre("Kept"));
    }
    store().removeAllDestinations();
    EXPECT_THAT(readFile(kFile), testing::Not(testing::HasSubstr("Kept")));
}

TEST_F(Destinations, AreNoParkingSpotOnceTheyAreNotSaved) {
    const Destination::Ref spot = place("Spot");
    spot->setSaved(true);
    spot->setParkingSpot(true);
    add(spot);
    EXPECT_THAT(names(store().queryParkingSpotDestinations()), ElementsAre("Spot"));
    spot->setSaved(false);
    EXPECT_THAT(names(store().queryParkingSpotDestinations()), IsEmpty());
    EXPECT_EQ(events.take().size(), 3u);
}

TEST_F(Destinations, AreListedInTheOrderOfEachQuery) {
    Destination* zoo = add(place("Zoo", "", "Santa Cruz", 37.1));
    Destination* bar = add(place("bar", "", "Pleasanton", 37.3));
    add(place("Cafe", "", "San Jose", 37.2));
    add(place("Attic", "", "", 37.4));
    zoo->touch();
    zoo->touch();
    zoo->markForNavigation();
    advance(5000);
    bar->touch();

    EXPECT_THAT(names(store().queryRecentDestinations()), ElementsAre("bar", "Attic", "Cafe", "Zoo"));
    EXPECT_THAT(names(store().queryMostUsedDestinations()), ElementsAre("Zoo", "bar"));
    EXPECT_THAT(names(store().queryDestinationsMatchingAddress(*place("", "", "SAN")->getAddress())),
                ElementsAre("Zoo", "Cafe"));

    DestinationList all = store().queryDestinationsMatchingAddress({});
    all.sort(Destination::SortProc_MostRecentlyNavigated);
    EXPECT_THAT(names(all), ElementsAre("Zoo", "Attic", "bar", "Cafe"));
    const KTNav::GeoPoint north(38, -122);
    all.sort(Destination::SortProc_Distance, toParam(&north));
    EXPECT_THAT(names(all), ElementsAre("Attic", "bar", "Cafe", "Zoo"));
}

TEST_F(Destinations, AlwaysHaveSomethingToShow) {
    const Destination::Ref home = place("", "2 Oak St");
    store().setHomeDestination(home);
    const std::tuple<Destination::Ref, const char*, const char*> cases[] = {
        {place("Cafe", "1 Elm St", "Aptos"), "Cafe", "Cafe - 1 Elm St"},
        {place("", "1 Elm St", "Aptos"), "1 Elm St", "1 Elm St"},
        {place("", "", "Aptos"), "Aptos", "Aptos"},
        {place(""), "Unnamed place", "Unnamed place"},
        {home, "Home", "Home - 2 Oak St"},
    };
    for (const auto& [destination, shortName, nameAndAddress] : cases) {
        EXPECT_EQ(destination->getShortDisplayName(), shortName);
        EXPECT_EQ(destination->getDisplayNameAndAddress(), nameAndAddress);
    }
}

} // namespace
