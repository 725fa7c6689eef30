#pragma once

#include "KTCore/object/Object.h"
#include "KTCore/string/String.h"
#include "KTNav/geo/GeoPoint.h"

namespace KTNav {

/// A postal address or a place. Texts are UTF-8 and never null; every text setter but setState() trims its text.
class Address : public KTCore::Object {
public:
    Address() = default;
    explicit Address(const GeoPoint& point) : m_point(point) {}

    const char* getName() const { return m_name.c_str(); }
    const char* getCountry() const { return m_country.c_str(); }
    const char* getState() const { return m_state.c_str(); }
    const char* getStateAbbreviation() const { return m_stateAbbreviation.c_str(); }
    const char* getCity() const { return m_city.c_str(); }
    /// The street line, house number included.
    const char* getStreet() const { return m_street.c_str(); }
    const char* getPhoneNumber() const { return m_phone.c_str(); }
    const char* getPostalCode() const { return m_postalCode.c_str(); }
    const char* getCounty() const { return m_county.c_str(); }
    const char* getWebsite() const { return m_website.c_str(); }
    const char* getNote() const { return m_note.c_str(); }
    const char* getImgURL() const { return m_imgURL.c_str(); }

    void setName(const char* text);
    void setCountry(const char* text);
    /// Takes a name or a two-letter abbreviation and fills in the other from the address manager's table.
    void setState(const char* text);
    void setCity(const char* text);
    void setStreet(const char* text);
    void setPhoneNumber(const char* text);
    void setPostalCode(const char* text);
    void setCounty(const char* text);
    void setWebsite(const char* text);
    void setNote(const char* text);
    void setImgURL(const char* text);

    bool hasName() const { return !m_name.isEmpty(); }
    bool hasCountry() const { return !m_country.isEmpty(); }
    bool hasState() const { return !m_state.isEmpty(); }
    bool hasCity() const { return !m_city.isEmpty(); }
    bool hasStreet() const { return !m_street.isEmpty(); }
    bool hasPostalCode() const { return !m_postalCode.isEmpty(); }
    bool hasWebsite() const { return !m_website.isEmpty(); }
    bool hasImgURL() const { return !m_imgURL.isEmpty(); }
    /// A street without city, state or postal code.
    bool hasStreetOnly() const { return hasStreet() && !hasCity() && !hasState() && !hasPostalCode(); }

    /// Whether a geocoder answered a house number with its street alone, because it could not place the number.
    /// Only a search result says so; the stream form leaves it out.
    bool isStreetMatchOnly() const { return m_streetMatchOnly; }
    void setStreetMatchOnly(bool only) { m_streetMatchOnly = only; }

    const GeoPoint& getPoint() const { return m_point; }
    double getLatitude() const { return m_point.getLatitude(); }
    double getLongitude() const { return m_point.getLongitude(); }
    void setPoint(const GeoPoint& point) { m_point = point; }
    void setLatitude(double latitude) { m_point.setLatitude(latitude); }
    void setLongitude(double longitude) { m_point.setLongitude(longitude); }

    /// The street, or without one the locality: "Santa Cruz, CA 95060".
    KTCore::String toStringLine1() const;
    /// The locality, unless the first line already shows it.
    KTCore::String toStringLine2() const;
    /// The name if wanted and present, else both lines in one.
    KTCore::String toString(bool withName) const;
    /// The most telling single part.
    KTCore::String toShortString(bool withName) const;
    /// "Name @ address (latitude, longitude)"; the bare coordinates when there is no text.
    KTCore::String toLongString(bool withName, bool withCoordinates) const;
    KTCore::String toLatLonString() const;

    /// The stream form leaves out the note and the image address. Both return 0 on success.
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream) override;

private:
    KTCore::String toLocalityString() const;
    const KTCore::String& getShortState() const;
    template <typename Self>
    static auto storedTexts(Self& address);

    KTCore::String m_name;
    KTCore::String m_country;
    KTCore::String m_state;
    KTCore::String m_stateAbbreviation;
    KTCore::String m_city;
    KTCore::String m_street;
    KTCore::String m_phone;
    KTCore::String m_postalCode;
    KTCore::String m_county;
    KTCore::String m_website;
    KTCore::String m_note;
    KTCore::String m_imgURL;
    GeoPoint m_point;
    bool m_streetMatchOnly = false;
};

extern const Address EmptyAddress;

} // namespace KTNav
