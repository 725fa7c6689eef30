#include "server/map/MapCoding.h"

#include "server/base/Digests.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace Services {
namespace {

/// Of the roads, read back at once each on a thread of its own.
constexpr size_t kRoadSlices = 8;
/// Less than this is read sooner than a thread is started for it.
constexpr size_t kBytesWorthAThread = 1 << 20;
/// A kept map of fewer bytes is read in its three parts at once, each whole on a thread of its own; only a larger one
/// reads its slices of roads, its arrays and the index of its roads on threads of their own too. Those threads are for
/// maps of hundreds of megabytes: a city's map of a few megabytes was read a millisecond or two later with them.
constexpr size_t kBytesWorthSlicing = 32 << 20;

template <typename T>
concept Plain = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;

/// Hands its bytes over whenever it holds a good many, and at the end.
class Writer {
public:
    explicit Writer(const std::function<void(std::string_view)>& write) : m_write(write) {}
    ~Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    template <Plain T>
    void put(const T& value) {
        append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    void put(const std::string& text) { putRaw(text.data(), text.size()); }
    template <Plain T>
    void put(const std::vector<T>& items) {
        putRaw(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T), items.size());
    }
    template <typename T>
    requires(!Plain<T>) void put(const std::vector<T>& items) { put(std::span(items)); }
    template <typename T>
    requires(!Plain<T>) void put(std::span<const T> items) {
        put(static_cast<uint64_t>(items.size()));
        for (const T& item : items) {
            put(item);
        }
    }

    void put(const RouteNumber& route) {
        put(route.name);
        put(route.direction);
    }
    void put(const Carriageway& carriageway) {
        put(carriageway.limit.value);
        put(carriageway.limit.inMiles);
        put(carriageway.turnLanes());
        put(carriageway.signedPlaces());
        put(carriageway.signedRoutes());
    }
    void put(const Road& road) {
        put(road.name);
        put(road.routes);
        put(road.exitNumber);
        put(road.roadClass);
        put(road.carAccess);
        for (const bool flag : {road.isWalkable, road.isLink, road.isRoundabout, road.isOneWay, road.isToll,
                                road.isCarpoolOnly, road.isBridge, road.isTunnel}) {
            put(flag);
        }
        put(road.layer);
        put(road.forward);
        put(road.backward);
        put(road.nodes);
        put(road.points);
    }
    void put(const TurnRestriction& restriction) {
        put(restriction.from);
        put(restriction.viaNode);
        put(restriction.viaRoads);
        put(restriction.to);
        put(restriction.isOnly);
    }
    void put(const Address& address) {
        for (const std::string* text :
             {&address.number, &address.street, &address.city, &address.state, &address.postalCode}) {
            put(*text);
        }
        put(address.point);
    }
    void put(const Place& place) {
        put(place.name);
        put(place.address);
        std::vector<uint32_t> kinds;
        for (const PlaceKind* kind : place.kinds) {
            kinds.push_back(static_cast<uint32_t>(kind - PlaceKind::every().data()));
        }
        put(kinds);
        for (const std::string* text : {&place.phone, &place.website, &place.description, &place.encyclopediaPage}) {
            put(*text);
        }
    }
    void put(const Settlement& settlement) {
        put(settlement.name);
        put(settlement.size);
        put(settlement.point);
    }
    void put(const Boundary& boundary) {
        put(boundary.name);
        put(boundary.rings);
        put(boundary.box);
        put(boundary.centre);
    }
    void put(const Scenery::Area& area) {
        put(area.cover);
        put(area.name);
        put(area.rings);
        put(area.box);
        put(area.middle);
    }
    void put(const Scenery::Strand& strand) {
        put(strand.kind);
        put(strand.name);
        put(strand.points);
    }
    void put(const Scenery::Bay& bay) {
        put(bay.name);
        put(bay.point);
    }

    /// Bytes that `fill` writes, after their length, so that a reader can go past them or hand them to another
    /// thread. They are counted first, so that they need never all be in memory.
    void putPart(const std::function<void(Writer&)>& fill) {
        uint64_t bytes = 0;
        const std::function<void(std::string_view)> count = [&](std::string_view piece) { bytes += piece.size(); };
        Writer counter(count);
        fill(counter);
        counter.finish();
        put(bytes);
        fill(*this);
    }

    void finish() {
        m_write(m_bytes);
        m_bytes.clear();
    }

private:
    static constexpr size_t kHandedBytes = 1 << 20;

    void append(const char* data, size_t bytes) {
        if (bytes == 0) {
            return;
        }
        if (m_bytes.size() + bytes > kHandedBytes) {
            finish();
        }
        if (bytes > kHandedBytes) {
            m_write({data, bytes});
        } else {
            m_bytes.append(data, bytes);
        }
    }
    void putRaw(const char* data, size_t bytes, size_t count) {
        put(static_cast<uint64_t>(count));
        append(data, bytes);
    }
    void putRaw(const char* data, size_t bytes) { putRaw(data, bytes, bytes); }

    const std::function<void(std::string_view)>& m_write;
    std::string m_bytes;
};

/// The fewest bytes that an item of this kind is written in: that of one with every text and list empty.
template <typename T>
size_t leastBytesOf() {
    static const size_t least = [] {
        size_t bytes = 0;
        const std::function<void(std::string_view)> count = [&](std::string_view piece) { bytes += piece.size(); };
        Writer writer(count);
        writer.put(T{});
        writer.finish();
        return bytes;
    }();
    return least;
}

[[noreturn]] void refuse(const char* why) {
    throw std::runtime_error(std::string("the prepared map is damaged: ") + why);
}

class Reader {
public:
    Reader(std::string_view bytes, const std::function<void(std::string_view)>& done)
        : m_rest(bytes), m_unreported(bytes.data()), m_done(done) {}

    template <Plain T>
    void get(T& value) {
        std::memcpy(&value, take(sizeof(T)).data(), sizeof(T));
    }
    void get(bool& value) {
        uint8_t byte = 0;
        get(byte);
        if (byte > 1) {
            refuse("a flag is neither set nor clear");
        }
        value = byte == 1;
    }
    template <typename Enum>
    requires std::is_enum_v<Enum>
    void get(Enum& value, Enum last) {
        using Number = std::underlying_type_t<Enum>;
        Number number{};
        get(number);
        const bool isNegative = std::is_signed_v<Number> && number < Number{};
        if (isNegative || number > static_cast<Number>(last)) {
            refuse("a kind is out of range");
        }
        value = static_cast<Enum>(number);
    }
    void get(std::string& text) {
        const std::string_view bytes = take(count(1));
        text.assign(bytes);
    }
    template <Plain T>
    requires(!std::is_same_v<T, bool>) void get(std::vector<T>& items) {
        const size_t size = count(sizeof(T));
        items.resize(size);
        // A piece at a time, so that what has been copied can be let go of before the rest is read.
        auto* const into = reinterpret_cast<char*>(items.data());
        for (size_t done = 0; done < size * sizeof(T); done += kReportedBytes) {
            const size_t piece = std::min(kReportedBytes, size * sizeof(T) - done);
            std::memcpy(into + done, take(piece).data(), piece);
        }
    }
    /// Copies a list of plain items, on a thread of its own if it may take one and is large enough to pay for it, else
    /// where it is waited for. It hears of the bytes that it copied once it is done.
    template <Plain T>
    requires(!std::is_same_v<T, bool>) std::future<void> getApart(std::vector<T>& items, bool mayTakeAThread) {
        const size_t size = count(sizeof(T));
        const std::string_view bytes = take(size * sizeof(T));
        m_unreported = m_rest.data();
        const std::launch launch = mayTakeAThread ? launchFor(bytes.size()) : std::launch::deferred;
        return std::async(launch, [&items, size, bytes, &done = m_done] {
            items.resize(size);
            std::memcpy(items.data(), bytes.data(), bytes.size());
            if (done) {
                done(bytes);
            }
        });
    }
    template <typename T>
    requires(!Plain<T>) void get(std::vector<T>& items) {
        // So that what a damaged count asks for stays in proportion to the bytes that follow.
        items.resize(count(leastBytesOf<T>()));
        for (T& item : items) {
            get(item);
        }
    }
    /// Into as many items as `countAhead` told.
    template <typename T>
    requires(!Plain<T>) void get(std::span<T> items) {
        if (count(leastBytesOf<T>()) != items.size()) {
            refuse("a list is not as long as it was");
        }
        for (T& item : items) {
            get(item);
        }
    }
    /// How many items the list that follows holds, without reading it.
    template <typename T>
    size_t countAhead() const {
        Reader ahead = *this;
        return ahead.count(leastBytesOf<T>());
    }

    void get(RouteNumber& route) {
        get(route.name);
        get(route.direction);
    }
    void get(Carriageway& carriageway) {
        get(carriageway.limit.value);
        get(carriageway.limit.inMiles);
        Signs signs;
        get(signs.turnLanes);
        get(signs.signedPlaces);
        get(signs.signedRoutes);
        carriageway.setSigns(std::move(signs));
    }
    void get(Road& road) {
        get(road.name);
        get(road.routes);
        get(road.exitNumber);
        get(road.roadClass, RoadClass::Path);
        get(road.carAccess, CarAccess::Closed);
        for (bool* flag : {&road.isWalkable, &road.isLink, &road.isRoundabout, &road.isOneWay, &road.isToll,
                           &road.isCarpoolOnly, &road.isBridge, &road.isTunnel}) {
            get(*flag);
        }
        get(road.layer);
        get(road.forward);
        get(road.backward);
        get(road.nodes);
        get(road.points);
        if (road.nodes.size() < 2 || road.nodes.size() != road.points.size()) {
            refuse("a road has no line");
        }
    }
    void get(TurnRestriction& restriction) {
        get(restriction.from);
        get(restriction.viaNode);
        get(restriction.viaRoads);
        get(restriction.to);
        get(restriction.isOnly);
    }
    void get(Address& address) {
        for (std::string* text :
             {&address.number, &address.street, &address.city, &address.state, &address.postalCode}) {
            get(*text);
        }
        get(address.point);
    }
    void get(Place& place) {
        get(place.name);
        get(place.address);
        std::vector<uint32_t> kinds;
        get(kinds);
        for (const uint32_t kind : kinds) {
            if (kind >= PlaceKind::every().size()) {
                refuse("a place is of an unknown kind");
            }
            place.kinds.push_back(&PlaceKind::every()[kind]);
        }
        for (std::string* text : {&place.phone, &place.website, &place.description, &place.encyclopediaPage}) {
            get(*text);
        }
    }
    void get(Settlement& settlement) {
        get(settlement.name);
        get(settlement.size, Settlement::Size::District);
        get(settlement.point);
    }
    void get(Boundary& boundary) {
        get(boundary.name);
        get(boundary.rings);
        get(boundary.box);
        get(boundary.centre);
    }
    void get(Scenery::Area& area) {
        get(area.cover, LandCover::Building);
        get(area.name);
        get(area.rings);
        get(area.box);
        get(area.middle);
    }
    void get(Scenery::Strand& strand) {
        get(strand.kind, LineKind::Railway);
        get(strand.name);
        get(strand.points);
    }
    void get(Scenery::Bay& bay) {
        get(bay.name);
        get(bay.point);
    }

    bool isAtEnd() const { return m_rest.empty(); }
    /// Once all is read.
    void reportRest() {
        if (m_done && m_rest.data() != m_unreported) {
            m_done({m_unreported, static_cast<size_t>(m_rest.data() - m_unreported)});
            m_unreported = m_rest.data();
        }
    }
    /// What `Writer::putPart` wrote. Its bytes are heard of from the reader that reads them, on its own thread: this
    /// one goes past them unread and must not let them go.
    std::string_view part() {
        const std::string_view bytes = take(count(1));
        m_unreported = m_rest.data();
        return bytes;
    }

private:
    std::string_view take(size_t bytes) {
        if (bytes > m_rest.size()) {
            refuse("it ends too soon");
        }
        // What came before has been read by now; what is taken here is read only after this returns.
        if (m_done && static_cast<size_t>(m_rest.data() - m_unreported) >= kReportedBytes) {
            m_done({m_unreported, static_cast<size_t>(m_rest.data() - m_unreported)});
            m_unreported = m_rest.data();
        }
        const std::string_view taken = m_rest.substr(0, bytes);
        m_rest.remove_prefix(bytes);
        return taken;
    }
    /// A count of items of at least this many bytes each, which must fit in what is left.
    size_t count(size_t itemBytes) {
        uint64_t value = 0;
        get(value);
        if (value > m_rest.size() / itemBytes) {
            refuse("a count is larger than what follows");
        }
        return static_cast<size_t>(value);
    }

    static constexpr size_t kReportedBytes = 1 << 22;

    std::string_view m_rest;
    const char* m_unreported;
    const std::function<void(std::string_view)>& m_done;
};

void check(bool holds, const char* why) {
    if (!holds) {
        refuse(why);
    }
}

/// Counts that never fall along the list, from zero to the last.
bool isAscending(const std::vector<uint32_t>& firsts, size_t size, size_t last) {
    return firsts.size() == size && firsts.front() == 0 && firsts.back() == last &&
           std::is_sorted(firsts.begin(), firsts.end());
}

void checkPieces(const Map& map, const RoadPieces& pieces) {
    const size_t arcCount = 2 * pieces.pieces.size();
    check(pieces.arcs.size() == arcCount && pieces.leavingArcs.size() == arcCount &&
              isAscending(pieces.firstArcOfRoad, map.roads.size() + 1, arcCount) &&
              isAscending(pieces.firstLeavingArc, map.nodeCount + 1, arcCount),
          "the roads' pieces do not add up");
    for (size_t road = 0; road < map.roads.size(); ++road) {
        const size_t points = map.roads[road].points.size();
        for (uint32_t arc = pieces.firstArcOfRoad[road]; arc < pieces.firstArcOfRoad[road + 1]; arc += 2) {
            const RoadPieces::Piece& piece = pieces.pieces[arc / 2];
            const bool isFirst = arc == pieces.firstArcOfRoad[road];
            check(piece.road == road && (piece.firstPoint == 0) == isFirst &&
                      piece.firstPoint < pieces.lastPointOf(arc / 2, points) &&
                      pieces.lastPointOf(arc / 2, points) < points,
                  "a piece of road lies outside its road");
            check(piece.traits.roadClass <= RoadClass::Path && piece.traits.carAccess <= CarAccess::Closed,
                  "a piece of road is of an unknown kind");
        }
    }
    for (const uint32_t arc : pieces.leavingArcs) {
        check(arc < arcCount, "a junction names an arc that is not there");
    }
}

/// What the routing and search code index by, checked so that damaged bytes cannot reach past an array.
void checkReferences(const Map& map) {
    // Only the nodes of roads are kept, so that a damaged count cannot ask for arrays larger than the map.
    size_t roadNodes = 0;
    for (const Road& road : map.roads) {
        roadNodes += road.nodes.size();
    }
    check(map.nodeCount <= roadNodes, "there are more nodes than the roads have");
    for (const Road& road : map.roads) {
        for (const NodeId node : road.nodes) {
            check(node < map.nodeCount, "a road names a node that is not there");
        }
    }
    for (const NodeId barrier : map.carBarriers) {
        check(barrier < map.nodeCount, "a barrier is not on the map");
    }
    for (const TurnRestriction& restriction : map.restrictions) {
        check(restriction.from < map.roads.size() && restriction.to < map.roads.size(),
              "a turn restriction names a road that is not there");
        for (const RoadId via : restriction.viaRoads) {
            check(via < map.roads.size(), "a turn restriction names a road that is not there");
        }
    }
    if (map.pieces) {
        checkPieces(map, *map.pieces);
    }
}

} // namespace

std::string encoded(const Map& map) {
    std::string bytes;
    encode(map, [&](std::string_view piece) { bytes += piece; });
    return bytes;
}

void encode(const Map& map, const std::function<void(std::string_view)>& write) {
    Writer writer(write);
    // In parts that are read back at once, each on a thread of its own.
    writer.putPart([&](Writer& part) {
        // In slices, read back at once each on a thread of its own.
        const std::span<const Road> roads(map.roads);
        part.put(static_cast<uint64_t>(kRoadSlices));
        for (size_t slice = 0; slice < kRoadSlices; ++slice) {
            const size_t first = roads.size() * slice / kRoadSlices;
            const size_t end = roads.size() * (slice + 1) / kRoadSlices;
            part.putPart([&](Writer& bytes) { bytes.put(roads.subspan(first, end - first)); });
        }
    });
    writer.putPart([&](Writer& part) {
        part.put(map.scenery.areas);
        part.put(map.scenery.strands);
        part.put(map.scenery.bays);
    });
    writer.putPart([&](Writer& part) {
        const bool hasPieces = map.pieces != nullptr;
        part.put(hasPieces);
        if (hasPieces) {
            part.put(map.pieces->pieces);
            part.put(map.pieces->arcs);
            part.put(map.pieces->firstArcOfRoad);
            part.put(map.pieces->leavingArcs);
            part.put(map.pieces->firstLeavingArc);
        }
    });
    writer.put(map.bounds);
    writer.put(map.restrictions);
    writer.put(std::vector<NodeId>(map.carBarriers.begin(), map.carBarriers.end()));
    writer.put(static_cast<uint64_t>(map.nodeCount));
    writer.put(map.addresses);
    writer.put(map.roadPostalCodes);
    writer.put(map.places);
    writer.put(map.settlements);
    writer.put(map.boundaries);
    writer.finish();
}

namespace {

/// Reads a part that `Writer::putPart` wrote, whole, as `launch` says: on a thread of its own, or where it is waited
/// for.
template <typename Read>
std::future<void> readingOf(std::string_view part, const std::function<void(std::string_view)>& done,
                            std::launch launch, Read read) {
    return std::async(launch, [part, &done, read] {
        Reader reader(part, done);
        read(reader);
        check(reader.isAtEnd(), "a part holds more than it should");
        reader.reportRest();
    });
}

} // namespace

Map decodedMap(std::string_view bytes, const std::function<void(std::string_view)>& done) {
    Reader reader(bytes, done);
    Map map;
    RoadPieces pieces;
    bool hasPieces = false;
    std::vector<Box> roadBoxes;
    std::future<BoxIndex> roadIndex;
    // How what is within a part is read: on a small map, where the part is read.
    const bool isLarge = bytes.size() >= kBytesWorthSlicing;
    const auto launchWithin = [isLarge](size_t size) { return isLarge ? launchFor(size) : std::launch::deferred; };
    // After all that the parts use, so that it goes first.
    std::vector<std::future<void>> parts;
    // Each part is taken whole first, so that a file cut short is refused before any thread starts.
    const std::string_view roads = reader.part();
    const std::string_view scenery = reader.part();
    const std::string_view piecesPart = reader.part();
    parts.push_back(readingOf(roads, done, std::launch::async, [&](Reader& part) {
        uint64_t sliceCount = 0;
        part.get(sliceCount);
        check(sliceCount <= kRoadSlices, "the roads are in too many slices");
        // Each slice begins with its count of roads, so that every slice can be read into its place at once.
        std::vector<std::string_view> sliceBytes;
        std::vector<size_t> firstRoads = {0};
        for (uint64_t slice = 0; slice < sliceCount; ++slice) {
            sliceBytes.push_back(part.part());
            firstRoads.push_back(firstRoads.back() + Reader(sliceBytes.back(), done).countAhead<Road>());
        }
        map.roads.resize(firstRoads.back());
        roadBoxes.resize(firstRoads.back());
        std::vector<std::future<void>> reading;
        for (size_t slice = 0; slice < sliceBytes.size(); ++slice) {
            reading.push_back(
                readingOf(sliceBytes[slice], done, launchWithin(sliceBytes[slice].size()), [&, slice](Reader& bytes) {
                    const size_t first = firstRoads[slice];
                    const size_t end = firstRoads[slice + 1];
                    bytes.get(std::span(map.roads).subspan(first, end - first));
                    for (size_t road = first; road < end; ++road) {
                        roadBoxes[road] = Box::of(map.roads[road].points);
                    }
                }));
        }
        for (std::future<void>& slice : reading) {
            slice.get();
        }
        // Made while the rest is read and checked: on a small map, here, as the other parts are read.
        const std::launch launch = launchWithin(roadBoxes.size() * sizeof(Box));
        roadIndex = std::async(launch, [&roadBoxes] { return BoxIndex(roadBoxes); });
        if (launch == std::launch::deferred) {
            roadIndex.wait();
        }
    }));
    parts.push_back(readingOf(scenery, done, std::launch::async, [&](Reader& part) {
        part.get(map.scenery.areas);
        part.get(map.scenery.strands);
        part.get(map.scenery.bays);
    }));
    parts.push_back(readingOf(piecesPart, done, std::launch::async, [&](Reader& part) {
        part.get(hasPieces);
        if (hasPieces) {
            // Arrays of hundreds of megabytes on a large map, each copied on a thread of its own.
            std::array copying = {part.getApart(pieces.pieces, isLarge), part.getApart(pieces.arcs, isLarge),
                                  part.getApart(pieces.firstArcOfRoad, isLarge),
                                  part.getApart(pieces.leavingArcs, isLarge),
                                  part.getApart(pieces.firstLeavingArc, isLarge)};
            for (std::future<void>& array : copying) {
                array.get();
            }
        }
    }));
    reader.get(map.bounds);
    reader.get(map.restrictions);
    std::vector<NodeId> barriers;
    reader.get(barriers);
    map.carBarriers.insert(barriers.begin(), barriers.end());
    uint64_t nodeCount = 0;
    reader.get(nodeCount);
    map.nodeCount = static_cast<size_t>(nodeCount);
    reader.get(map.addresses);
    reader.get(map.roadPostalCodes);
    reader.get(map.places);
    reader.get(map.settlements);
    reader.get(map.boundaries);
    check(reader.isAtEnd(), "there is more than a map");
    // Should one of them fail, the others are waited for as the list goes, before what they fill.
    for (std::future<void>& part : parts) {
        part.get();
    }
    if (hasPieces) {
        map.pieces = std::make_shared<const RoadPieces>(std::move(pieces));
    }
    checkReferences(map);
    map.roadIndex = roadIndex.get();
    return map;
}

std::launch launchFor(size_t bytes) {
    return bytes >= kBytesWorthAThread ? std::launch::async : std::launch::deferred;
}

uint32_t layoutVersion() {
    static const uint32_t version = [] {
        std::string layout;
        for (const size_t bytes :
             {sizeof(LatLon), sizeof(Box), sizeof(NodeId), sizeof(RoadId), sizeof(Road::layer),
              sizeof(Carriageway::limit.value), sizeof(RoadPieces::Piece), sizeof(RoadPieces::ArcFacts)}) {
            layout += std::to_string(bytes) + ' ';
        }
        for (const PlaceKind& kind : PlaceKind::every()) {
            layout += std::to_string(kind.property) + ' ' + std::to_string(kind.value) + ' ' + std::string(kind.key);
            for (const std::string_view value : kind.tagValues) {
                layout += ' ' + std::string(value);
            }
            layout += '\n';
        }
        const std::string digest = sha256(layout);
        uint32_t version = 0;
        std::memcpy(&version, digest.data(), sizeof(version));
        return version;
    }();
    return version;
}

} // namespace Services
