#pragma once

#include "server/map/Map.h"
#include "server/search/Words.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Services {

/// The cities, states and postal codes of a map, and where they are.
class Localities {
public:
    explicit Localities(const Map& map);

    /// Fills a missing city in from the boundary around the point, if there is one, and any part still missing from
    /// the nearest point that has it; a postal code from what most of the nearest addresses, else roads, agree on.
    Address completed(Address address) const;

    /// The centre of a city, by the address words of its name; null when there is none.
    const Address* city(const Words& name) const;
    const Address* postalCode(const std::string& code) const;
    bool hasState(const std::string& code) const { return m_states.contains(code); }
    /// The codes of the states that the map's addresses name.
    const std::set<std::string>& states() const { return m_states; }

    const std::map<Words, Address>& cities() const { return m_cities; }
    const std::map<std::string, Address>& postalCodes() const { return m_postalCodes; }

private:
    /// The addresses that have a city, or a state.
    struct Source {
        std::string Address::*part;
        BoxIndex index;
    };

    /// The addresses, or roads, that give postal codes.
    struct PostalCodeSource {
        const std::vector<Address>* addresses;
        BoxIndex index;
    };

    void findCentres();
    std::string postalCodeAround(LatLon point) const;
    /// Empty when the source has no code near the point.
    static std::string agreedPostalCode(const PostalCodeSource& source, LatLon point);
    /// The name of the smallest city boundary around the point; null when none is.
    const std::string* cityAround(LatLon point) const;

    const Map& m_map;
    std::vector<Source> m_sources;
    BoxIndex m_boundaries;
    std::array<PostalCodeSource, 2> m_postalCodeSources;
    std::map<Words, Address> m_cities;
    std::map<std::string, Address> m_postalCodes;
    std::set<std::string> m_states;
};

} // namespace Services
