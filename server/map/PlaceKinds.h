#pragma once

#include "server/map/OsmExtract.h"

#include <string_view>
#include <vector>

namespace Services {

/// A kind of place that can be searched for. The category file names kinds by their property and value.
struct PlaceKind {
    enum Property { kCategory = 1, kCuisine = 2 };

    Property property;
    int value;
    std::string_view key;
    /// The tag values that make a place of this kind; none for any value.
    std::vector<std::string_view> tagValues;
    /// What a user may type to find it.
    std::string_view keywords;
    /// What one place of this kind is called where its map gives it no name; none for a kind that only narrows
    /// another, such as a cuisine.
    std::string_view title;

    /// Every kind that the tags describe.
    static std::vector<const PlaceKind*> allOf(const Tags& tags);
    /// Every kind there is, in a lasting order.
    static const std::vector<PlaceKind>& every();
    /// The title of the kind that says most of what a place of these kinds is; empty when none has a title.
    static std::string_view titleOf(const std::vector<const PlaceKind*>& kinds);
};

} // namespace Services
