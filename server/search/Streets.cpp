#include "server/search/Streets.h"

#include "server/base/Text.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Services {
namespace {

/// Neighbours that are farther apart than this say nothing about what lies between them.
constexpr double kFarthestNeighboursMetres = 1500;
/// Divided roads meet in several nodes, which are one crossing.
constexpr double kOneCrossingMetres = 150;
constexpr size_t kShortestPrefix = 3;
/// House numbers run by the hundred from one crossing to the next.
constexpr int kNumbersInBlock = 100;

enum class Likeness { None, LastWordBegun, HasAllWords };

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

Streets::Streets(const Map& map, const Localities& localities) : m_localities(localities) {
    // Neighbouring roads and houses mostly name one street, whose words need not be worked out again.
    const std::string* lastName = nullptr;
    Street* lastStreet = nullptr;
    const auto streetNamed = [&](const std::string& name) -> Street& {
        if (!lastName || *lastName != name) {
            lastStreet = &m_streets.try_emplace(addressWords(name), Street{name, {}, {}}).first->second;
            lastName = &name;
        }
        return *lastStreet;
    };
    for (const Road& road : map.roads) {
        streetNamed(road.name).roads.push_back(&road);
        for (const RouteNumber& route : road.routes) {
            streetNamed(route.name).roads.push_back(&road);
        }
    }
    for (const Address& address : map.addresses) {
        if (!address.number.empty()) {
            streetNamed(address.street).houses.push_back(&address);
        }
    }
    m_streets.erase(Words());
    for (const Entry& entry : m_streets) {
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

std::vector<const Street*> Streets::named(const Words& name) const {
    if (const auto exact = m_streets.find(name); exact != m_streets.end()) {
        return {&exact->second};
    }
    return alike(name);
}

std::vector<const Street*> Streets::alike(const Words& name) const {
    if (name.empty()) {
        return {};
    }
    std::vector<const Entry*> candidates = candidatesFor(name);
    std::sort(candidates.begin(), candidates.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
    std::map<Likeness, std::vector<const Street*>> byLikeness;
    for (const Entry* street : candidates) {
        byLikeness[likenessOf(street->first, name)].push_back(&street->second);
    }
    byLikeness.erase(Likeness::None);
    return byLikeness.empty() ? std::vector<const Street*>() : byLikeness.rbegin()->second;
}

std::vector<Geocoded> Streets::houses(const Street& street, const std::string& number) const {
    std::vector<Geocoded> found;
    for (const Address* house : street.houses) {
        if (join(plainWords(house->number), "") != number) {
            continue;
        }
        const Address address = m_localities.completed(*house);
        if (std::none_of(found.begin(), found.end(),
                         [&](const Address& other) { return other.city == address.city; })) {
            found.push_back({address, Match::Exact});
        }
    }
    if (!found.empty()) {
        return found;
    }
    if (const std::optional<LatLon> point = interpolated(street, leadingInteger(number).value_or(0))) {
        const Address house{.number = upperCase(number), .street = street.name, .point = *point};
        found.push_back({m_localities.completed(house), Match::Interpolated});
    }
    return found;
}

std::vector<Address> Streets::middles(const Street& street) const {
    std::map<std::string, Line> pointsByCity;
    const auto add = [&](LatLon point) {
        pointsByCity[m_localities.completed({.point = point}).city].push_back(point);
    };
    for (const Road* road : street.roads) {
        add(pointAlong(road->points, lengthOf(road->points) / 2));
    }
    if (street.roads.empty()) {
        add(street.houses.front()->point);
    }
    std::vector<Address> middles;
    for (const auto& city : pointsByCity) {
        const LatLon centre = Box::of(city.second).centre();
        const LatLon middle = *std::min_element(city.second.begin(), city.second.end(), [&](LatLon a, LatLon b) {
            return metresBetween(a, centre) < metresBetween(b, centre);
        });
        middles.push_back(m_localities.completed({.street = street.name, .point = middle}));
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
    std::unordered_set<NodeId> nodesOfFirst;
    for (const Road* road : first.roads) {
        nodesOfFirst.insert(road->nodes.begin(), road->nodes.end());
    }
    std::vector<Address> found;
    for (const Road* road : second.roads) {
        for (size_t i = 0; i < road->nodes.size() && &first != &second; ++i) {
            const LatLon point = road->points[i];
            const auto isSame = [&](const Address& other) {
                return metresBetween(other.point, point) < kOneCrossingMetres;
            };
            if (nodesOfFirst.contains(road->nodes[i]) && std::none_of(found.begin(), found.end(), isSame)) {
                found.push_back(m_localities.completed({.street = first.name + " & " + second.name, .point = point}));
            }
        }
    }
    return found;
}

} // namespace Services
