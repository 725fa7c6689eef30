#pragma once

#include "server/search/Localities.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Services {

/// How nearly a found address is the one that was asked for.
enum class Match {
    /// The house, street, crossing, place or locality itself.
    Exact,
    /// A house number that the map lacks, placed between its neighbours on the street.
    Interpolated,
    /// The street of a house number that the map cannot place.
    StreetOnly,
};

struct Geocoded : Address {
    Match match = Match::Exact;
    /// The name of the place or district that was asked for by name; empty for an address, which its parts name.
    std::string name{};
};

/// The roads and houses that share a street name, in whichever city they lie.
struct Street {
    std::string name{};
    std::vector<const Road*> roads;
    std::vector<const Address*> houses;
};

/// Finds streets, houses and crossings by name. The addresses that it gives are complete.
class Streets {
public:
    Streets(const Map& map, const Localities& localities);

    /// Whether a street has exactly that name.
    bool isNamed(const Words& name) const { return m_streets.contains(name); }
    /// The streets of exactly that name or, failing those, the ones whose names come closest to it.
    std::vector<const Street*> named(const Words& name) const;
    /// The streets whose names come closest to it, the one of exactly that name among them.
    std::vector<const Street*> alike(const Words& name) const;

    /// The house of that number in each city that has it; else one point between its neighbours, if it has any, or
    /// beside the nearest number of its block.
    std::vector<Geocoded> houses(const Street& street, const std::string& number) const;
    /// The middle of the street in each city that it runs through.
    std::vector<Address> middles(const Street& street) const;
    std::vector<Address> crossings(const Street& first, const Street& second) const;
    /// Which street of the first list meets which other street of the second, as positions in the lists, in order.
    /// It costs what the streets have of nodes, where asking each pair would cost their product.
    static std::vector<std::pair<size_t, size_t>> meetings(const std::vector<const Street*>& first,
                                                           const std::vector<const Street*>& second);

private:
    using Entry = std::map<Words, Street>::value_type;

    /// Those that may be like the name: the ones that have all its words, the last perhaps only begun.
    std::vector<const Entry*> candidatesFor(const Words& name) const;

    const Localities& m_localities;
    std::map<Words, Street> m_streets;
    /// Each word of a street's name, with the streets that have it.
    std::map<std::string, std::vector<const Entry*>> m_streetsByWord;
};

} // namespace Services
