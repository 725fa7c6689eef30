#include "server/search/PlaceSearch.h"

#include "server/base/Text.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace Services {
namespace {

constexpr double kFirstReachMetres = 1000;
constexpr double kReachGrowth = 4;
constexpr size_t kMostCandidates = 2000;
/// The map often draws one station or shop as several pieces of one name (the shop, each canopy over the pumps):
/// pieces this near each other are one place, while two shops of one chain across a street are further apart.
constexpr double kSamePlaceMetres = 40;

/// The words that join those of a kind's phrase ("bureaux de poste"), with "d" and "l" of an elided "d'" and "l'":
/// on their own they say nothing of the kind, so that one finds a kind only beside a word of its phrase that does.
const std::set<std::string, std::less<>> kJoiningWords = {"de", "du", "des", "la", "le",  "les",
                                                          "d",  "l",  "a",   "au", "aux", "et"};

const size_t kLongestJoiningWord = std::ranges::max(kJoiningWords, {}, &std::string::size).size();

bool isJoining(const std::string& word) {
    // Most words are longer than any joining word, and are told apart without a look in the list.
    return word.size() <= kLongestJoiningWord && kJoiningWords.contains(word);
}

bool begins(const Words& words, const std::string& beginning) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return word.starts_with(beginning); });
}

bool beginsAll(const Words& wanted, const Words& words) {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const std::string& beginning) { return begins(words, beginning); });
}

/// The beginnings that a place's words must have. One that is said twice, or that begins another of them, asks
/// nothing more, and leaving it out keeps a long text as quick to search for as the words that it has.
Words beginningsOf(std::string_view text) {
    Words words = plainWords(text);
    std::erase(words, "and");
    std::sort(words.begin(), words.end());
    // In sorted order, a word that begins any other begins the one after it.
    Words beginnings;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i + 1 == words.size() || !words[i + 1].starts_with(words[i])) {
            beginnings.push_back(std::move(words[i]));
        }
    }
    return beginnings;
}

/// How much the map says of the place, so that the piece of a place that says most answers for it.
std::tuple<bool, int> detailOf(const Place& place) {
    const int details =
        !place.phone.empty() + !place.website.empty() + !place.description.empty() + !place.encyclopediaPage.empty();
    return {!place.address.streetLine().empty(), details};
}

/// Whether a piece near one of a place's pieces belongs to it: pieces of one place that have an address have the same
/// one, the place's, or they are two places, even where a piece without one lies between them.
bool canBeOnePlace(const Place& piece, const Place& candidate, const std::string& streetLine) {
    const std::string candidateStreetLine = candidate.address.streetLine();
    return metresBetween(piece.address.point, candidate.address.point) <= kSamePlaceMetres &&
           (streetLine.empty() || candidateStreetLine.empty() || streetLine == candidateStreetLine);
}

} // namespace

void PlaceSearch::joinPiecesOfPlaces() {
    std::map<Words, std::vector<uint32_t>> byName;
    for (uint32_t index = 0; index < m_places.size(); ++index) {
        if (!m_places[index].name.empty()) {
            byName[plainWords(m_places[index].name)].push_back(index);
        }
    }
    m_isPiece.assign(m_places.size(), false);
    std::vector<bool> isJoined(m_places.size(), false);
    for (auto& [name, pieces] : byName) {
        std::sort(pieces.begin(), pieces.end(), [this](uint32_t a, uint32_t b) {
            return m_places[a].address.point.lat < m_places[b].address.point.lat;
        });
        for (size_t first = 0; first < pieces.size(); ++first) {
            if (!isJoined[pieces[first]]) {
                joinPlace(pieces, first, isJoined);
            }
        }
    }
}

void PlaceSearch::joinPlace(const std::vector<uint32_t>& pieces, size_t first, std::vector<bool>& isJoined) {
    // A place reaches as far as its pieces do, each near the one before it.
    std::vector<uint32_t> place = {pieces[first]};
    std::string streetLine = m_places[pieces[first]].address.streetLine();
    for (size_t reached = 0; reached < place.size(); ++reached) {
        const Place& piece = m_places[place[reached]];
        for (size_t other = first + 1; other < pieces.size(); ++other) {
            const Place& candidate = m_places[pieces[other]];
            const double band = kSamePlaceMetres / kMetresPerDegree;
            if (candidate.address.point.lat - piece.address.point.lat > band) {
                break;
            }
            if (!isJoined[pieces[other]] && std::abs(candidate.address.point.lat - piece.address.point.lat) <= band &&
                std::find(place.begin(), place.end(), pieces[other]) == place.end() &&
                canBeOnePlace(piece, candidate, streetLine)) {
                place.push_back(pieces[other]);
                if (streetLine.empty()) {
                    streetLine = candidate.address.streetLine();
                }
            }
        }
    }
    if (place.size() == 1) {
        return;
    }
    // The first of those that say most stands for the place, with the kinds of all of them and what the others say
    // that it does not.
    std::sort(place.begin(), place.end());
    const uint32_t kept = *std::max_element(place.begin(), place.end(), [this](uint32_t a, uint32_t b) {
        return detailOf(m_places[a]) < detailOf(m_places[b]);
    });
    Place& whole = m_places[kept];
    for (const uint32_t piece : place) {
        isJoined[piece] = true;
        m_isPiece[piece] = piece != kept;
        for (const PlaceKind* kind : m_places[piece].kinds) {
            if (std::find(whole.kinds.begin(), whole.kinds.end(), kind) == whole.kinds.end()) {
                whole.kinds.push_back(kind);
            }
        }
        for (std::string Place::*detail :
             {&Place::phone, &Place::website, &Place::description, &Place::encyclopediaPage}) {
            if ((whole.*detail).empty()) {
                whole.*detail = m_places[piece].*detail;
            }
        }
    }
}

PlaceSearch::PlaceSearch(const Map& map, const Localities& localities) : m_places(map.places) {
    for (Place& place : m_places) {
        place.address = localities.completed(place.address);
    }
    joinPiecesOfPlaces();
    for (const PlaceKind& kind : PlaceKind::every()) {
        // The phrases are ours, and an elided article in one ("d'eau") is a word of its own.
        std::string phrases(kind.keywords);
        std::replace(phrases.begin(), phrases.end(), '\'', ' ');
        KindWords words;
        for (std::string& word : plainWords(phrases)) {
            (isJoining(word) ? words.joining : words.telling).push_back(std::move(word));
        }
        m_kindWords.push_back(std::move(words));
    }
    for (Place& place : m_places) {
        Keywords keywords{plainWords(place.name), {}};
        keywords.all = keywords.name;
        for (const PlaceKind* kind : place.kinds) {
            const Words& telling = kindWordsOf(*kind).telling;
            keywords.all.insert(keywords.all.end(), telling.begin(), telling.end());
        }
        m_keywords.push_back(std::move(keywords));
        // Answered by the title of its kind, which is no name to be found by: it would put every unnamed place of
        // the kind before those whose names hold the words.
        if (place.name.empty()) {
            place.name = PlaceKind::titleOf(place.kinds);
        }
        m_bounds.extend(place.address.point);
    }
    for (uint32_t index = 0; index < m_keywords.size(); ++index) {
        if (m_isPiece[index]) {
            continue;
        }
        for (const std::string& word :
             std::set<std::string>(m_keywords[index].all.begin(), m_keywords[index].all.end())) {
            m_placesByWord[word].push_back(index);
        }
    }
    m_index = BoxIndex::of(m_places, [this](const Place& place) {
        return m_isPiece[&place - m_places.data()] ? Box() : Box::around(place.address.point, 0);
    });
}

PlacePage PlaceSearch::find(const PlaceQuery& query) const {
    const Words wanted = beginningsOf(query.text);
    PlacePage page;
    // A text of signs alone has no word that a place could match, and is no request to list every place around.
    if (wanted.empty() && !trimmed(query.text).empty()) {
        return page;
    }
    Ranked ranked = wanted.empty() ? near(query, wanted) : withText(query, wanted);
    std::sort(ranked.begin(), ranked.end());
    for (size_t i = query.skip; i < ranked.size() && page.places.size() < query.count; ++i) {
        page.places.push_back(std::get<const Place*>(ranked[i]));
    }
    page.hasMore = query.skip + query.count < ranked.size();
    return page;
}

void PlaceSearch::rank(const PlaceQuery& query, const Words& wanted, uint32_t index, Ranked& ranked) const {
    const double metres = metresBetween(query.centre, m_places[index].address.point);
    if (metres <= query.radiusMetres && matches(wanted, index) && query.filter(m_places[index])) {
        ranked.emplace_back(query.namesFirst && !beginsAll(wanted, m_keywords[index].name), metres, &m_places[index]);
    }
}

const PlaceSearch::KindWords& PlaceSearch::kindWordsOf(const PlaceKind& kind) const {
    return m_kindWords[&kind - PlaceKind::every().data()];
}

bool PlaceSearch::matches(const Words& wanted, uint32_t index) const {
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& beginning) {
        return begins(m_keywords[index].all, beginning) ||
               (isJoining(beginning) && joinsAPhrase(wanted, beginning, index));
    });
}

bool PlaceSearch::joinsAPhrase(const Words& wanted, const std::string& joining, uint32_t index) const {
    const std::vector<const PlaceKind*>& kinds = m_places[index].kinds;
    return std::any_of(kinds.begin(), kinds.end(), [&](const PlaceKind* kind) {
        const KindWords& words = kindWordsOf(*kind);
        return begins(words.joining, joining) &&
               std::any_of(wanted.begin(), wanted.end(),
                           [&](const std::string& other) { return !isJoining(other) && begins(words.telling, other); });
    });
}

PlaceSearch::Ranked PlaceSearch::withText(const PlaceQuery& query, const Words& wanted) const {
    // Every place that passes has a word that the rarest of the wanted words begins.
    using Range = std::pair<Index::const_iterator, Index::const_iterator>;
    std::optional<Range> rarest;
    size_t fewestPlaces = 0;
    const bool anyTelling = !std::all_of(wanted.begin(), wanted.end(), isJoining);
    for (const std::string& beginning : wanted) {
        // A place is not filed under the joining words of its kinds' phrases, which it may match all the same.
        if (anyTelling && isJoining(beginning)) {
            continue;
        }
        Range range{m_placesByWord.lower_bound(beginning), m_placesByWord.lower_bound(beginning)};
        size_t places = 0;
        for (; range.second != m_placesByWord.end() && range.second->first.starts_with(beginning); ++range.second) {
            places += range.second->second.size();
        }
        if (!rarest || places < fewestPlaces) {
            rarest = range;
            fewestPlaces = places;
        }
    }
    // A word that many places have ("restaurant") is quicker found around the point, unless names come first
    // wherever they are.
    if (fewestPlaces > kMostCandidates && !query.namesFirst) {
        return near(query, wanted);
    }
    std::vector<uint32_t> candidates;
    for (auto word = rarest->first; word != rarest->second; ++word) {
        candidates.insert(candidates.end(), word->second.begin(), word->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    Ranked ranked;
    for (const uint32_t index : candidates) {
        rank(query, wanted, index, ranked);
    }
    return ranked;
}

PlaceSearch::Ranked PlaceSearch::near(const PlaceQuery& query, const Words& wanted) const {
    const size_t enough = query.skip + query.count + 1;
    for (double reach = kFirstReachMetres;; reach *= kReachGrowth) {
        const Box box = Box::around(query.centre, std::min(reach, query.radiusMetres));
        const bool isWhole = reach >= query.radiusMetres || (box.contains({m_bounds.south, m_bounds.west}) &&
                                                             box.contains({m_bounds.north, m_bounds.east}));
        Ranked ranked;
        for (const uint32_t index : m_index.touching(box)) {
            rank(query, wanted, index, ranked);
        }
        // Only those within the reach are sure to be the nearest.
        const auto within = std::count_if(ranked.begin(), ranked.end(),
                                          [&](const auto& place) { return std::get<double>(place) <= reach; });
        if (isWhole || static_cast<size_t>(within) >= enough || m_places.empty()) {
            return ranked;
        }
    }
}

std::vector<const Place*> PlaceSearch::named() const {
    std::vector<const Place*> places;
    for (uint32_t index = 0; index < m_places.size(); ++index) {
        // One without a name of its own is answered by the title of its kind, which names no place.
        if (!m_isPiece[index] && !m_keywords[index].name.empty()) {
            places.push_back(&m_places[index]);
        }
    }
    return places;
}

std::string PlaceSearch::idOf(const Place& place) const {
    return std::to_string(&place - m_places.data() + 1);
}

const Place* PlaceSearch::withId(std::string_view id) const {
    const int number = leadingInteger(id).value_or(0);
    return number >= 1 && static_cast<size_t>(number) <= m_places.size() ? &m_places[number - 1] : nullptr;
}

} // namespace Services
