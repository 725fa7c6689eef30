#include "server/search/Streets.h"

#include "server/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace Services {
namespace {

/// Neighbours that are farther apart than this say nothing about what lies between them.
constexpr double kFarthestNeighboursMetres = 1500;
constexpr size_t kShortestPrefix = 3;
/// A street's end this near another street meets it, though the map draws a gap where they join.
constexpr double kNearEndMetres = 25;
/// How far from such an end the roads that join the two streets are looked for.
constexpr double kJoiningRoadsMetres = 2 * kNearEndMetres;
/// A roundabout wider than this is a road of its own, which streets meet where they join it rather than at its middle.
constexpr double kWidestCircleMetres = 250;
/// The ramps of one interchange leave and join the roads within this distance of each other, and lead no farther.
constexpr double kInterchangeMetres = 1000;
/// House numbers run by the hundred from one crossing to the next.
constexpr int kNumbersInBlock = 100;
/// Pieces of one name that lie this far apart are two streets, though in one town: where a street breaks off at
/// tracks or a park, it goes on nearer than this.
constexpr double kOneStreetGapMetres = 1000;

/// Whether the house of that key is the one of the plain number asked for, where the map has none of just that
/// number: one with a letter or a fraction after it ("723b", "226 1/2"), or a range of one side of the street that
/// holds it ("12-16" holds 14).
bool holdsNumber(const std::string& key, const std::string& asked) {
    const std::optional<int> number = leadingInteger(asked);
    if (!number || asked.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Not "1700block" or "1812nquinn", which only begin with the number.
    if (key.size() > asked.size() && key.starts_with(asked)) {
        const std::string_view after = std::string_view(key).substr(asked.size());
        if (isHouseNumberSuffix(after) || (after.front() == ' ' && isFraction(after.substr(1)))) {
            return true;
        }
    }
    const size_t dash = key.find('-');
    const std::optional<int> first = leadingInteger(key);
    const std::optional<int> last = dash == std::string::npos ? std::nullopt : leadingInteger(key.substr(dash + 1));
    return first && last && *first <= *number && *number <= *last && (*number - *first) % 2 == 0;
}

enum class Likeness { None, LastWordBegun, HasAllWords };

/// Which stretch of their name each of the roads is on, as the position of one road of that stretch: roads that share
/// a node, or whose ends lie near each other, are on one, and so are those that such roads join.
std::vector<size_t> stretchesOf(const std::vector<const Road*>& roads) {
    std::vector<size_t> stretch(roads.size());
    std::iota(stretch.begin(), stretch.end(), 0);
    const auto find = [&](size_t road) {
        while (stretch[road] != road) {
            road = stretch[road] = stretch[stretch[road]];
        }
        return road;
    };
    const auto join = [&](size_t a, size_t b) { stretch[find(a)] = find(b); };
    std::unordered_map<NodeId, size_t> roadAt;
    std::vector<std::pair<LatLon, size_t>> ends;
    for (size_t road = 0; road < roads.size(); ++road) {
        for (const NodeId node : roads[road]->nodes) {
            if (const auto [known, isNew] = roadAt.try_emplace(node, road); !isNew) {
                join(road, known->second);
            }
        }
        ends.emplace_back(roads[road]->points.front(), road);
        ends.emplace_back(roads[road]->points.back(), road);
    }
    // In order of latitude, the ends near one lie just after it.
    std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first.lat < b.first.lat; });
    const double band = kOneStreetGapMetres / kMetresPerDegree;
    for (size_t first = 0; first < ends.size(); ++first) {
        for (size_t other = first + 1; other < ends.size() && ends[other].first.lat - ends[first].first.lat <= band;
             ++other) {
            if (find(ends[first].second) != find(ends[other].second) &&
                metresBetween(ends[first].first, ends[other].first) <= kOneStreetGapMetres) {
                join(ends[first].second, ends[other].second);
            }
        }
    }
    for (size_t road = 0; road < roads.size(); ++road) {
        stretch[road] = find(road);
    }
    return stretch;
}

Likeness likenessOf(const Words& name, const Words& wanted) {
    auto next = name.begin();
    for (size_t i = 0; i + 1 < wanted.size(); ++i) {
        next = std::find(next, name.end(), wanted[i]);
        if (next++ == name.end()) {
            return Likeness::None;
        }
    }
    const std::string& last = wanted.back();
    if (std::find(next, name.end(), last) != name.end()) {
        return Likeness::HasAllWords;
    }
    const bool begun = std::any_of(next, name.end(), [&](const std::string& word) { return word.starts_with(last); });
    return begun && last.size() >= kShortestPrefix ? Likeness::LastWordBegun : Likeness::None;
}

/// The box and what lies within that many metres of it.
Box grown(const Box& box, double metres) {
    Box larger = Box::around({box.south, box.west}, metres);
    const Box northEast = Box::around({box.north, box.east}, metres);
    larger.extend({northEast.north, northEast.east});
    return larger;
}

/// The middle of a circle that is one place, else where the street joins it.
LatLon middleOr(const Box& circle, LatLon joint) {
    const double widthMetres = metresBetween({circle.south, circle.west}, {circle.south, circle.east});
    const double heightMetres = metresBetween({circle.south, circle.west}, {circle.north, circle.west});
    return std::max(widthMetres, heightMetres) <= kWidestCircleMetres ? circle.centre() : joint;
}

bool isRamp(const Road& road) {
    return road.isLink && road.carAccess != CarAccess::Closed;
}

int numberOf(const Address* house) {
    return leadingInteger(house->number).value_or(0);
}

/// Between the nearest lower and higher numbers: those on the same side of the street if there are such.
std::optional<LatLon> between(const Street& street, int number) {
    for (const bool sameSideOnly : {true, false}) {
        const Address* lower = nullptr;
        const Address* higher = nullptr;
        for (const Address* house : street.houses) {
            const int other = numberOf(house);
            if (other <= 0 || (sameSideOnly && other % 2 != number % 2)) {
                continue;
            }
            if (other <= number && (!lower || other > numberOf(lower))) {
                lower = house;
            }
            if (other >= number && (!higher || other < numberOf(higher))) {
                higher = house;
            }
        }
        if (lower && higher && metresBetween(lower->point, higher->point) <= kFarthestNeighboursMetres) {
            const double span = std::max(1, numberOf(higher) - numberOf(lower));
            return interpolate(lower->point, higher->point, (number - numberOf(lower)) / span);
        }
    }
    return std::nullopt;
}

/// Beyond the first or last number that the map knows of its block, the nearest of them is the best guess: on the
/// same side of the street if it can be.
std::optional<LatLon> besideBlockNeighbour(const Street& street, int number) {
    for (const bool sameSideOnly : {true, false}) {
        const Address* nearest = nullptr;
        for (const Address* house : street.houses) {
            const int other = numberOf(house);
            const bool isCandidate = other > 0 && other / kNumbersInBlock == number / kNumbersInBlock &&
                                     (!sameSideOnly || other % 2 == number % 2);
            if (isCandidate && (!nearest || std::abs(other - number) < std::abs(numberOf(nearest) - number))) {
                nearest = house;
            }
        }
        if (nearest) {
            return nearest->point;
        }
    }
    return std::nullopt;
}

std::optional<LatLon> interpolated(const Street& street, int number) {
    if (number <= 0) {
        return std::nullopt;
    }
    const std::optional<LatLon> point = between(street, number);
    return point ? point : besideBlockNeighbour(street, number);
}

} // namespace

Streets::Streets(const Map& map, const Localities& localities) : m_map(map), m_localities(localities) {
    // Neighbouring roads and houses mostly name one street, whose words need not be worked out again.
    const std::string* lastName = nullptr;
    Street* lastStreet = nullptr;
    std::unordered_set<NodeId> rampNodes;
    const auto streetNamed = [&](const std::string& name) -> Street& {
        if (!lastName || *lastName != name) {
            lastStreet = &m_streets.try_emplace(addressWords(name), Street{name, {}, {}}).first->second;
            lastName = &name;
        }
        return *lastStreet;
    };
    for (const Road& road : map.roads) {
        for (const NodeId node : road.isRoundabout ? road.nodes : std::vector<NodeId>()) {
            m_roundaboutAt.emplace(node, &road);
        }
        if (isRamp(road)) {
            rampNodes.insert(road.nodes.begin(), road.nodes.end());
        }
        streetNamed(road.name).roads.push_back(&road);
        for (const RouteNumber& route : road.routes) {
            streetNamed(route.name).roads.push_back(&road);
        }
    }
    for (const Road& road : map.roads) {
        const bool isThrough = !isRamp(road) && road.carAccess != CarAccess::Closed;
        for (const NodeId node : road.nodes) {
            if (!rampNodes.contains(node)) {
                continue;
            }
            std::vector<const Road*>& roads = m_roadsAtRamps[node];
            if (roads.empty() || roads.back() != &road) {
                roads.push_back(&road);
            }
            if (isThrough) {
                m_rampExits.insert(node);
            }
        }
    }
    for (const Address& address : map.addresses) {
        if (!address.number.empty()) {
            streetNamed(address.street).houses.push_back(&address);
        }
    }
    m_streets.erase(Words());
    for (const Entry& entry : m_streets) {
        for (std::string& word : elidedWords(entry.second.name)) {
            m_elidedWords.insert(std::move(word));
        }
        for (const std::string& word : std::set<std::string>(entry.first.begin(), entry.first.end())) {
            m_streetsByWord[word].push_back(&entry);
        }
    }
}

std::vector<const Streets::Entry*> Streets::candidatesFor(const Words& name) const {
    const auto withWord = [this](const std::string& word) {
        const auto found = m_streetsByWord.find(word);
        return found == m_streetsByWord.end() ? std::vector<const Entry*>() : found->second;
    };
    if (name.size() > 1) {
        // Every word but the last must be whole, so the rarest of them is enough to start from.
        std::vector<const Entry*> fewest = withWord(name.front());
        for (size_t i = 1; i + 1 < name.size() && !fewest.empty(); ++i) {
            if (std::vector<const Entry*> others = withWord(name[i]); others.size() < fewest.size()) {
                fewest = std::move(others);
            }
        }
        return fewest;
    }
    const std::string& last = name.back();
    if (last.size() < kShortestPrefix) {
        return withWord(last);
    }
    std::set<const Entry*> begun;
    for (auto word = m_streetsByWord.lower_bound(last); word != m_streetsByWord.end() && word->first.starts_with(last);
         ++word) {
        begun.insert(word->second.begin(), word->second.end());
    }
    return {begun.begin(), begun.end()};
}

std::vector<Words> Streets::readingsOf(const Words& name) const {
    std::vector<Words> readings = {name};
    const auto isElided = [this](const std::string& word) { return m_elidedWords.contains(word); };
    if (Words joined = withElisionsJoined(name, isElided); joined != name) {
        readings.push_back(std::move(joined));
    }
    for (Words& added : withElisionsAdded(readings.back(), isElided)) {
        readings.push_back(std::move(added));
    }
    return readings;
}

std::vector<const Street*> Streets::exactly(const Words& name) const {
    for (const Words& reading : readingsOf(name)) {
        if (const auto exact = m_streets.find(reading); exact != m_streets.end()) {
            return {&exact->second};
        }
    }
    // A route named without its kind ("Route 315") is meant only where the map has one kind of route of that number.
    std::vector<const Street*> routes;
    for (const std::vector<Words>& kind : routeSpellings(name, m_localities.states())) {
        std::vector<const Street*> ofKind;
        for (const Words& spelling : kind) {
            if (const auto route = m_streets.find(spelling); route != m_streets.end()) {
                ofKind.push_back(&route->second);
            }
        }
        if (!ofKind.empty() && !routes.empty()) {
            return {};
        }
        routes.insert(routes.end(), ofKind.begin(), ofKind.end());
    }
    return routes;
}

std::vector<const Street*> Streets::named(const Words& name) const {
    std::vector<const Street*> streets = exactly(name);
    return streets.empty() ? alike(name) : streets;
}

std::vector<const Street*> Streets::alike(const Words& name) const {
    if (name.empty()) {
        return {};
    }
    // A street is as like the name as its likest reading.
    const auto byName = [](const Entry* a, const Entry* b) { return a->first < b->first; };
    std::map<const Entry*, Likeness, decltype(byName)> candidates(byName);
    for (const Words& reading : readingsOf(name)) {
        for (const Entry* street : candidatesFor(reading)) {
            Likeness& likeness = candidates[street];
            likeness = std::max(likeness, likenessOf(street->first, reading));
        }
    }
    std::map<Likeness, std::vector<const Street*>> byLikeness;
    for (const auto& [street, likeness] : candidates) {
        byLikeness[likeness].push_back(&street->second);
    }
    byLikeness.erase(Likeness::None);
    return byLikeness.empty() ? std::vector<const Street*>() : byLikeness.rbegin()->second;
}

std::vector<Geocoded> Streets::houses(const Street& street, const std::string& number) const {
    const std::string asked = houseNumberKey(number);
    std::vector<Geocoded> found = housesNumbered(street, [&](const std::string& key) { return key == asked; });
    // "723 South Broadway" is the house that the map numbers "723-B" where it has no 723 itself.
    if (found.empty()) {
        found = housesNumbered(street, [&](const std::string& key) { return holdsNumber(key, asked); });
    }
    if (!found.empty()) {
        return found;
    }
    if (const std::optional<LatLon> point = interpolated(street, leadingInteger(asked).value_or(0))) {
        const Address house{.number = upperCase(asked), .street = street.name, .point = *point};
        found.push_back({m_localities.completed(house), Match::Interpolated});
    }
    return found;
}

std::vector<Geocoded> Streets::housesNumbered(const Street& street,
                                              const std::function<bool(const std::string&)>& isAsked) const {
    std::vector<Geocoded> found;
    // A house of the number is mapped more than once (the building and its door, the city written one way and
    // another), but two streets of the name in one town each have their own.
    std::optional<std::vector<size_t>> stretches;
    // Where each house answered lies on its street, and how far from it: of the copies of one house the one nearest
    // the street is kept, since a driver arrives there, where another may lie across a large site ("3501 Boston
    // Street" is drawn by the road and again at the water's edge).
    std::map<std::pair<Words, size_t>, size_t> housed;
    std::vector<double> awayMetres;
    for (const Address* house : street.houses) {
        const std::string key = houseNumberKey(house->number);
        if (!isAsked(key)) {
            continue;
        }
        if (!stretches) {
            stretches = stretchesOf(street.roads);
        }
        const Address address = m_localities.completed(*house);
        // On the stretch that passes nearest to it.
        size_t stretch = 0;
        double leastMetres = std::numeric_limits<double>::infinity();
        for (size_t road = 0; road < street.roads.size(); ++road) {
            if (const double metres = nearestOn(street.roads[road]->points, house->point).awayMetres;
                metres < leastMetres) {
                leastMetres = metres;
                stretch = (*stretches)[road];
            }
        }
        const auto mappedAgain = std::find_if(found.begin(), found.end(), [&](const Geocoded& known) {
            return houseNumberKey(known.number) == key && metresBetween(known.point, address.point) <= kOneHouseMetres;
        });
        const bool isMappedAgain = mappedAgain != found.end();
        size_t same = isMappedAgain ? static_cast<size_t>(mappedAgain - found.begin()) : found.size();
        if (const auto [kept, isNew] = housed.try_emplace({addressWords(address.city), stretch}, same);
            !isNew && !isMappedAgain) {
            same = kept->second;
        }
        if (same == found.size()) {
            found.push_back({address, Match::Exact});
            awayMetres.push_back(leastMetres);
        } else if (leastMetres < awayMetres[same]) {
            found[same] = {address, Match::Exact};
            awayMetres[same] = leastMetres;
        }
    }
    return found;
}

std::vector<Address> Streets::middles(const Street& street) const {
    struct Piece {
        const Road* road;
        LatLon middle;
        double metres;
    };
    // By city, and in each by the stretches that lie too far apart to be one street.
    std::map<std::pair<std::string, size_t>, std::vector<Piece>> piecesByCity;
    const std::vector<size_t> stretches = stretchesOf(street.roads);
    for (size_t index = 0; index < street.roads.size(); ++index) {
        const Road* road = street.roads[index];
        const double metres = lengthOf(road->points);
        const LatLon middle = pointAlong(road->points, metres / 2);
        piecesByCity[{m_localities.completed({.point = middle}).city, stretches[index]}].push_back(
            {road, middle, metres});
    }
    std::vector<Address> middles;
    if (street.roads.empty()) {
        middles.push_back(m_localities.completed({.street = street.name, .point = street.houses.front()->point}));
    }
    struct Stretch {
        const std::string* city;
        double metres;
        LatLon middle;
    };
    std::vector<Stretch> answered;
    for (const auto& [cityAndStretch, pieces] : piecesByCity) {
        // Each piece weighs as much as it is long, so that a stub or a lane far along the street, which the map gives
        // its name, draws the centre no nearer to itself than its length warrants.
        double lat = 0;
        double lon = 0;
        double metres = 0;
        for (const Piece& piece : pieces) {
            lat += piece.middle.lat * piece.metres;
            lon += piece.middle.lon * piece.metres;
            metres += piece.metres;
        }
        const LatLon centre = metres > 0 ? LatLon{lat / metres, lon / metres} : pieces.front().middle;
        // The centre may lie in a gap between pieces, or off a bent street, so the answer is the middle of the piece
        // that passes nearest to it rather than the nearest point, which may be a piece's end.
        const Piece& nearest = *std::min_element(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
            return nearestOn(a.road->points, centre).awayMetres < nearestOn(b.road->points, centre).awayMetres;
        });
        answered.push_back({&cityAndStretch.first, metres, nearest.middle});
    }
    // In each city the longest stretch comes first: a caller that takes one answer means the street that most of the
    // name's length belongs to, not a stub of it across the town.
    std::stable_sort(answered.begin(), answered.end(), [](const Stretch& a, const Stretch& b) {
        return *a.city != *b.city ? *a.city < *b.city : a.metres > b.metres;
    });
    for (const Stretch& stretch : answered) {
        Address middle = m_localities.completed({.street = street.name, .point = stretch.middle});
        // Stretches that would be answered in the same words are one answer, the longest's: a user could not choose
        // between them.
        const auto readsAlike = [&](const Address& other) {
            return std::tie(other.number, other.street, other.city, other.state, other.postalCode) ==
                   std::tie(middle.number, middle.street, middle.city, middle.state, middle.postalCode);
        };
        if (std::none_of(middles.begin(), middles.end(), readsAlike)) {
            middles.push_back(std::move(middle));
        }
    }
    return middles;
}

std::vector<std::pair<size_t, size_t>> Streets::meetings(const std::vector<const Street*>& first,
                                                         const std::vector<const Street*>& second) {
    // The nodes of the shorter list are looked up from the other's.
    const bool isFirstShorter = first.size() <= second.size();
    const std::vector<const Street*>& kept = isFirstShorter ? first : second;
    const std::vector<const Street*>& walked = isFirstShorter ? second : first;
    std::unordered_map<NodeId, std::vector<size_t>> keptAt;
    for (size_t i = 0; i < kept.size(); ++i) {
        for (const Road* road : kept[i]->roads) {
            for (const NodeId node : road->nodes) {
                std::vector<size_t>& streets = keptAt[node];
                if (streets.empty() || streets.back() != i) {
                    streets.push_back(i);
                }
            }
        }
    }
    std::set<std::pair<size_t, size_t>> pairs;
    for (size_t j = 0; j < walked.size(); ++j) {
        for (const Road* road : walked[j]->roads) {
            for (const NodeId node : road->nodes) {
                const auto found = keptAt.find(node);
                for (size_t i = 0; found != keptAt.end() && i < found->second.size(); ++i) {
                    const size_t k = found->second[i];
                    if (kept[k] != walked[j]) {
                        pairs.insert(isFirstShorter ? std::pair(k, j) : std::pair(j, k));
                    }
                }
            }
        }
    }
    return {pairs.begin(), pairs.end()};
}

std::vector<Address> Streets::crossings(const Street& first, const Street& second) const {
    // Routes that share a road ("I-70" and "I-71" on one way) meet where the shared stretch begins and ends, not at
    // each node along it, nor where a carriageway that carries only one of them rejoins it: there each must arrive on
    // a road of its own, or end. A route ends at a node where all its roads there leave it the same way: one road
    // ending, or the two carriageways of a divided road, one starting and the other ending. A road split at the node
    // leaves it both ways, and so carries the route on.
    struct Reach {
        /// The bearings from the node along each of the roads that reach it, two for a road that passes through.
        std::vector<double> ways;
        bool hasOwnRoad = false;
    };
    using Reaches = std::unordered_map<NodeId, Reach>;
    const auto reachesOf = [](const Street& street, const Street& other) {
        const std::unordered_set<const Road*> roadsOfOther(other.roads.begin(), other.roads.end());
        Reaches reaches;
        for (const Road* road : street.roads) {
            const bool isOwn = !roadsOfOther.contains(road);
            const Line& points = road->points;
            for (size_t i = 0; i < road->nodes.size(); ++i) {
                Reach& reach = reaches[road->nodes[i]];
                if (i > 0) {
                    reach.ways.push_back(bearingBetween(points[i], points[i - 1]));
                }
                if (i + 1 < road->nodes.size()) {
                    reach.ways.push_back(bearingBetween(points[i], points[i + 1]));
                }
                reach.hasOwnRoad = reach.hasOwnRoad || isOwn;
            }
        }
        return reaches;
    };
    const auto arrivesOrEnds = [](const Reach& reach) {
        const auto leavesOneWay = [&](double way) {
            return std::all_of(reach.ways.begin(), reach.ways.end(),
                               [&](double other) { return std::abs(turnBetween(way, other)) < kRightAngle; });
        };
        return reach.hasOwnRoad || std::all_of(reach.ways.begin(), reach.ways.end(), leavesOneWay);
    };
    if (&first == &second) {
        return {};
    }
    const Reaches ofFirst = reachesOf(first, second);
    const Reaches ofSecond = reachesOf(second, first);
    std::vector<Address> found;
    for (const Road* road : second.roads) {
        for (size_t i = 0; i < road->nodes.size(); ++i) {
            const auto reach = ofFirst.find(road->nodes[i]);
            if (reach == ofFirst.end() || !arrivesOrEnds(reach->second) ||
                !arrivesOrEnds(ofSecond.at(road->nodes[i]))) {
                continue;
            }
            const LatLon point = placeOf(first, second, road->nodes[i], road->points[i]);
            const auto isSame = [&](const Address& other) {
                return metresBetween(other.point, point) < kOneCrossingMetres;
            };
            if (std::none_of(found.begin(), found.end(), isSame)) {
                found.push_back(m_localities.completed({.street = first.name + " & " + second.name, .point = point}));
            }
        }
    }
    return found;
}

LatLon Streets::placeOf(const Street& first, const Street& second, NodeId node, LatLon point) const {
    const auto ring = m_roundaboutAt.find(node);
    for (const Street* street : {&first, &second}) {
        const bool isOwn = ring != m_roundaboutAt.end() &&
                           std::find(street->roads.begin(), street->roads.end(), ring->second) != street->roads.end();
        if (isOwn) {
            return circleOf(*street, *ring->second, point);
        }
    }
    return point;
}

LatLon Streets::circleOf(const Street& street, const Road& ring, LatLon joint) {
    // A circle is often drawn in pieces, all of which lie near any one of them.
    Box circle;
    for (const Road* road : street.roads) {
        if (road->isRoundabout && nearestOn(road->points, ring.points.front()).awayMetres < kOneCrossingMetres) {
            for (const LatLon along : road->points) {
                circle.extend(along);
            }
        }
    }
    return middleOr(circle, joint);
}

std::vector<Address> Streets::nearCrossings(const std::vector<const Street*>& first,
                                            const std::vector<const Street*>& second) const {
    // The roads around the shorter list are asked for, and looked up in the other.
    const auto roadCount = [](const std::vector<const Street*>& streets) {
        size_t count = 0;
        for (const Street* street : streets) {
            count += street->roads.size();
        }
        return count;
    };
    const bool isFirstShorter = roadCount(first) <= roadCount(second);
    const std::vector<const Street*>& walked = isFirstShorter ? first : second;
    const std::vector<const Street*>& looked = isFirstShorter ? second : first;
    StreetsOfRoads ofLooked;
    for (size_t i = 0; i < looked.size(); ++i) {
        for (const Road* road : looked[i]->roads) {
            ofLooked[road].push_back(i);
        }
    }
    std::vector<Address> found;
    for (const Street* street : walked) {
        const auto add = [&](const Street& other, LatLon point) {
            const auto isSame = [&](const Address& known) {
                return metresBetween(known.point, point) < kOneCrossingMetres;
            };
            if (&other != street && std::none_of(found.begin(), found.end(), isSame)) {
                const std::string name =
                    isFirstShorter ? street->name + " & " + other.name : other.name + " & " + street->name;
                found.push_back(m_localities.completed({.street = name, .point = point}));
            }
        };
        for (const Road* road : street->roads) {
            addNearEnds(*street, *road, looked, ofLooked, add);
        }
        addInterchanges(*street, looked, ofLooked, add);
    }
    return found;
}

bool Streets::isJoined(const Road& ends, NodeId end, LatLon point, const Road& line) const {
    // Slip roads have no name of their own, and may leave the street a little before the end that the map gives it.
    std::unordered_map<NodeId, std::vector<const Road*>> roadsAt;
    for (const RoadId id : m_map.roadIndex.touching(Box::around(point, kJoiningRoadsMetres))) {
        const Road& road = m_map.roads[id];
        if (road.carAccess != CarAccess::Closed && (&road == &ends || road.name.empty() || road.isLink)) {
            for (const NodeId node : road.nodes) {
                roadsAt[node].push_back(&road);
            }
        }
    }
    const std::unordered_set<NodeId> nodesOfLine(line.nodes.begin(), line.nodes.end());
    std::unordered_set<NodeId> reached = {end};
    for (std::vector<NodeId> next = {end}; !next.empty();) {
        const NodeId node = next.back();
        next.pop_back();
        if (nodesOfLine.contains(node)) {
            return true;
        }
        for (const Road* road : roadsAt[node]) {
            for (const NodeId along : road->nodes) {
                if (reached.insert(along).second) {
                    next.push_back(along);
                }
            }
        }
    }
    return false;
}

void Streets::addNearEnds(const Street& street, const Road& road, const std::vector<const Street*>& others,
                          const StreetsOfRoads& ofOthers, const std::function<void(const Street&, LatLon)>& add) const {
    const auto touching = [&](const Box& box, const std::function<void(const Road&, const Street&)>& visit) {
        for (const RoadId id : m_map.roadIndex.touching(box)) {
            const Road& near = m_map.roads[id];
            if (const auto streets = ofOthers.find(&near); streets != ofOthers.end()) {
                for (const size_t i : streets->second) {
                    visit(near, *others[i]);
                }
            }
        }
    };
    const auto endsNear = [&](const Road& ends, const Road& line, const std::function<void(LatLon)>& meet) {
        for (const size_t end : {size_t{0}, ends.nodes.size() - 1}) {
            const LatLon point = ends.points[end];
            if (nearestOn(line.points, point).awayMetres <= kNearEndMetres &&
                isJoined(ends, ends.nodes[end], point, line)) {
                meet(point);
            }
        }
    };
    touching(grown(Box::of(road.points), kNearEndMetres), [&](const Road& near, const Street& other) {
        endsNear(road, near, [&](LatLon end) { add(other, near.isRoundabout ? circleOf(other, near, end) : end); });
        endsNear(near, road, [&](LatLon end) { add(other, road.isRoundabout ? circleOf(street, road, end) : end); });
    });
    // A roundabout that is neither street's, on which both end.
    for (size_t i = 0; i < road.nodes.size(); ++i) {
        const auto roundabout = m_roundaboutAt.find(road.nodes[i]);
        if (roundabout == m_roundaboutAt.end()) {
            continue;
        }
        const std::vector<const Road*> ring = ringOf(*roundabout->second);
        const auto isOwn = [&](const Road* piece) {
            return ofOthers.contains(piece) ||
                   std::find(street.roads.begin(), street.roads.end(), piece) != street.roads.end();
        };
        if (std::any_of(ring.begin(), ring.end(), isOwn)) {
            continue;
        }
        std::unordered_set<NodeId> ringNodes;
        Box circle;
        for (const Road* piece : ring) {
            ringNodes.insert(piece->nodes.begin(), piece->nodes.end());
            for (const LatLon point : piece->points) {
                circle.extend(point);
            }
        }
        touching(circle, [&](const Road& near, const Street& other) {
            if (std::any_of(near.nodes.begin(), near.nodes.end(), [&](NodeId at) { return ringNodes.contains(at); })) {
                add(other, middleOr(circle, road.points[i]));
            }
        });
    }
}

void Streets::addInterchanges(const Street& street, const std::vector<const Street*>& others,
                              const StreetsOfRoads& ofOthers,
                              const std::function<void(const Street&, LatLon)>& add) const {
    // An interchange has many ramps, which leave and join the roads some way apart: it is one place, the middle of
    // where they do.
    std::map<size_t, std::vector<Box>> interchanges;
    const auto addJoint = [&](size_t other, LatLon from, LatLon to) {
        std::vector<Box>& ofOther = interchanges[other];
        const LatLon middle = interpolate(from, to, 0.5);
        auto interchange = std::find_if(ofOther.begin(), ofOther.end(), [&](const Box& known) {
            return metresBetween(known.centre(), middle) < kInterchangeMetres;
        });
        if (interchange == ofOther.end()) {
            interchange = ofOther.insert(ofOther.end(), Box());
        }
        interchange->extend(from);
        interchange->extend(to);
    };
    for (const Road* road : street.roads) {
        if (std::none_of(road->nodes.begin(), road->nodes.end(),
                         [&](NodeId node) { return m_roadsAtRamps.contains(node); })) {
            continue;
        }
        // Where each node that the ramps reach was left from.
        std::unordered_map<NodeId, LatLon> leftFrom;
        std::vector<NodeId> next;
        for (size_t i = 0; i < road->nodes.size(); ++i) {
            if (m_roadsAtRamps.contains(road->nodes[i]) && leftFrom.emplace(road->nodes[i], road->points[i]).second) {
                next.push_back(road->nodes[i]);
            }
        }
        while (!next.empty()) {
            const NodeId node = next.back();
            next.pop_back();
            const LatLon from = leftFrom.at(node);
            for (const Road* ramp : m_roadsAtRamps.at(node)) {
                if (!isRamp(*ramp)) {
                    continue;
                }
                for (size_t i = 0; i < ramp->nodes.size(); ++i) {
                    // A node already reached needs no distance worked out again.
                    if (leftFrom.contains(ramp->nodes[i]) ||
                        metresBetween(from, ramp->points[i]) > kInterchangeMetres) {
                        continue;
                    }
                    leftFrom.emplace(ramp->nodes[i], from);
                    // A ramp that reaches another road leaves the driver on it: the ramps on from there are its.
                    if (!m_rampExits.contains(ramp->nodes[i])) {
                        next.push_back(ramp->nodes[i]);
                    }
                    for (const Road* joined : m_roadsAtRamps.at(ramp->nodes[i])) {
                        const auto streets = ofOthers.find(joined);
                        for (size_t k = 0; streets != ofOthers.end() && k < streets->second.size(); ++k) {
                            addJoint(streets->second[k], from, ramp->points[i]);
                        }
                    }
                }
            }
        }
    }
    for (const auto& [other, places] : interchanges) {
        for (const Box& interchange : places) {
            add(*others[other], interchange.centre());
        }
    }
}

std::vector<const Road*> Streets::ringOf(const Road& piece) const {
    std::vector<const Road*> ring = {&piece};
    std::unordered_set<NodeId> ringNodes(piece.nodes.begin(), piece.nodes.end());
    for (size_t i = 0; i < ring.size(); ++i) {
        for (const RoadId id : m_map.roadIndex.touching(Box::of(ring[i]->points))) {
            const Road& near = m_map.roads[id];
            const bool joins = near.isRoundabout && near.name == piece.name &&
                               std::find(ring.begin(), ring.end(), &near) == ring.end() &&
                               std::any_of(near.nodes.begin(), near.nodes.end(),
                                           [&](NodeId node) { return ringNodes.contains(node); });
            if (joins) {
                ring.push_back(&near);
                ringNodes.insert(near.nodes.begin(), near.nodes.end());
            }
        }
    }
    return ring;
}

} // namespace Services
