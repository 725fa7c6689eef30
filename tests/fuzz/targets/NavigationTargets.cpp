#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/address/AddressResults.h"
#include "KTNav/address/CategoryTable.h"
#include "KTNav/guidance/TTSUtils.h"
#include "KTNav/log/GuidanceLogReader.h"
#include "KTNav/providers/bing/BingResponseParser.h"
#include "KTNav/providers/dds/DDSConfig.h"
#include "KTNav/providers/dds/DDSRMDClientContext.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSRouteAssembler.h"
#include "KTNav/providers/dds/DDSTrafficContext.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"
#include "KTNav/providers/generic/GenericResponseParser.h"
#include "KTNav/providers/inrix/InrixConfig.h"
#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/providers/inrix/InrixTrafficContext.h"
#include "KTNav/streets/NearestStreetSearch.h"
#include "KTNav/streets/Tile.h"
#include "KTNav/streets/TileBuilder.h"
#include "KTNav/streets/TileFormat.h"
#include "KTNetwork/HTTPRequest.h"
#include "tests/fuzz/targets/Target.h"
#include "tests/support/SampleTown.h"
#include "tests/support/core/HttpServer.h"

#include <gtest/gtest.h>

namespace Fuzz {
namespace {

using namespace KTNav;
using KTCore::adoptRef;
using KTCore::ERROR_NONE;
using KTCore::makeRef;
using KTCore::MemoryStream;
using KTCore::ObjectRef;
using KTNetwork::HTTPRequest;
using Testing::ScriptedReply;

constexpr int kNearbyMetres = 2000;
constexpr float kHeadingDegrees = 90;

GeoPoint townCentre() {
    return Testing::SampleTown::kCentre.as<GeoPoint>();
}

ObjectRef<HTTPRequest> answeredWith(Bytes reply) {
    const auto request = adoptRef(HTTPRequest::alloc());
    request->setResponseStream(makeRef<MemoryStream>(reply));
    return request;
}

/// For the providers that read a reply only as the answer to a request of their own.
class Service : public Testing::HttpServer {
public:
    Service(const char* group, const char* key, Bytes reply) {
        setReply(ScriptedReply::ok(std::string(reply)));
        getConfig()->setString(group, key, url().c_str());
    }
};

/// Asks an optimized route what guidance, the map and the voice would ask.
void follow(const Route& route) {
    for (const Maneuver* maneuver : route.getManeuvers()) {
        TTSUtils::maneuverToString(maneuver, true, true);
        route.getNextManeuver(maneuver);
        route.getWaypoint(maneuver).getManeuverIndex();
    }
    for (int segment = 0; segment < route.getSegmentCount(); ++segment) {
        const Route::Position middle(segment, 0.5f);
        TTSUtils::metresToString(route.distanceFromPositionToManeuver(middle), true);
        route.timeFromPositionToWaypoint(middle);
        route.timeFromPositionToDestination(middle);
        route.segment_speed_limit(segment);
    }
    Route::Position position;
    route.snapTo(townCentre(), nullptr, kHeadingDegrees, Route::kWholeRoute, &position);
    route.getPoint(route.getRelativePosition(position, kNearbyMetres));
    route.getPoint(route.getRelativePosition(position, -kNearbyMetres));
    adoptRef(Route::createSubRoute(&route, 1, Route::kLastManeuver));
    MemoryStream saved;
    route.serializeTo(&saved);
}

AddressList stopsInTown(int count) {
    AddressList stops;
    while (stops.getCount() < count) {
        stops.add(makeRef<Address>(townCentre()));
    }
    return stops;
}

void completeAndFollow(Route& route, const AddressList& stops) {
    for (const Address* stop : stops) {
        route.addWaypoint(*stop);
    }
    if (route.optimize() == ERROR_NONE) {
        follow(route);
    }
}

template <int (*Reader)(HTTPRequest*, AddressResults*)>
void readAddresses(Bytes bytes) {
    AddressResults results;
    Reader(answeredWith(bytes), &results);
    for (const Address* address : results) {
        address->toLongString(true, false);
        TTSUtils::metresToString(townCentre().calcDistance(address->getPoint()), true);
    }
}

void readDDSPlaces(Bytes bytes) {
    readAddresses<DDSResponseParser::geocodeResponse>(bytes);
    readAddresses<DDSResponseParser::reverseGeocodeResponse>(bytes);
    DDSPortrayMapResponse map;
    DDSResponseParser::portrayMapResponse(answeredWith(bytes), &map);
}

void readDDSRoute(Bytes bytes) {
    DDSXMLMessage message;
    const DDSMessage::Request& answer = message.addRequest("");
    if (DDSResponseParser::ddsXMLResponse(answeredWith(bytes), &message) != ERROR_NONE) {
        return;
    }
    for (const int stopCount : {1, 2}) {
        const AddressList stops = stopsInTown(stopCount);
        std::vector<int> order(stopCount);
        Route* route = nullptr;
        if (DDSRouteAssembler(Context::Type::DDS, answer, stops).assemble(order.data(), &route) == ERROR_NONE) {
            completeAndFollow(*adoptRef(route), stops);
        }
    }
}

void readDDSOlderRoute(Bytes bytes) {
    if (Route* route = nullptr; DDSResponseParser::determineRouteResponse(answeredWith(bytes), &route) == ERROR_NONE) {
        completeAndFollow(*adoptRef(route), stopsInTown(1));
    }
}

void readBingRoute(Bytes bytes) {
    KTCore::ArrayList<GeoPoint> points;
    Route::ManeuverList maneuvers;
    if (BingResponseParser::calculateRouteResponse(answeredWith(bytes), &points, &maneuvers) != ERROR_NONE) {
        return;
    }
    Route route;
    for (const GeoPoint& point : points) {
        route.addPoint(point);
    }
    for (Maneuver* maneuver : maneuvers) {
        route.addManeuver(maneuver);
    }
    completeAndFollow(route, stopsInTown(1));
}

void readBingPlaces(Bytes bytes) {
    readAddresses<BingResponseParser::geocodeResponse>(bytes);
    readAddresses<BingResponseParser::searchResponse>(bytes);
}

void findIncidents(TrafficContext&& provider) {
    TrafficIncidentList incidents;
    provider.sendProbeAndFindIncidents("", {}, nullptr, townCentre(), 0, kNearbyMetres, incidents);
}

void readDDSTraffic(Bytes bytes) {
    const Service service(DDSConfigGroup, DDSConfigURL, bytes);
    findIncidents(DDSTrafficContext());
}

void readInrixSignIn(Bytes bytes) {
    const Service service(InrixConfigGroup, InrixConfigAuthURL, bytes);
    KTCore::File::unlink(KTCore::File::Root::Caches, InrixConfigFilename);
    InrixTokenService::reset();
    InrixTokenService::fetchToken();
}

void readInrixTraffic(Bytes bytes) {
    Service service(InrixConfigGroup, InrixConfigAuthURL, "");
    service.setReply(ScriptedReply::ok(R"(<Inrix><DeviceID>1</DeviceID></Inrix>
        <AuthToken expiry="2030-01-01T00:00:00Z">1</AuthToken><ServerPath Region="NA" Type="Mobile">)" +
                                       service.url() + "</ServerPath>"));
    InrixTokenService::reset();
    ASSERT_EQ(InrixTokenService::fetchToken(), ERROR_NONE);
    service.setReply(ScriptedReply::ok(std::string(bytes)));
    findIncidents(InrixTrafficContext());
}

void walkFrom(RMD::Tile& tile, const RMD::Feature* feature) {
    constexpr float kTileSides = 0.1f;
    for (const std::uint16_t connectorId : {tile.getHeadConnectorId(feature), tile.getTailConnectorId(feature)}) {
        const RMD::Position end{&tile, feature, nullptr, connectorId};
        const RMD::Connector* connector = tile.getConnector(connectorId);
        RMD::Position next;
        RMD::Tile::getNextStreetFeature(end, &next, true);
        for (int index = 0; connector && index < connector->getConnectionCount(); ++index) {
            RMD::Tile::getConnectedFeature(end, index, &next);
        }
    }
    for (const float distance : {kTileSides, -kTileSides}) {
        RMD::Position position{&tile, feature, tile.getSegment(feature, 0)};
        RMD::Tile::advancePosition(position, distance);
        tile.localToWorld(position);
    }
}

KTCore::Vector2i townTile() {
    return {RMD::convertXToTileX(RMD::convertLonToX(townCentre().getLongitude())),
            RMD::convertYToTileY(RMD::convertLatToY(townCentre().getLatitude()))};
}

void walkStreets(const RMD::TileData& data) {
    std::vector<ObjectRef<Street>> streets;
    for (const std::string& key : data.keys) {
        DDSRMDClientContext().buildStreet(key.c_str(), *streets.emplace_back(makeRef<Street>()));
    }
    // A copy lies next to it, so that walks cross an edge.
    RMD::Tile tile(townTile(), data, streets);
    RMD::Tile neighbour(townTile() + KTCore::Vector2i(1, 0), data, streets);
    tile.linkNeighbour(RMD::EDGE_EAST, neighbour);
    RMD::NearestStreetSearch(kHeadingDegrees).searchTile(&tile, tile.worldToLocal(townCentre()));
    for (int index = 0; index < tile.getFeatureCount(); ++index) {
        walkFrom(tile, tile.getFeature(index));
    }
}

void readDDSStreets(Bytes bytes) {
    const Service service(DDSConfigGroup, DDSConfigURL, bytes);
    DDSRMDClientContext provider;
    provider.setType(Context::Type::DDS);
    RMD::TileBuilder builder;
    builder.begin(townTile().x, townTile().y);
    provider.buildTile(GeoBounds(townCentre(), kNearbyMetres), &builder);
    if (const std::optional<RMD::TileData> data = builder.finish()) {
        ASSERT_TRUE(data->isConsistent());
        walkStreets(*data);
    }
}

void readStreetTile(Bytes bytes) {
    MemoryStream stream(bytes);
    if (RMD::TileData data; RMD::readTile(stream, data) == ERROR_NONE) {
        walkStreets(data);
    }
}

void readCategories(Bytes bytes) {
    MemoryStream stream(bytes);
    CategoryTable().read(&stream);
}

void readStoredRoute(Bytes bytes) {
    MemoryStream stream(bytes);
    if (Route route; route.serializeFrom(&stream, true) == ERROR_NONE) {
        follow(route);
    }
}

void readGuidanceLog(Bytes bytes) {
    struct Follower final : GuidanceLogReader::Delegate {
        int readRoute(Route* route, int) override {
            follow(*route);
            return ERROR_NONE;
        }
    } follower;
    adoptRef(GuidanceLogReader::create(makeRef<MemoryStream>(bytes)))->read(&follower);
}

} // namespace

Targets navigationTargets() {
    return {
        {"dds-route", readDDSRoute},        {"dds-older-route", readDDSOlderRoute},
        {"dds-places", readDDSPlaces},      {"dds-streets", readDDSStreets},
        {"dds-traffic", readDDSTraffic},    {"bing-route", readBingRoute},
        {"bing-places", readBingPlaces},    {"generic-search", readAddresses<GenericResponseParser::searchResponse>},
        {"inrix-sign-in", readInrixSignIn}, {"inrix-traffic", readInrixTraffic},
        {"categories", readCategories},     {"stored-route", readStoredRoute},
        {"guidance-log", readGuidanceLog},  {"street-tile", readStreetTile},
    };
}

} // namespace Fuzz
