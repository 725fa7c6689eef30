#include "server/search/Localities.h"

#include <algorithm>

namespace Services {
namespace {

using Group = std::vector<const Address*>;

/// How far around a point its neighbours' postal codes are asked, and how many of the nearest are. Where houses
/// stand close, the nearest lie within a small part of the reach, which is looked at first.
constexpr double kNeighbourReachMetres = 400;
constexpr double kFirstNeighbourReachMetres = 50;
constexpr double kNeighbourReachGrowth = 2;
constexpr size_t kNeighboursAsked = 5;

BoxIndex postalCodeIndex(const std::vector<Address>& addresses) {
    return BoxIndex::of(addresses, [](const Address& address) {
        return address.postalCode.empty() ? Box() : Box::around(address.point, 0);
    });
}

/// The member nearest to the group's mean position, without its street.
Address middleOf(const Group& group) {
    LatLon mean;
    for (size_t i = 0; i < group.size(); ++i) {
        mean = interpolate(mean, group[i]->point, 1.0 / static_cast<double>(i + 1));
    }
    Address middle = **std::min_element(group.begin(), group.end(), [&](const Address* a, const Address* b) {
        return metresBetween(a->point, mean) < metresBetween(b->point, mean);
    });
    middle.number.clear();
    middle.street.clear();
    return middle;
}

template <typename Key>
const Address* lookUp(const std::map<Key, Address>& addresses, const Key& key) {
    const auto found = addresses.find(key);
    return found == addresses.end() ? nullptr : &found->second;
}

} // namespace

Localities::Localities(const Map& map)
    : m_map(map), m_boundaries(BoxIndex::of(map.boundaries, [](const Boundary& boundary) { return boundary.box; })),
      m_postalCodeSources{{{&map.addresses, postalCodeIndex(map.addresses)},
                           {&map.roadPostalCodes, postalCodeIndex(map.roadPostalCodes)}}} {
    for (std::string Address::*part : {&Address::city, &Address::state}) {
        m_sources.push_back({part, BoxIndex::of(map.addresses, [part](const Address& address) {
                                 return (address.*part).empty() ? Box() : Box::around(address.point, 0);
                             })});
    }
    findCentres();
}

void Localities::findCentres() {
    std::map<std::string, Group> byCity;
    std::map<std::string, Group> byPostalCode;
    for (const Address& address : m_map.addresses) {
        byCity[address.city].push_back(&address);
        byPostalCode[address.postalCode].push_back(&address);
        m_states.insert(address.state);
    }
    for (const Address& road : m_map.roadPostalCodes) {
        byPostalCode[road.postalCode].push_back(&road);
    }
    byCity.erase("");
    byPostalCode.erase("");
    m_states.erase("");

    const auto addCity = [this](const std::string& name, LatLon centre) {
        Address city = completed({.city = name, .point = centre});
        city.postalCode.clear();
        m_cities.emplace(addressWords(name), std::move(city));
    };
    for (const Settlement& settlement : m_map.settlements) {
        if (settlement.size != Settlement::Size::District) {
            addCity(settlement.name, settlement.point);
        }
    }
    for (const Boundary& boundary : m_map.boundaries) {
        addCity(boundary.name, boundary.centre);
    }
    for (const auto& city : byCity) {
        addCity(city.first, middleOf(city.second).point);
    }
    for (const auto& code : byPostalCode) {
        m_postalCodes.emplace(code.first, completed(middleOf(code.second)));
    }
}

Address Localities::completed(Address address) const {
    if (const std::string* city = address.city.empty() ? cityAround(address.point) : nullptr) {
        address.city = *city;
    }
    for (const Source& source : m_sources) {
        std::string& part = address.*source.part;
        if (const std::optional<uint32_t> nearest = part.empty() ? source.index.nearest(address.point) : std::nullopt) {
            part = m_map.addresses[*nearest].*source.part;
        }
    }
    if (address.postalCode.empty()) {
        address.postalCode = postalCodeAround(address.point);
    }
    return address;
}

std::string Localities::postalCodeAround(LatLon point) const {
    // A road's census tag may name the code of the far end of a long street, and one stray address across a border
    // that of the next country: what most of the nearest agree on names the area, and tagged addresses are asked
    // before roads.
    for (const PostalCodeSource& source : m_postalCodeSources) {
        if (std::string agreed = agreedPostalCode(source, point); !agreed.empty()) {
            return agreed;
        }
    }
    const Address* nearest = nullptr;
    for (const PostalCodeSource& source : m_postalCodeSources) {
        const std::optional<uint32_t> index = source.index.nearest(point);
        const Address* candidate = index ? &(*source.addresses)[*index] : nullptr;
        if (candidate && (!nearest || metresBetween(candidate->point, point) < metresBetween(nearest->point, point))) {
            nearest = candidate;
        }
    }
    return nearest ? nearest->postalCode : "";
}

std::string Localities::agreedPostalCode(const PostalCodeSource& source, LatLon point) {
    std::vector<std::pair<double, const Address*>> neighbours;
    for (double reach = kFirstNeighbourReachMetres;
         neighbours.size() < kNeighboursAsked && reach <= kNeighbourReachMetres; reach *= kNeighbourReachGrowth) {
        neighbours.clear();
        for (const uint32_t index : source.index.touching(Box::around(point, reach))) {
            const Address& neighbour = (*source.addresses)[index];
            if (const double metres = metresBetween(neighbour.point, point); metres <= reach) {
                neighbours.emplace_back(metres, &neighbour);
            }
        }
    }
    std::sort(neighbours.begin(), neighbours.end());
    neighbours.resize(std::min(neighbours.size(), kNeighboursAsked));
    std::map<std::string_view, size_t> votes;
    for (const auto& neighbour : neighbours) {
        ++votes[neighbour.second->postalCode];
    }
    // Of codes named as often, the nearest neighbour's.
    std::string_view agreed;
    for (const auto& neighbour : neighbours) {
        if (votes[neighbour.second->postalCode] > votes[agreed]) {
            agreed = neighbour.second->postalCode;
        }
    }
    return std::string(agreed);
}

const std::string* Localities::cityAround(LatLon point) const {
    const Boundary* smallest = nullptr;
    const auto areaOf = [](const Box& box) { return (box.north - box.south) * (box.east - box.west); };
    for (const uint32_t index : m_boundaries.touching(Box::around(point, 0))) {
        const Boundary& boundary = m_map.boundaries[index];
        if (boundary.contains(point) && (!smallest || areaOf(boundary.box) < areaOf(smallest->box))) {
            smallest = &boundary;
        }
    }
    return smallest ? &smallest->name : nullptr;
}

const Address* Localities::city(const Words& name) const {
    return lookUp(m_cities, name);
}

const Address* Localities::postalCode(const std::string& code) const {
    return lookUp(m_postalCodes, code);
}

} // namespace Services
