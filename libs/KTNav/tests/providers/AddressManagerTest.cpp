#include "ProviderFixture.h"

#include "KTCore/event/EventListener.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "tests/support/SampleTown.h"

#include <set>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using namespace KTCore;
using Type = Context::Type;

const GeoPoint kCentre = SampleTown::kCentre.as<GeoPoint>();

using AddressProviders = ProviderFixture;

TEST_F(AddressProviders, QueriesAreRefusedAtOnceWithoutOne) {
    Listener listener;
    AddressResults results;
    EXPECT_EQ(AddressManager::geocode("Elm St", listener.delegate()), ERROR_NO_CONTEXT);
    EXPECT_EQ(AddressManager::search("cafe", nullptr, 0, kCentre, listener.delegate()), ERROR_NO_CONTEXT);
    EXPECT_EQ(AddressManager::search("cafe", nullptr, 0, "Reno", &results), ERROR_NO_CONTEXT);

    AddressManager::shutdown();
    EXPECT_EQ(AddressManager::reverseGeocode(kCentre, listener.delegate()), ERROR_NO_CONTEXT);
    EXPECT_EQ(AddressManager::queryCities("A", nullptr, nullptr, 1, &results), ERROR_NO_CONTEXT);
    EXPECT_EQ(AddressManager::getCaps(), 0);
    settle();
    EXPECT_THAT(listener.codes, IsEmpty());
}

TEST_F(AddressProviders, EachChangeOfCapabilitiesIsAnnouncedOnce) {
    std::vector<std::pair<long, long>> changes;
    EventListener events;
    events.on(EVENT_ADDRESS_CAPS_CHANGED, [&](long now, long before) { changes.emplace_back(now, before); });

    EXPECT_EQ(AddressManager::setGeocodeContext(Type::Bing), 0);
    EXPECT_EQ(AddressManager::setGeocodeContext(Type::DDS), 0);
    EXPECT_EQ(AddressManager::setSearchContext(Type::GenericSearch), 0);
    EXPECT_EQ(AddressManager::setSearchContext(Type::GenericSearch), 0);
    EXPECT_EQ(AddressManager::setSearchContext(Type::Bing), ERROR_FILE_ACCESS) << "no category file is named";
    EXPECT_EQ(AddressManager::setGeocodeContext(Type::Inrix), ERROR_FAILED);
    EXPECT_THAT(changes, ElementsAre(Pair(62, 8), Pair(63, 62), Pair(62, 63), Pair(8, 62)));
}

TEST_F(AddressProviders, ConfiguredStatesReplaceTheBuiltInOnes) {
    EXPECT_STREQ(AddressManager::stateNameToStateAbbreviation("ontario"), "ON");
    EXPECT_STREQ(AddressManager::stateAbbreviationToStateName("qc"), "Québec");

    set("StateAbbreviations", "BY", "Bavaria");
    restartAddressManager();
    EXPECT_STREQ(AddressManager::stateNameToStateAbbreviation("BAVARIA"), "BY");
    EXPECT_EQ(AddressManager::stateNameToStateAbbreviation("Ontario"), nullptr);
}

class Categories : public OnlineFixture {
protected:
    static std::string file(int version, const std::string& title) {
        return "<list><info version='" + std::to_string(version) + "'/><category id='ROOT' title='" + title +
               "'/></list>";
    }

    /// Loads the categories again, and gives the title of their root.
    static std::string reload() {
        AddressManager::setSearchContext(Type::None);
        AddressManager::setSearchContext(Type::Bing);
        const AddressCategory* root = AddressManager::findCategory("ROOT");
        return root ? root->getTitle() : "";
    }

    static constexpr const char* kDownloaded = "Documents/server/xml/categories.xml";
    static constexpr const char* kShippedTitle = "All Categories";
};

TEST_F(Categories, MayBeNamedBeforeTheyAreDefinedAndOutliveTheGenericSearch) {
    writeFile(kDownloaded, R"(<any><INFO version="0x10"/>
        <category id="ROOT" title="Old"><subcategory id="Pizza"/></category>
        <group><category id="Pizza" title="Pizzerias" metadata="2,7" sortby="r" userstrreq="yes" usealturl="1"/></group>
        <category id="ROOT"><subcategory id="Soup"/></category>
      </any>)");
    EXPECT_EQ(reload(), "Unknown");
    ASSERT_EQ(AddressManager::setSearchContext(Type::GenericSearch), 0);

    const AddressCategory::List& children = AddressManager::findCategory("ROOT")->getSubCategories();
    ASSERT_EQ(children.getCount(), 2);
    EXPECT_STREQ(children[0]->getTitle(), "Pizzerias");
    EXPECT_STREQ(children[0]->getMetaData(), "2,7");
    EXPECT_STREQ(children[0]->getSortMethod(), "r");
    EXPECT_TRUE(children[0]->isUserStringReq() && children[0]->useAltURL());
    EXPECT_EQ(AddressManager::findCategory("pizza"), nullptr);
}

TEST_F(Categories, ComeFromTheHighestVersionInTheNewestArchive) {
    for (const auto& [folder, version] : {std::pair{"oldest", 6}, {"middle", 6}, {"newest", 4}}) {
        writeFile(std::string("Documents/") + folder + "/categories.xml", file(version, folder));
        ArchiveManager::loadDirectory(File::Root::Documents, folder);
    }
    EXPECT_EQ(reload(), "middle");
}

TEST_F(Categories, ANewerFileIsDownloadedForTheNextLoad) {
    set("Bing", "categoryfileversion", "2");
    services.inject(Service::Categories, Fault::reply(file(2, "Error page"), 404));
    services.inject(Service::Categories, Fault::reply(file(2, "Fresh")));
    for (const char* expected : {kShippedTitle, kShippedTitle, "Fresh"}) {
        EXPECT_EQ(reload(), expected);
        settle();
    }
    EXPECT_THAT(services.requests(Service::Categories), SizeIs(2));
}

TEST_F(Categories, AnUnreadableDownloadGivesWayToTheShippedCopy) {
    const LogCapture log;
    writeFile("Documents/shipped/other.xml", file(0, "Shipped"));
    writeFile("Documents/server/xml/other.xml", "<list><category");
    ArchiveManager::loadDirectory(File::Root::Documents, "shipped");
    ArchiveManager::loadDirectory(File::Root::Documents, "server/xml");
    set("Bing", "categoryfilename", "other.xml");
    set("Bing", "categoryfileversion", "0");

    EXPECT_EQ(reload(), "Shipped");
    EXPECT_EQ(readFile("Documents/server/xml/other.xml"), "");
}

TEST_F(Categories, AFileNameCannotReachOutsideItsFolder) {
    writeFile("Documents/server/xml/keep", "");
    writeFile("Documents/Destinations.xml", "not categories");
    set("Bing", "categoryfilename", "../../Destinations.xml");
    EXPECT_EQ(reload(), "");
    settle();
    EXPECT_EQ(readFile("Documents/Destinations.xml"), "not categories");
}

class AddressQueries : public OnlineFixture {
protected:
    /// Has the first query reach the service and wait there.
    void holdAGeocode() {
        services.inject(Service::BingGeocode, Fault::held());
        ASSERT_EQ(AddressManager::geocode(SampleTown::kHouse.streetLine, listener.delegate()), 0);
        runUntil([&] { return !services.requests(Service::BingGeocode).empty(); });
    }

    static std::string placeAt(double latitude, double longitude) {
        return String::formatted("<GeocodeResult><Locations><GeocodeLocation><Latitude>%f</Latitude>"
                                 "<Longitude>%f</Longitude></GeocodeLocation></Locations></GeocodeResult>",
                                 latitude, longitude)
            .str();
    }

    Listener listener;
};

TEST_F(AddressQueries, BothGeocodersFindAHouseACrossingAndWhatIsAtAPoint) {
    const SampleTown::Site& house = SampleTown::kOFallonHouse;
    const auto firstIs = [&](const SampleTown::Point& point, const std::string& line) {
        ASSERT_EQ(listener.await(), 0);
        ASSERT_FALSE(listener.results.isEmpty());
        EXPECT_THAT(listener.results[0]->toString(false).str(), StartsWith(line));
        EXPECT_LT(listener.results[0]->getPoint().calcDistance(point.as<GeoPoint>()), 40);
    };
    for (const Type type : {Type::Bing, Type::DDS}) {
        SCOPED_TRACE(Context::typeToString(type));
        ASSERT_EQ(AddressManager::setGeocodeContext(type), 0);

        AddressManager::geocode("204 Tara Rd, O'Fallon", listener.delegate());
        firstIs(house.point, "204 Tara Road, O'Fallon, CA 95091");
        AddressManager::geocode(listener.results[0], listener.delegate());
        firstIs(house.point, "204 Tara Road, O'Fallon, CA 95091");
        AddressManager::reverseGeocode(house.point.as<GeoPoint>(), listener.delegate());
        firstIs(house.point, "204 Tara Road, O'Fallon, CA 95091");
        AddressManager::geocode(SampleTown::kCrossingName, listener.delegate());
        firstIs(SampleTown::kCrossing, SampleTown::kCrossingName);

        AddressManager::geocode("Nowhere at all", listener.delegate());
        EXPECT_EQ(listener.await(), 0);
        EXPECT_TRUE(listener.results.isEmpty());
    }
}

TEST_F(AddressQueries, ACategoryIsSearchedPageByPage) {
    AddressCategory* coffee = AddressManager::findCategory("COFFEE");
    ASSERT_TRUE(coffee);
    std::set<std::string> cafes;

    AddressManager::search(nullptr, coffee, 0, kCentre, listener.delegate());
    ASSERT_EQ(listener.await(), 0);
    ASSERT_EQ(listener.results.resultCount, 10);
    EXPECT_TRUE(listener.results.moreResults);
    EXPECT_STREQ(listener.results[0]->getName(), SampleTown::kCafe.name);
    EXPECT_STREQ(listener.results[0]->getPhoneNumber(), SampleTown::kCafe.phone);
    std::ranges::copy(linesOf(listener.results), std::inserter(cafes, cafes.end()));

    AddressManager::search(nullptr, coffee, 10, kCentre, listener.delegate());
    ASSERT_EQ(listener.await(), 0);
    EXPECT_FALSE(listener.results.moreResults);
    EXPECT_EQ(listener.results.startIndex, 10);
    EXPECT_EQ(listener.results.center, kCentre);
    std::ranges::copy(linesOf(listener.results), std::inserter(cafes, cafes.end()));
    EXPECT_THAT(cafes, SizeIs(SampleTown::kCafeCount));
}

TEST_F(AddressQueries, TheGenericSearchFindsArticles) {
    ASSERT_EQ(AddressManager::setSearchContext(Type::GenericSearch), 0);
    AddressManager::search(nullptr, nullptr, 0, kCentre, listener.delegate());
    ASSERT_EQ(listener.await(), 0);
    EXPECT_THAT(linesOf(listener.results),
                AllOf(SizeIs(SampleTown::kArticleCount), Contains(StartsWith(SampleTown::kMuseum.name))));
}

TEST_F(AddressQueries, ASearchNearAPlaceTakesTheOneNearestTheUser) {
    LocationManager::enableType(Location::Type::Sensor, true);
    settle();
    receiver.standAt(kCentre);
    settle();
    services.inject(Service::BingGeocode,
                    Fault::reply("<Results>" + placeAt(1, 1) + placeAt(37, -122) + placeAt(38, -122) + "</Results>"));

    AddressResults results;
    EXPECT_EQ(AddressManager::search("pizza", nullptr, 0, "Springfield", &results), 0);
    EXPECT_THAT(results.center, IsAt(37, -122));
    EXPECT_EQ(AddressManager::search("pizza", nullptr, 0, "Nowhere at all", &results), ERROR_PLACE_NOT_FOUND);
}

TEST_F(AddressQueries, AFarReverseGeocodeKeepsThePointAskedFor) {
    for (const auto& [found, kept] : {std::pair{37.0007, 37.0007}, {37.0014, 37.0}}) {
        services.inject(Service::BingGeocode, Fault::reply("<Results>" + placeAt(found, -122) + "</Results>"));
        AddressResults results;
        ASSERT_EQ(AddressManager::reverseGeocode({37, -122}, &results), 0);
        EXPECT_THAT(results[0]->getPoint(), IsAt(kept, -122));
    }
}

TEST_F(AddressQueries, ANewQueryReplacesOnlyThatOfTheSameDelegate) {
    Listener other;
    AddressManager::geocode("Main Street", other.delegate());
    AddressManager::geocode("Main Street", listener.delegate());
    AddressManager::geocode("Broadway", listener.delegate());
    EXPECT_THAT(listener.codes, ElementsAre(ERROR_CANCELLED));
    AddressManager::geocode("Main Street", AddressManager::ResultDelegate());
    EXPECT_TRUE(AddressManager::isWaitingForResults(&other));

    settle();
    EXPECT_THAT(listener.codes, ElementsAre(ERROR_CANCELLED, 0));
    EXPECT_THAT(other.codes, ElementsAre(0));
    EXPECT_FALSE(AddressManager::isWaitingForResults(&other));
}

TEST_F(AddressQueries, ARunningQueryOutlivesItsProvider) {
    holdAGeocode();
    ASSERT_EQ(AddressManager::setGeocodeContext(Type::DDS), 0);
    services.clearFaults();
    EXPECT_EQ(listener.await(), 0);
    EXPECT_FALSE(listener.results.isEmpty());
}

TEST_F(AddressQueries, ShutdownCancelsRunningAndWaitingQueriesForGood) {
    holdAGeocode();
    int retry = 0;
    AddressManager::geocode(
        "Broadway", [&](int, AddressResults*) { retry = AddressManager::geocode("Broadway", listener.delegate()); });
    AddressManager::shutdown();
    EXPECT_THAT(listener.codes, ElementsAre(ERROR_CANCELLED));
    EXPECT_EQ(retry, ERROR_NO_CONTEXT);
    settle();
    EXPECT_THAT(listener.codes, SizeIs(1));
}

} // namespace
