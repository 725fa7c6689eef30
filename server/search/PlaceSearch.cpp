#include "server/search/PlaceSearch.h"

#include "server/base/Text.h"

#include <algorithm>
#include <tuple>

namespace Services {
namespace {

bool beginsAll(const Words& wanted, const Words& words) {
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& beginning) {
        return std::any_of(words.begin(), words.end(),
                           [&](const std::string& word) { return word.starts_with(beginning); });
    });
}

} // namespace

PlaceSearch::PlaceSearch(const Map& map, const Localities& localities) : m_places(map.places) {
    for (Place& place : m_places) {
        place.address = localities.completed(place.address);
        std::string text = place.name;
        for (const PlaceKind* kind : place.kinds) {
            text.append(" ").append(kind->keywords);
        }
        m_keywords.push_back({plainWords(place.name), plainWords(text)});
    }
}

PlacePage PlaceSearch::find(const PlaceQuery& query) const {
    Words wanted = plainWords(query.text);
    std::erase(wanted, "and");
    std::vector<std::tuple<bool, double, const Place*>> ranked;
    for (size_t i = 0; i < m_places.size(); ++i) {
        const double metres = metresBetween(query.centre, m_places[i].address.point);
        if (metres <= query.radiusMetres && beginsAll(wanted, m_keywords[i].all) && query.filter(m_places[i])) {
            ranked.emplace_back(query.namesFirst && !beginsAll(wanted, m_keywords[i].name), metres, &m_places[i]);
        }
    }
    std::sort(ranked.begin(), ranked.end());
    PlacePage page;
    for (size_t i = query.skip; i < ranked.size() && page.places.size() < query.count; ++i) {
        page.places.push_back(std::get<const Place*>(ranked[i]));
    }
    page.hasMore = query.skip + query.count < ranked.size();
    return page;
}

std::string PlaceSearch::idOf(const Place& place) const {
    return std::to_string(&place - m_places.data() + 1);
}

const Place* PlaceSearch::withId(std::string_view id) const {
    const int number = leadingInteger(id).value_or(0);
    return number >= 1 && static_cast<size_t>(number) <= m_places.size() ? &m_places[number - 1] : nullptr;
}

} // namespace Services
