#include "server/protocols/bing/Operations.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Services::Bing {
namespace {

void addAddress(pugi::xml_node parent, const Address& address) {
    const pugi::xml_node element = parent.append_child("a:Address");
    addElement(element, "a:AddressLine", address.streetLine());
    addElement(element, "a:AdminDistrict", address.state);
    addElement(element, "a:CountryRegion", address.state.empty() ? "" : "United States");
    addElement(element, "a:Locality", address.city);
    addElement(element, "a:PostalCode", address.postalCode);
}

void addPosition(pugi::xml_node parent, LatLon point) {
    addLocation(parent.append_child("a:Locations"), "a:GeocodeLocation", point);
}

/// How the answer was found: a client tells the user when only the street of the address could be.
void addMatch(pugi::xml_node element, Match match) {
    addElement(element, "a:Confidence", match == Match::Exact ? "High" : "Medium");
    addElement(element.child("a:Locations").child("a:GeocodeLocation"), "a:CalculationMethod",
               match == Match::Interpolated ? "Interpolation" : "Rooftop");
    pugi::xml_node codes = element.append_child("a:MatchCodes");
    addAttribute(codes, "xmlns:b", "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    addElement(codes, "b:string", match == Match::StreetOnly ? "UpHierarchy" : "Good");
}

void addGeocodeResults(pugi::xml_node result, const std::vector<Geocoded>& addresses) {
    pugi::xml_node list = result.append_child("a:Results");
    for (const Geocoded& address : addresses) {
        const pugi::xml_node element = list.append_child("a:GeocodeResult");
        addAddress(element, address);
        addElement(element, "a:DisplayName", address.name.empty() ? address.oneLine() : address.name);
        addPosition(element, address.point);
        addMatch(element, address.match);
    }
}

/// An absent filter lets every place pass.
bool passes(const Place& place, pugi::xml_node filter) {
    if (const pugi::xml_node property = filter.child("PropertyId")) {
        return std::any_of(place.kinds.begin(), place.kinds.end(), [&](const PlaceKind* kind) {
            return kind->property == property.text().as_int() &&
                   kind->value == filter.child("FilterValue").text().as_int();
        });
    }
    const auto members = filter.child("Expressions").children("FilterExpressionBase");
    const auto holds = [&](pugi::xml_node member) { return passes(place, member); };
    return trimmed(filter.child_value("LogicalOperator")) == "Or" ? std::any_of(members.begin(), members.end(), holds)
                                                                  : std::all_of(members.begin(), members.end(), holds);
}

/// The filter's answer for each set of kinds, worked out once a set: a map has few sets of kinds and many places, and
/// a filter can be long, so that working it out for every place that the search looks at could take minutes.
std::function<bool(const Place&)> filterOf(pugi::xml_node filter) {
    auto answers = std::make_shared<std::map<std::vector<const PlaceKind*>, bool>>();
    return [filter, answers](const Place& place) {
        const auto [answer, isNew] = answers->try_emplace(place.kinds, false);
        if (isNew) {
            answer->second = passes(place, filter);
        }
        return answer->second;
    };
}

} // namespace

void answerGeocode(const World& world, pugi::xml_node request, pugi::xml_node result) {
    if (const pugi::xml_node text = request.child("Query")) {
        addGeocodeResults(result, world.geocoder.find(text.child_value()));
        return;
    }
    const pugi::xml_node address = requiredElement(request, "Address");
    const AddressQuery query{address.child_value("AddressLine"), address.child_value("Locality"),
                             address.child_value("AdminDistrict"), address.child_value("PostalCode")};
    addGeocodeResults(result, world.geocoder.find(query));
}

void answerReverseGeocode(const World& world, pugi::xml_node request, pugi::xml_node result) {
    addGeocodeResults(result, {{world.geocoder.describe(locationFrom(request.child("Location")))}});
}

void answerSearch(const World& world, pugi::xml_node request, pugi::xml_node result) {
    const pugi::xml_node options = requiredElement(request, "SearchOptions");
    const pugi::xml_node what = requiredElement(request, "StructuredQuery");
    PlaceQuery query;
    query.centre = pointFrom(what.child_value("Location"));
    query.text = what.child_value("Keyword");
    query.filter = filterOf(options.child("Filters"));
    query.namesFirst = trimmed(options.child_value("SortOrder")) == "Relevance";
    query.skip = countFrom(options.child_value("StartingIndex"), PlaceQuery::kFarthestSkip);
    query.count = countFrom(options.child_value("Count"), PlaceQuery::kLargestPage);

    pugi::xml_node list =
        result.append_child("a:ResultSets").append_child("a:SearchResultSet").append_child("a:Results");
    for (const Place* place : world.places.find(query).places) {
        pugi::xml_node element = list.append_child("a:SearchResultBase");
        addPosition(element.append_child("a:LocationData"), place->address.point);
        addElement(element, "a:Name", place->name);
        addAddress(element, place->address);
        addElement(element, "a:PhoneNumber", place->phone);
        addElement(element, "a:Website", place->website);
    }
}

} // namespace Services::Bing
