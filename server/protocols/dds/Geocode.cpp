#include "server/protocols/dds/Notation.h"
#include "server/protocols/dds/Operations.h"

namespace Services::Dds {
namespace {

constexpr const char* kCity = "Municipality";
constexpr const char* kState = "CountrySubdivision";

void addPlace(pugi::xml_node address, const char* type, const std::string& name) {
    if (!name.empty()) {
        addAttribute(addElement(address, "xls:Place", name), "type", type);
    }
}

void addLocatedAddress(pugi::xml_node parent, const Address& address) {
    addElement(parent.append_child("gml:Point"), "gml:pos", positionText(address.point));
    pugi::xml_node element = parent.append_child("xls:Address");
    addAttribute(element, "countryCode", "US");
    if (!address.street.empty()) {
        pugi::xml_node street = element.append_child("xls:StreetAddress");
        if (!address.number.empty()) {
            addAttribute(street.append_child("xls:Building"), "number", address.number);
        }
        addElement(street, "xls:Street", address.street);
    }
    addPlace(element, kState, address.state);
    addPlace(element, kCity, address.city);
    if (!address.postalCode.empty()) {
        addElement(element, "xls:PostalCode", address.postalCode);
    }
}

/// How the answer was found: a client tells the user when only the street of the address could be.
void addMatchCode(pugi::xml_node parent, Match match) {
    const pugi::xml_node code = parent.append_child("xls:GeocodeMatchCode");
    addAttribute(code, "accuracy", match == Match::Exact ? "1.0" : "0.5");
    addAttribute(code, "matchType",
                 match == Match::Exact          ? "Exact"
                 : match == Match::Interpolated ? "Interpolated"
                                                : "Street");
}

std::vector<Geocoded> find(const Geocoder& geocoder, pugi::xml_node address) {
    if (const pugi::xml_node freeForm = address.child("freeFormAddress")) {
        return geocoder.find(freeForm.child_value());
    }
    return geocoder.find(AddressQuery{address.child_value("StreetNameAndNumber"),
                                      address.find_child_by_attribute("Place", "type", kCity).child_value(),
                                      address.find_child_by_attribute("Place", "type", kState).child_value(),
                                      address.child_value("PostalCode")});
}

} // namespace

void answerGeocode(const World& world, pugi::xml_node request, pugi::xml_node response) {
    const std::vector<Geocoded> addresses = find(world.geocoder, requiredElement(request, "Address"));
    pugi::xml_node list = response.append_child("xls:GeocodeResponse").append_child("xls:GeocodeResponseList");
    addAttribute(list, "numberOfGeocodedAddresses", std::to_string(addresses.size()));
    for (const Geocoded& address : addresses) {
        const pugi::xml_node located = list.append_child("xls:GeocodedAddress");
        addLocatedAddress(located, address);
        addMatchCode(located, address.match);
    }
}

void answerReverseGeocode(const World& world, pugi::xml_node request, pugi::xml_node response) {
    addLocatedAddress(response.append_child("xls:ReverseGeocodeResponse").append_child("xls:ReverseGeocodedLocation"),
                      world.geocoder.describe(positionIn(request)));
}

} // namespace Services::Dds
