#pragma once

#include "server/search/Localities.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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
    /// Divided roads meet in several nodes, and renamed ones under several names, which are one crossing.
    static constexpr double kOneCrossingMetres = 150;

    Streets(const Map& map, const Localities& localities);

    /// Whether a street has exactly that name, or is the route that it names as the map writes it.
    bool isNamed(const Words& name) const { return !exactly(name).empty(); }
    /// The streets of exactly that name or, failing those, the ones whose names come closest to it.
    std::vector<const Street*> named(const Words& name) const;
    /// The streets whose names come closest to it, the one of exactly that name among them.
    std::vector<const Street*> alike(const Words& name) const;

    /// Houses of one number that lie this near each other are one house that the map draws twice.
    static constexpr double kOneHouseMetres = 100;

    /// The house of that number in each city that has it, however the map writes the number ("723-B" for "723b");
    /// else the houses whose numbers hold it ("723-B" for "723"); else one point between its neighbours, if it has
    /// any, or beside the nearest number of its block.
    std::vector<Geocoded> houses(const Street& street, const std::string& number) const;
    /// The middle of the street in each city that it runs through, and of each stretch of it there that lies too far
    /// from the rest to be one street and that another city or postal code tells apart: by city, and in each the
    /// longest first.
    std::vector<Address> middles(const Street& street) const;
    std::vector<Address> crossings(const Street& first, const Street& second) const;
    /// Where streets that share no node still meet, for those that no pair of the lists meets at a node: one ends
    /// a few metres from the other, both end on a roundabout that is neither's, or ramps lead from one to the other.
    /// It costs what the shorter list has of roads, and the roads around them.
    std::vector<Address> nearCrossings(const std::vector<const Street*>& first,
                                       const std::vector<const Street*>& second) const;
    /// Which street of the first list meets which other street of the second, as positions in the lists, in order.
    /// It costs what the streets have of nodes, where asking each pair would cost their product.
    static std::vector<std::pair<size_t, size_t>> meetings(const std::vector<const Street*>& first,
                                                           const std::vector<const Street*>& second);

private:
    using Entry = std::map<Words, Street>::value_type;
    /// The streets of a list that each road belongs to, as positions in the list.
    using StreetsOfRoads = std::unordered_map<const Road*, std::vector<size_t>>;

    /// The houses of the street whose numbers' keys pass the test, once each.
    std::vector<Geocoded> housesNumbered(const Street& street,
                                         const std::function<bool(const std::string&)>& isAsked) const;
    /// Where two streets that share the node meet: a street that meets a circle meets it at the circle's middle,
    /// wherever it joins the ring, so that it meets it once.
    LatLon placeOf(const Street& first, const Street& second, NodeId node, LatLon point) const;
    /// The middle of the circle that the street makes with the ring and the other roundabouts of it near the ring, or
    /// the joint where a street joins it when the circle is too wide to be one place.
    static LatLon circleOf(const Street& street, const Road& ring, LatLon joint);
    /// Whether roads that cars may take lead from the end of `ends` to `line` within a few metres, so that a driver
    /// turns from one into the other where the map leaves a gap between them.
    bool isJoined(const Road& ends, NodeId end, LatLon point, const Road& line) const;
    /// Where an end of a road of `street` lies near one of `others`, or an end of theirs near it, or both reach a
    /// roundabout that is neither's: `add` hears of each such street and the place where they meet.
    void addNearEnds(const Street& street, const Road& road, const std::vector<const Street*>& others,
                     const StreetsOfRoads& ofOthers, const std::function<void(const Street&, LatLon)>& add) const;

    /// The name as typed, and as it would be with the elisions that people type apart or leave out joined or put back
    /// where a street's name has them ("avenue d ostende" and "avenue ostende" for "Avenue d'Ostende").
    std::vector<Words> readingsOf(const Words& name) const;
    /// Where ramps lead from a road of `street` to one of `others` within an interchange's width: `add` hears of each
    /// such street, once for each interchange, at its middle.
    void addInterchanges(const Street& street, const std::vector<const Street*>& others, const StreetsOfRoads& ofOthers,
                         const std::function<void(const Street&, LatLon)>& add) const;
    /// The roundabout that the piece is of, as the pieces of its name that join it, the piece first.
    std::vector<const Road*> ringOf(const Road& piece) const;
    /// The street of exactly that name; else the route that it names, as the map writes it ("SR 315" for "OH 315").
    std::vector<const Street*> exactly(const Words& name) const;
    /// Those that may be like the name: the ones that have all its words, the last perhaps only begun.
    std::vector<const Entry*> candidatesFor(const Words& name) const;

    const Map& m_map;
    const Localities& m_localities;
    /// The roundabout that each of their nodes lies on.
    std::unordered_map<NodeId, const Road*> m_roundaboutAt;
    /// Every road through each node of the ramps and slip roads that cars may take, the ramps among them, in the
    /// map's order: the interchanges that they make are found without looking round them.
    std::unordered_map<NodeId, std::vector<const Road*>> m_roadsAtRamps;
    /// Those of them that other roads for cars pass through.
    std::unordered_set<NodeId> m_rampExits;
    std::map<Words, Street> m_streets;
    /// The words of streets' names that begin with "d'" or "l'", as address words join them.
    std::unordered_set<std::string> m_elidedWords;
    /// Each word of a street's name, with the streets that have it.
    std::map<std::string, std::vector<const Entry*>> m_streetsByWord;
};

} // namespace Services
