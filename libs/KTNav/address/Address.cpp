#include "KTNav/address/Address.h"

#include <array>

#include "KTCore/stream/Stream.h"
#include "KTNav/Serialization.h"
#include "KTNav/address/AddressManager.h"

namespace KTNav {

using KTCore::String;

namespace {

constexpr int kStateAbbreviationLength = 2;

String trimmed(const char* text) {
    String result(text);
    result.trim();
    return result;
}

/// The separator stands only between two texts that are both there.
String joined(const String& first, const char* separator, const String& second) {
    String result = first;
    if (!first.isEmpty() && !second.isEmpty()) {
        result += separator;
    }
    result += second;
    return result;
}

} // namespace

const Address EmptyAddress;

void Address::setName(const char* text) {
    m_name = trimmed(text);
}

void Address::setCountry(const char* text) {
    m_country = trimmed(text);
}

void Address::setCity(const char* text) {
    m_city = trimmed(text);
}

void Address::setStreet(const char* text) {
    m_street = trimmed(text);
}

void Address::setPhoneNumber(const char* text) {
    m_phone = trimmed(text);
}

void Address::setPostalCode(const char* text) {
    m_postalCode = trimmed(text);
}

void Address::setCounty(const char* text) {
    m_county = trimmed(text);
}

void Address::setWebsite(const char* text) {
    m_website = trimmed(text);
}

void Address::setNote(const char* text) {
    m_note = trimmed(text);
}

void Address::setImgURL(const char* text) {
    m_imgURL = trimmed(text);
}

void Address::setState(const char* text) {
    const String given(text);
    if (given.getLength() != kStateAbbreviationLength) {
        m_state = given;
        m_stateAbbreviation = AddressManager::stateNameToStateAbbreviation(given.c_str());
        return;
    }
    const char* name = AddressManager::stateAbbreviationToStateName(given.c_str());
    m_state = name ? String(name) : given;
    m_stateAbbreviation = name ? given : String();
}

const String& Address::getShortState() const {
    return m_stateAbbreviation.isEmpty() ? m_state : m_stateAbbreviation;
}

String Address::toLocalityString() const {
    const String cityAndState = hasCity() ? joined(m_city, ", ", getShortState()) : m_state;
    const String locality = joined(cityAndState, " ", m_postalCode);
    return locality.isEmpty() ? m_country : locality;
}

String Address::toStringLine1() const {
    return hasStreet() ? m_street : toLocalityString();
}

String Address::toStringLine2() const {
    return hasStreet() ? toLocalityString() : String();
}

String Address::toString(bool withName) const {
    return withName && hasName() ? m_name : joined(m_street, ", ", toLocalityString());
}

String Address::toShortString(bool withName) const {
    if (withName && hasName()) {
        return m_name;
    }
    if (hasStreet()) {
        return m_street;
    }
    if (hasCity()) {
        return hasState() ? joined(m_city, ", ", getShortState()) : m_city;
    }
    return hasState() ? m_state : m_country;
}

String Address::toLongString(bool withName, bool withCoordinates) const {
    String text = joined(withName ? m_name : String(), " @ ", toString(false));
    if (text.isEmpty()) {
        return toLatLonString();
    }
    if (withCoordinates) {
        text += String::formatted(" (%s)", toLatLonString().c_str());
    }
    return text;
}

String Address::toLatLonString() const {
    return String::formatted("%g, %g", getLatitude(), getLongitude());
}

template <typename Self>
auto Address::storedTexts(Self& address) {
    return std::array{&address.m_name,   &address.m_country, &address.m_state, &address.m_stateAbbreviation,
                      &address.m_city,   &address.m_street,  &address.m_phone, &address.m_postalCode,
                      &address.m_county, &address.m_website};
}

int Address::serializeTo(KTCore::Stream* stream) const {
    for (const String* text : storedTexts(*this)) {
        if (!stream->writeString(*text)) {
            return kSerialFailure;
        }
    }
    return m_point.serializeTo(stream);
}

int Address::serializeFrom(KTCore::Stream* stream) {
    for (String* text : storedTexts(*this)) {
        if (!stream->readString(*text)) {
            return kSerialFailure;
        }
    }
    return m_point.serializeFrom(stream);
}

} // namespace KTNav
