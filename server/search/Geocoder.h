#pragma once

#include "server/search/PlaceSearch.h"
#include "server/search/Streets.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

/// An address in parts, as a user typed them. Any may be empty.
struct AddressQuery {
    /// "12 Main St", "Main St", "Main St & 3rd Ave" or the name of a place.
    std::string streetLine;
    std::string city;
    std::string state;
    std::string postalCode;
};

/// Turns addresses into points and back, on any thread.
class Geocoder {
public:
    /// Finds places among those of `places`, each once however many pieces the map draws it in.
    Geocoder(const Map& map, const Localities& localities, const PlaceSearch& places);

    /// The best matches first. A city, state or postal code that is not on the map matches nothing. A house number
    /// that cannot be placed gives its street, and says so.
    std::vector<Geocoded> find(const AddressQuery& query) const;
    /// The same for a whole address in one line, with or without commas.
    std::vector<Geocoded> find(std::string_view text) const;

    /// The nearest house or street. Far from all of them the street line is the point's coordinates.
    Address describe(LatLon point) const;

private:
    struct Query {
        Words streetLine;
        Words city;
        std::string state;
        std::string postalCode;
    };

    std::vector<Query> readingsOf(Words words) const;
    /// Whether the words, after the house number that may begin them, are exactly a street's name.
    bool namesStreet(const Words& line) const;
    std::vector<Geocoded> find(const Query& query) const;
    std::vector<Geocoded> findStreetLine(const Words& line) const;
    /// The house that the line's words begin with the number of: a letter or a fraction that follows the number may
    /// be the house's.
    std::vector<Geocoded> findHouse(const Words& words) const;
    /// Which streets a name stands for: only the one of exactly that name when there is one, or all those like it.
    enum class StreetNames { ExactFirst, Alike };

    std::vector<Geocoded> findCrossings(const Words& words) const;
    std::vector<Geocoded> findCrossings(const Words& words, StreetNames names) const;
    /// The streets like the name, and those like it without the point of the compass that begins it.
    std::vector<const Street*> streetsLike(const Words& name) const;
    std::vector<Geocoded> findOnStreets(const std::string& number, const Words& name) const;
    /// The houses of that number on the streets of the name without the compass point that begins it, where the map
    /// has them exactly; none for a name that begins with no compass point.
    std::vector<Geocoded> housesWithoutDirections(const std::string& number, const Words& name) const;
    std::vector<Geocoded> findPlaces(const Words& name) const;
    std::optional<Address> nearestStreet(LatLon point) const;

    const Map& m_map;
    const Localities& m_localities;
    Streets m_streets;
    BoxIndex m_houses;
    /// The places of the map by the address words of their names, with and without the article that begins them.
    std::map<Words, std::vector<const Place*>> m_placesByName;
    /// The districts of its cities, which are no city of an address, by the same words.
    std::map<Words, std::vector<const Settlement*>> m_districtsByName;
};

} // namespace Services
