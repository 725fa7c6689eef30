#include "server/World.h"
#include "server/base/Database.h"
#include "server/base/Digests.h"
#include "server/tests/Client.h"
#include "server/tests/DrawnMap.h"

#include <zlib.h>

#include <fstream>
#include <tuple>

using namespace Services;
using namespace Testing;
using namespace Testing::SampleTown;
using namespace testing;

namespace {

std::vector<std::string> linesOf(const std::vector<Geocoded>& addresses) {
    std::vector<std::string> lines;
    for (const Services::Address& address : addresses) {
        lines.push_back(address.oneLine());
    }
    return lines;
}

std::vector<std::string> streetsOf(const std::vector<Geocoded>& addresses) {
    std::vector<std::string> streets;
    for (const Geocoded& address : addresses) {
        streets.push_back(address.street);
    }
    return streets;
}

/// Two streets, a above b, and a point p beside them with its tags.
DrawnMap twoStreetsAndAPoint(const std::string& upper, const std::string& lower, const std::string& point) {
    return DrawnMap(R"(
a-----b  p
c-----d)",
                    {{"ab", "name=" + upper}, {"cd", "name=" + lower}, {"p", point}});
}

/// A map file in the temporary folder, which the test removes once it is read.
std::filesystem::path writtenMap(const std::string& name, const std::function<void(std::ostream&)>& write) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velm-" + name + '-' + randomToken() + ".osm");
    std::ofstream osm(file);
    write(osm);
    return file;
}

TEST(Geocoding, ReadsAddressesAsPeopleTypeThem) {
    const World world(sampleTownFile());
    const std::string house = "415 Cedar Street, Port Alder, CA 95080";
    const std::string crossing = "Main Street & Broadway, Port Alder, CA 95080";
    const std::map<std::string, std::vector<std::string>> cases = {
        {house, {house}},
        {"415 cedar st. port alder california 95080-1234 USA", {house}},
        {"415 Cedar", {house}},
        {"415 ced", {house}},
        {"415 Cedar St Apt 4", {house}},
        {"415 Cedar St #4B, Port Alder", {house}},
        {"415 Cedar Street, Suite 200, Port Alder, CA 95080", {house}},
        {"413 Cedar St", {"413 Cedar Street, Port Alder, CA 95080"}},
        {"9999 Cedar St", {"Cedar Street, Port Alder, CA 95080"}},
        {"162 Seventh Av", {"162 7th Avenue, Port Alder, CA 95080"}},
        {"Lighthouse Ct", {"Lighthouse Court, Port Alder, CA 95081"}},
        {"Main St&Broadway", {crossing}},
        {"main and broadway, Port Alder", {crossing}},
        {"Cedar St & Oak St", {}},
        {"Main Street, O’Fallon", {"Main Street, O'Fallon, CA 95091"}},
        {"ofallon, ca", {"O'Fallon, CA"}},
        {"95081", {"Port Alder, CA 95081"}},
        {"95081-1234", {"Port Alder, CA 95081"}},
        {"Maritime Museum", {"384 Harbor Street, Port Alder, CA 95080"}},
        {"415 Cedar St, Chicago, IL", {}},
        {"10001", {}},
        {" , & ", {}},
        // A reply carries the number as it was asked for, and a byte that is no text would make it unreadable.
        {"413\xFF Cedar St", {}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(linesOf(world.geocoder.find(test.first)), test.second) << test.first;
    }
    EXPECT_THAT(linesOf(world.geocoder.find(AddressQuery{"", "Port Alder, CA", "", ""})),
                ElementsAre("Port Alder, CA"));
    EXPECT_THAT(world.geocoder.find(AddressQuery{"415 Cedar St", "Port Alder", "Oregon", ""}), IsEmpty());
    EXPECT_LT(metresBetween(world.geocoder.find("413 Cedar St").at(0).point, kHouse.point.as<LatLon>()), 15);
}

TEST(Geocoding, TheTownsKnownSitesAreWhereTheyAreSaidToBe) {
    const World world(sampleTownFile());
    for (const Site& site :
         {kHouse, kWestcliffHouse, kOFallonHouse, kCafe, kAccentedCafe, kPizzeria, kGasStation, kMuseum, kAirport}) {
        SCOPED_TRACE(site.streetLine);
        const auto point = site.point.as<LatLon>();
        EXPECT_LT(
            metresBetween(world.geocoder.find(AddressQuery{site.streetLine, site.city, kState, ""}).at(0).point, point),
            1);
        EXPECT_EQ(world.geocoder.describe(point).oneLine(),
                  format("%s, %s, CA %s", site.streetLine, site.city, site.postalCode));
        if (*site.name) {
            EXPECT_EQ(world.places.find({.centre = point, .text = site.name, .count = 1}).places.at(0)->phone,
                      site.phone);
        }
    }
    EXPECT_LT(metresBetween(world.geocoder.find(kCrossingName).at(0).point, kCrossing.as<LatLon>()), 1);
    EXPECT_LT(metresBetween(world.geocoder.find(kCity).at(0).point, kCityCentre.as<LatLon>()), 1);
    EXPECT_LT(metresBetween(world.geocoder.find(kCityWithApostrophe).at(0).point, kOFallonCentre.as<LatLon>()), 1);
}

TEST(Geocoding, WritesAnAddressOnOneLineAsTheApplicationDoes) {
    // The application takes a result whose name is its address written so for one with no name of its own.
    for (const auto& [address, line] : {
             std::pair(Services::Address{"7", "Elm Street", "Near", "OH", "43001", {}}, "7 Elm Street, Near, OH 43001"),
             {{"10", "Avenue Princesse Grace", "Monaco", "", "98000", {}}, "10 Avenue Princesse Grace, Monaco 98000"},
             {{"", "Elm Street", "", "OH", "43001", {}}, "Elm Street, Ohio 43001"},
             {{"", "Elm Street", "", "ZZ", "43001", {}}, "Elm Street, ZZ 43001"},
             {{"", "", "Monaco", "", "", {}}, "Monaco"},
             {{"", "", "", "", "98000", {}}, "98000"},
         }) {
        EXPECT_EQ(address.oneLine(), line);
    }
}

TEST(Geocoding, DescribesAnyPointAndBorrowsTheNearestLocality) {
    const DrawnMap map("p a-h-b                q", {{"ab", "name=Elm Street"},
                                                    {"h", "addr:housenumber=7,addr:street=Elm Street"},
                                                    {"p", "place=town,name=Near,is_in:state_code=OH"},
                                                    {"q", "place=town,name=Far,postal_code=43001"}});
    const World world(map.file());
    EXPECT_EQ(world.geocoder.describe(map['h']).oneLine(), "7 Elm Street, Near, OH 43001");
    EXPECT_EQ(world.geocoder.describe(map['q']).streetLine(), "Elm Street");
    EXPECT_EQ(world.geocoder.describe({-89.5, 179}).oneLine(), "-89.50000, 179.00000");
}

TEST(Geocoding, APlaceHasThePostalCodeThatMostOfItsNeighboursAgreeOn) {
    // By the hospital, a lane's census tag and one stray address name other codes than the houses beyond. Far from
    // any house, by the market, two of three roads agree.
    const DrawnMap map(R"(
 a-b                              e-f
  p h i j                          r
c-------d                  g-m   k-l)",
                       {{"ab", "name=Canton Alley,tiger:zip_left=21224"},
                        {"cd", "name=Elm Street"},
                        {"p", "amenity=hospital,name=Mercy"},
                        {"h", "addr:housenumber=1,addr:street=Elm Street,addr:postcode=21231"},
                        {"i", "addr:housenumber=3,addr:street=Elm Street,addr:postcode=21205"},
                        {"j", "addr:housenumber=5,addr:street=Elm Street,addr:postcode=21205"},
                        {"ef", "name=Oak Street,tiger:zip_left=21213"},
                        {"gm", "name=Pine Street,tiger:zip_left=21202"},
                        {"kl", "name=Ash Street,tiger:zip_left=21202;21201"},
                        {"r", "amenity=marketplace,name=Union"}});
    const World world(map.file());
    for (const auto& [name, code] : {std::pair("Mercy", "21205"), {"Union", "21202"}}) {
        const std::vector<const Place*> found =
            world.places.find({.centre = map['p'], .text = name, .count = 1}).places;
        ASSERT_EQ(found.size(), 1U) << name;
        EXPECT_EQ(found[0]->address.postalCode, code) << name;
    }
    // A code that only roads name is still found.
    EXPECT_THAT(linesOf(world.geocoder.find("21213")), ElementsAre("21213"));
}

TEST(Geocoding, AHouseOnAStreetThatTheMapNamesWithoutItsCompassPointComesFirst) {
    // Only a short piece of the street far from the houses carries the compass point, and another street has one.
    const DrawnMap map(R"(
a-h-i-b        c-d
e-j---f        g-k)",
                       {{"ab", "name=High Street"},
                        {"h", "addr:housenumber=350,addr:street=High Street"},
                        {"i", "addr:housenumber=360,addr:street=High Street"},
                        {"cd", "name=N High Street"},
                        {"ef", "name=Oak Street"},
                        {"j", "addr:housenumber=20,addr:street=Oak Street"},
                        {"gk", "name=S Oak Street"},
                        {"k", "addr:housenumber=20,addr:street=S Oak Street"}});
    const World world(map.file());
    for (const auto& [asked, first, match] : std::vector<std::tuple<std::string, std::string, Match>>{
             {"350 N High St", "350 High Street", Match::Exact},
             {"350 North High Street", "350 High Street", Match::Exact},
             {"355 N High St", "N High Street", Match::StreetOnly},
             {"20 S Oak St", "20 S Oak Street", Match::Exact},
             {"20 Oak St", "20 Oak Street", Match::Exact},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].streetLine(), first);
        EXPECT_EQ(found[0].match, match);
    }
    EXPECT_THAT(streetsOf(world.geocoder.find("350 N High St")), ElementsAre("High Street", "N High Street"));
}

TEST(Geocoding, AnAddressThatTheMapGivesTwoStreetsLiesOnTheFirst) {
    const DrawnMap map("a-h-b",
                       {{"ab", "name=Elm Street"},
                        {"h", "amenity=fuel,name=Pitstop,addr:housenumber=7,addr:street=Elm Street;Oak Street"}});
    const World world(map.file());
    const std::vector<const Place*> found =
        world.places.find({.centre = map['h'], .text = "Pitstop", .count = 1}).places;
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front()->address.streetLine(), "7 Elm Street");
    EXPECT_THAT(linesOf(world.geocoder.find(AddressQuery{"7 Elm Street", "", "", ""})),
                Contains(StartsWith("7 Elm Street")));
}

TEST(Geocoding, HousesWithoutACityLieInTheTownWhoseBoundaryHoldsThem) {
    // Lindale is mapped only by its boundary; the village of Brook, outside it, is the nearest named place.
    const DrawnMap map(R"(
a---------------b
  c  d   e       f
k---------------l
h---------------i   p)",
                       {{"abiha", "boundary=administrative,admin_level=8,name=Lindale"},
                        {"kl", "name=West Burnside Street"},
                        {"c", "addr:housenumber=1001,addr:street=West Burnside Street"},
                        {"d", "addr:housenumber=1009,addr:street=West Burnside Street"},
                        {"e", "addr:housenumber=1021,addr:street=West Burnside Street"},
                        {"f", "addr:housenumber=1100,addr:street=West Burnside Street"},
                        {"p", "place=village,name=Brook,is_in:state_code=OR"}});
    const World world(map.file());
    struct Case {
        const char* asked;
        const char* city;
        std::string found;
        Match match;
        LatLon near;
    };
    const LatLon between = interpolate(map['c'], map['d'], 0.5);
    const std::string street = "West Burnside Street, Lindale, OR";
    for (const Case& test : {
             Case{"1009 W Burnside St", "Lindale", "1009 " + street, Match::Exact, map['d']},
             Case{"1005 W Burnside St", "Lindale", "1005 " + street, Match::Interpolated, between},
             Case{"1005 West Burnside Street, Lindale, Oregon", "", "1005 " + street, Match::Interpolated, between},
             Case{"1005 w. burnside st.", "", "1005 " + street, Match::Interpolated, between},
             Case{"1025 W Burnside Street", "", "1025 " + street, Match::Interpolated, map['e']},
             Case{"99999 W Burnside St", "Lindale", street, Match::StreetOnly, interpolate(map['k'], map['l'], 0.5)},
             Case{"W Burnside St", "Lindale", street, Match::Exact, interpolate(map['k'], map['l'], 0.5)},
         }) {
        SCOPED_TRACE(test.asked);
        const std::vector<Geocoded> found = world.geocoder.find(AddressQuery{test.asked, test.city, "", ""});
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].oneLine(), test.found);
        EXPECT_EQ(found[0].match, test.match);
        EXPECT_LT(metresBetween(found[0].point, test.near), 25);
    }
    EXPECT_EQ(world.geocoder.describe(map['e']).oneLine(), "1021 " + street);
    EXPECT_EQ(world.geocoder.describe(map['p']).city, "Brook");
}

TEST(Geocoding, AStreetInPiecesIsAnsweredOnTheStretchAtItsMiddle) {
    // The street runs long, breaks off at the tracks, goes on for a block beyond them, and names a lane far off.
    const DrawnMap map(
        "a-----------------------b   c---d               e-f",
        {{"ab", "name=Dillon Street"}, {"cd", "name=Dillon Street"}, {"ef", "highway=service,name=Dillon Street"}});
    const World world(map.file());
    for (const auto& [asked, match] : {std::pair("99999 Dillon St", Match::StreetOnly), {"Dillon St", Match::Exact}}) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(std::string_view(asked));
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].match, match);
        EXPECT_LT(metresBetween(found[0].point, interpolate(map['a'], map['b'], 0.5)), 1);
    }
}

TEST(Geocoding, TwoStreetsOfOneNameInOneTownAreAnsweredApart) {
    // Two Main Streets over a kilometre apart, each with its number 12, the first mapped as the house and its door,
    // the second the longer. The street alone is answered apart only where the answers would not read alike.
    const std::string gap(62, ' ');
    const std::string house = "addr:housenumber=12,addr:street=Main Street";
    struct Case {
        std::string firstCode;
        std::string secondCode;
        std::string asked;
        std::string near;
    };
    for (const Case& test : std::vector<Case>{
             {"", "", "Main St", "D"},
             {"21201", "21202", "Main St", "AD"},
             {"", "", "12 Main St", "hk"},
         }) {
        SCOPED_TRACE(test.asked + " " + test.firstCode);
        const auto street = [](const std::string& code) {
            return "name=Main Street" + (code.empty() ? "" : ",postal_code=" + code);
        };
        const DrawnMap map("a-----b" + gap + "c---------d\n hi" + gap + "     k", {{"ab", street(test.firstCode)},
                                                                                   {"cd", street(test.secondCode)},
                                                                                   {"h", house},
                                                                                   {"i", house},
                                                                                   {"k", house}});
        // A capital stands for the middle of the street that it ends.
        const auto pointOf = [&](char label) {
            return label == 'A'   ? interpolate(map['a'], map['b'], 0.5)
                   : label == 'D' ? interpolate(map['c'], map['d'], 0.5)
                                  : map[label];
        };
        const World world(map.file());
        std::vector<Geocoded> found = world.geocoder.find(test.asked);
        ASSERT_EQ(found.size(), test.near.size());
        // One who takes the first answer is given the longer street.
        if (test.near.size() == 1 || test.asked == "Main St") {
            EXPECT_LT(metresBetween(found.front().point, pointOf('D')), 25);
        }
        std::sort(found.begin(), found.end(),
                  [](const Geocoded& a, const Geocoded& b) { return a.point.lon < b.point.lon; });
        for (size_t i = 0; i < test.near.size(); ++i) {
            EXPECT_LT(metresBetween(found[i].point, pointOf(test.near[i])), 25);
        }
    }
}

TEST(Geocoding, AHouseIsFoundByItsNumberAsTheMapOrAUserWritesIt) {
    // Numbers with a letter, a fraction or a range, and a street whose name is a letter.
    const auto house = [](const std::string& number) {
        return "addr:housenumber=" + number + ",addr:street=South Broadway";
    };
    const DrawnMap map(R"(
a-h-i-j-k-l-m-n-o-b
c-p---------------d
e-----------------f
g-----------------q)",
                       {{"ab", "name=South Broadway"},
                        {"h", house("723-B")},
                        {"i", house("226 1/2")},
                        {"j", house("7-9")},
                        {"k", house("4bis")},
                        {"l", house("215 B")},
                        {"m", house("12")},
                        {"n", house("12A")},
                        {"o", house("1700 block")},
                        {"cd", "name=B Street"},
                        {"p", "addr:housenumber=40,addr:street=B Street"},
                        {"ef", "name=9 1/2 Street"},
                        {"gq", "name=13\u00BDth Street"}});
    const World world(map.file());
    for (const auto& [asked, line, near] : std::vector<std::tuple<std::string, std::string, char>>{
             {"723-B South Broadway", "723-B South Broadway", 'h'},
             {"723B S Broadway", "723-B South Broadway", 'h'},
             {"723 b South Broadway", "723-B South Broadway", 'h'},
             // Where the map has no house of just the number, the one that it numbers with a letter is it.
             {"723 South Broadway", "723-B South Broadway", 'h'},
             {"226 1/2 South Broadway", "226 1/2 South Broadway", 'i'},
             {"226\u00BD South Broadway", "226 1/2 South Broadway", 'i'},
             {"7-9 South Broadway", "7-9 South Broadway", 'j'},
             {"7 - 9 South Broadway", "7-9 South Broadway", 'j'},
             {"7 -9 South Broadway", "7-9 South Broadway", 'j'},
             {"9 South Broadway", "7-9 South Broadway", 'j'},
             {"4bis South Broadway", "4bis South Broadway", 'k'},
             {"4 bis South Broadway", "4bis South Broadway", 'k'},
             {"215-B South Broadway", "215 B South Broadway", 'l'},
             {"12 South Broadway", "12 South Broadway", 'm'},
             {"12 A South Broadway", "12A South Broadway", 'n'},
             {"12-a South Broadway", "12A South Broadway", 'n'},
             {"40 B St", "40 B Street", 'p'},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].streetLine(), line);
        EXPECT_EQ(found[0].match, Match::Exact);
        EXPECT_LT(metresBetween(found[0].point, map[near]), 1);
    }
    // A lettered number that the map lacks is still of its street.
    const std::vector<Geocoded> lacked = world.geocoder.find("4 ter South Broadway");
    ASSERT_FALSE(lacked.empty());
    EXPECT_EQ(lacked[0].street, "South Broadway");
    // A number that only begins another house's.
    for (const Geocoded& found : world.geocoder.find("1700 South Broadway")) {
        EXPECT_NE(found.number, "1700 block");
    }
    // Streets whose names begin with a number and a fraction.
    for (const auto& [asked, line] : std::vector<std::pair<std::string, std::string>>{
             {"9 1/2 Street", "9 1/2 Street"},
             {"13\u00BDth Street", "13\u00BDth Street"},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].streetLine(), line);
    }
}

TEST(Geocoding, AHouseThatTheMapDrawsTwiceIsAnsweredOnce) {
    // The building and its door, with the city written one way and another, and another city on the door of its
    // neighbour; the same number on a street of the name far off is another house.
    const std::string gap(62, ' ');
    const auto house = [](const std::string& city) {
        return "addr:housenumber=3417,addr:street=Palmetto Street,addr:city=" + city;
    };
    const DrawnMap map("a-hij-b" + gap + "c---------d\n" + gap + "         k", {{"ab", "name=Palmetto Street"},
                                                                                {"cd", "name=Palmetto Street"},
                                                                                {"h", house("Columbus")},
                                                                                {"i", house("columbus")},
                                                                                {"j", house("Bexley")},
                                                                                {"k", house("Columbus")}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("3417 Palmetto Street");
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].city, "Columbus");
    EXPECT_LT(std::min(metresBetween(found[0].point, map['h']), metresBetween(found[1].point, map['h'])), 1);
    EXPECT_LT(std::min(metresBetween(found[0].point, map['k']), metresBetween(found[1].point, map['k'])), 1);
}

TEST(Geocoding, OfAHouseDrawnAgainAcrossItsSiteTheCopyByItsStreetIsAnswered) {
    // The map draws the house at the far end of its grounds first, and again by the street.
    const DrawnMap map(R"(
a---h-----b


    e)",
                       {{"ab", "name=Boston Street"},
                        {"e", "addr:housenumber=3501,addr:street=Boston Street"},
                        {"h", "addr:housenumber=3501,addr:street=Boston Street"}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("3501 Boston Street");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_LT(metresBetween(found[0].point, map['h']), 1);
}

TEST(Geocoding, AStreetNamedAfterAQuarterIsFoundByItsWholeName) {
    // "Monte-Carlo" is the city of these houses too, and "Avenue de" begins both streets' names.
    const DrawnMap map(R"(
a-h-------b
c-i-------d)",
                       {{"ab", "name=Avenue de Monte-Carlo"},
                        {"cd", "name=Avenue de la Costa"},
                        {"h", "addr:housenumber=1,addr:street=Avenue de Monte-Carlo,addr:city=Monte-Carlo"},
                        {"i", "addr:housenumber=1,addr:street=Avenue de la Costa,addr:city=Monte-Carlo"}});
    const World world(map.file());
    for (const auto& [asked, near] : std::vector<std::pair<std::string, char>>{
             {"1 Avenue de Monte-Carlo", 'h'},
             {"1 Avenue de la Costa Monte-Carlo", 'i'},
             {"1 Avenue de la Costa, Monte-Carlo", 'i'},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_LT(metresBetween(found[0].point, map[near]), 1);
    }
    EXPECT_THAT(streetsOf(world.geocoder.find("Avenue de Monte-Carlo")), ElementsAre("Avenue de Monte-Carlo"));
}

TEST(Geocoding, AHouseThatTheMapHasComesWithoutGuessesOnStreetsOfLikeNames) {
    // "Wolfe St" names both streets; only the southern one lacks 24, which its neighbours would place.
    const DrawnMap map(R"(
a-h-------b
c-i---j---d)",
                       {{"ab", "name=North Wolfe Street"},
                        {"cd", "name=South Wolfe Street"},
                        {"h", "addr:housenumber=24,addr:street=North Wolfe Street,addr:postcode=21213"},
                        {"i", "addr:housenumber=10,addr:street=South Wolfe Street,addr:postcode=21231"},
                        {"j", "addr:housenumber=30,addr:street=South Wolfe Street,addr:postcode=21231"}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("24 Wolfe St");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].streetLine(), "24 North Wolfe Street");
    EXPECT_EQ(found[0].match, Match::Exact);
    // The postal code of the southern street tells which is meant, though the map lacks its house.
    for (const std::string asked : {"24 Wolfe St 21231", "24 Wolfe St, 21231"}) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> south = world.geocoder.find(asked);
        ASSERT_EQ(south.size(), 1U);
        EXPECT_EQ(south[0].streetLine(), "24 South Wolfe Street");
        EXPECT_EQ(south[0].match, Match::Interpolated);
    }
    // Where none has it, each street's guess is offered.
    EXPECT_THAT(streetsOf(world.geocoder.find("20 Wolfe St")),
                UnorderedElementsAre("North Wolfe Street", "South Wolfe Street"));
}

TEST(PlaceSearching, APlaceThatTheMapGivesNoNameIsFoundByItsKind) {
    // Nearest first: a bare station, a branded one, one known by the firms that run it, a grocery, a shop to let, and
    // the named one.
    const DrawnMap map("a p q r s v t u b", {{"ab", "name=Elm Street"},
                                             {"p", "amenity=fuel"},
                                             {"q", "amenity=fuel,brand=Avia"},
                                             {"r", "amenity=fuel,shop=convenience,operator=Esso;Shell"},
                                             {"s", "shop=supermarket"},
                                             {"v", "shop=vacant"},
                                             {"t", "amenity=bench"},
                                             {"u", "amenity=fuel,name=Gas Express"}});
    const World world(map.file());
    const auto namesFound = [&](const std::string& text, bool namesFirst) {
        std::vector<std::string> names;
        for (const Place* place :
             world.places.find({.centre = map['a'], .text = text, .namesFirst = namesFirst, .count = 10}).places) {
            names.push_back(place->name);
        }
        return names;
    };
    EXPECT_THAT(namesFound("fuel", false), ElementsAre("Gas Station", "Avia", "Esso", "Gas Express"));
    EXPECT_THAT(namesFound("grocery", false), ElementsAre("Grocery Store"));
    EXPECT_THAT(namesFound("shops", false), ElementsAre("Esso", "Grocery Store"));
    EXPECT_THAT(namesFound("", false), Not(Contains("")));
    EXPECT_EQ(namesFound(" ", false), namesFound("", false));
    // A text with no word in it matches nothing, rather than asking for every place around.
    for (const char* text : {"%", " & ", "'.", "and"}) {
        EXPECT_THAT(namesFound(text, false), IsEmpty()) << text;
        EXPECT_THAT(namesFound(text, true), IsEmpty()) << text;
    }
    // The title that an unnamed place is shown with is no name that it is found by.
    EXPECT_THAT(namesFound("gas", true), ElementsAre("Gas Express", "Gas Station", "Avia", "Esso"));
}

TEST(PlaceSearching, APlaceThatTheMapDrawsInPiecesIsFoundOnce) {
    // A station drawn as its shop and two canopies, another of the chain down the road, and cafes of one name: two
    // side by side with addresses of their own, two across the street, and two with addresses either side of one
    // without.
    const DrawnMap map(R"(
a-----------------------b
 scd           r
 xy
 u  v
 mno)",
                       {{"ab", "name=Elm Street"},
                        {"s", "shop=convenience,name=Royal Farms,addr:housenumber=10,addr:street=Elm Street"},
                        {"c", "amenity=fuel,building=roof,name=Royal Farms"},
                        {"d", "amenity=fuel,building=roof,name=Royal-Farms,phone=555-0100"},
                        {"r", "amenity=fuel,name=Royal Farms"},
                        {"x", "amenity=cafe,name=Blue Door,addr:housenumber=1,addr:street=Elm Street"},
                        {"y", "amenity=cafe,name=Blue Door,addr:housenumber=3,addr:street=Elm Street"},
                        {"u", "amenity=cafe,name=Corner"},
                        {"v", "amenity=cafe,name=Corner"},
                        {"m", "amenity=cafe,name=Bay,addr:housenumber=5,addr:street=Elm Street"},
                        {"n", "amenity=cafe,name=Bay"},
                        {"o", "amenity=cafe,name=Bay,addr:housenumber=7,addr:street=Elm Street"}});
    const World world(map.file());
    const std::string letters = "scdrxyuvmno";
    const auto letterAt = [&](LatLon point) {
        return *std::min_element(letters.begin(), letters.end(), [&](char a, char b) {
            return metresBetween(map[a], point) < metresBetween(map[b], point);
        });
    };
    const auto found = [&](const std::string& text) {
        std::string places;
        for (const Place* place : world.places.find({.centre = map['s'], .text = text, .count = 10}).places) {
            places += letterAt(place->address.point);
        }
        return places;
    };
    // The piece with the address answers for the station, found by what each piece is, and says what they say.
    EXPECT_EQ(found("royal farms"), "sr");
    EXPECT_EQ(found("gas"), "sr");
    EXPECT_EQ(found("convenience"), "s");
    EXPECT_EQ(world.places.find({.centre = map['s'], .text = "royal", .count = 1}).places.at(0)->phone, "555-0100");
    EXPECT_EQ(found("blue door"), "xy");
    EXPECT_EQ(found("corner"), "uv");
    EXPECT_EQ(found("bay").size(), 2U);
    // The pieces keep their ids.
    std::string all;
    for (size_t id = 1; id <= world.map.places.size(); ++id) {
        all += letterAt(world.places.withId(std::to_string(id))->address.point);
    }
    EXPECT_THAT(all, UnorderedElementsAreArray(letters));
}

TEST(Geocoding, APlaceThatTheMapDrawsInPiecesIsFoundOnce) {
    // A museum drawn as its two wings and its garden, each with the name and one of them with the address, and another
    // of the name across the town.
    const DrawnMap map(R"(
a-----------------------b
 wxg                  r)",
                       {{"ab", "name=Elm Street"},
                        {"w", "tourism=museum,name=Musée Naval,addr:housenumber=4,addr:street=Elm Street"},
                        {"x", "tourism=museum,name=Musée Naval"},
                        {"g", "leisure=garden,name=Musée Naval,website=https://example.org"},
                        {"r", "tourism=museum,name=Musée Naval"}});
    const World world(map.file());
    std::vector<Geocoded> found = world.geocoder.find("musee naval");
    ASSERT_EQ(found.size(), 2U);
    // The piece with the address answers for the museum.
    std::sort(found.begin(), found.end(),
              [](const Geocoded& a, const Geocoded& b) { return a.point.lon < b.point.lon; });
    EXPECT_LT(metresBetween(found[0].point, map['w']), 1);
    EXPECT_EQ(found[0].street, "Elm Street");
    EXPECT_LT(metresBetween(found[1].point, map['r']), 1);
}

TEST(PlaceSearching, AKindOfPlaceIsFoundByItsFrenchWordWithOrWithoutAccents) {
    const DrawnMap map("a h p s m e r k c z j o f i b", {{"ab", "name=Rue Grimaldi"},
                                                         {"h", "amenity=hospital,name=Centre Princesse Grace"},
                                                         {"p", "amenity=pharmacy,name=Plati"},
                                                         {"s", "railway=station,name=Monaco - Monte-Carlo"},
                                                         {"m", "tourism=hotel,name=Hermitage"},
                                                         {"e", "amenity=fuel,name=Esso"},
                                                         {"r", "shop=car_repair,name=Elm Auto Service"},
                                                         {"k", "amenity=school,name=Elm Elementary"},
                                                         {"c", "amenity=college,name=Harbor College"},
                                                         {"z", "shop=clothes,name=Zara"},
                                                         {"j", "shop=jewelry,name=Chanel Boutique"},
                                                         {"o", "amenity=post_office,name=La Poste"},
                                                         {"f", "amenity=fire_station,name=Fontvieille"},
                                                         {"i", "amenity=place_of_worship,name=Iglesia de Dios"}});
    const World world(map.file());
    const auto namesFound = [&](const std::string& text) {
        std::vector<std::string> names;
        for (const Place* place : world.places.find({.centre = map['a'], .text = text, .count = 10}).places) {
            names.push_back(place->name);
        }
        return names;
    };
    for (const auto& [asked, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"hôpital", {"Centre Princesse Grace"}},
             {"hopitaux", {"Centre Princesse Grace"}},
             {"HÔPITAL", {"Centre Princesse Grace"}},
             {"pharmacie", {"Plati"}},
             {"gare", {"Monaco - Monte-Carlo"}},
             {"gare SNCF", {}},
             {"hôtel", {"Hermitage"}},
             {"Hotel", {"Hermitage"}},
             {"station essence", {"Esso"}},
             // Words that English uses in another sense still find only the places whose names hold them.
             {"service", {"Elm Auto Service"}},
             {"college", {"Harbor College"}},
             {"boutique", {"Chanel Boutique"}},
             // A word that only joins those of a kind's phrase finds the kind only beside one that tells of it.
             {"bureau de poste", {"La Poste"}},
             {"casernes de pompiers", {"Fontvieille"}},
             {"de", {"Iglesia de Dios"}},
             {"de Fontvieille", {}},
         }) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(namesFound(asked), names);
    }
}

TEST(PlaceSearching, ACarParkThatThePublicMayNotUseIsNotOffered) {
    const DrawnMap map("a p q r s t b", {{"ab", "name=Elm Street"},
                                         {"p", "amenity=parking"},
                                         {"q", "amenity=parking,access=private,name=Staff Garage"},
                                         {"r", "amenity=parking,access=customers,name=Mall Garage"},
                                         {"s", "amenity=parking,motor_vehicle=no"},
                                         {"t", "amenity=parking,access=no,motor_vehicle=yes,name=Lot T"}});
    const World world(map.file());
    std::vector<std::string> names;
    for (const Place* place : world.places.find({.centre = map['a'], .text = "parking", .count = 10}).places) {
        names.push_back(place->name);
    }
    EXPECT_THAT(names, ElementsAre("Parking", "Mall Garage", "Lot T"));
}

TEST(Geocoding, APlaceOfExactlyTheNameComesBeforeStreetsThatHaveItsWords) {
    const DrawnMap map =
        twoStreetsAndAPoint("Fort Mason Tunnel", "Fort Mason Street", "tourism=attraction,name=Fort Mason");
    const World world(map.file());
    for (const auto& [asked, near, count] : std::vector<std::tuple<std::string, LatLon, size_t>>{
             {"Fort Mason", map['p'], 3},
             {"fort mason tunnel", interpolate(map['a'], map['b'], 0.5), 1},
             {"Ft Mason St", interpolate(map['c'], map['d'], 0.5), 1},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), count);
        EXPECT_LT(metresBetween(found[0].point, near), 25);
    }
    EXPECT_EQ(world.geocoder.find("Fort Mason").at(0).name, "Fort Mason");
    EXPECT_EQ(world.geocoder.find("Fort Mason Tunnel").at(0).name, "");
}

TEST(Geocoding, ADistrictIsFoundByItsNameBeforeTheStreetsNamedAfterIt) {
    const DrawnMap map = twoStreetsAndAPoint("Canton Court", "Boston Street", "place=neighbourhood,name=Canton");
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("canton");
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].name, "Canton");
    EXPECT_LT(metresBetween(found[0].point, map['p']), 1);
    EXPECT_EQ(found[1].street, "Canton Court");

    // A place of the district's own name is the one meant, and the district is not offered beside it.
    const DrawnMap withPlace(R"(
a-----b  p  q
c-----d)",
                             {{"ab", "name=Canton Court"},
                              {"cd", "name=Boston Street"},
                              {"p", "place=neighbourhood,name=Canton"},
                              {"q", "tourism=attraction,name=Canton"}});
    const World placed(withPlace.file());
    const std::vector<Geocoded> named = placed.geocoder.find("canton");
    ASSERT_EQ(named.size(), 2U);
    EXPECT_LT(metresBetween(named[0].point, withPlace['q']), 1);
    EXPECT_EQ(named[1].street, "Canton Court");
}

TEST(Geocoding, ADistrictDrawnAsAnAreaIsFoundAtItsMiddle) {
    // Hampden is drawn only as its outline; Canton both as an outline and as a point within it.
    const DrawnMap map(R"(
a---b  e-----f
         p
d---c  h-----g
i------------j)",
                       {{"abcda", "place=neighbourhood,name=Hampden"},
                        {"efghe", "place=suburb,name=Canton"},
                        {"p", "place=suburb,name=Canton"},
                        {"ij", "name=Boston Street"}});
    const World world(map.file());
    for (const auto& [asked, middle] : std::vector<std::pair<std::string, LatLon>>{
             {"Hampden", interpolate(map['a'], map['c'], 0.5)},
             {"Canton", map['p']},
         }) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U) << asked;
        EXPECT_EQ(found[0].name, asked);
        EXPECT_LT(metresBetween(found[0].point, middle), 1) << asked;
    }
}

TEST(Geocoding, ADistrictIsFoundWithinItsOutlineWhateverItsShape) {
    // Fells Point is drawn as a U, whose box has its middle in the hollow; the wider arm is the likelier place.
    const DrawnMap map(R"(
k-l  m---n

  o--p
r--------s
t--------u)",
                       {{"klopmnsrk", "place=neighbourhood,name=Fells Point"}, {"tu", "name=Thames Street"}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("Fells Point");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_LT(metresBetween(found[0].point, {(map['k'].lat + map['r'].lat) / 2, (map['m'].lon + map['n'].lon) / 2}), 1);

    // Highlandtown is a square whose outline is drawn in two pieces, the first of them only its southern side.
    constexpr double kSide = 0.01;
    const std::filesystem::path file = writtenMap("districts", [&](std::ostream& osm) {
        osm << "<osm version='0.6'>\n";
        for (const auto& [id, corner] : std::vector<std::pair<int, LatLon>>{{1, {0, 0}},
                                                                            {2, {0, kSide}},
                                                                            {3, {kSide, kSide}},
                                                                            {4, {kSide, 0}},
                                                                            {5, {-kSide, 0}},
                                                                            {6, {-kSide, kSide}}}) {
            osm << format("<node id='%d' lat='%f' lon='%f'/>\n", id, corner.lat, corner.lon);
        }
        osm << "<way id='1'><nd ref='1'/><nd ref='2'/></way>\n"
               "<way id='2'><nd ref='2'/><nd ref='3'/><nd ref='4'/><nd ref='1'/></way>\n"
               "<way id='3'><nd ref='5'/><nd ref='6'/><tag k='highway' v='residential'/>"
               "<tag k='name' v='Eastern Avenue'/></way>\n"
               "<relation id='1'><member type='way' ref='1' role='outer'/><member type='way' ref='2' role='outer'/>"
               "<tag k='type' v='multipolygon'/><tag k='place' v='neighbourhood'/><tag k='name' v='Highlandtown'/>"
               "</relation>\n</osm>\n";
    });
    const World squared(file);
    std::filesystem::remove(file);
    const std::vector<Geocoded> square = squared.geocoder.find("Highlandtown");
    ASSERT_EQ(square.size(), 1U);
    EXPECT_LT(metresBetween(square[0].point, {kSide / 2, kSide / 2}), 1);
}

TEST(Geocoding, AnAreaIsFoundWithinItsLargestPieceAndOutsideItsHoles) {
    // Patterson Park's first piece is a small lot apart from it, and its pond lies at the middle of its box. Dundalk's
    // first piece is a small island, so far from it that the middle of both their boxes lies in neither. Riverside
    // Park is a U around a yard, whose box has its middle in the hollow. Canton Park's pond, at the middle of its box,
    // touches its edge at a node.
    const DrawnMap map(R"(
a---------b   A---------B   Q-R  W--X     o-----p-----q
   e---f
              D---------C     T--Y        r       s
   h---g                    U-------V
d---------c                                     t
                                          u-----------v

i--j                                    E-F
l--k                                    H-G
m-------------------------------------------n)",
                       {{"ijkli abcda / efghe", "type=multipolygon,leisure=park,name=Patterson Park"},
                        {"EFGHE ABCDA", "type=multipolygon,place=town,name=Dundalk"},
                        {"QRTYWXVUQ", "leisure=park,name=Riverside Park"},
                        {"opqvuo / prtsp", "type=multipolygon,leisure=park,name=Canton Park"},
                        {"mn", "name=Boston Street"}});
    const World world(map.file());
    const auto ring = [&](const std::string& letters) {
        Line points;
        for (const char letter : letters) {
            points.push_back(map[letter]);
        }
        return points;
    };
    for (const auto& [asked, area] : std::vector<std::pair<std::string, std::vector<Line>>>{
             {"Patterson Park", {ring("abcda"), ring("efghe")}},
             {"Dundalk", {ring("ABCDA")}},
             {"Riverside Park", {ring("QRTYWXVUQ")}},
             {"Canton Park", {ring("opqvuo"), ring("prtsp")}},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(isInside(area, found[0].point));
    }
}

TEST(Geocoding, ADistrictOrPlaceIsFoundWithoutTheArticleOfItsName) {
    const DrawnMap map(R"(
a-----b  p
c-----d  q
e-----f  r  s  t  u)",
                       {{"ab", "name=Rue de la Condamine"},
                        {"cd", "name=Mall Street"},
                        {"ef", "name=Avenue de l'Annonciade"},
                        {"p", "place=suburb,name=La Condamine"},
                        {"q", "tourism=attraction,name=The Mall"},
                        {"r", "place=suburb,name=Larvotto"},
                        {"s", "place=suburb,name=Annonciade"},
                        {"t", "place=suburb,name=Ima"},
                        {"u", "place=suburb,name=Lima"}});
    const World world(map.file());
    for (const auto& [asked, name, point] : std::vector<std::tuple<std::string, std::string, char>>{
             {"Condamine", "La Condamine", 'p'},
             {"la condamine", "La Condamine", 'p'},
             {"Mall", "The Mall", 'q'},
             {"The Mall", "The Mall", 'q'},
             {"Le Larvotto", "Larvotto", 'r'},
             {"L'Annonciade", "Annonciade", 's'},
             {"L’Annonciade", "Annonciade", 's'},
             // The place of that very name comes before one that only "l'" in front would make it.
             {"Lima", "Lima", 'u'},
         }) {
        SCOPED_TRACE(asked);
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].name, name);
        EXPECT_LT(metresBetween(found[0].point, map[point]), 1);
    }
}

TEST(Geocoding, ARouteIsFoundByEachWayOfWritingItsNumber) {
    const DrawnMap map(R"(
a-----b  p
c-----d
e-----f
g-----h
i-----j)",
                       {{"ab", "highway=primary,ref=SR 315"},
                        {"cd", "highway=primary,ref=OH 161"},
                        {"ef", "highway=motorway,ref=I 70"},
                        {"gh", "highway=primary,ref=US 33"},
                        {"ij", "highway=primary,ref=US 161"},
                        {"p", "place=town,name=Near,is_in:state_code=OH"}});
    const World world(map.file());
    for (const auto& [asked, streets] : std::map<std::string, std::vector<std::string>>{
             {"SR 315", {"SR-315"}},
             {"OH-315", {"SR-315"}},
             {"Ohio 315", {"SR-315"}},
             {"State Route 315", {"SR-315"}},
             {"SR 161", {"OH-161"}},
             {"State Rte 161, Near", {"OH-161"}},
             {"St Rte 161", {"OH-161"}},
             {"St Rt 161", {"OH-161"}},
             {"Interstate 70", {"I-70"}},
             {"I-70 W", {"I-70"}},
             {"Interstate 70 West", {"I-70"}},
             {"I-70 WB", {"I-70"}},
             {"I-70 Eastbound", {"I-70"}},
             {"SR 315 NB", {"SR-315"}},
             // A state's name may stand before the kind of its route.
             {"Ohio Rt 315", {"SR-315"}},
             {"OH SR 315", {"SR-315"}},
             {"Ohio State Route 315", {"SR-315"}},
             {"Maryland Rt 315", {}},
             {"US Route 33", {"US-33"}},
             {"U.S. Highway 33", {"US-33"}},
             // A state that the map does not reach has none of its routes.
             {"MD 315", {}},
             // A route of no kind is the map's only route of that number, or none.
             {"Rt 315", {"SR-315"}},
             {"Route 315", {"SR-315"}},
             {"Route 161", {}},
         }) {
        EXPECT_EQ(streetsOf(world.geocoder.find(asked)), streets) << asked;
    }
}

TEST(Geocoding, AStreetWithASignInItsNameIsFoundByItsNameAsTyped) {
    const DrawnMap map =
        twoStreetsAndAPoint("County Road #12", "County Road #14", "addr:housenumber=100,addr:street=County Road #12");
    const World world(map.file());
    const std::string house = "100 County Road #12";
    for (const auto& [asked, found] : std::map<std::string, std::vector<std::string>>{
             {"County Road #12", {"County Road #12"}},
             {"county road 12", {"County Road #12"}},
             {house, {house}},
             {"100 County Road #12 #4", {house}},
             {"100 County Road #12, Apt 4", {house}},
         }) {
        EXPECT_EQ(linesOf(world.geocoder.find(asked)), found) << asked;
    }
}

TEST(Geocoding, AStreetIsFoundWithItsElisionsTypedApartOrLeftOut) {
    const DrawnMap map(R"(
    c
a---e---b   f---g
    d       h---i)",
                       {{"aeb", "name=Avenue d'Ostende"},
                        {"ced", "name=Avenue de l'Annonciade"},
                        {"fg", "name=Bretelle Ostende"},
                        {"hi", "name=Linwood Avenue"}});
    const World world(map.file());
    const std::string ostende = "Avenue d'Ostende";
    const std::string crossing = "Avenue d'Ostende & Avenue de l'Annonciade";
    for (const auto& [asked, streets] : std::map<std::string, std::vector<std::string>>{
             {"avenue dostende", {ostende}},
             {"avenue d ostende", {ostende}},
             {"d Ostende", {ostende}},
             {"avenue ostende", {ostende}},
             {"Ostende", {ostende, "Bretelle Ostende"}},
             {"avenue de l annonciade", {"Avenue de l'Annonciade"}},
             {"avenue de annonciade", {"Avenue de l'Annonciade"}},
             {"avenue d ostende & avenue de l annonciade", {crossing}},
             {"ostende & annonciade", {crossing}},
             // Only where the map writes the apostrophe is a letter elided.
             {"inwood ave", {}},
         }) {
        EXPECT_EQ(streetsOf(world.geocoder.find(asked)), streets) << asked;
    }
}

TEST(Geocoding, ACrossingIsFoundByTheShortNamesOfItsStreets) {
    // A short "Broad Street" lies apart from the crossing, which the people of the city call Broad and High.
    const DrawnMap map(R"(
    c
a---e---b   f---g
    d)",
                       {{"aeb", "name=West Broad Street"}, {"ced", "name=High Street"}, {"fg", "name=Broad Street"}});
    const World world(map.file());
    for (const std::string asked : {"Broad St & High St", "broad and high", "W Broad St & High St"}) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(linesOf(found), std::vector<std::string>{"West Broad Street & High Street"}) << asked;
        EXPECT_LT(metresBetween(found[0].point, map['e']), 1);
    }
}

TEST(Geocoding, ACrossingIsFoundWithTheCompassPointsThatTheMapLeavesOut) {
    // "N High Street" and "West Fifth Avenue" run on from the crossing, where the map drops their first words.
    const DrawnMap map(R"(
        c
f---g---e---b
        d
        h
        i)",
                       {{"ced", "name=High Street"},
                        {"dhi", "name=N High Street"},
                        {"fg", "name=West Fifth Avenue"},
                        {"geb", "name=Fifth Avenue"}});
    const World world(map.file());
    for (const std::string asked : {"N High St & W 5th Ave", "W 5th Ave & High St", "S High St & E 5th Ave"}) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U) << asked;
        EXPECT_LT(metresBetween(found[0].point, map['e']), 1) << asked;
    }
    // The "N" of "N St" is the street's whole name.
    EXPECT_THAT(world.geocoder.find("N St & 5th Ave"), IsEmpty());
}

TEST(Geocoding, ACrossingOfRenamedStreetsIsOnePlaceNamedAsAsked) {
    const DrawnMap map(R"(
    c
a---e---b
    d)",
                       {{"ae", "name=West Broad Street"},
                        {"eb", "name=East Broad Street"},
                        {"ce", "name=High Street"},
                        {"ed", "name=South High Street"}});
    const World world(map.file());
    for (const auto& [asked, named] : std::map<std::string, std::string>{
             {"Broad & High", " Broad Street & High Street"},
             {"W Broad & High", "West Broad Street & High Street"},
             {"E Broad St & S High St", "East Broad Street & South High Street"},
             {"S High & W Broad", "South High Street & West Broad Street"},
         }) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U) << asked;
        EXPECT_THAT(found[0].street, EndsWith(named)) << asked;
        EXPECT_LT(metresBetween(found[0].point, map['e']), 1) << asked;
    }
}

TEST(Geocoding, StreetsThatMeetAtACircleMeetOnceAtItsMiddle) {
    // The avenue stops short of the named circle on both sides, joined to it by slip roads that have no name; two
    // streets end on a ring that has no name, and two more on either half of one drawn in two pieces.
    const DrawnMap map(R"(
         c              m           q
a-----bd   ef----g j---k n---o r---s u---v
         h              p           t)",
                       {{"ab", "name=Connecticut Avenue"},
                        {"bd", "highway=primary_link"},
                        {"ef", "highway=primary_link"},
                        {"fg", "name=Connecticut Avenue"},
                        {"cdhec", "junction=roundabout,name=Dupont Circle"},
                        {"jk", "name=Main Street"},
                        {"no", "name=Oak Street"},
                        {"mkpnm", "junction=roundabout"},
                        {"rs", "name=Elm Street"},
                        {"uv", "name=Pine Street"},
                        {"qst", "junction=roundabout"},
                        {"tuq", "junction=roundabout"}});
    const World world(map.file());
    for (const auto& [asked, middle] : std::vector<std::pair<std::string, LatLon>>{
             {"Connecticut Ave & Dupont Cir", interpolate(map['d'], map['e'], 0.5)},
             {"Dupont Circle & Connecticut Avenue", interpolate(map['d'], map['e'], 0.5)},
             {"Main St & Oak St", interpolate(map['k'], map['n'], 0.5)},
             {"Elm St & Pine St", interpolate(map['s'], map['u'], 0.5)},
         }) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U) << asked;
        EXPECT_LT(metresBetween(found[0].point, middle), 1) << asked;
    }
    // An end that stops two blocks' width short of another street does not meet it.
    EXPECT_THAT(world.geocoder.find("Connecticut Ave & Main St"), IsEmpty());
}

TEST(Geocoding, RoutesThatShareARoadMeetWhereTheyJoinAndPart) {
    struct Shape {
        const char* what;
        std::vector<DrawnMap::Item> roads;
    };
    const std::string picture = R"(
a-------b-------c-------d-------e
            f-------g)";
    for (const Shape& shape : {
             Shape{"one road carries both",
                   {{"ab", "highway=motorway,ref=I 71"},
                    {"bcd", "highway=motorway,ref=I 70;I 71"},
                    {"de", "highway=motorway,ref=I 70"}}},
             Shape{"a carriageway of one rejoins the shared road halfway",
                   {{"ab", "highway=motorway,ref=I 71"},
                    {"bcd", "highway=motorway,ref=I 70;I 71"},
                    {"de", "highway=motorway,ref=I 70"},
                    {"cgf", "highway=motorway,oneway=yes,ref=I 71"}}},
             Shape{"one runs on past both ends of a divided road that the other has only",
                   {{"ab", "highway=motorway,ref=I 71"},
                    {"bcd", "highway=motorway,oneway=yes,ref=I 70;I 71"},
                    {"dgfb", "highway=motorway,oneway=yes,ref=I 70;I 71"},
                    {"de", "highway=motorway,ref=I 71"}}},
         }) {
        const DrawnMap map(picture, shape.roads);
        const World world(map.file());
        for (const std::string asked : {"I-71 & I-70", "I-70 & I-71"}) {
            SCOPED_TRACE(std::string(shape.what) + ": " + asked);
            const std::vector<Geocoded> found = world.geocoder.find(asked);
            ASSERT_EQ(found.size(), 2U);
            EXPECT_LT(metresBetween(found[0].point, map['b']), 1);
            EXPECT_LT(metresBetween(found[1].point, map['d']), 1);
        }
    }
}

TEST(Geocoding, ACrossingOfStreetsOfTheNamesAskedComesBeforeThoseThatOnlyHaveTheirWords) {
    // Main Street and Oak Street never meet; streets that have more words than they do meet at x and at y.
    const DrawnMap map(R"(
a--b      c              g
      d---x---e      h---y---i
          f              j)",
                       {{"ab", "name=Main Street"},
                        {"dxe", "name=Main Street Extension"},
                        {"cxf", "name=Oak Street Extension"},
                        {"hyi", "name=Old Main Street"},
                        {"gyj", "name=Oak Street"}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("Main St & Oak St");
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].street, "Old Main Street & Oak Street");
    EXPECT_LT(metresBetween(found[0].point, map['y']), 1);
    EXPECT_LT(metresBetween(found[1].point, map['x']), 1);

    // Main Street Extension meets more streets with Oak Street's words than are listed, the likest of them last.
    std::vector<std::string> oaks;
    for (const char* const word :
         {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Theta", "Iota", "Kappa", "Lambda"}) {
        oaks.push_back(format("Upper Oak Street %s", word));
    }
    oaks.push_back("Zion Oak Street");
    constexpr double kSpacing = 0.002;
    const std::filesystem::path file = writtenMap("likest", [&](std::ostream& osm) {
        osm << "<osm version='0.6'>\n";
        std::string extension;
        for (size_t i = 0; i < oaks.size(); ++i) {
            osm << format("<node id='%zu' lat='0' lon='%f'/><node id='%zu' lat='%f' lon='%f'/>\n"
                          "<way id='%zu'><nd ref='%zu'/><nd ref='%zu'/><tag k='name' v='%s'/>"
                          "<tag k='highway' v='residential'/></way>\n",
                          i + 1, i * kSpacing, i + oaks.size() + 1, kSpacing, i * kSpacing, i + 1, i + oaks.size() + 1,
                          i + 1, oaks[i].c_str());
            extension += format("<nd ref='%zu'/>", i + 1);
        }
        osm << "<way id='100'>" << extension << "<tag k='name' v='Main Street Extension'/>"
            << "<tag k='highway' v='residential'/></way>\n</osm>\n";
    });
    const World crowded(file);
    std::filesystem::remove(file);
    const std::vector<Geocoded> listed = crowded.geocoder.find("Main St & Oak St");
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0].street, "Main Street Extension & Zion Oak Street");
}

TEST(Geocoding, RoadsThatOnlyRampsJoinMeetAtTheirInterchange) {
    // The state route passes over the interstate, with a ramp each way between them; the street passes over it with
    // none. A ramp leaves the interstate for Broad Street, from which a slip road leads on to High Street.
    const DrawnMap map(R"(
     c        e
     k
a--i---j------b-----m
     l              n-----o
     d        f     p-----r)",
                       {{"aijbm", "highway=motorway,ref=I 70"},
                        {"ckld", "highway=motorway,ref=SR 315"},
                        {"kj", "highway=motorway_link"},
                        {"li", "highway=motorway_link"},
                        {"ef", "name=Elm Street"},
                        {"mn", "highway=motorway_link"},
                        {"no", "name=Broad Street"},
                        {"np", "highway=primary_link"},
                        {"pr", "name=High Street"}});
    const World world(map.file());
    for (const std::string asked : {"SR 315 & I-70", "I-70 WB & SR 315"}) {
        const std::vector<Geocoded> found = world.geocoder.find(asked);
        ASSERT_EQ(found.size(), 1U) << asked;
        EXPECT_THAT(found[0].street, HasSubstr("SR-315")) << asked;
        EXPECT_LT(metresBetween(found[0].point, interpolate(map['i'], map['j'], 0.5)), 1) << asked;
    }
    EXPECT_THAT(world.geocoder.find("Elm St & I-70"), IsEmpty());
    EXPECT_THAT(world.geocoder.find("Broad St & I-70"), SizeIs(1));
    EXPECT_THAT(world.geocoder.find("High St & I-70"), IsEmpty());
}

TEST(Geocoding, AStreetThatCrossesAWideCircleMeetsItWhereItJoinsIt) {
    const DrawnMap map(
        R"(
           c

a-d                   e-b

           h)",
        {{"ad", "name=Main Street"}, {"eb", "name=Main Street"}, {"cdhec", "junction=roundabout,name=Grand Circle"}});
    const World world(map.file());
    const std::vector<Geocoded> found = world.geocoder.find("Main St & Grand Cir");
    ASSERT_EQ(found.size(), 2U);
    EXPECT_LT(metresBetween(found[0].point, map['d']), 1);
    EXPECT_LT(metresBetween(found[1].point, map['e']), 1);
}

TEST(Geocoding, AStreetThatEndsBesideAnotherWithNoRoadBetweenDoesNotMeetIt) {
    // A dead end a column short of a freeway, and a lane that runs beside an avenue.
    const DrawnMap map(R"(
g            c
 e   a      b
hf           d)",
                       {{"cd", "highway=motorway,name=Main Street"},
                        {"ab", "name=Elm Street"},
                        {"gh", "name=Oak Avenue"},
                        {"ef", "name=Oak Lane"}});
    const World world(map.file());
    for (const std::string asked : {"Elm St & Main St", "Oak Ave & Oak Ln"}) {
        EXPECT_THAT(world.geocoder.find(asked), IsEmpty()) << asked;
    }
}

TEST(Geocoding, TwoWordsThatThousandsOfStreetsHaveFindTheFewWhereTheyMeet) {
    // Courts and circles that end before they meet, but for one of each.
    constexpr int kEach = 30000;
    constexpr int kInRow = 200;
    constexpr double kSpacing = 0.002;
    const std::filesystem::path file = writtenMap("crossings", [&](std::ostream& osm) {
        osm << "<osm version='0.6'>\n";
        for (int i = 0; i < 2 * kEach; ++i) {
            const double lat = i / kInRow * kSpacing;
            const double lon = i % kInRow * kSpacing;
            osm << format("<node id='%d' lat='%f' lon='%f'/><node id='%d' lat='%f' lon='%f'/>\n", 2 * i + 1, lat, lon,
                          2 * i + 2, lat, lon + kSpacing / 2);
        }
        for (int i = 0; i < 2 * kEach; ++i) {
            // The last circle starts where the first court ends.
            const int start = i == 2 * kEach - 1 ? 2 : 2 * i + 1;
            osm << format("<way id='%d'><nd ref='%d'/><nd ref='%d'/><tag k='highway' v='residential'/>"
                          "<tag k='name' v='%s %d %s'/></way>\n",
                          i + 1, start, 2 * i + 2, i < kEach ? "Maple" : "Oak", i, i < kEach ? "Court" : "Circle");
        }
        osm << "</osm>\n";
    });
    const World world(file);
    std::filesystem::remove(file);
    const std::vector<Geocoded> found = world.geocoder.find("ct & cir");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].street, format("Maple 0 Court & Oak %d Circle", 2 * kEach - 1));
    EXPECT_THAT(world.geocoder.find("Maple 1 Ct & Oak 30001 Cir"), IsEmpty());
}

TEST(PlaceSearching, APageIsTheNearestMatchesHoweverManyTheMapHas) {
    // More cafes than the search looks through one by one, and a few others.
    constexpr int kSide = 60;
    constexpr double kSpacing = 0.0005;
    const std::filesystem::path file = writtenMap("places", [&](std::ostream& osm) {
        osm << "<osm version='0.6'><node id='1' lat='0' lon='0'/><node id='2' lat='0.03' lon='0.03'/>\n";
        for (int i = 0; i < kSide * kSide; ++i) {
            const char* kind = i % 7 == 0 ? "amenity=pharmacy" : "amenity=cafe";
            osm << format("<node id='%d' lat='%f' lon='%f'><tag k='name' v='%s %d'/><tag k='%s' v='%s'/></node>\n",
                          i + 3, i / kSide * kSpacing, i % kSide * kSpacing, i % 11 ? "Corner" : "Blue Door", i,
                          split(kind, "=")[0].c_str(), split(kind, "=")[1].c_str());
        }
        osm << "<way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/></way></osm>\n";
    });
    const World world(file);
    std::filesystem::remove(file);
    const LatLon centre{0.011, 0.017};
    // Deep pages reach beyond the first stretch that the search looks at around the point.
    for (const auto& [text, skip] : std::vector<std::pair<std::string, size_t>>{
             {"", 1200}, {"cafe", 1200}, {"coffee", 5}, {"blue door", 5}, {"blue door", 300}, {"pharm", 400}}) {
        SCOPED_TRACE(text);
        const PlaceQuery query{.centre = centre, .text = text, .skip = skip, .count = 10};
        std::vector<const Place*> all;
        for (size_t id = 1; id <= world.map.places.size(); ++id) {
            const Place* place = world.places.withId(std::to_string(id));
            if (!world.places.find({.centre = place->address.point, .radiusMetres = 1, .text = text, .count = 1})
                     .places.empty()) {
                all.push_back(place);
            }
        }
        std::sort(all.begin(), all.end(), [&](const Place* a, const Place* b) {
            return metresBetween(centre, a->address.point) < metresBetween(centre, b->address.point);
        });
        const PlacePage page = world.places.find(query);
        ASSERT_EQ(page.places.size(), 10U);
        EXPECT_TRUE(page.hasMore);
        for (size_t i = 0; i < page.places.size(); ++i) {
            EXPECT_DOUBLE_EQ(metresBetween(centre, page.places[i]->address.point),
                             metresBetween(centre, all.at(i + skip)->address.point));
        }
    }
    EXPECT_FALSE(world.places.find({.centre = centre, .text = "blue door pharm", .skip = 40, .count = 10}).hasMore);

    // A word said again, or begun by another, asks nothing more, however long the text.
    std::string repeated;
    for (int i = 0; i < 600; ++i) {
        repeated += "Door blu BLUE d ";
    }
    for (const bool namesFirst : {false, true}) {
        const auto found = [&](const std::string& text) {
            return world.places
                .find({.centre = centre, .text = text, .namesFirst = namesFirst, .skip = 20, .count = 10})
                .places;
        };
        ASSERT_EQ(found("blue door").size(), 10U);
        EXPECT_EQ(found(repeated), found("blue door")) << namesFirst;
    }
}

class Search : public ServerTest {
protected:
    Xml search(const std::string& keyword, const std::string& filters, int start = 0) const {
        return bing(
            "search", "Search",
            format(
                "<SearchOptions><Count>10</Count><Filters>%s</Filters><StartingIndex>%d</StartingIndex></SearchOptions>"
                "<StructuredQuery><Keyword>%s</Keyword><Location>%s</Location></StructuredQuery>",
                filters.c_str(), start, keyword.c_str(), text(kCentre).c_str()));
    }

    static std::string clause(const std::vector<std::string>& members, const std::string& operation) {
        return "<Expressions><FilterExpressionBase>" + join(members, "</FilterExpressionBase><FilterExpressionBase>") +
               "</FilterExpressionBase></Expressions><LogicalOperator>" + operation + "</LogicalOperator>";
    }

    static std::string filtersOf(const std::string& metadata) {
        std::vector<std::string> alternatives;
        for (const std::string& group : split(metadata, "|")) {
            const std::vector<std::string> numbers = split(group, ",");
            std::vector<std::string> pairs;
            for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
                pairs.push_back("<FilterValue>" + numbers[i + 1] + "</FilterValue><PropertyId>" + numbers[i] +
                                "</PropertyId>");
            }
            alternatives.push_back(clause(pairs, "And"));
        }
        return clause(alternatives, "Or");
    }
};

TEST_F(Search, PagesFromTheNearestPlaceOutwards) {
    const Xml first = search("", filtersOf("1,103"));
    EXPECT_EQ(first.all("//SearchResultBase").size(), 10U);
    EXPECT_EQ(first["//Name"], kCafe.name);
    EXPECT_EQ(first["//PhoneNumber"], kCafe.phone);
    EXPECT_EQ(first["//Address/AddressLine"], kCafe.streetLine);
    EXPECT_EQ(first["//LocationData/Locations/GeocodeLocation/Latitude"], format("%f", kCafe.point.latitude));
    EXPECT_EQ(search("coffee", "", 10).all("//SearchResultBase").size(), kCafeCount - 10U);
    EXPECT_THAT(search("cafe maree", "").all("//Name"), ElementsAre(kAccentedCafe.name));
    EXPECT_THAT(search("luigi", filtersOf("1,101,2,7|1,201")).all("//Name"), ElementsAre(kPizzeria.name));
    EXPECT_THAT(search("luigi", filtersOf("1,101,2,6")).all("//Name"), IsEmpty());
    std::string longFilter;
    for (int i = 0; i < 2000; ++i) {
        longFilter += "1,999|";
    }
    EXPECT_THAT(search("luigi", filtersOf(longFilter + "1,101,2,7")).all("//Name"), ElementsAre(kPizzeria.name));
}

TEST_F(Search, TheTownHasPlacesInEveryCategory) {
    const Xml categories(server.get("/categories.xml"));
    EXPECT_THAT(categories.all("//subcategory[not(@id = //category/@id)]/@id"), IsEmpty());
    EXPECT_EQ(categories["//category[@id='ROOT']/subcategory[2]/@id"], "FOOD");
    for (const std::string& metadata : categories.all("//category[not(subcategory)]/@metadata")) {
        EXPECT_NE(search("", filtersOf(metadata))["//PhoneNumber[text()]"], "") << metadata;
    }
}

TEST_F(Search, BothGeocodersAnswerInTheirOwnForms) {
    const Xml forward = dds("GeocodeRequest", "<Address><StreetNameAndNumber>204 Tara Rd</StreetNameAndNumber>"
                                              "<Place type='Municipality'>O&apos;Fallon</Place></Address>");
    EXPECT_EQ(forward["//GeocodedAddress/Point/pos"], "36.977838 -122.003910");
    EXPECT_EQ(forward["//Building/@number"], "204");
    EXPECT_EQ(forward["//GeocodeMatchCode/@matchType"], "Exact");
    EXPECT_THAT(forward.all("//Place"), ElementsAre(kState, kCityWithApostrophe));
    EXPECT_EQ(dds("ReverseGeocodeRequest", "<pos>" + text(kCentre) + "</pos>")["//ReverseGeocodedLocation//Street"],
              "Main Street");

    EXPECT_EQ(bing("geocode", "Geocode", "<Address nil='true'/><Query>Main &amp; Broadway</Query>")["//AddressLine"],
              kCrossingName);
    EXPECT_EQ(bing("geocode", "Geocode", "<Address><PostalCode>95091</PostalCode></Address>")["//Locality"],
              kCityWithApostrophe);
    // A number that the map lacks is placed between its neighbours, or else answered with its street, which says so.
    const auto geocode = [&](const std::string& line) {
        return bing("geocode", "Geocode", "<Address><AddressLine>" + line + "</AddressLine></Address>");
    };
    EXPECT_EQ(geocode("415 Cedar St")["//MatchCodes/string"], "Good");
    // A place asked for by its name is answered with that name, and an address with the address itself.
    const Xml museum = geocode(kMuseum.name);
    EXPECT_EQ(museum["//DisplayName"], kMuseum.name);
    EXPECT_EQ(museum["//AddressLine"], kMuseum.streetLine);
    EXPECT_EQ(geocode("415 Cedar St")["//DisplayName"], "415 Cedar Street, Port Alder, CA 95080");
    EXPECT_EQ(geocode("413 Cedar St")["//GeocodeLocation/CalculationMethod"], "Interpolation");
    const Xml street = geocode("9999 Cedar St");
    EXPECT_EQ(street["//AddressLine"], "Cedar Street");
    EXPECT_EQ(street["//MatchCodes/string"], "UpHierarchy");
    EXPECT_EQ(dds("GeocodeRequest", "<Address><StreetNameAndNumber>9999 Cedar St</StreetNameAndNumber></Address>")
                  ["//GeocodeMatchCode/@matchType"],
              "Street");
    const Xml reverse = bing("geocode", "ReverseGeocode",
                             "<Location><Latitude>36.97086</Latitude><Longitude>-122.02077</Longitude></Location>");
    EXPECT_EQ(reverse["//Results/GeocodeResult/DisplayName"], "415 Cedar Street, Port Alder, CA 95080");
    EXPECT_EQ(reverse["//CountryRegion"], "United States");
}

TEST_F(Search, TheCityDatabaseIsAGzippedSqliteFile) {
    const std::string path = server.dataDirectory() / "cities";
    std::ofstream(path) << server.get("/cities.sqlite3.gz").body;
    std::string plain(1 << 20, '\0');
    const gzFile archive = gzopen(path.c_str(), "rb");
    EXPECT_FALSE(gzdirect(archive));
    plain.resize(gzread(archive, plain.data(), plain.size()));
    gzclose(archive);
    std::ofstream(path) << plain;

    Database database(path);
    EXPECT_THAT(database.query("select max(value) from version"), ElementsAre(ElementsAre("1")));
    EXPECT_THAT(
        database.query("select postal_code || ' ' || name || ' ' || up_name || ' ' || state from cities natural "
                       "join postal_codes order by postal_code"),
        ElementsAre(ElementsAre("95080 Port Alder PORT ALDER CA"), ElementsAre("95081 Port Alder PORT ALDER CA"),
                    ElementsAre("95091 O'Fallon O'FALLON CA")));
}

} // namespace
