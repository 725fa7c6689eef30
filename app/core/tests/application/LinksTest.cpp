#include "KTUI/Alert.h"
#include "app/core/URLHandler.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

class Links : public AppFixture {
protected:
    /// What the flow controller was asked to open; empty for nothing.
    std::string opened(const std::string& url) {
        recordedFlow().calls.clear();
        ui.application().openURL(url);
        return recordedFlow().calls.empty() ? "" : recordedFlow().calls.back();
    }
};

TEST(LinkQueries, AreSplitUnescapedAndUnquoted) {
    using Query = std::map<std::string, std::string>;
    EXPECT_EQ(
        URLHandler::queryDictionary("&a=1;;b=x+y%20z&c=\"q\"&d='&a=2&none&two=x=y&bad=%zz&cut=%4&zero=%00&half=%C3"),
        (Query{{"a", "2"}, {"b", "x+y z"}, {"c", "q"}, {"d", ""}}));
}

TEST(LinkQueries, NameTheStopsOfARouteUpToTheFirstGap) {
    const auto streetsOf = [](std::string_view query) {
        std::vector<std::string> streets;
        for (const auto& stop : URLHandler::routeStops(URLHandler::queryDictionary(query))) {
            streets.emplace_back(stop->getStreet());
        }
        return streets;
    };
    EXPECT_THAT(streetsOf("street1=Main%20Street&lat2=1&lon2=2&name2=Pier&street4=Oak"),
                ElementsAre("Main Street", ""));
    EXPECT_THAT(streetsOf("street1=Main&gpx=track"), IsEmpty());
    EXPECT_THAT(streetsOf("name1=Pier&street2=Main"), IsEmpty()) << "A stop is known by its street or its point";

    std::string manyStops;
    for (int stop = 1; stop <= 1000; ++stop) {
        manyStops += "&lat" + std::to_string(stop) + "=1";
    }
    EXPECT_THAT(streetsOf(manyStops), SizeIs(256));

    const auto stops = URLHandler::routeStops(URLHandler::queryDictionary("lat1=36.5&lon1=-122.25&name1=Pier"));
    ASSERT_THAT(stops, SizeIs(1));
    EXPECT_STREQ(stops[0]->getName(), "Pier");
    EXPECT_EQ(stops[0]->getPoint(), KTNav::GeoPoint(36.5, -122.25));
}

TEST_F(Links, CarryOutTheirCommands) {
    launchAt();
    const std::pair<const char*, const char*> cases[] = {
        {"quorvelgpsvelm://dest?lat=37.5&lon=-122.25&name=Caf%C3%A9", "place Café at 37.500,-122.250"},
        {"quorvelgpsvelmHD://DEST/path?lat=1;lon=2#fragment", "place  at 1.000,2.000"},
        {"quorvelgpsvelm://dest?LAT=1&lon=2&street=415%20Cedar%20Street&city=Port%20Alder",
         "address 415 Cedar Street, Port Alder"},
        {"quorvelgpsvelm://search?search=pizza&lat=1&lon=2", "search pizza at 1.000,2.000"},
        {"quorvelgpsvelm://search?search=pizza&lat=1", "search pizza at 36.973,-122.026"},
        {"quorvelgpsvelm://search?lat=1&lon=2", ""},
        {"quorvelgpsvelm://dest", ""},
        {"quorvelgpsvelm://other?lat=1&lon=2", ""},
    };
    for (const auto& [url, result] : cases) {
        EXPECT_EQ(opened(url), result) << url;
    }
}

TEST_F(Links, OneThatComesDuringTheLaunchWaitsAndTakesThePlaceOfResuming) {
    launchAt();
    guide(attemptTo({destinationAt(kHouse)}));
    terminate();
    launch("quorvelgpsvelm://search?search=fuel&lat=1&lon=2");
    EXPECT_THAT(recordedFlow().calls, ElementsAre("search fuel at 1.000,2.000"));
    EXPECT_FALSE(app().urlHandler().hasUrl());
}

TEST_F(Links, HostileOnesDoNoHarm) {
    launch();
    settle();
    std::string manyStops = "quorvelgpsvelm://navigateroute?";
    for (int stop = 1; stop <= 1000; ++stop) {
        manyStops += "street" + std::to_string(stop) + "=Main%20Street&";
    }
    const std::size_t lookUps = server.requests(Service::BingGeocode).size();
    for (const std::string& url :
         {manyStops, std::string(), std::string("?"), std::string("://?"), std::string("x?://dest?lat=1"),
          std::string("dest?lat=1&lon=2"), "quorvelgpsvelm://search?search=" + std::string(1'000'000, '%')}) {
        EXPECT_EQ(opened(url), "") << url.substr(0, 40);
    }
    settle();
    EXPECT_EQ(server.requests(Service::BingGeocode).size(), lookUps);

    EXPECT_EQ(opened("quorvelgpsvelm://dest?lat=abc&lon=2&name=%25s%25n{0}"), "place %s%n{0} at 0.000,2.000");
}

TEST_F(Links, ImpossiblePlacesAndOverlongLinksAreRefusedWithAMessage) {
    launch();
    settle();
    const std::string longest = "quorvelgpsvelm://dest?lat=1&lon=2&name=";
    for (const std::string& url :
         {std::string("quorvelgpsvelm://dest?lat=1e308&lon=2"), std::string("quorvelgpsvelm://dest?lat=nan&lon=inf"),
          std::string("quorvelgpsvelm://DEST?lat=91&lon=-inf&name=%FF%FE"),
          std::string("quorvelgpsvelm://search?search=fuel&lat=1&lon=-180.5"),
          std::string("quorvelgpsvelm://navigateroute?lat1=1&lon1=2&lat2=NaN&lon2=0"),
          longest + std::string(URLHandler::kLongestLinkBytes, 'x')}) {
        EXPECT_EQ(opened(url), "") << url.substr(0, 60);
        settle();
        const auto alert = ui.front<KTUI::Alert>();
        ASSERT_TRUE(alert) << url.substr(0, 60);
        EXPECT_TRUE(ui.shows("This link cannot be opened"));
        ui.tap("OK");
        settle();
    }
    const std::string atTheLimit = longest + std::string(URLHandler::kLongestLinkBytes - longest.size(), 'x');
    EXPECT_THAT(opened(atTheLimit), StartsWith("place xxx"));
    EXPECT_FALSE(ui.front<KTUI::Alert>());

    for (int link = 0; link < 20; ++link) {
        opened("quorvelgpsvelm://dest?lat=nan&lon=" + std::to_string(link));
    }
    settle();
    ui.tap("OK");
    settle();
    EXPECT_FALSE(ui.front<KTUI::Alert>()) << "A burst of refused links leaves one message to answer";
}

TEST_F(Links, ASharedLinkLeadsBackToThePlace) {
    launch();
    const Destination::Ref station = destinationAt(kGasStation);
    EXPECT_EQ(opened(URLHandler::kScheme + URLHandler::urlForDest(station)), "place Alder Gas & Go at 36.974,-122.019");
    EXPECT_EQ(URLHandler::urlForDest(destinationAt(kCentre)), "://dest?lat=36.973333&lon=-122.025833");

    EXPECT_THAT(URLHandler::mapsURLForDest(station),
                AllOf(HasSubstr("?t=m&z=15&ll=36.973558,-122.018978&q=667%20Main%20Street"),
                      HasSubstr("%28Alder%20Gas%20%26%20Go%29")));
    const Destination::Ref town = destinationAt(kCityCentre);
    town->getAddress()->setCity(kCity);
    EXPECT_THAT(URLHandler::mapsURLForDest(town), Not(HasSubstr("%28")));

    app().getConfig()->setString("Application", "WebMapURL", "https://maps.example/(day)/");
    EXPECT_THAT(URLHandler::mapsURLForDest(town), StartsWith("https://maps.example/%28day%29/?t=m"));
}

TEST_F(Links, MailsDescribeThePlaceOrTheJourney) {
    launchAt();
    const Destination::Ref place = destinationAt(kPizzeria);
    place->setName("{1} %s \\n <b>");
    EXPECT_EQ(URLHandler::shareEmailSubjectForDest(destinationAt(kPizzeria), false),
              "Directions to Luigi's Pizza Port Alder");
    EXPECT_THAT(URLHandler::shareEmailBodyForDest(place, false),
                AllOf(StartsWith("{1} %s "), HasSubstr(kPizzeria.phone), HasSubstr("quorvelgpsvelm://dest?lat=")));
    EXPECT_THAT(URLHandler::shareEmailBodyForDest(nullptr, false), IsEmpty());

    const Destination::Ref here = destinationAt(kHouse);
    EXPECT_THAT(URLHandler::shareEmailBodyForDest(here, true), StartsWith("I'm at 415 Cedar Street"));
    guide(attemptTo({destinationAt(kMuseum)}));
    EXPECT_THAT(URLHandler::shareEmailBodyForDest(here, true),
                AllOf(StartsWith(kMuseum.name), ContainsRegex("[0-9.]+ mi to go, and should arrive at 12:0"),
                      HasSubstr(URLHandler::mapsURLForDest(here))));
}

TEST_F(Links, ATweetDropsTheDistanceAndThenTheArrivalToStayShort) {
    launchAt();
    const Destination::Ref here = destinationAt(kHouse);
    EXPECT_EQ(URLHandler::shareTwitterTextForDest(here, true), "I'm at 415 Cedar Street. Using Quorvel GPS Velm.");
    DestinationManager::get()->setHomeDestination(here);
    EXPECT_THAT(URLHandler::shareTwitterTextForDest(here, false), StartsWith("I'm headed home."));

    const struct {
        std::size_t nameLength;
        bool hasDistance;
        bool hasArrival;
    } cases[] = {{10, true, true}, {52, false, true}, {70, false, false}};
    for (const auto& row : cases) {
        const Destination::Ref museum = destinationAt(kMuseum);
        museum->setName(std::string(row.nameLength, 'M').c_str());
        receiver.standAt(receiver.position());
        guide(attemptTo({museum}));
        const std::string tweet = URLHandler::shareTwitterTextForDest(here, true);
        EXPECT_THAT(tweet, AllOf(StartsWith("I'm headed to MMM"), EndsWith("Velm.")));
        EXPECT_EQ(tweet.find("to go") != std::string::npos, row.hasDistance) << tweet;
        EXPECT_EQ(tweet.find("Arriving") != std::string::npos, row.hasArrival) << tweet;
    }
}

} // namespace
} // namespace Testing
