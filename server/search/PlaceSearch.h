#pragma once

#include "server/search/Localities.h"

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Services {

struct PlaceQuery {
    static constexpr size_t kLargestPage = 100;
    static constexpr size_t kFarthestSkip = 100000;

    LatLon centre;
    double radiusMetres = std::numeric_limits<double>::infinity();
    /// Each word must begin a word of the place's name or of what it is ("coffee", "gas station").
    std::string text;
    std::function<bool(const Place&)> filter = [](const Place&) { return true; };
    /// Whether places whose names match the text come before the others.
    bool namesFirst = false;
    size_t skip = 0;
    size_t count = 0;
};

struct PlacePage {
    /// The nearest first.
    std::vector<const Place*> places;
    bool hasMore = false;
};

/// Finds places, on any thread. One that its map gives no name is answered with the title of its kind.
class PlaceSearch {
public:
    PlaceSearch(const Map& map, const Localities& localities);

    PlacePage find(const PlaceQuery& query) const;

    /// Each place that its map names, once however many pieces it is drawn in: the piece that answers for it, with
    /// what the others say. They last as long as the search does.
    std::vector<const Place*> named() const;

    /// A place's id stays the same for as long as the map does.
    std::string idOf(const Place& place) const;
    /// Null when there is no such place.
    const Place* withId(std::string_view id) const;

private:
    struct Keywords {
        Words name;
        Words all;
    };

    /// The words of a kind's phrases: those that tell of the kind, and those that only join them.
    struct KindWords {
        Words telling;
        Words joining;
    };

    using Ranked = std::vector<std::tuple<bool, double, const Place*>>;

    /// Marks each piece of a place that another piece of it answers for.
    void joinPiecesOfPlaces();
    /// Joins the pieces of one name, in order of latitude, that belong to the place of the first and to no other.
    void joinPlace(const std::vector<uint32_t>& pieces, size_t first, std::vector<bool>& isJoined);
    /// Whether the place passes the query, and where it ranks if it does.
    void rank(const PlaceQuery& query, const Words& wanted, uint32_t index, Ranked& ranked) const;
    const KindWords& kindWordsOf(const PlaceKind& kind) const;
    /// Whether each wanted word begins a word of the place's name or of what it is. A joining word ("de") may instead
    /// be of the phrase of one of its kinds, where another wanted word tells of that kind ("bureau de poste").
    bool matches(const Words& wanted, uint32_t index) const;
    bool joinsAPhrase(const Words& wanted, const std::string& joining, uint32_t index) const;
    Ranked withText(const PlaceQuery& query, const Words& wanted) const;
    /// Nearest first, searching outwards until the page and one more are found.
    Ranked near(const PlaceQuery& query, const Words& wanted) const;

    /// With their addresses completed. A place that the map draws in pieces has the kinds of all of them.
    std::vector<Place> m_places;
    /// Of each place, whether another piece of it is found instead; it keeps its id all the same.
    std::vector<bool> m_isPiece;
    /// Of each place, its name's words, and those with the words that tell of its kinds.
    std::vector<Keywords> m_keywords;
    /// In the order of every kind.
    std::vector<KindWords> m_kindWords;
    /// Each word of a place's keywords, with the places that have it, in order.
    using Index = std::map<std::string, std::vector<uint32_t>>;
    Index m_placesByWord;
    BoxIndex m_index;
    Box m_bounds;
};

} // namespace Services
