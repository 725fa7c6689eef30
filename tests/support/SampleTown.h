#pragma once

/// What tests can rely on in the sample town that LocalServices serves. The server's own tests keep this true.
namespace Testing::SampleTown {

struct Point {
    double latitude;
    double longitude;

    /// As any type that is made from a latitude and a longitude.
    template <typename Other>
    Other as() const {
        return Other{latitude, longitude};
    }
};

/// A building, about 25 m from the middle of its street. A house has no name and no telephone number.
struct Site {
    const char* name;
    const char* streetLine;
    const char* city;
    const char* postalCode;
    const char* phone;
    Point point;
};

/// Both ends lie on a road.
struct Trip {
    Point from;
    Point to;
};

constexpr const char* kState = "CA";
constexpr const char* kCity = "Port Alder";
constexpr const char* kCityWithApostrophe = "O'Fallon";
constexpr Point kCityCentre{36.974007, -122.029210};
constexpr Point kOFallonCentre{36.975671, -122.000956};

/// The first-run position: on Main Street (two-way, east to west, 25 mph), halfway between 7th and 8th Avenue.
constexpr Point kCentre{36.973333, -122.025833};
/// West of it on Main Street: 8 m, nearer than a route tells apart; and 20 m, nearer than a car has arrived from.
constexpr Point kBesideCentre{36.973333, -122.025923};
constexpr Point kDoorsFromCentre{36.973333, -122.026058};
/// Buildings set back from Main Street, 35 m south and 60 m north of kCentre: both meet it where the car stands.
constexpr Point kSouthOfCentre{36.973018, -122.025833};
constexpr Point kNorthOfCentre{36.973873, -122.025833};
/// 45 m west and 40 m south of kCentre, 30 m off 7th Avenue: it meets the roads some 115 m along them from kCentre.
constexpr Point kOffSeventhAvenue{36.972973, -122.026340};
/// More than 7 km from any road: no route leads here.
constexpr Point kOpenSea{36.892394, -122.025833};

/// The postal codes are 95080 and 95081 in Port Alder, and 95091 in O'Fallon.
constexpr Site kHouse{"", "415 Cedar Street", kCity, "95080", "", {36.970860, -122.020767}};
constexpr Site kWestcliffHouse{"", "241 Mission Road", kCity, "95081", "", {36.968944, -122.051442}};
constexpr Site kOFallonHouse{"", "204 Tara Road", kCityWithApostrophe, "95091", "", {36.977838, -122.003910}};

/// The nearest to the centre of the town's kCafeCount cafes (category COFFEE), which fill more than a page.
constexpr Site kCafe{"Harbor Light Coffee", "553 Main Street",       kCity, "95080",
                     "(831) 555-0101",      {36.973558, -122.025394}};
constexpr int kCafeCount = 13;
constexpr Site kAccentedCafe{"Café Marée", "162 7th Avenue", kCity,
                             "95080",      "(831) 555-0104", {36.967121, -122.026396}};
constexpr Site kPizzeria{"Luigi's Pizza", "516 Main Street", kCity,
                         "95080",         "(831) 555-0114",  {36.973108, -122.027420}};
constexpr Site kGasStation{"Alder Gas & Go", "667 Main Street", kCity,
                           "95080",          "(831) 555-0136",  {36.973558, -122.018978}};
/// One of the kArticleCount places that have an article.
constexpr Site kMuseum{"Maritime Museum", "384 Harbor Street", kCity,
                       "95080",           "(831) 555-0170",    {36.966363, -122.022456}};
constexpr int kArticleCount = 6;
constexpr Site kAirport{"Port Alder Regional Airport", "1 Airport Road", kCity, "95081", "(831) 555-0100",
                        {36.994017, -122.040861}};

constexpr const char* kCrossingName = "Main Street & Broadway";
constexpr Point kCrossing{36.973333, -122.030054};

/// 375 m west on Main Street, then left into Broadway for 220 m.
constexpr Trip kShortTrip{kCentre, {36.971354, -122.030054}};

/// 5.1 km: north on Mission Road (35 mph), right onto the ramp signed "I-28 E" and "Valley Springs", along the Coast
/// Freeway (65, 55, then 65 mph), off at exit 14 for "O'Fallon" (the right two of four lanes), and right into Fallon
/// Parkway (the right one of two lanes; 40 mph).
constexpr Trip kFreewayTrip{{36.983226, -122.051161}, {36.982326, -122.002194}};
constexpr const char* kFreewayExitNumber = "14";
constexpr Point kFreewayExit{36.987686, -122.006696};
constexpr Point kOnFreewayEastbound{36.985729, -122.042718};

/// West on Main Street, round the roundabout to its third exit, and south on Mission Road.
constexpr Trip kRoundaboutTrip{{36.973333, -122.049022}, {36.971624, -122.051161}};
constexpr int kRoundaboutExit = 3;

/// 1.3 km east on Shoreline Highway (CA-117) over the Harbor Toll Bridge. Without tolls it goes round by Main Street.
constexpr Trip kTollTrip{{36.964721, -122.021330}, {36.964420, -122.006696}};
constexpr Point kTollBridge{36.964872, -122.014874};

/// 150 m against the one-way Pine Street, which runs east: a car goes round, a walker does not.
constexpr Trip kAgainstOneWayTrip{{36.971984, -122.025833}, {36.971984, -122.027522}};
/// Through Founders Park on foot; round it by car.
constexpr Trip kParkTrip{{36.975401, -122.026677}, {36.978009, -122.026677}};

/// Of the town's kIncidentCount incidents, all within 3 km of the centre: road works (code 701) on Broadway, and an
/// accident (code 201, severity 3) on the way of kFreewayTrip.
constexpr int kIncidentCount = 4;
constexpr Point kRoadWorks{36.978009, -122.030054};
constexpr Point kAccident{36.987285, -122.017953};

} // namespace Testing::SampleTown
